// The import dialog on its own: its controls and their resets, the file
// dialog per layout, the layout document, OK's three checks before any
// database work, and a reader's message that leaves it open.
#include "HugeValueFile.h"
#include "TestDatabase.h"

#include "src/host/DataBaseName.h"
#include "src/import/ImportAccount.h"
#include "src/import/ImportProgress.h"
#include "src/import/ui/TF_ExtratoBancarioImportacaoExtrato.h"
#include "src/import/ui/ImportMessageBox.h"
#include "src/import/ui/TF_ExtratoBancarioImportar.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/ScriptedDialogs.h"
#include "src/platform/ui/SpeedButton.h"

#include "src/platform/ui/DateEdit.h"
#include "PathKinds.h"
#include "UserFlow.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace zepra;
using import::TF_ExtratoBancarioImportar;

namespace {

// Drives the import dialog against a test database, with scripted dialogs that record messages,
// file requests and opened addresses. A test sets the layout, the option and the path, clicks OK
// (SpeedButton2), then reads the recorded messages, the count of staged rows and whether a
// transaction is open. A refused or stopped run must leave no transaction behind, while a
// successful one leaves its rows staged in an open transaction that the test or the fixture rolls
// back. The last test calls the logic behind the dialog directly, to pass in its own progress
// object.
QString fixture(const QString &name)
{
    return QStringLiteral(ZEPRA_IMPORT_FIXTURES "/") + name;
}

class ImportDialogTest : public testing::Test {
protected:
    // The test database must hold account 1, since the result of find is dereferenced here and in
    // open().
    ImportDialogTest()
    {
        database.attach(testDb.connectionName());
        open(QStringLiteral("https://suporte.example/zepra/"));
    }
    ~ImportDialogTest() override
    {
        // The dialog was built on this database, so it goes first; a transaction that an import
        // left for the review is then rolled back while the connection still exists.
        dialog.reset();
        if (database.inTransaction())
            database.rollback();
    }

    // Also called in the middle of a test to change the site. The new dialog replaces the old one,
    // so pointers to the old one's controls must not be kept across the call.
    void open(const QString &site)
    {
        dialog = std::make_unique<TF_ExtratoBancarioImportar>(database, *import::ImportAccount::find(database, 1), site);
        dialog->show();
    }

    // Counts on the dialog's own connection, so rows of a transaction not yet committed are
    // included.
    int staged()
    {
        db::Query query(database);
        query.setSql("SELECT COUNT(*) FROM zepra_fin.temp_extrato_bancario");
        query.open();
        return int(query.field(0).asFloat());
    }

    // Members are destroyed from the last to the first: the dialog goes before the scripted
    // dialogs and the database, and the test database goes last.
    TestDatabase testDb;
    db::Database database{host::kDataBase};
    ui::ScriptedDialogs dialogs;
    std::unique_ptr<TF_ExtratoBancarioImportar> dialog;
};

// The period days are typed as in the list screen: a click, then digits
// or slashes; Tab takes them.
TEST_F(ImportDialogTest, PeriodDaysAreTakenAsTyped)
{
    using Flow = zepra::test::UserFlow;
    dialog->show();
    dialog->activateWindow();
    // Typed keys and focus need an active window; without this wait the checks on the focused edit
    // could fail for no reason of the dialog's.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    Flow::click(dialog->opcaoItem(1), QPoint(8, dialog->opcaoItem(1)->height() / 2)); // on its circle
    Flow::click(dialog->edtDataInicial);
    // Digits alone are read day first: 01072026 is 1 July 2026. The final date is typed with
    // slashes, so both forms are covered.
    Flow::type("01072026");
    Flow::press(Qt::Key_Tab);
    ASSERT_EQ(Flow::focused(), dialog->edtDataFinal);
    Flow::type("31/07/2026");
    Flow::press(Qt::Key_Tab);
    EXPECT_EQ(dialog->edtDataInicial->date(), QDate(2026, 7, 1));
    EXPECT_EQ(dialog->edtDataFinal->date(), QDate(2026, 7, 31));
    EXPECT_TRUE(dialogs.messages().empty());
    dialog->hide();
}

// Option 0 is the whole file and option 1 a period; the edits are enabled only for the period, and
// going back to the whole file sets both to today.
TEST_F(ImportDialogTest, ShowsTheWholeFileAndThePeriodEditsResetToToday)
{
    const QDate today = QDate::currentDate();
    EXPECT_EQ(dialog->windowTitle(), "Informe o arquivo do extrato a ser importado...");
    EXPECT_TRUE(dialog->layoutItem(0)->isChecked());
    EXPECT_TRUE(dialog->opcaoItem(0)->isChecked());
    EXPECT_EQ(dialog->edtDataInicial->date(), today);
    EXPECT_FALSE(dialog->edtDataInicial->isEnabled());
    EXPECT_FALSE(dialog->edtDataFinal->isEnabled());
    EXPECT_FALSE(dialog->B_LayoutTXT->isVisible());

    dialog->opcaoItem(1)->click();
    EXPECT_TRUE(dialog->edtDataInicial->isEnabled());
    EXPECT_TRUE(dialog->edtDataFinal->isEnabled());
    // Days far from today, so that the reset below can be told from edits left alone.
    dialog->edtDataInicial->setDate(QDate(2020, 1, 1));
    dialog->edtDataFinal->setDate(QDate(2020, 1, 31));
    dialog->opcaoItem(0)->click();
    EXPECT_FALSE(dialog->edtDataInicial->isEnabled());
    EXPECT_EQ(dialog->edtDataInicial->date(), today);
    EXPECT_EQ(dialog->edtDataFinal->date(), today);
    // Choosing the period again must not bring back 31 January 2020: the typed days are lost, not
    // merely hidden.
    dialog->opcaoItem(1)->click();
    EXPECT_EQ(dialog->edtDataFinal->date(), today);

    // The layout decides only the reader and the button of its document;
    // the path stays.
    dialog->edArquivo->setText("/tmp/extrato.ret");
    // Layout 2 comes twice, so the button must also reappear after layout 1 has hidden it.
    for (const auto &[item, visible] : {std::pair{2, true}, std::pair{1, false}, std::pair{2, true}, std::pair{0, false}}) {
        dialog->layoutItem(item)->click();
        EXPECT_EQ(dialog->B_LayoutTXT->isVisible(), visible) << item;
        EXPECT_EQ(dialog->edArquivo->text(), "/tmp/extrato.ret");
    }
}

TEST_F(ImportDialogTest, TheFileDialogFollowsTheLayout)
{
    // The list of filters is the same for the three layouts; what changes is the filter
    // preselected and the default suffix.
    const QString filters = "Arquivos Texto (*.ret);;Arquivos Texto (*.txt);;Arquivos OFX (*.ofx);;Todos (*.*)";
    const struct {
        int layout;
        const char *selected;
        const char *suffix;
    } cases[] = {
        {0, "Arquivos Texto (*.ret)", "ret"},
        {1, "Arquivos OFX (*.ofx)", "ofx"},
        {2, "Arquivos Texto (*.txt)", "txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.layout);
        dialog->layoutItem(c.layout)->click();
        // One name is queued for one click. It carries the layout's number, so a path left by the
        // round before would be noticed.
        dialogs.queueFileName(QStringLiteral("/dados/extrato-%1").arg(c.layout));
        dialog->b_arquivo->click();
        // Requests pile up over the loop, so the last one belongs to this click.
        const ui::ScriptedDialogs::FileRequest &request = dialogs.fileRequests().back();
        EXPECT_FALSE(request.save);
        EXPECT_EQ(request.caption, "Selecione o arquivo a ser importado");
        EXPECT_EQ(request.filter, filters);
        EXPECT_EQ(request.selectedFilter, c.selected);
        EXPECT_EQ(request.defaultSuffix, c.suffix);
        EXPECT_EQ(dialog->edArquivo->text(), QStringLiteral("/dados/extrato-%1").arg(c.layout));
    }
    // Cancelled: the path stays.
    dialog->b_arquivo->click();
    // No name was queued for this click, which makes it a cancel; the path is still the one of the
    // last round, layout 2.
    EXPECT_EQ(dialog->edArquivo->text(), "/dados/extrato-2");
}

TEST_F(ImportDialogTest, TheLayoutDocumentIsOnTheSupportSite)
{
    dialog->layoutItem(2)->click();
    dialog->B_LayoutTXT->click();
    ASSERT_EQ(dialogs.openedUrls().size(), 1u);
    // The document's path is appended to the site given to the constructor, here one that ends in
    // a slash.
    EXPECT_EQ(dialogs.openedUrls().front().toString(), "https://suporte.example/zepra/leiame/LayoutExtatoBancarioTXT.pdf");
    EXPECT_TRUE(dialogs.messages().empty());

    // A setting that is no web address opens nothing.
    for (const char *site : {"file:///etc", "javascript:alert(1)", "suporte sem esquema", ""}) {
        SCOPED_TRACE(site);
        // Drops the message of the round before, so that exactly one is counted below.
        dialogs.clear();
        // The site is given at construction, so each setting needs a new dialog, which then has to
        // be put on layout 2 again to show the button.
        open(QString::fromLatin1(site));
        dialog->layoutItem(2)->click();
        dialog->B_LayoutTXT->click();
        EXPECT_EQ(dialogs.openedUrls().size(), 1u);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages().front().kind, ui::Dialogs::Kind::Information);
    }
}

TEST_F(ImportDialogTest, OkChecksTheDatesTheNameAndTheFileBeforeAnyDatabaseWork)
{
    // Rows of an earlier run stay where they are.
    db::Query insert(database);
    // One row staged beforehand shows both ways of touching the table: 0 would mean that a refused
    // OK had cleared it, 2 or more that it had staged something.
    insert.setSql("INSERT INTO zepra_fin.temp_extrato_bancario (banco, agencia, conta, data_lancamento, valor, tipo)"
                  " VALUES (1, 1234, 12345, '2026-12-01', 1, 'C')");
    insert.execSql();
    // The cases fix the order of the checks. The first has a good file, so only its dates are
    // wrong, 2 December before 1 December. The second has equal days, which pass, so its blank
    // path is what gets reported. The last two have a name and fail on the file itself.
    const struct {
        bool period;
        QDate from, to;
        QString file;
        const char *message;
        bool focusesInitialDate;
    } cases[] = {
        {true, {2026, 12, 2}, {2026, 12, 1}, fixture("cnab240-bb.ret"),
         "ATENÇÃO! A Data Inicial deve ser menor ou igual a Data Final. Por favor verifique.", true},
        {true, {2026, 12, 1}, {2026, 12, 1}, "   ", "É necessário informar um arquivo para ser importado !", false},
        {false, {}, {}, "", "É necessário informar um arquivo para ser importado !", false},
        {false, {}, {}, fixture("nao-existe.ret"), "Arquivo Inexistente !", false},
        {false, {}, {}, QStringLiteral(ZEPRA_IMPORT_FIXTURES), "Arquivo Inexistente !", false}, // a folder
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        dialogs.clear();
        // The option comes before the days, because a click on the whole file sets the edits back
        // to today.
        dialog->opcaoItem(c.period ? 1 : 0)->click();
        if (c.period) {
            dialog->edtDataInicial->setDate(c.from);
            dialog->edtDataFinal->setDate(c.to);
        }
        dialog->edArquivo->setText(c.file);
        dialog->SpeedButton2->click();
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages().front().kind, ui::Dialogs::Kind::Error);
        EXPECT_EQ(dialogs.messages().front().text, QString::fromUtf8(c.message));
        // Only the date message moves the focus to the initial date; the messages about the file
        // must not.
        EXPECT_EQ(dialog->focusWidget() == dialog->edtDataInicial, c.focusesInitialDate);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(staged(), 1);
        EXPECT_FALSE(database.inTransaction());
    }
}

// OK imports a regular file or a link to one; a pipe or a device is told
// for what it is, before any database work and without opening it.
TEST_F(ImportDialogTest, OkImportsOnlyARegularFile)
{
    bool reviewed = false;
    // Takes the place of showing the review, and runs within the click on OK, so the flag can be
    // read right after it.
    dialog->setMostraRevisao([&](auto &) { reviewed = true; });
    const zepra::test::PathKinds kinds(fixture("cnab240-bb.ret"));
    for (const zepra::test::PathKind &kind : kinds.all()) {
        SCOPED_TRACE(kind.name);
        dialogs.clear();
        reviewed = false;
        dialog->layoutItem(0)->click();
        dialog->edArquivo->setText(kind.path);
        dialog->SpeedButton2->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(reviewed, kind.is == zepra::test::PathKind::Is::Regular);
        if (kind.is == zepra::test::PathKind::Is::Regular) {
            EXPECT_TRUE(dialogs.messages().empty());
            // The fixture file stages 6 rows, whether it is reached directly or through a link.
            EXPECT_EQ(staged(), 6);
            // The review would have left: its transaction goes.
            ASSERT_TRUE(database.inTransaction());
            // Without this the open transaction would carry over to the next kind and break its
            // check that none was begun.
            database.rollback();
            continue;
        }
        EXPECT_FALSE(database.inTransaction());
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages().front().kind, ui::Dialogs::Kind::Error);
        // Two refusals are told apart: a path that exists but is not a regular file, and one
        // treated as missing.
        EXPECT_EQ(dialogs.messages().front().text,
                  kind.is == zepra::test::PathKind::Is::NotRegular
                      ? QStringLiteral("O caminho informado não é um arquivo comum.")
                      : QStringLiteral("Arquivo Inexistente !"));
    }
}

// A file with a value of megabytes: the box gets a message of a line.
TEST_F(ImportDialogTest, AHugeValueReachesTheBoxAsALineAndAHugeTextShortened)
{
    // Owns the file on disk and removes it at the end of the test, so it must outlive the click on
    // OK.
    QTemporaryDir folder;
    // 5 * 1024 * 1024 is 5,242,880 characters, which the message writes with dots as 5.242.880.
    const QString path = zepra::test::writeOfxWithHugeMemo(folder, 5 * 1024 * 1024);

    dialog->layoutItem(1)->click();
    dialog->edArquivo->setText(path);
    dialog->SpeedButton2->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const QString text = dialogs.messages().front().text;
    // The value is quoted by its first 80 characters and an ellipsis, so the whole text stays
    // under 400 however long the value is.
    EXPECT_LT(text.size(), 400) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains("campo historico: o valor \"" + QString(80, u'M') + "\u2026\" tem 5.242.880 caracteres"))
        << text.left(400).toStdString();
    EXPECT_FALSE(database.inTransaction());

    // Whatever the import says, its box is given a few thousand characters.
    dialogs.clear();
    import::showImportMessage(import::ImportMessage::error(QString(1024 * 1024, u'x')), dialog.get());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    // The limit covers the closing note too: the text is cut far enough for the note with the full
    // length, 1024 * 1024 = 1.048.576, to fit.
    EXPECT_LE(dialogs.messages().front().text.size(), ui::kMessageTextMax);
    EXPECT_TRUE(dialogs.messages().front().text.endsWith(
        "(Mensagem abreviada: o texto completo tem 1.048.576 caracteres.)"));
}

TEST_F(ImportDialogTest, AReadersMessageLeavesTheDialogOpenAndNothingOpen)
{
    bool reviewed = false;
    dialog->setMostraRevisao([&](auto &) { reviewed = true; });
    // One bad file for each layout, so each of the three readers gets to refuse one.
    const struct {
        int layout;
        const char *file;
        const char *message;
    } cases[] = {
        {0, "cnab240-bb-linha-241.ret", "Estrutura do arquivo inválida!"},
        {2, "txt-sicredi-linha-199.txt", "Estrutura do arquivo inválida!"},
        {1, "ofx/valor-invalido.ofx", "Valor \"1.234,56\" inválido na linha 16 do arquivo OFX."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        dialogs.clear();
        dialog->layoutItem(c.layout)->click();
        dialog->edArquivo->setText(fixture(c.file));
        dialog->SpeedButton2->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(database.inTransaction());
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages().front().kind, ui::Dialogs::Kind::Error);
        EXPECT_EQ(dialogs.messages().front().text, QString::fromUtf8(c.message));
    }
    // The flag is not reset between the rounds, so this one check covers all three.
    EXPECT_FALSE(reviewed);

    // The same dialog then imports a good file.
    dialog->layoutItem(0)->click();
    dialog->edArquivo->setText(fixture("cnab240-bb.ret"));
    dialog->SpeedButton2->click();
    EXPECT_TRUE(reviewed);
    // Exactly the good file's 6 rows: nothing of the three refused files was left among them.
    EXPECT_EQ(staged(), 6);
}

TEST_F(ImportDialogTest, APeriodStagesOnlyItsDaysAndTheWholeFileIgnoresTheEdits)
{
    QList<QDate> days;
    // The days are copied out while the review exists; hiding it lets the click on OK return.
    dialog->setMostraRevisao([&](import::TF_ExtratoBancarioImportacaoExtrato &review) {
        review.show();
        days = review.logica().abas();
        review.hide();
    });
    dialog->edArquivo->setText(fixture("cnab240-bb.ret"));
    dialog->opcaoItem(1)->click();
    // The file has entries on 1, 2 and 3 December. Both ends of the period count, so only the 1st
    // is left out.
    dialog->edtDataInicial->setDate(QDate(2026, 12, 2));
    dialog->edtDataFinal->setDate(QDate(2026, 12, 3));
    dialog->SpeedButton2->click();
    EXPECT_EQ(days, (QList<QDate>{{2026, 12, 2}, {2026, 12, 3}}));

    // This click has set the edits to today, and still the file's three days come through: the
    // edits play no part in a whole-file import.
    dialog->opcaoItem(0)->click();
    dialog->SpeedButton2->click();
    EXPECT_EQ(days, (QList<QDate>{{2026, 12, 1}, {2026, 12, 2}, {2026, 12, 3}}));
}

// Stops the run once it has staged some rows.
class StopWhileStaging final : public import::ImportProgress {
public:
    // False asks the import to stop. Staging goes on at 0 and 1 and is stopped from 2 on; the
    // other steps are let through, and the total is ignored.
    bool advance(Step step, qint64 done, qint64) override { return !(step == Step::Staging && done >= 2); }
};

TEST_F(ImportDialogTest, StoppingTheRunRollsBackEverythingItWrote)
{
    // More rows than one step of the progress.
    QTemporaryDir dir;
    QFile in(fixture("txt-sicredi.txt"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The first line is kept, the second is repeated, and the rest follows from the sixth on, so
    // the copies stand in for lines two to five.
    const QList<QByteArray> lines = in.readAll().split('\n');
    QByteArray many = lines.at(0) + '\n';
    // Three times the progress step, so that the count is reported while rows are still being
    // staged and the stop has something to undo.
    for (int i = 0; i < 3 * import::ImportProgress::kStep; ++i)
        many += lines.at(1) + '\n';
    many += lines.mid(5).join('\n');
    const QString file = dir.filePath("muitos.txt");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(many);
    // Closing writes out what is still buffered; the import opens the file by its path and must
    // find it whole.
    out.close();

    StopWhileStaging stop;
    // The logic's fields are set directly, as no control is clicked here: calling it by hand is
    // what lets the test pass its own progress.
    dialog->logica().edArquivo = file;
    dialog->logica().layout = import::ImportLayout::TXT;
    const import::ImportOkResult result = dialog->logica().SpeedButton2Click(&stop);
    // A stop has its own outcome, but it still carries a message for the user.
    EXPECT_EQ(result.outcome, import::ImportOkResult::Outcome::Stopped);
    ASSERT_TRUE(result.message);
    EXPECT_EQ(result.message->text, "Importação interrompida pelo usuário.");
    EXPECT_FALSE(database.inTransaction());
    // Rows had been staged when the stop came, so 0 shows that the rollback took them away.
    EXPECT_EQ(staged(), 0);
}

} // namespace
