/*
 * Tests the base report window through a subclass that records each report it is asked to run. A
 * click goes to the window's handler with the button as sender, after the edited control has been
 * left. While one report runs further clicks are dropped, and an exception reaches the error
 * handler and frees the window for the next click. The fixture shows and activates the window
 * first, since the focus checks need an active window. PDF export, Enter as a way to the next
 * control and closing are checked too.
 */
#include "src/framework/NumEdit.h"
#include "src/framework/TF_Print_Form5.h"
#include "src/host/FormatSettings.h"
#include "src/platform/report/ReportLayout.h"
#include "src/platform/ui/ScriptedDialogs.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace zepra;
using framework::TF_Print_Form5;
using framework::TNumEdit;

namespace {

// A report window whose two buttons share one handler, as report windows do.
class RelatorioTeste : public TF_Print_Form5 {
public:
    RelatorioTeste()
    {
        setWindowTitle(QStringLiteral("Relatório de teste"));
        // Made in the order in which Enter is expected to walk through them; the parent given here
        // owns them.
        Periodo = new TNumEdit(this);
        Periodo->setObjectName(QStringLiteral("Periodo"));
        Titulo = new QLineEdit(this);
        Observacao = new QPlainTextEdit(this);
        toolBar().formLayout()->addWidget(Periodo);
        toolBar().formLayout()->addWidget(Titulo);
        toolBar().formLayout()->addWidget(Observacao);
        FormCreate(); // a second call must not double the guard
    }

    TNumEdit *Periodo;
    QLineEdit *Titulo;
    QPlainTextEdit *Observacao;

    std::vector<QObject *> senders;
    std::vector<QString> events;
    std::vector<bool> runningSeen;
    // Runs inside the report handler, so a test can click again or throw while the report counts
    // as running.
    std::function<void()> during;

protected:
    void B_VisualizaClick(QObject *Sender) override
    {
        TF_Print_Form5::B_VisualizaClick(Sender);
        senders.push_back(Sender);
        events.push_back(QStringLiteral("relatorio"));
        runningSeen.push_back(isReportRunning());
        // Comes last, so that a report that throws has already been recorded.
        if (during)
            during();
    }

    void B_ImprimeClick(QObject *Sender) override
    {
        TF_Print_Form5::B_ImprimeClick(Sender);
        // Both buttons end in the same handler, and the sender passed on is what tells them apart.
        B_VisualizaClick(Sender);
    }
};

class PrintFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::formatSettings().decimalSeparator = QLatin1Char(',');
        ui::UnhandledExceptions::setHandler([this](const std::exception &error) {
            errors.push_back(QString::fromUtf8(error.what()));
        });
        form = std::make_unique<RelatorioTeste>();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // The hooks are dropped before the window goes, because destroying it can take the focus from
    // the edit box and they may refer to local variables of a finished test. The error handler
    // goes last, so an error during the destruction is still caught.
    void TearDown() override
    {
        form->during = nullptr;
        form->Periodo->setOnExit({});
        form->Periodo->setOnOutOfRange({});
        form->Periodo->setMinValue(0);
        form->Periodo->setMaxValue(0);
        form.reset();
        ui::UnhandledExceptions::setHandler({});
    }

    std::unique_ptr<RelatorioTeste> form;
    std::vector<QString> errors;
};

TEST_F(PrintFormTest, ToolbarButtons)
{
    const struct {
        ui::SpeedButton *TF_Print_Form5::*button;
        const char *name;
        const char *caption;
        const char *hint;
        bool visible;
    } cases[] = {
        {&TF_Print_Form5::B_Visualiza, "B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo", true},
        {&TF_Print_Form5::B_Imprime, "B_Imprime", "&Imprime", "Imprimir o relatório", true},
        {&TF_Print_Form5::B_Exportar, "B_Exportar", "E&xportar", "Exportar", false},
        {&TF_Print_Form5::B_Envia, "B_Envia", "&Envia", "Enviar E-mail", false},
        {&TF_Print_Form5::B_Sair, "B_Sair", "&Sair", "Fechar a janela", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ui::SpeedButton *button = (*form).*c.button;
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->objectName(), QString::fromUtf8(c.name));
        EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.hint));
        // isVisible() holds only in a shown window, which SetUp has seen to; the two hidden
        // buttons exist all the same.
        EXPECT_EQ(button->isVisible(), c.visible);
    }
    EXPECT_LT(form->B_Visualiza->x(), form->B_Imprime->x());
    EXPECT_LT(form->B_Imprime->x(), form->B_Sair->x());
    // The fixture's subclass sets its own title, so the default one needs a plain base window.
    TF_Print_Form5 base;
    EXPECT_EQ(base.windowTitle(), QStringLiteral("Relatorio"));
}

TEST_F(PrintFormTest, ButtonsPassThemselvesAsSender)
{
    form->B_Visualiza->click();
    form->B_Imprime->click();

    const std::vector<QObject *> expected{form->B_Visualiza, form->B_Imprime};
    EXPECT_EQ(form->senders, expected);
    EXPECT_EQ(form->runningSeen, (std::vector<bool>{true, true}));
    EXPECT_FALSE(form->isReportRunning());
    EXPECT_TRUE(errors.empty());
}

// The hook clicks both buttons from inside the first report. Neither click may reach the handler
// or raise an error, so one sender is recorded instead of three.
TEST_F(PrintFormTest, SecondClickWhileTheReportRunsIsIgnoredSilently)
{
    form->during = [this] {
        form->during = nullptr;
        form->B_Visualiza->click();
        form->B_Imprime->click();
    };
    form->B_Visualiza->click();
    EXPECT_EQ(form->senders.size(), 1u);
    EXPECT_TRUE(errors.empty());

    // Once it has finished, the next click runs.
    form->B_Imprime->click();
    EXPECT_EQ(form->senders.size(), 2u);
}

TEST_F(PrintFormTest, FailingReportReleasesTheGuard)
{
    form->during = [] { throw std::runtime_error("falha no relatório"); };
    form->B_Visualiza->click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], QStringLiteral("falha no relatório"));
    EXPECT_FALSE(form->isReportRunning());

    form->during = nullptr;
    form->B_Visualiza->click();
    // The failed run was recorded before it threw, and this click adds the second, which it could
    // not if the guard were still held.
    EXPECT_EQ(form->senders.size(), 2u);
}

TEST_F(PrintFormTest, EditedControlIsLeftBeforeTheReport)
{
    form->Periodo->setOnExit([this](TNumEdit &) { form->events.push_back(QStringLiteral("saida")); });
    form->Periodo->setFocus();
    ASSERT_TRUE(form->Periodo->hasFocus());

    // click() moves no focus by itself, so leaving the box is the window's doing and has to come
    // before the report.
    form->B_Visualiza->click();

    EXPECT_EQ(form->events, (std::vector<QString>{QStringLiteral("saida"), QStringLiteral("relatorio")}));
    EXPECT_FALSE(form->Periodo->hasFocus());
}

// The range is 1 to 12. With 13 in the box the click calls the out-of-range hook once, leaves the
// focus there and runs nothing; a refusal does not count as an error. Then 12, the upper limit,
// passes.
TEST_F(PrintFormTest, RefusedValueStopsTheReport)
{
    int refusals = 0;
    form->Periodo->setMinValue(1);
    form->Periodo->setMaxValue(12);
    form->Periodo->setOnOutOfRange([&](TNumEdit &) { ++refusals; });
    form->Periodo->setFocus();
    form->Periodo->setValue(13);

    form->B_Imprime->click();

    EXPECT_EQ(refusals, 1);
    EXPECT_TRUE(form->senders.empty());
    EXPECT_TRUE(form->Periodo->hasFocus());
    EXPECT_FALSE(form->isReportRunning());
    EXPECT_TRUE(errors.empty());

    form->Periodo->setValue(12);
    form->B_Imprime->click();
    EXPECT_EQ(form->senders.size(), 1u);
    // The hook refers to the local counter, which ends with this test.
    form->Periodo->setOnOutOfRange({});
}

TEST_F(PrintFormTest, EnterMovesToTheNextControlExceptInAMemo)
{
    form->Periodo->setFocus();
    QTest::keyClick(form->Periodo, Qt::Key_Return);
    EXPECT_TRUE(form->Titulo->hasFocus());

    QTest::keyClick(form->Titulo, Qt::Key_Return);
    EXPECT_TRUE(form->Observacao->hasFocus());

    QTest::keyClicks(form->Observacao, QStringLiteral("a"));
    QTest::keyClick(form->Observacao, Qt::Key_Return);
    EXPECT_TRUE(form->Observacao->hasFocus());
    EXPECT_EQ(form->Observacao->toPlainText(), QStringLiteral("a\n"));
}

QString pdfText(const QString &path)
{
    QProcess process;
    // "-" makes the program write to its standard output. If it cannot be started the result is
    // empty, and the check that looks for the text fails.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(PrintFormTest, PdfExportAsksBeforeWritingOverAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("extrato.pdf"));
    {
        // The inner block closes the file, so its bytes are written out before the export looks at
        // it.
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("anterior");
    }
    report::ReportLayout layout;
    layout.addBand(report::ReportBand::Kind::Title, 20)
        .addLabel(QStringLiteral("Extrato de teste"), QRectF(0, 0, 100, 8));
    const QString question = QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");

    ui::ScriptedDialogs dialogs;
    dialogs.queueAnswer(ui::Dialogs::No);
    form->exportar_pdf(layout, path);
    // One message only: after No there is no success message either.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, question);
    EXPECT_EQ(contents(path), QByteArray("anterior"));

    // Empties the message list, so the 2 below are the question and the success message of this
    // run alone.
    dialogs.clear();
    dialogs.queueAnswer(ui::Dialogs::Yes);
    form->exportar_pdf(layout, path);
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[1].text, QStringLiteral("Relatório exportado com sucesso"));
    EXPECT_TRUE(contents(path).startsWith("%PDF"));
    EXPECT_TRUE(pdfText(path).contains(QStringLiteral("Extrato de teste")));
}

TEST_F(PrintFormTest, SairClosesTheWindow)
{
    form->B_Sair->click();
    EXPECT_FALSE(form->isVisible());
}

} // namespace
