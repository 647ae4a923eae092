// The import as an accountant runs it: the list screen's import button,
// the dialog, the review screen with its corrections, the recording, and
// the list showing what was recorded; on each engine.
#include "tests/statement/StatementScreenFixture.h"

#include "src/import/ui/RB_Inconsistencias.h"
#include "src/import/ui/TF_ExtratoBancarioImportacaoExtrato.h"
#include "src/import/ui/TF_ExtratoBancarioImportar.h"
#include "src/library/ImportacaoExtrato.h"
#include "src/platform/i18n/LanguageDispatcher.h"
#include "src/platform/report/ReportDevices.h"
#include <QGroupBox>
#include "src/platform/ui/ScriptedDialogs.h"
#include "src/platform/db/Query.h"
#include "tests/support/UserFlow.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace zepra;
using import::TF_ExtratoBancarioImportacaoExtrato;
using import::TF_ExtratoBancarioImportar;

namespace {

// Names may include a folder, such as "ofx/bb-conta-12345-6.ofx".
QString fixture(const QString &name)
{
    return QStringLiteral(ZEPRA_IMPORT_FIXTURES "/") + name;
}

// What the user saw: "kind: text".
QStringList seen(const ui::ScriptedDialogs &dialogs)
{
    // Indexed by the numeric value of the message kind, so the order must follow the enumeration
    // in ui::Dialogs.
    static const char *const kinds[] = {"error", "warning", "information", "confirmation"};
    QStringList texts;
    for (const auto &m : dialogs.messages())
        texts << QString::fromLatin1(kinds[int(m.kind)]) + ": " + m.text;
    return texts;
}

class ImportFlowTest : public StatementScreen {
protected:
    using Review = std::function<void(TF_ExtratoBancarioImportacaoExtrato &)>;

    // Every test starts with the import button wired to the library's own import; a test that
    // needs other settings calls abreCom again, which replaces this wiring.
    ImportFlowTest() { abreCom(settingsOfTest()); }

    static library::LibrarySettings settingsOfTest()
    {
        library::LibrarySettings settings;
        settings.supportSite = QStringLiteral("https://suporte.example");
        return settings;
    }

    // Gives the screen the library's import opener together with a function that takes the place
    // of the modal run of the dialog. That function shows the dialog, lets the test act on it
    // through onDialog and hides it, so nothing waits for a user.
    void abreCom(library::LibrarySettings settings)
    {
        screen->setAbreImportacao(library::abreImportacao(std::move(settings),
                                                          [this](TF_ExtratoBancarioImportar &dialog) {
                                                              dialog.show();
                                                              if (onDialog)
                                                                  onDialog(dialog);
                                                              // Read before hide(), since afterwards the dialog is
                                                              // closed in any case and the test could not tell
                                                              // whether the import had closed it.
                                                              dialogOpenAtEnd = dialog.isVisible();
                                                              dialog.hide();
                                                          }));
    }

    // A copy of one of our files with texts replaced (same widths).
    QString variant(const QString &name, const QList<QPair<QByteArray, QByteArray>> &replacements)
    {
        // The fixture itself is only read; the changed bytes go to a new file in the temporary
        // folder.
        QFile in(fixture(name));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        for (const auto &[from, to] : replacements) {
            // Fails when a fixture no longer holds the text. Without it the replacement would do
            // nothing and the test would run on an unchanged file.
            EXPECT_TRUE(bytes.contains(from)) << from.toStdString();
            // Replaces all occurrences, and later pairs work on the result of earlier ones. CNAB
            // fields sit at fixed columns, so both texts need the same length: "DEPOSITO EM
            // ESPECIE " ends in a space to reach the 20 characters of "DEPOSITO EM DINHEIRO".
            bytes.replace(from, to);
        }
        // The counter keeps two variants of one fixture apart, and section() drops the folder:
        // "ofx/bb-conta-12345-6.ofx" becomes "1-bb-conta-12345-6.ofx" if it is the first variant
        // of the test.
        const QString path = QDir(files.path()).filePath(QString::number(++m_variants) + QStringLiteral("-") + name.section('/', -1));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // The file object closes when the function returns, so the bytes are on disk before an
        // import opens the path.
        out.write(bytes);
        return path;
    }

    // The import button on the account and period, the file given to the
    // dialog in layout, OK, then the review's steps.
    void importa(double account, const QDate &from, const QDate &to, const QString &file, int layout,
                 const Review &review)
    {
        screen->escolheConta(account, from, to);
        ASSERT_TRUE(screen->B_Importar->isEnabled());
        // The same button offers to undo when the chosen period shows an imported statement, so
        // its caption is checked before the click.
        ASSERT_EQ(screen->B_Importar->text(), "I&mportar");
        // A test may import several times; without the reset a review from an earlier run would
        // count for this one.
        reviewShown = false;
        // Holds references to the parameters of this call. That works because the click at the end
        // runs dialog and review before it returns; a later click needs a new onDialog first.
        onDialog = [&](TF_ExtratoBancarioImportar &dialog) {
            dialog.edArquivo->setText(file);
            dialog.layoutItem(layout)->click();
            // Has to be set before OK is clicked, because the review is opened from within that
            // click.
            dialog.setMostraRevisao([&](TF_ExtratoBancarioImportacaoExtrato &screenOfReview) {
                reviewShown = true;
                screenOfReview.show();
                // Runs that expect no review pass an empty function; reviewShown still tells if
                // one came up.
                if (review)
                    review(screenOfReview);
                // Taken before hide() for the same reason as with the dialog: it shows whether the
                // steps of the test closed the review.
                reviewOpenAtEnd = screenOfReview.isVisible();
                screenOfReview.hide();
            });
            dialog.SpeedButton2->click();
        };
        screen->B_Importar->click();
    }

    // Turns the rows of the day on show into texts, with the colour of the first cell as the last
    // part. A fee without a document gives two bars in a row, as in "TARIFA
    // PACOTE||Débito|32,90|plain".
    static QStringList grid(TF_ExtratoBancarioImportacaoExtrato &review)
    {
        QStringList rows;
        QTableWidget *g = review.cxGrid_Inconsistencia;
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->columnCount(); ++c)
                cells << g->item(r, c)->text();
            // Checks the first cell only and takes it for the whole row; a colour other than red
            // counts as plain.
            cells << (g->item(r, 0)->foreground().color() == Qt::red ? "red" : "plain");
            rows << cells.join('|');
        }
        return rows;
    }

    // One text per staged day, in the order of the tabs.
    static QStringList tabs(TF_ExtratoBancarioImportacaoExtrato &review)
    {
        QStringList texts;
        for (int i = 0; i < review.TabControl_Data->count(); ++i)
            texts << review.TabControl_Data->tabText(i);
        return texts;
    }

    // Counts all statements of the account, whatever their date or origin, so tests compare with a
    // count taken before or with the number in the test data.
    int statementsOf(double account)
    {
        return committed(QStringLiteral("SELECT COUNT(*) FROM zepra_fin.extrato_bancario WHERE sequencial_conta_corrente = %1")
                             .arg(account))
            .toInt();
    }

    ui::ScriptedDialogs dialogs;
    QTemporaryDir files;
    std::function<void(TF_ExtratoBancarioImportar &)> onDialog;
    // Written at the end of each dialog run, so it describes the latest one.
    bool dialogOpenAtEnd = false;
    bool reviewShown = false;
    // Not reset by importa, so it says something about the latest run only when reviewShown is
    // true.
    bool reviewOpenAtEnd = false;

private:
    int m_variants = 0;
};

TEST_F(ImportFlowTest, EachLayoutIsRecordedFromTheListAndShowsThere)
{
    // The tabs are the days expected in the file, firstDay is the grid as it opens, and items
    // counts the entries over all days. The case of company 2 stands last because nothing switches
    // the session back to company 1.
    const struct {
        double account;
        int company;
        const char *file;
        int layout;
        QDate from, to;
        QStringList tabs;
        QStringList firstDay;
        int items;
    } cases[] = {
        {1, 1, "cnab240-bb.ret", 0, {2026, 12, 1}, {2026, 12, 31}, {"01/12/2026", "02/12/2026", "03/12/2026"},
         {"DEPOSITO EM DINHEIRO|000123|Crédito|1.500,00|plain", "TARIFA PACOTE||Débito|32,90|plain"}, 5},
        {5, 1, "cnab240-bradesco.ret", 0, {2026, 12, 1}, {2026, 12, 31}, {"07/12/2026", "08/12/2026"},
         {"DEP DINHEIRO|17|Crédito|500,00|plain", "TARIFA BANCARIA MENSAL||Débito|12,50|plain"}, 4},
        {7, 1, "cnab240-sofisa.ret", 0, {2026, 12, 1}, {2026, 12, 31}, {"09/12/2026", "10/12/2026"},
         {"RENDIMENTO APLICACAO|1|Crédito|57,12|plain", "TARIFA MANUTENCAO||Débito|3,27|plain"}, 3},
        {1, 1, "ofx/bb-conta-12345-6.ofx", 1, {2026, 11, 9}, {2026, 11, 10}, {"09/11/2026", "10/11/2026"},
         {"DEPOSITO EM DINHEIRO|501|Crédito|100,00|plain", "TARIFA PACOTE|502|Débito|12,50|plain"}, 5},
        {8, 2, "txt-sicredi.txt", 2, {2026, 12, 1}, {2026, 12, 31}, {"14/12/2026", "15/12/2026"},
         {"Cred TED Fornecedor|1234|Crédito|5.000,00|plain", "Deb Conv Copel|777|Débito|176,30|plain"}, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        if (c.company != 1) {
            TestDatabase::setSessionCompany(database, double(c.company));
        }
        dialogs.clear();
        // The accounts may already have statements in the test data, and account 1 occurs in two
        // cases, so the growth is checked and not the total.
        const int before = statementsOf(c.account);
        importa(c.account, c.from, c.to, fixture(c.file), c.layout, [&](TF_ExtratoBancarioImportacaoExtrato &review) {
            EXPECT_EQ(tabs(review), c.tabs);
            EXPECT_EQ(grid(review), c.firstDay);
            EXPECT_TRUE(review.B_Grava->isEnabled());
            EXPECT_FALSE(review.B_Inconsistencia->isEnabled());
            EXPECT_FALSE(review.btnAlterar->isEnabled());
            EXPECT_EQ(review.Lbl_Inconsistencia->text(), "Extrato Importado com Sucesso!");
            // The status colour is part of what tells success from failure; the other tests expect
            // red here.
            EXPECT_EQ(review.Lbl_Inconsistencia->palette().color(QPalette::WindowText), QColor(12, 192, 52));
            // Nothing left to correct: the history column is read-only.
            EXPECT_FALSE(review.cxGrid_Inconsistencia->item(0, 0)->flags() & Qt::ItemIsEditable);
            review.B_Grava->click();
        });
        EXPECT_TRUE(reviewShown);
        EXPECT_FALSE(reviewOpenAtEnd);
        EXPECT_FALSE(dialogOpenAtEnd); // recording closes the dialog too
        EXPECT_EQ(seen(dialogs), QStringList{"information: Arquivo Importado com Sucesso! "});
        // One statement is written per day of the file: three tabs mean three more statements.
        EXPECT_EQ(statementsOf(c.account), before + c.tabs.size());
        // The date range keeps the two cases of account 1 apart, one in December and one in
        // November. Origin 'A' on both tables leaves out entries that did not come from an import.
        EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item i"
                                           "  JOIN zepra_fin.extrato_bancario e ON e.id_extrato_bancario = i.id_extrato_bancario"
                                           " WHERE e.sequencial_conta_corrente = %1 AND e.origem = 'A' AND i.origem = 'A'"
                                           "   AND e.data_movimento BETWEEN '%2' AND '%3'")
                            .arg(c.account)
                            .arg(c.from.toString(Qt::ISODate), c.to.toString(Qt::ISODate)))
                      .toInt(),
                  c.items);
        // Every statement holds the file the rows were staged from.
        QFile bytes(fixture(c.file));
        ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
        // Reads the statement of the last day and compares it with the complete file, not with a
        // part for that day.
        EXPECT_EQ(committed(QStringLiteral("SELECT arquivo_importado FROM zepra_fin.extrato_bancario"
                                           " WHERE sequencial_conta_corrente = %1 AND data_movimento = '%2'")
                                .arg(c.account)
                                .arg(QDate::fromString(c.tabs.last(), "dd/MM/yyyy").toString(Qt::ISODate)))
                      .toByteArray(),
                  bytes.readAll());
        // The list reloaded: one row per recorded day, imported and open.
        ASSERT_EQ(rowCount(), c.tabs.size());
        // The list was reloaded after the recording, so the button now offers to undo the import
        // that is on show.
        EXPECT_EQ(screen->B_Importar->text(), "Desfazer I&mportar");
    }
}

TEST_F(ImportFlowTest, AHistoryCorrectionClearsTheInconsistenciesAndEnablesRecording)
{
    // A history no mapping knows: kinds H and E on that row.
    const QString file = variant("cnab240-bb.ret", {{"DEPOSITO EM DINHEIRO", "DEPOSITO EM ESPECIE "}});
    // One unknown history gives two inconsistencies but a single red row, so the report counts 2
    // while the grid marks just the first line.
    importa(1, {2026, 12, 1}, {2026, 12, 31}, file, 0, [&](TF_ExtratoBancarioImportacaoExtrato &review) {
        EXPECT_FALSE(review.B_Grava->isEnabled());
        EXPECT_TRUE(review.B_Inconsistencia->isEnabled());
        EXPECT_TRUE(review.btnAlterar->isEnabled());
        EXPECT_EQ(review.Lbl_Inconsistencia->text(), "Extrato Importado com Inconsistências! Por favor verifique!");
        EXPECT_EQ(review.Lbl_Inconsistencia->palette().color(QPalette::WindowText), QColor(Qt::red));
        EXPECT_EQ(grid(review), (QStringList{"DEPOSITO EM ESPECIE|000123|Crédito|1.500,00|red",
                                             "TARIFA PACOTE||Débito|32,90|plain"}));

        // The report lists both kinds, grouped, with their count.
        QString pdf;
        // Takes the place of the report's display and writes it to a file. The path is set inside
        // the callback, so an empty path afterwards means that the report was not opened.
        review.setMostraRelatorio([&](report::ReportLayout &layout) {
            pdf = QDir(files.path()).filePath("inconsistencias.pdf");
            EXPECT_TRUE(report::renderToPdf(layout, pdf));
        });
        review.B_Inconsistencia->click();
        ASSERT_FALSE(pdf.isEmpty());
        // simplified() turns runs of spaces and line breaks into one space, so texts of several
        // words are found despite the padding that "-layout" adds.
        const QString text = pdf::run("pdftotext", {"-layout", pdf, "-"}).simplified();
        for (const char *expected : {"Relatório de Inconsistências", "Tipo: Espécie de Movimento", "Tipo: Histórico",
                                     "Histórico Bancário não configurado no Sistema!", "TERVALIN SOFTWARE",
                                     "Número de inconsistências encontradas: 2"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
        // The groups come in the order of their titles, movement kind before history.
        EXPECT_LT(text.indexOf("Tipo: Espécie de Movimento"), text.indexOf("Tipo: Histórico"));

        // Typed over and applied: the row is clean and recording opens.
        QTableWidgetItem *cell = review.cxGrid_Inconsistencia->item(0, TF_ExtratoBancarioImportacaoExtrato::Historico);
        // The history can be edited only while there is something to correct; with a clean import
        // the same cell is read-only.
        ASSERT_TRUE(cell->flags() & Qt::ItemIsEditable);
        cell->setText("DEPOSITO EM DINHEIRO");
        // Typing alone changes just the cell. This button applies the text and checks the rows
        // again, after which recording opens and the button itself goes off.
        review.btnAlterar->click();
        EXPECT_TRUE(review.B_Grava->isEnabled());
        EXPECT_FALSE(review.btnAlterar->isEnabled());
        EXPECT_EQ(review.Lbl_Inconsistencia->text(), "Extrato Importado com Sucesso!");
        EXPECT_EQ(grid(review), (QStringList{"DEPOSITO EM DINHEIRO|000123|Crédito|1.500,00|plain",
                                             "TARIFA PACOTE||Débito|32,90|plain"}));
        review.B_Grava->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(seen(dialogs), QStringList{"information: Arquivo Importado com Sucesso! "});
    // The first of December holds the corrected deposit and the fee, so both must have been
    // recorded.
    EXPECT_EQ(committed("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item i JOIN zepra_fin.extrato_bancario e"
                        " ON e.id_extrato_bancario = i.id_extrato_bancario WHERE e.data_movimento = '2026-12-01'")
                  .toInt(),
              2);
}

// A bank fee has no document: its row is red while no mapping takes its
// history, and the user corrects it on the grid with the keyboard.
TEST_F(ImportFlowTest, AFeeWithoutDocumentIsRedUntilItsHistoryIsCorrected)
{
    using Flow = zepra::test::UserFlow;
    // One letter changed, same width, so the columns of the fixed-width record stay where they
    // are.
    const QString file = variant("cnab240-bb.ret", {{"TARIFA PACOTE", "XARIFA PACOTE"}});
    importa(1, {2026, 12, 1}, {2026, 12, 31}, file, 0, [&](TF_ExtratoBancarioImportacaoExtrato &review) {
        review.activateWindow();
        // Key events go to the active window, so typing before this point could be lost.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&review));
        EXPECT_FALSE(review.B_Grava->isEnabled());
        // The steps below use row 1, so the test stops here if the grid is not as expected.
        ASSERT_EQ(grid(review), (QStringList{"DEPOSITO EM DINHEIRO|000123|Crédito|1.500,00|plain",
                                             "XARIFA PACOTE||Débito|32,90|red"}));

        QTableWidget *g = review.cxGrid_Inconsistencia;
        // The rectangle of a cell is relative to the viewport and not to the table, so the double
        // click is sent there. It opens the editor in the cell.
        Flow::doubleClick(g->viewport(), g->visualItemRect(g->item(1, TF_ExtratoBancarioImportacaoExtrato::Historico)).center());
        Flow::retype("TARIFA PACOTE");
        // Return closes the editor and puts the text into the cell, where the button below can
        // pick it up.
        Flow::press(Qt::Key_Return);
        Flow::click(review.btnAlterar);
        EXPECT_EQ(grid(review), (QStringList{"DEPOSITO EM DINHEIRO|000123|Crédito|1.500,00|plain",
                                             "TARIFA PACOTE||Débito|32,90|plain"}));
        ASSERT_TRUE(review.B_Grava->isEnabled());
        Flow::click(review.B_Grava);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(seen(dialogs), QStringList{"information: Arquivo Importado com Sucesso! "});
    // Code 2 is what the fee's mapping assigns, so finding it shows that the corrected text was
    // mapped again and not merely stored.
    EXPECT_EQ(committed("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item i JOIN zepra_fin.extrato_bancario e"
                        " ON e.id_extrato_bancario = i.id_extrato_bancario"
                        " WHERE e.data_movimento = '2026-12-01' AND i.codigo_historico_bancario = 2")
                  .toInt(),
              1);
}

// "PIX" and "PIX REC" both begin "PIX RECEBIDO": the longer one takes the
// entries, which are recorded once.
TEST_F(ImportFlowTest, EntriesTwoMappingsBeginAreRecordedOnceByTheLongerOne)
{
    db::Query mapping(database);
    // The new mapping is for bank 1 and gives history code 4, which lets the last check of this
    // test tell which of the two mappings was used.
    mapping.setSql("INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato,"
                   " codigo_banco, historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario,"
                   " codigo_historico_bancario_deb, atualiza_extrato) VALUES (900, 1, 'PIX REC', 1, 4, NULL, 1)");
    mapping.execSql();
    importa(1, {2026, 12, 1}, {2026, 12, 31}, fixture("cnab240-bb.ret"), 0,
            [&](TF_ExtratoBancarioImportacaoExtrato &review) {
                ASSERT_TRUE(review.B_Grava->isEnabled());
                // The total covers the whole file: 1.500,00 of the first day and 2.400,00 of the
                // second. If the second entry were staged once per matching mapping, the total
                // would be 6.300,00.
                EXPECT_EQ(review.TOTAL_CREDITO->text(), "3.900,00");
                zepra::test::UserFlow::click(review.B_Grava);
            });
    EXPECT_EQ(seen(dialogs), QStringList{"information: Arquivo Importado com Sucesso! "});
    const QString ofDay2 = "FROM zepra_fin.extrato_bancario_item i JOIN zepra_fin.extrato_bancario e"
                           " ON e.id_extrato_bancario = i.id_extrato_bancario"
                           " WHERE e.sequencial_conta_corrente = 1 AND e.data_movimento = '2026-12-02'";
    EXPECT_EQ(committed("SELECT COUNT(*) " + ofDay2).toInt(), 1);
    // Rounded to whole cents so that both engines can be compared with an integer: 2.400,00 is
    // 240000.
    EXPECT_EQ(committed("SELECT ROUND(SUM(i.valor) * 100) " + ofDay2).toLongLong(), 240000);
    // There is one row, as checked above, so MIN simply returns its code.
    EXPECT_EQ(committed("SELECT MIN(i.codigo_historico_bancario) " + ofDay2).toInt(), 4);
}

TEST_F(ImportFlowTest, ReconciledDaysCancelTheRecordingAndAnOfxRun)
{
    // 3 November 2026 holds the account's reconciled statement; the file's
    // last day has none, so no inconsistency: the status tells why it
    // cannot be recorded, and Grava is not offered.
    const QString cnab = variant("cnab240-bb.ret", {{"01122026", "03112026"}, {"02122026", "07112026"}, {"03122026", "08112026"}});
    importa(1, {2026, 11, 7}, {2026, 11, 8}, cnab, 0, [&](TF_ExtratoBancarioImportacaoExtrato &review) {
        EXPECT_FALSE(review.B_Grava->isEnabled());
        EXPECT_TRUE(review.logica().inconsistencias().isEmpty());
        EXPECT_EQ(review.Lbl_Inconsistencia->text(),
                  "O extrato não pode ser gravado: o(s) dia(s) 03/11/2026 já tem(têm) extrato conciliado nesta Conta "
                  "Corrente. Desfaça a conciliação no Extrato Bancário e importe o arquivo novamente.");
        EXPECT_EQ(review.Lbl_Inconsistencia->palette().color(QPalette::WindowText), QColor(Qt::red));
        // Nothing to record: leaving asks nothing.
        review.B_Sair->click();
    });
    EXPECT_TRUE(seen(dialogs).isEmpty()) << seen(dialogs).join('\n').toStdString();
    // Leaving the review returns to the dialog, which stays open for another file.
    EXPECT_TRUE(dialogOpenAtEnd);
    // The account has four statements in the test data; the same number means that nothing was
    // recorded.
    EXPECT_EQ(statementsOf(1), 4);

    // The OFX import cancels at once and closes the dialog.
    dialogs.clear();
    // Moves the entries of 9 November to the 3rd, the reconciled day.
    const QString ofx = variant("ofx/bb-conta-12345-6.ofx", {{"20261109", "20261103"}});
    screen->escolheConta(1, {2026, 11, 10}, {2026, 11, 10});
    importa(1, {2026, 11, 10}, {2026, 11, 10}, ofx, 1, {});
    // In contrast to the CNAB run, no review opens: one message tells of the cancellation, the
    // dialog closes and no transaction stays open.
    EXPECT_FALSE(reviewShown);
    EXPECT_FALSE(dialogOpenAtEnd);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages().front().text.startsWith("Processo Cancelado!"));
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(statementsOf(1), 4);
}

TEST_F(ImportFlowTest, ADayThatHasAStatementBlocksTheRecording)
{
    // The last day: an inconsistency, recording stays off.
    const QString lastDay = variant("cnab240-bb.ret", {{"01122026", "04112026"}, {"02122026", "05112026"}, {"03122026", "06112026"}});
    importa(1, {2026, 11, 20}, {2026, 11, 20}, lastDay, 0, [&](TF_ExtratoBancarioImportacaoExtrato &review) {
        EXPECT_FALSE(review.B_Grava->isEnabled());
        // Compares complete entries, given as error, solution and kind, so the date and the
        // account number in the solution text are checked too.
        EXPECT_TRUE(review.logica().inconsistencias().contains(
            {"Já Existe Extrato Bancário para essa Data e Conta!",
             "Excluir o Extrato existente para a data 06/11/2026 e Conta 12345-6.", "Conta"}));
        review.B_Sair->click(); // with inconsistencies nothing is asked
    });
    EXPECT_FALSE(reviewOpenAtEnd);
    EXPECT_TRUE(seen(dialogs).isEmpty()) << seen(dialogs).join('\n').toStdString();

    // An earlier day: no inconsistency, but the recording would refuse, so
    // the status says why and Grava is not offered.
    const QString firstDay = variant("cnab240-bb.ret", {{"01122026", "04112026"}, {"02122026", "21112026"}, {"03122026", "22112026"}});
    importa(1, {2026, 11, 20}, {2026, 11, 20}, firstDay, 0, [&](TF_ExtratoBancarioImportacaoExtrato &review) {
        EXPECT_FALSE(review.B_Grava->isEnabled());
        EXPECT_TRUE(review.logica().inconsistencias().isEmpty());
        EXPECT_EQ(review.Lbl_Inconsistencia->text(),
                  "O extrato não pode ser gravado: já existe um extrato na data 04/11/2026 nesta Conta Corrente. "
                  "Exclua-o no Extrato Bancário e importe o arquivo novamente.");
        EXPECT_EQ(review.Lbl_Inconsistencia->palette().color(QPalette::WindowText), QColor(Qt::red));
        review.B_Sair->click();
    });
    EXPECT_TRUE(seen(dialogs).isEmpty()) << seen(dialogs).join('\n').toStdString();
    EXPECT_EQ(statementsOf(1), 4);
}

TEST_F(ImportFlowTest, AFileOverTheSettingsLimitIsRefusedBeforeAnyDatabaseWork)
{
    library::LibrarySettings settings = settingsOfTest();
    settings.maxImportFileBytes = 1000; // our BB file is larger
    // Replaces the opener set in the constructor, so the import below runs with the small limit.
    abreCom(settings);
    importa(1, {2026, 12, 1}, {2026, 12, 31}, fixture("cnab240-bb.ret"), 0, {});
    EXPECT_FALSE(reviewShown);
    // The dialog stays open after the refusal, so the user can choose a different file.
    EXPECT_TRUE(dialogOpenAtEnd);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages().front().text.contains("limite")) << dialogs.messages().front().text.toStdString();
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(statementsOf(1), 4);
}

TEST_F(ImportFlowTest, LeavingWithoutRecordingAsksThenRollsEverythingBack)
{
    // Bradesco's staging rows live in the run's transaction, as the recording would.
    importa(5, {2026, 12, 1}, {2026, 12, 31}, fixture("cnab240-bradesco.ret"), 0, [&](TF_ExtratoBancarioImportacaoExtrato &review) {
        // Answers are used up in the order they are queued. No keeps the review open, and the Yes
        // queued below then lets the second attempt through.
        dialogs.queueAnswer(ui::Dialogs::No);
        review.B_Sair->click();
        EXPECT_TRUE(review.isVisible());
        // Esc and the title bar leave the same way.
        dialogs.queueAnswer(ui::Dialogs::Yes);
        // Closing the window must ask the same question as the button; otherwise Esc could drop a
        // staged import unnoticed.
        review.close();
        EXPECT_FALSE(review.isVisible());
    });
    EXPECT_EQ(seen(dialogs), (QStringList{"confirmation: Deseja realmente sair sem gravar o extrato importado?",
                                          "confirmation: Deseja realmente sair sem gravar o extrato importado?"}));
    EXPECT_TRUE(dialogOpenAtEnd); // back in the dialog, which may import again
    EXPECT_FALSE(database.inTransaction());
    // The one statement of the account comes from the test data.
    EXPECT_EQ(statementsOf(5), 1);
    // Asks through the connection that ran the import, so staging rows still waiting in its
    // transaction would be counted.
    db::Query staged(database);
    staged.setSql("SELECT COUNT(*) FROM zepra_fin.temp_extrato_bancario");
    staged.open();
    EXPECT_EQ(staged.field(0).asFloat(), 0);
}

TEST_F(ImportFlowTest, CaptionsFollowTheLanguage)
{
    i18n::LanguageDispatcher dispatcher(":/i18n/zepra_extrato");
    // Portuguese comes last on purpose of the check at the end: the question on leaving is asked
    // after this loop and is expected in Portuguese.
    const struct {
        int language;
        const char *dialog, *cancela, *layouts, *review, *grava, *sair, *historico;
    } cases[] = {
        {i18n::LanguageDispatcher::Spanish, "Indique el archivo del extracto a importar...", "&Cancela", "Formato del Archivo",
         "Importación de Extracto", "&Graba", "&Salir", "Histórico"},
        {i18n::LanguageDispatcher::English, "Choose the statement file to import...", "&Cancel", "File Layout", "Statement Import",
         "&Save", "E&xit", "Description"},
        {i18n::LanguageDispatcher::Portuguese, "Informe o arquivo do extrato a ser importado...", "&Cancela", "Layout do Arquivo",
         "Importação de Extrato", "&Grava", "&Sair", "Histórico"},
    };
    screen->escolheConta(1, {2026, 12, 1}, {2026, 12, 31});
    // Set directly instead of through importa, because dialog and review have to be open together.
    // No layout is clicked, so the run uses the one the dialog starts with.
    onDialog = [&](TF_ExtratoBancarioImportar &dialog) {
        dialog.edArquivo->setText(fixture("cnab240-bb.ret"));
        dialog.setMostraRevisao([&](TF_ExtratoBancarioImportacaoExtrato &review) {
            review.show();
            for (const auto &c : cases) {
                SCOPED_TRACE(c.language);
                // Both windows already exist at this point, so the captions must change in open
                // windows and not just in those created later.
                dispatcher.setActiveLanguage(c.language);
                EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.dialog));
                EXPECT_EQ(dialog.SpeedButton1->text(), QString::fromUtf8(c.cancela));
                EXPECT_EQ(dialog.RadioGroup1->title(), QString::fromUtf8(c.layouts));
                EXPECT_EQ(review.windowTitle(), QString::fromUtf8(c.review));
                EXPECT_EQ(review.B_Grava->text(), QString::fromUtf8(c.grava));
                EXPECT_EQ(review.B_Sair->text(), QString::fromUtf8(c.sair));
                EXPECT_EQ(review.cxGrid_Inconsistencia->horizontalHeaderItem(0)->text(), QString::fromUtf8(c.historico));
            }
            // The answer has to be waiting before the click, since the question is asked inside
            // it.
            dialogs.queueAnswer(ui::Dialogs::Yes);
            review.B_Sair->click();
        });
        dialog.SpeedButton2->click();
    };
    screen->B_Importar->click();
    EXPECT_FALSE(database.inTransaction()); // left by Sair, rolled back
    EXPECT_EQ(seen(dialogs), QStringList{"confirmation: Deseja realmente sair sem gravar o extrato importado?"});
}

} // namespace
