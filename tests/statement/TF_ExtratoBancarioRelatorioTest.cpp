/*
 * Checks the print window: which report it runs, where it sends it, and what happens on failure or
 * a change of language. The fixture replaces the preview and print handlers with ones that note
 * the destination and render the report to a PDF in a temporary folder. A test clicks a button and
 * then reads destinos, erros and the words of that PDF. The handlers are shared by the whole
 * process, so the fixture puts them in before a test and takes them out after it.
 */
#include "ListaExtratos.h"
#include "PdfWords.h"
#include "TestDatabase.h"

#include "src/framework/TF_Relatorio_Default5.h"
#include "src/host/DataBaseName.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"
#include "src/platform/i18n/LanguageDispatcher.h"
#include "src/platform/report/ReportDevices.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"
#include "src/statement/ExtratoBancarioConferencia.h"
#include "src/statement/ExtratoBancarioListagem.h"
#include "src/statement/TF_ExtratoBancarioRelatorio.h"

#include <QRadioButton>
#include <QTemporaryDir>

using namespace zepra;
using statement::TF_ExtratoBancarioRelatorio;

namespace {

class JanelaRelatorio : public testing::Test {
protected:
    JanelaRelatorio()
    {
        database.attach(testDb.connectionName());
        ui::UnhandledExceptions::setHandler(
            [this](const std::exception &error) { erros << QString::fromUtf8(error.what()); });
        // Preview is handed a layout and has to generate the document first, while the print
        // handler below gets a finished one. Both write the same PDF, so the tests can read either
        // in one way.
        framework::setPreviewHandler([this](report::ReportLayout &relatorio, QWidget *) {
            destinos << QStringLiteral("tela");
            QString erro;
            EXPECT_TRUE(report::renderToPdf(framework::generateReport(relatorio), arquivo, &erro));
        });
        framework::setPrintHandler([this](const report::ReportDocument &documento, QWidget *) {
            destinos << QStringLiteral("impressora");
            QString erro;
            EXPECT_TRUE(report::renderToPdf(documento, arquivo, &erro));
        });
    }
    ~JanelaRelatorio() override
    {
        // These handlers capture this, so they must not outlive the fixture.
        framework::setPreviewHandler({});
        framework::setPrintHandler({});
        ui::UnhandledExceptions::setHandler({});
    }

    TestDatabase testDb;
    db::Database database{host::kDataBase};
    QTemporaryDir dir;
    // Must follow dir, whose path it takes: members are initialised in the order they are
    // declared.
    QString arquivo = dir.filePath(QStringLiteral("janela.pdf"));
    QStringList destinos;
    QStringList erros;
};

TEST_F(JanelaRelatorio, CaptionAndListingChosenByDefault)
{
    TF_ExtratoBancarioRelatorio janela(database);
    EXPECT_EQ(janela.windowTitle(), QString::fromUtf8("Imprime Extrato Bancário"));
    EXPECT_EQ(janela.RB_Listagem->text(), "Listagem");
    EXPECT_EQ(janela.RB_Conferencia->text(), QString::fromUtf8("Conferência"));
    EXPECT_TRUE(janela.RB_Listagem->isChecked());
    EXPECT_FALSE(janela.RB_Conferencia->isChecked());
    // The window is never shown, so isVisible would be false; isVisibleTo asks whether the button
    // would appear along with it.
    EXPECT_TRUE(janela.B_Visualiza->isVisibleTo(&janela));
    EXPECT_TRUE(janela.B_Imprime->isVisibleTo(&janela));
}

TEST_F(JanelaRelatorio, EachButtonSendsTheChosenReportWhereItSays)
{
    const struct {
        bool conferencia;
        bool imprime;
        const char *destino;
        const char *titulo;   // first word of the report's title
        const char *esperado; // a value only that report prints
    } casos[] = {
        {false, false, "tela", "Listagem", "2.425,50"},
        {false, true, "impressora", "Listagem", "2.425,50"},
        {true, false, "tela", "Conferência", "PIX"},
        {true, true, "impressora", "Conferência", "PIX"},
    };
    // The list screen's side: its rows with statement 2 current, and its
    // two reports, which outlive each print window.
    db::Query lista(database);
    abreListaExtratos(lista, 1, QDate(2026, 11, 1), QDate(2026, 11, 30));
    ASSERT_TRUE(lista.locate(QStringLiteral("id_extrato_bancario"), 2.0));
    statement::ExtratoBancarioListagem listagem(database);
    listagem.MainTable = &lista;
    statement::ExtratoBancarioConferencia conferencia(database);
    conferencia.MainTable = &lista;
    for (const auto &caso : casos) {
        SCOPED_TRACE(std::string(caso.destino) + " " + caso.titulo);
        // Without this a case could pass on the destination or the PDF left by the one before.
        destinos.clear();
        QFile::remove(arquivo);
        // Built anew for each case around the same two reports, so it starts from its default
        // choice and the reports must stand a second run.
        TF_ExtratoBancarioRelatorio janela(listagem, conferencia);
        janela.SequencialContaCorrente = 1.0;
        (caso.conferencia ? janela.RB_Conferencia : janela.RB_Listagem)->setChecked(true);
        (caso.imprime ? janela.B_Imprime : janela.B_Visualiza)->click();

        EXPECT_TRUE(erros.isEmpty()) << erros.join(' ').toStdString();
        // Comparing the whole list also catches a report sent twice or to both places.
        EXPECT_EQ(destinos, QStringList{QString::fromUtf8(caso.destino)});
        const auto palavras = pdf::words(arquivo);
        EXPECT_NE(pdf::find(palavras, QString::fromUtf8(caso.titulo)), nullptr);
        EXPECT_NE(pdf::find(palavras, QString::fromUtf8(caso.esperado)), nullptr);
        EXPECT_FALSE(janela.isReportRunning());
    }
}

TEST_F(JanelaRelatorio, AFailingReportReachesTheErrorHandlerAndFreesTheButtons)
{
    TF_ExtratoBancarioRelatorio janela(database);
    janela.SequencialContaCorrente = 1.0;
    janela.RB_Conferencia->setChecked(true);
    // The query is pointed at a table that doesn't exist, so the report fails before a destination
    // is reached; the error arrives once and the window no longer counts as running a report.
    janela.conferencia().Q_ExtratoBancario->sql() = QStringList{QStringLiteral("SELECT * FROM zepra_fin.nao_existe")};
    janela.B_Visualiza->click();
    EXPECT_EQ(erros.size(), 1);
    EXPECT_TRUE(destinos.isEmpty());
    EXPECT_FALSE(janela.isReportRunning());
}

TEST_F(JanelaRelatorio, CaptionsFollowTheLanguage)
{
    i18n::LanguageDispatcher dispatcher(":/i18n/zepra_extrato");
    // One window lives through the three languages, so its texts have to change in place; ending
    // on Portuguese shows that they also change back.
    TF_ExtratoBancarioRelatorio janela(database);
    const struct {
        int language;
        const char *caption, *listagem, *conferencia, *visualiza;
    } casos[] = {
        {i18n::LanguageDispatcher::Spanish, "Imprime Extracto Bancario", "Listado", "Conferencia", "&Ver"},
        {i18n::LanguageDispatcher::English, "Print Bank Statement", "Listing", "Statement Check", "&View"},
        {i18n::LanguageDispatcher::Portuguese, "Imprime Extrato Bancário", "Listagem", "Conferência", "&Visualiza"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.language);
        dispatcher.setActiveLanguage(caso.language);
        EXPECT_EQ(janela.windowTitle(), QString::fromUtf8(caso.caption));
        EXPECT_EQ(janela.RB_Listagem->text(), QString::fromUtf8(caso.listagem));
        EXPECT_EQ(janela.RB_Conferencia->text(), QString::fromUtf8(caso.conferencia));
        EXPECT_EQ(janela.B_Visualiza->text(), QString::fromUtf8(caso.visualiza));
    }
}

} // namespace
