/*
 * Checks how errors from the database server and from screens reach the user. Statements that must
 * fail supply real server errors for the error form: ordinary ones show a translated text, while
 * those carrying the accounting marker open the list of the session's inconsistencies, or nothing
 * when none were recorded. The windows are modal, so a timer-driven watcher inspects and closes
 * them from inside their event loop. Further tests cover clearing the recorded rows, the printed
 * report, the total caption, and the route of screen errors after DBSync.
 */
#include "src/framework/TF_Relatorio_Default5.h"
#include "src/host/DataBaseName.h"
#include "src/host/ErrorTranslation.h"
#include "src/library/SharedObjects.h"
#include "src/library/TF_Erro.h"
#include "src/library/TF_ProcessarContabilizacaoInconsistencia.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/Query.h"
#include "src/platform/report/ReportDevices.h"
#include "src/platform/ui/DataGrid.h"
#include "src/platform/ui/ScriptedDialogs.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"
#include "TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

// Readable failures for Qt's strings.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace zepra;
using namespace zepra::host;
using namespace zepra::library;

namespace {

// Fails because the test data already holds commitment 101; the tests expect the server's text
// "Registro já existe." for it.
const QString kDuplicateCommitment = QStringLiteral(
    "INSERT INTO zepra_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro, "
    "permite_movimento_bancario) VALUES (101, 'Repetido', 1, 1, 1)");

// An entry on a deactivated commitment: the server's online accounting
// records an inconsistency for the session and refuses it with CTB_ONLINE.
QString entryOnDeactivatedCommitment(int id, const char *especie)
{
    // The first arg() fills both places marked %1, so id 9001 also gives the document 'DOC-9001'.
    // The species then goes into %2.
    return QStringLiteral("INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, "
                          "id_extrato_bancario, documento, valor, codigo_especie_movimento, codigo_empenho, origem) "
                          "VALUES (%1, 4, 'DOC-%1', 10, '%2', 301, 'M')")
        .arg(id)
        .arg(QLatin1String(especie));
}

// Runs a statement that must fail and returns the server's error.
db::DbError serverError(db::Database &database, const QString &statement)
{
    db::Query query(database);
    query.setSql(statement);
    try {
        query.execSql();
    } catch (const db::DbError &error) {
        // Returned by value, so the caller can keep the error after the handler has ended and pass
        // it to the form later.
        return error;
    }
    // A statement that succeeds would leave the caller without an error to test. The exception
    // ends the test, and gtest reports it as a failure.
    throw std::logic_error("the statement did not fail: " + statement.toStdString());
}

// Counts the whole table without a filter, so zero means that nothing is left in it at all.
int inconsistencyRows(db::Database &database)
{
    db::Query query(database);
    query.setSql(QStringLiteral("SELECT COUNT(*) FROM zepra_fis.inconsistencia_contabilizacao"));
    query.open();
    return int(query.field(0).asInteger());
}

// Notes every window of that name that comes up while it lives, lets the
// test look at it (the look may close it) and closes it if still open, so
// a modal loop always ends.
class WindowWatcher {
public:
    explicit WindowWatcher(const QString &objectName, std::function<void(QWidget &)> look = {})
        : m_name(objectName), m_look(std::move(look))
    {
        // The timer runs on the same thread and fires inside the nested event loop of a modal
        // window, which is how a look gets its turn while Translate has not yet returned.
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    // Counts showings, not polls: a window is closed after its look and is no longer visible at
    // the next tick.
    int seen = 0;

private:
    void poll()
    {
        // A look may wait for events itself.
        if (m_busy)
            return;
        // Without this flag a look that processes events would let the timer start a second look
        // on the same window and count it twice. The flag is restored when the scope ends.
        const QScopedValueRollback busy(m_busy, true);
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            // A form that is a member of the fixture exists as a top-level widget before and after
            // it is shown, so the name alone is not enough.
            if (widget->objectName() != m_name || !widget->isVisible())
                continue;
            ++seen;
            if (m_look)
                m_look(*widget);
            // The look may already have closed the window; closing here is the fallback that keeps
            // a test from hanging.
            if (widget->isVisible())
                widget->close();
        }
    }

    QString m_name;
    std::function<void(QWidget &)> m_look;
    // Declared after the callback and so destroyed before it; once the timer is gone no poll can
    // reach a half-destroyed watcher.
    QTimer m_timer;
    bool m_busy = false;
};

} // namespace

// The marker may stand anywhere in the message, as in the second case where it is in brackets at
// the end, but a change of case or a space instead of the underscore makes it an ordinary error.
TEST(AccountingMarker, OnlyTheExactCaseAnywhereInTheText)
{
    const struct {
        const char *message;
        bool accounting;
    } cases[] = {
        {"CTB_ONLINE: Lançamento 9 não contabilizado.", true},
        {"ERROR:  falha na contabilização (CTB_ONLINE)", true},
        {"ctb_online: Lançamento 9 não contabilizado.", false},
        {"Ctb_Online", false},
        {"CTB ONLINE", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isAccountingError(QString::fromUtf8(c.message)), c.accounting) << c.message;
}

class ErrorForm : public testing::Test {
protected:
    // The form receives the database while members are initialised, before this body attaches the
    // connection. Member order matters here: connection source, database, dialogs, form.
    ErrorForm() { database.attach(testDb.connectionName()); }

    TestDatabase testDb;
    db::Database database{kDataBase};
    ui::ScriptedDialogs dialogs;
    TF_Erro form{database};
};

TEST_F(ErrorForm, ShowsTheServersTextKeepsTheRawOneAndCopiesBoth)
{
    const db::DbError error = serverError(database, kDuplicateCommitment);
    QString shown, copied;
    // The look runs while Translate is still waiting in the modal loop. It reads the memo and
    // copies the technical text first, then clicks OK, which ends the loop.
    WindowWatcher watcher(QStringLiteral("F_Erro"), [&](QWidget &window) {
        EXPECT_TRUE(window.isModal());
        EXPECT_EQ(window.windowTitle(), "Mensagem");
        EXPECT_EQ(window.size(), QSize(479, 208));
        EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(form.Memo1->isReadOnly());
        shown = form.Memo1->toPlainText();
        form.Copiarinformaestcnicas1->trigger();
        // The copied text is read from the scripted dialogs, so the test does not depend on the
        // desktop's clipboard.
        copied = dialogs.clipboardText();
        QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    });

    form.Translate(error);

    // Translate returns after the window has closed, so shown and copied are filled by now.
    EXPECT_EQ(watcher.seen, 1);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.sMensagemTecnica, error.message());
    // The server's lines, one per memo line, instead of the engine's text.
    const QStringList lines = shown.split(QLatin1Char('\n'));
    // The next line reads lines[0], so a wrong count has to stop the test and not just be noted.
    ASSERT_EQ(lines.size(), 3) << shown.toStdString();
    EXPECT_EQ(lines[0], "Registro já existe.");
    EXPECT_FALSE(shown.contains(error.message()));
    // The copy holds the shown text first and the raw engine text second, each under its heading.
    EXPECT_EQ(copied, "****** Mensagem Exibida ******\n" + shown + "\n\n****** Mensagem Técnica ******\n"
                          + error.message() + "\n");
}

TEST_F(ErrorForm, EnterFecharAndOkEachCloseIt)
{
    const std::pair<const char *, std::function<void()>> closers[] = {
        {"Enter", [&] { QTest::keyClick(form.Memo1, Qt::Key_Return); }},
        {"Fechar", [&] { form.Fechar1->trigger(); }},
        {"OK", [&] { form.SpeedButton1->click(); }},
    };
    for (const auto &[label, close] : closers) {
        SCOPED_TRACE(label);
        // The watcher closes a window that its look left open, so the count of one would not prove
        // that the closer worked. This flag records the state before that fallback.
        bool closedByIt = false;
        WindowWatcher watcher(QStringLiteral("F_Erro"), [&](QWidget &window) {
            // Shortcuts work in the active window only.
            window.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
            // With the focus in the memo, the Enter case proves that the key closes the form even
            // from a text field.
            form.Memo1->setFocus();
            close();
            closedByIt = !window.isVisible();
        });
        form.Translate(std::runtime_error("Falha qualquer"));
        EXPECT_EQ(watcher.seen, 1);
        EXPECT_TRUE(closedByIt);
        // All three ways must end with Accepted; a close by the watcher's fallback is already
        // ruled out above.
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
}

TEST_F(ErrorForm, MarkerInLowerCaseTakesTheOrdinaryPath)
{
    QString shown;
    WindowWatcher watcher(QStringLiteral("F_Erro"), [&](QWidget &) { shown = form.Memo1->toPlainText(); });

    form.Translate(std::runtime_error("ctb_online: Lançamento 9 não contabilizado."));

    EXPECT_EQ(watcher.seen, 1);
    // Unknown to the server's translator: it comes back as it went.
    EXPECT_EQ(shown, "ctb_online: Lançamento 9 não contabilizado.");
}

TEST_F(ErrorForm, AccountingErrorWithNothingRecordedShowsNothing)
{
    // These watchers have no look. They count windows that should not come up, and would close one
    // so that the test fails instead of waiting forever.
    WindowWatcher errorForm(QStringLiteral("F_Erro"));
    WindowWatcher list(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));

    form.Translate(std::runtime_error("CTB_ONLINE: nada a contabilizar"));

    EXPECT_EQ(errorForm.seen, 0);
    EXPECT_EQ(list.seen, 0);
    EXPECT_EQ(inconsistencyRows(database), 0);
}

TEST_F(ErrorForm, AccountingErrorListsTheSessionsInconsistenciesThenClearsThem)
{
    // Called for its side effect: the refused insert adds a first inconsistency to the session.
    // The one below adds a second, which is why the list must show two rows.
    serverError(database, entryOnDeactivatedCommitment(9001, "DEP"));
    const db::DbError error = serverError(database, entryOnDeactivatedCommitment(9002, "CRE"));
    ASSERT_TRUE(isAccountingError(error.message())) << error.message().toStdString();

    int rows = -1;
    QString total, title, firstSpecies;
    WindowWatcher errorForm(QStringLiteral("F_Erro"));
    WindowWatcher list(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"), [&](QWidget &window) {
        // The cast rests on the object name alone, so that name must belong to this one window
        // class.
        auto &screen = static_cast<TF_ProcessarContabilizacaoInconsistencia &>(window);
        EXPECT_TRUE(screen.isModal());
        title = screen.windowTitle();
        rows = screen.cxGrid1->model()->rowCount();
        total = screen.L_Total->text();
        // Column 3 holds the species. 'DEP' was recorded first and 'CRE' second, yet 'CRE' must be
        // in the first row, which shows that the list is sorted and not in order of recording.
        firstSpecies = screen.cxGrid1->model()->index(0, 3).data().toString();
        QTest::mouseClick(screen.B_Sair, Qt::LeftButton);
    });

    form.Translate(error);

    EXPECT_EQ(errorForm.seen, 0);
    EXPECT_EQ(list.seen, 1);
    EXPECT_EQ(title, "Inconsistências Contábeis");
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(total, "Total:2");
    EXPECT_EQ(firstSpecies, "CRE"); // by day, then species
    // The table is emptied and the session's list reset: recording again
    // writes nothing.
    EXPECT_EQ(inconsistencyRows(database), 0);
    // An empty table alone could still hide entries waiting in the session. Recording once more
    // and finding zero rows proves that the session's list was reset as well.
    gravaInconsistencia(database);
    EXPECT_EQ(inconsistencyRows(database), 0);
}

TEST_F(ErrorForm, ClearingRunsAlsoWhenTheListFails)
{
    serverError(database, entryOnDeactivatedCommitment(9001, "DEB"));
    // Stays at -1 if the callback is not called, which differs from a call that finds an empty
    // table.
    int listed = -1;

    // The callback stands in for the list window. It sees one row, so the recording comes before
    // it; its exception must pass through to the caller, and the clearing must happen all the
    // same.
    EXPECT_THROW(processaInconsistencias(database,
                                         [&] {
                                             listed = inconsistencyRows(database);
                                             throw db::DbError(QStringLiteral("a lista falhou"));
                                         }),
                 db::DbError);

    EXPECT_EQ(listed, 1);
    EXPECT_EQ(inconsistencyRows(database), 0);
    gravaInconsistencia(database);
    EXPECT_EQ(inconsistencyRows(database), 0);
}

// A save path that lets its error leave before rolling back: on PostgreSQL
// the session then runs nothing until the failed transaction ends.
TEST_F(ErrorForm, ErrorInsideAFailedTransactionStillGetsItsTextAndItsList)
{
    // The duplicate insert fails inside this open transaction, and the translation of its text
    // still needs the database.
    database.startTransaction();
    const db::DbError duplicate = serverError(database, kDuplicateCommitment);
    QString shown;
    {
        // The block ends this watcher before the accounting part, where a different window is
        // expected.
        WindowWatcher watcher(QStringLiteral("F_Erro"), [&](QWidget &) { shown = form.Memo1->toPlainText(); });
        form.Translate(duplicate);
    }
    EXPECT_TRUE(shown.startsWith("Registro já existe.")) << shown.toStdString();

    // Translating the first error may have ended the transaction. The second error has to occur
    // inside one too, so a new one is started if needed.
    if (!database.inTransaction())
        database.startTransaction();
    const db::DbError accounting = serverError(database, entryOnDeactivatedCommitment(9001, "DEB"));
    int rows = -1;
    WindowWatcher list(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"), [&](QWidget &window) {
        rows = static_cast<TF_ProcessarContabilizacaoInconsistencia &>(window).cxGrid1->model()->rowCount();
    });
    // Must record, list and clear the rows although the transaction in which the error arose has
    // failed.
    form.Translate(accounting);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(inconsistencyRows(database), 0);
}

TEST_F(ErrorForm, InconsistencyReportShowsHeadingColumnsAndTheWholeDescription)
{
    // A description well past the 250 characters the grid shows.
    QStringList partes;
    // Gives parte001 to parte060: 60 words of 8 characters and 59 spaces, 539 characters in all.
    // The numbers let the end of the test notice a word that is lost, repeated or out of place.
    for (int i = 1; i <= 60; ++i)
        partes << QStringLiteral("parte%1").arg(i, 3, 10, QLatin1Char('0'));
    database.execute(QStringLiteral("INSERT INTO zepra_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave,"
                                    " especie, documento, descricao_erro) VALUES (7, CURRENT_DATE, 'CH-77', 'DEP',"
                                    " 'DOC-77', %1)")
                         .arg(db::quotedLiteral(partes.join(QLatin1Char(' ')))));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("inconsistencias.pdf"));
    // The handler takes the place of printing and writes the report to a file. It is global to the
    // program, so it has to be taken out again after this test.
    framework::setPrintHandler([&](const report::ReportDocument &document, QWidget *) {
        QString error;
        EXPECT_TRUE(report::renderToPdf(document, pdf, &error)) << error.toStdString();
    });
    // A destructor does the reset because a failing ASSERT returns from the middle of the test.
    // Declared after the path that the handler refers to, it also runs before that path is
    // destroyed.
    struct Restore {
        ~Restore() { framework::setPrintHandler({}); }
    } restore;

    TF_ProcessarContabilizacaoInconsistencia screen(database);
    screen.Q_Inconsistencia->open();
    // An empty name would be found at any position in the search below, and the check for it would
    // prove nothing.
    ASSERT_FALSE(screen.sEmpresaContabil.isEmpty());
    screen.B_Imprime->click();

    QProcess pdftotext;
    // Needs pdftotext on the search path. "-layout" keeps the columns side by side and the final
    // "-" sends the text to standard output.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString printed = QString::fromUtf8(pdftotext.readAllStandardOutput());
    const QStringList inOrder = {"Relação Inconsistências Contabilização", "Empresa:", screen.sEmpresaContabil,
                                 "Período:", screen.sPeriodoContabil, "Empresa", "Espécie", "Documento",
                                 "Descrição", "Data", "Chave", "7", "DEP", "DOC-77", "parte001", "CH-77",
                                 "ZEPRA - Sistemas Corporativos", "Emissão:", "Pag.:"};
    // Each search starts behind the previous hit, so the list checks order as well as presence.
    // That is why "Empresa:" in the heading and "Empresa" as a column title can both be listed
    // without matching the same place.
    qsizetype from = 0;
    for (const QString &expected : inOrder) {
        const qsizetype at = printed.indexOf(expected, from);
        ASSERT_GE(at, 0) << expected.toStdString() << " missing or out of order in:\n" << printed.toStdString();
        from = at + expected.size();
    }
    // Every word of the description, in order.
    QStringList seen;
    // Matching word by word makes the check independent of where the report breaks the description
    // into lines.
    auto it = QRegularExpression(QStringLiteral("parte\\d{3}")).globalMatch(printed);
    while (it.hasNext())
        seen << it.next().captured();
    EXPECT_EQ(seen, partes);
}

TEST(InconsistencyTotal, CountWithThousandsSeparators)
{
    // The dot is the separator for groups of three digits: 999 stays as it is, 1000 becomes 1.000
    // and 1234567 becomes 1.234.567.
    const struct {
        qsizetype count;
        const char *text;
    } cases[] = {{0, "Total:0"}, {999, "Total:999"}, {1000, "Total:1.000"}, {1234567, "Total:1.234.567"}};
    for (const auto &c : cases)
        EXPECT_EQ(TF_ProcessarContabilizacaoInconsistencia::textoTotal(c.count), c.text);
}

// The library as the host starts it: after DBSync every error a screen
// leaves reaches the error form, a silent abort never does.
TEST(ErrorHandler, AfterDBSyncScreenErrorsReachTheErrorForm)
{
    TestDatabase testDb;
    QTemporaryDir dir;
    SharedObjects library(dir.filePath("zepra_extrato.ini"));
    // The byte array behind the pointer lives until the end of this statement, so the name is
    // valid for the duration of the call.
    library.DBSync(testDb.connectionName().toUtf8().constData());
    QString shown;
    // The form belongs to the library here and the test has no member for it, so the memo is
    // looked up by its object name.
    WindowWatcher watcher(QStringLiteral("F_Erro"),
                          [&](QWidget &window) { shown = window.findChild<QPlainTextEdit *>("Memo1")->toPlainText(); });

    // Both entrances are tried, an exception thrown inside a wrapped call and one handed over
    // directly; neither may show the form.
    ui::UnhandledExceptions::run([] { throw ui::SilentAbort(); });
    ui::UnhandledExceptions::handle(ui::SilentAbort());
    EXPECT_EQ(watcher.seen, 0);

    // The database error does not come back to the caller as an exception: it ends in the error
    // form, which the watcher reads and closes before this call returns.
    library.runStatement(kDuplicateCommitment);
    EXPECT_EQ(watcher.seen, 1);
    EXPECT_TRUE(shown.startsWith("Registro já existe.")) << shown.toStdString();
}
