/*
 * Drives TF_DetailGrid5, the base of record editors, through a small descendant bound to a browse
 * query with cached updates. A test first registers its steps with whenShown and then calls an
 * entry method such as NovoRegistro or AlteraRegistro; the steps act on the open editor, and the
 * checks after the call see what it left behind. Results are read in three places: the query's
 * state and cached rows, the table, and a second connection that sees committed rows. Errors
 * thrown inside clicks arrive in the captured messages, and questions take their answers from a
 * queue filled beforehand.
 */
#include "DemoCadastro.h"
#include "src/framework/TF_DetailGrid5.h"
#include "src/platform/i18n/LanguageDispatcher.h"
#include "src/platform/ui/DBDateEdit.h"
#include "src/platform/ui/DBEdit.h"
#include "src/platform/ui/DataGrid.h"
#include "src/platform/ui/PopupMenu.h"
#include "src/platform/ui/ScriptedDialogs.h"
#include "src/platform/ui/SpeedButton.h"

#include <QAction>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QVBoxLayout>
#include <stdexcept>

using namespace zepra;
using framework::TF_DetailGrid5;
using Dialogs = ui::Dialogs;

namespace {

// An editor of the demo table, as a descendant writes one: an edit for the
// description, a data grid (here over the same rows), a command of its own
// and the grid's menu.
class DemoEditor : public TF_DetailGrid5 {
public:
    // Builds the controls without data; bindTo connects them once the fixture has opened the
    // query.
    DemoEditor()
    {
        setWindowTitle(QStringLiteral("Cadastro de Demonstração"));
        DBEdit1 = new ui::DBEdit(this);
        toolBar().formLayout()->addWidget(DBEdit1);
        DBGrid1 = new ui::DataGrid(this);
        toolBar().formLayout()->addWidget(DBGrid1);
        b_Extra = toolBar().addButton(QStringLiteral("b_Extra"), QStringLiteral("E&xtra"), QString());
        // Gives the grid its own menu, whose scope is this grid. Ins therefore means Adiciona1
        // while the grid has the focus, although Novo1 carries the same shortcut.
        attachPopupMenu2(DBGrid1);
        // Names the control that takes the focus when the editor shows. DatedEditor leaves this
        // unset and gets the base's own choice.
        FirstTabField = DBEdit1;
    }

    // Binds the controls to the query the entry point is about to hand over.
    void bindTo(db::Query &query)
    {
        // Edit and grid share one query, so both follow its current row, and a change typed in the
        // edit belongs to the row the grid stands on.
        DBEdit1->setDataField(&query, QStringLiteral("descricao"));
        DBGrid1->setQuery(&query);
    }

    // Types into the description as a user does, leaving the text pending
    // in the focused edit.
    void type(const QString &text)
    {
        // Selecting everything first makes the keys replace the old text: on row 1 the result is
        // "Tarifa alterada" rather than an addition to "Tarifa bancária". The focus is not moved
        // away afterwards, so the save or close under test has to fetch the text itself.
        DBEdit1->setFocus();
        DBEdit1->selectAll();
        QTest::keyClicks(DBEdit1, text);
    }

    ui::DBEdit *DBEdit1;
    ui::DataGrid *DBGrid1;
    ui::SpeedButton *b_Extra;
    // Counts runs of the show handler, not openings of the window: saving with B_Novo raises it
    // again while the editor stays visible, and a consultation leaves it unchanged.
    int shows = 0;
    // Counts the grid menu's Adiciona1, which tells it apart from Novo1 when Ins is pressed.
    int adds = 0;

protected:
    // The base handler runs first, so a show is counted only when the base part returned without
    // throwing.
    void FormShow() override
    {
        TF_DetailGrid5::FormShow();
        ++shows;
    }
    void Adiciona1Click() override { ++adds; }
};

// Fixture with the three seeded rows open in browse and an editor bound to them. Tests move browse
// to a row and hand that same query to an entry method.
class EditorTest : public ::testing::Test {
protected:
    EditorTest()
    {
        demo::openBrowseQuery(browse, update);
        // The list gives a new row its key as it is posted, so an untouched
        // new row holds nothing.
        browse.beforePost = [this](db::Query &query) {
            // Both conditions matter when a save is repeated. A failed save leaves the row in Edit
            // with its key already set, so the next post draws no second number: the row keeps 100
            // while nextCode already stands at 101.
            if (query.state() == db::Query::State::Insert && query.fieldByName("codigo").isNull())
                query.fieldByName("codigo").setValue(nextCode++);
        };
        editor.bindTo(browse);
    }

    // Rows as another session sees them: only what was committed.
    int committedRows(const QString &where)
    {
        // A new connection is opened on each call; data.count() instead reads through the editor's
        // own connection and would also see rows not yet committed.
        const QString name = data.testDb.openAnotherConnection();
        QSqlQuery query(QSqlDatabase::database(name));
        // A failed count throws instead of returning 0, because 0 is a result the delete test
        // expects and would hide the failure.
        if (!query.exec("SELECT COUNT(*) FROM demo_cadastro WHERE " + where) || !query.next())
            throw std::runtime_error("count failed");
        return query.value(0).toInt();
    }

    // Members are built in this order and destroyed in reverse. The database must come before
    // browse, which is constructed from it, and the editor comes last so that it goes away before
    // the query its controls are bound to.
    demo::Database data;
    demo::CapturedErrors errors;
    ui::ScriptedDialogs dialogs;
    db::Query browse{data.database};
    db::UpdateSql update;
    // Starts above the seeded keys 1 to 3, so the first new row gets 100 and the next 101 without
    // a clash.
    int nextCode = 100;
    DemoEditor editor;
};

} // namespace

// --- New rows --------------------------------------------------------------

TEST_F(EditorTest, NewRowClosedUntouchedClosesWithoutAQuestion)
{
    // The steps are registered before NovoRegistro because that call returns only when the editor
    // is done; registered after it, they would come too late.
    demo::whenShown(editor, [&] {
        EXPECT_EQ(browse.state(), db::Query::State::Insert);
        EXPECT_TRUE(editor.DBEdit1->hasFocus()) << "FirstTabField";
        editor.B_Sair->click();
    });
    editor.NovoRegistro(browse);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(browse.state(), db::Query::State::Browse);
    // Still the three seeded rows: the inserted row was dropped on leaving, neither posted to the
    // cache nor written to the table.
    EXPECT_EQ(browse.recordCount(), 3);
    EXPECT_FALSE(browse.updatesPending());
    EXPECT_EQ(data.count(), 3);
}

// Saves one row with the button that goes on to another new row, then a second with the menu item
// that ends the editor. The keys become 100 and 101, and the three seeded rows grow to five.
TEST_F(EditorTest, TwoSavesInARowWithNovo)
{
    std::vector<bool> commits;
    // The hook receives false for a save and true for a delete. Keeping each call in a vector
    // checks the number of commits as well as their kind.
    editor.OnCommit = [&](bool deleting) { commits.push_back(deleting); };
    demo::whenShown(editor, [&] {
        EXPECT_EQ(editor.shows, 1);
        editor.type("Juros");
        editor.B_Novo->click();
        ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
        // Asked while the editor is still open, so the first row must have been committed by
        // B_Novo itself and not by the later close.
        EXPECT_EQ(committedRows("codigo = 100 AND descricao = 'Juros'"), 1) << "saved in its own transaction";
        EXPECT_EQ(browse.state(), db::Query::State::Insert);
        EXPECT_TRUE(browse.fieldByName("descricao").isNull());
        EXPECT_EQ(editor.shows, 2) << "the show handler prepares the second row";
        EXPECT_TRUE(editor.isVisible());

        editor.type("Tarifa DOC");
        // No step closes the editor after this, so the command has to write row 101 and also let
        // NovoRegistro return.
        editor.Grava1->trigger();
    });
    editor.NovoRegistro(browse);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(commits, (std::vector<bool>{false, false}));
    EXPECT_EQ(committedRows("codigo IN (100, 101)"), 2);
    EXPECT_EQ(data.descricao(101), "Tarifa DOC");
    EXPECT_FALSE(browse.updatesPending());
    EXPECT_EQ(browse.recordCount(), 5);
}

// Fails a save at two different points, corrects the text and saves again in the same editor. In
// both cases the transaction is rolled back, yet the row stays in the cache with its key, now in
// Edit instead of Insert, so the second attempt can still write it.
TEST_F(EditorTest, FailedSaveKeepsTheChangeForASecondSave)
{
    const struct {
        const char *name;
        bool leaveDescriptionEmpty; // refused by the table
        bool failFirstCommitHook;   // refused after the row was written
    } cases[] = {
        {"not null column", true, false},
        {"commit hook", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        errors.messages.clear();
        int hookCalls = 0;
        // The counter starts again for each case, so in the hook case call 1 throws and call 2,
        // from the second save, passes. In the other case the hook never throws.
        editor.OnCommit = [&](bool) {
            if (++hookCalls == 1 && c.failFirstCommitHook)
                throw std::runtime_error("gancho recusou");
        };
        // Read before the new row draws its key: 100 in the first case and 101 in the second,
        // since the failed attempt does not use up an extra number.
        const int code = nextCode;
        demo::whenShown(editor, [&] {
            if (!c.leaveDescriptionEmpty)
                editor.type("Estorno");
            editor.B_Grava->click();
            // An ASSERT inside a lambda leaves only the lambda, not the test body, so the checks
            // after NovoRegistro still run.
            ASSERT_EQ(errors.messages.size(), 1);
            EXPECT_TRUE(editor.isVisible());
            EXPECT_EQ(browse.state(), db::Query::State::Edit);
            EXPECT_TRUE(browse.updatesPending());
            EXPECT_FALSE(data.database.inTransaction()) << "rolled back";
            // Counted on the editor's own connection, which would see an uncommitted insert. Zero
            // therefore means the write was undone, not merely invisible from here.
            EXPECT_EQ(data.count(QString("codigo = %1").arg(code)), 0);

            editor.type("Estorno corrigido");
            editor.B_Grava->click();
            // Still one message, the one from the first attempt: the second save added none.
            EXPECT_EQ(errors.messages.size(), 1) << errors.messages.join('\n').toStdString();
        });
        editor.NovoRegistro(browse);
        EXPECT_EQ(committedRows(QString("codigo = %1").arg(code)), 1);
        EXPECT_EQ(data.descricao(code), "Estorno corrigido");
        EXPECT_FALSE(browse.updatesPending());
    }
}

// --- Closing ---------------------------------------------------------------

TEST_F(EditorTest, ClosingWithAChangeAsksWhetherToSave)
{
    // Each answer works on its own seeded row, so the text stored by Yes on row 1 cannot influence
    // what No and Cancel are checked against on rows 2 and 3.
    const struct {
        Dialogs::Button answer;
        int codigo;
        bool closes;
        const char *saved;
    } cases[] = {
        {Dialogs::Yes, 1, true, "Tarifa alterada"},
        {Dialogs::No, 2, true, "Depósito"},
        {Dialogs::Cancel, 3, false, "Cheque compensado"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.answer));
        dialogs.clear();
        // AlteraRegistro edits the query's current row, so the cursor has to be placed before the
        // call.
        ASSERT_TRUE(browse.locate("codigo", c.codigo));
        demo::whenShown(editor, [&] {
            editor.type("Tarifa alterada");
            // The question is asked during the click, so its answer must already be in the queue.
            dialogs.queueAnswer(c.answer);
            editor.B_Sair->click();
            EXPECT_EQ(editor.isVisible(), !c.closes);
            if (editor.isVisible()) {
                // Kept open with the typed change still there.
                EXPECT_EQ(browse.state(), db::Query::State::Edit);
                EXPECT_EQ(browse.fieldByName("descricao").asString(), "Tarifa alterada");
                // Only the Cancel case gets here. A second close answered with No ends the editor
                // and drops the text, which is why row 3 is expected to keep "Cheque compensado".
                dialogs.queueAnswer(Dialogs::No);
                editor.close();
            }
        });
        editor.AlteraRegistro(browse);
        EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
        ASSERT_FALSE(dialogs.messages().empty());
        // Only the first message is examined because the Cancel case asks twice.
        EXPECT_EQ(dialogs.messages()[0].kind, Dialogs::Kind::Confirmation);
        EXPECT_EQ(dialogs.messages()[0].text, "Dados alterados. Deseja gravar o registro?");
        EXPECT_EQ(dialogs.messages()[0].buttons, Dialogs::Yes | Dialogs::No | Dialogs::Cancel);
        EXPECT_EQ(data.descricao(c.codigo), QString::fromUtf8(c.saved));
        // The query's own copy is compared as well as the table: after No, the cached row must be
        // back at its old text, not just left unwritten.
        EXPECT_EQ(browse.fieldByName("descricao").asString(), QString::fromUtf8(c.saved));
        EXPECT_EQ(browse.state(), db::Query::State::Browse);
        EXPECT_FALSE(browse.updatesPending());
    }
}

// An error in the edit's exit handler has to stop the save before anything is written, keep the
// focus on that edit and leave the handler attached for the next try.
TEST_F(EditorTest, ExitHandlerErrorStopsTheSave)
{
    int exits = 0;
    editor.DBEdit1->setOnExit([&](ui::DBEdit &) {
        // Only the first call throws, so the same button fails once and succeeds on the second
        // click without any change to the text.
        if (++exits == 1)
            throw std::runtime_error("Histórico inválido");
    });
    demo::whenShown(editor, [&] {
        editor.type("Juros");
        editor.B_Grava->click();
        ASSERT_EQ(errors.messages.size(), 1);
        EXPECT_EQ(errors.messages[0], QString::fromUtf8("Histórico inválido"));
        EXPECT_EQ(data.count("codigo = 100"), 0);
        EXPECT_TRUE(editor.DBEdit1->onExit()) << "the exit handler is attached again";
        // focusWidget() names the child that holds the focus within the editor, whether or not the
        // window is the active one.
        EXPECT_EQ(editor.focusWidget(), editor.DBEdit1);
        EXPECT_EQ(browse.fieldByName("descricao").asString(), "Juros") << "the text reached the field";

        editor.B_Grava->click();
    });
    editor.NovoRegistro(browse);
    EXPECT_EQ(exits, 2) << "once per save, not again on focus loss";
    EXPECT_EQ(data.descricao(100), "Juros");
}

// --- Consultation and the read-only presentation ---------------------------

TEST_F(EditorTest, ConsultationGivesEachSavingCommandItsOwnStateBack)
{
    // Each button is given the opposite state of its menu item. A restore that enabled everything,
    // or copied one of a pair to the other, would fail the checks after the consultation.
    editor.B_Novo->setEnabled(false);
    editor.Novo1->setEnabled(true);
    editor.B_Grava->setEnabled(true);
    editor.Grava1->setEnabled(false);
    browse.first();
    demo::whenShown(editor, [&] {
        EXPECT_FALSE(editor.B_Novo->isEnabled());
        EXPECT_FALSE(editor.Novo1->isEnabled());
        EXPECT_FALSE(editor.B_Grava->isEnabled());
        EXPECT_FALSE(editor.Grava1->isEnabled());
        EXPECT_EQ(browse.state(), db::Query::State::Browse) << "the row is not put in edit";
        editor.Sair1->trigger();
    });
    editor.ConsultaRegistro(browse);
    EXPECT_FALSE(editor.B_Novo->isEnabled());
    EXPECT_TRUE(editor.Novo1->isEnabled());
    EXPECT_TRUE(editor.B_Grava->isEnabled());
    EXPECT_FALSE(editor.Grava1->isEnabled());
}

// Opens the editor three times: for altering without the right to, for a consultation while that
// lock is in force, and for a new row with the right given back. The lock must outlast the first
// two and then return every control to the state it had before.
TEST_F(EditorTest, WithoutTheRightToAlterEverythingButSairIsLockedUntilTheNextNewRow)
{
    editor.b_Extra->setEnabled(false); // a command the descendant keeps off
    // Only no_update is 1. The lock still covers the commands for new rows and deletion, not just
    // the saving ones.
    data.setRights(0, 1, 0);
    browse.first();
    demo::whenShown(editor, [&] {
        EXPECT_EQ(editor.shows, 1);
        for (ui::SpeedButton *button : {editor.B_Novo, editor.B_Grava, editor.b_Extra})
            EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
        EXPECT_TRUE(editor.B_Sair->isEnabled());
        for (QAction *item : {editor.Novo1, editor.Grava1, editor.Adiciona1, editor.Modifica1, editor.Exclui1})
            EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
        EXPECT_TRUE(editor.Sair1->isEnabled());
        EXPECT_TRUE(editor.DBGrid1->isReadOnly());

        // What is typed is neither asked about nor kept.
        editor.type("Nao gravar");
        // Leaves with typed text pending and no answer queued. The empty message list below shows
        // that no question came up, and the field is back at its seeded text.
        editor.Sair1->trigger();
    });
    editor.AlteraRegistro(browse);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(browse.fieldByName("descricao").asString(), QString::fromUtf8("Tarifa bancária"));
    EXPECT_FALSE(browse.updatesPending());

    // A consultation meanwhile runs without the show handler.
    demo::whenShown(editor, [&] { editor.close(); });
    editor.ConsultaRegistro(browse);
    // The count stays at 1, the show of the locked AlteraRegistro; the consultation in between
    // added nothing.
    EXPECT_EQ(editor.shows, 1);

    data.setRights(0, 0, 0);
    demo::whenShown(editor, [&] {
        // One show from the locked edit and one from this new row make 2.
        EXPECT_EQ(editor.shows, 2) << "the show handler is back";
        EXPECT_TRUE(editor.B_Novo->isEnabled());
        EXPECT_TRUE(editor.B_Grava->isEnabled());
        EXPECT_FALSE(editor.b_Extra->isEnabled()) << "as it was before";
        EXPECT_TRUE(editor.Novo1->isEnabled());
        EXPECT_TRUE(editor.Adiciona1->isEnabled());
        EXPECT_FALSE(editor.DBGrid1->isReadOnly());
        editor.close();
    });
    editor.NovoRegistro(browse);
}

// --- Deleting --------------------------------------------------------------

TEST_F(EditorTest, DeleteAsksAndRunsInItsOwnTransaction)
{
    std::vector<bool> commits;
    editor.OnCommit = [&](bool deleting) { commits.push_back(deleting); };
    // With ask set, the user's answer decides; without it, retorno decides and only Yes deletes.
    // The second case therefore changes nothing although no question was put.
    const struct {
        bool ask;
        int retorno;
        Dialogs::Button answer;
        bool deletes;
    } cases[] = {
        {true, 0, Dialogs::No, false},
        {false, 0, Dialogs::NoButton, false},
        {false, TF_DetailGrid5::Yes, Dialogs::NoButton, true},
        {true, 0, Dialogs::Yes, true},
    };
    for (const auto &c : cases) {
        dialogs.clear();
        if (c.ask)
            dialogs.queueAnswer(c.answer);
        browse.first();
        // Key and row count are read again for each case because rows disappear on the way: the
        // count stays 3 through two cases, drops to 2 in the third and to 1 in the fourth.
        const qint64 code = browse.fieldByName("codigo").asInteger();
        const int rows = browse.recordCount();
        commits.clear();
        editor.ExcluiRegistro(browse, c.ask, c.retorno);
        EXPECT_EQ(dialogs.messages().size(), c.ask ? 1u : 0u);
        if (c.ask) {
            EXPECT_EQ(dialogs.messages()[0].text, "Deseja excluir registro?");
            EXPECT_EQ(dialogs.messages()[0].buttons, Dialogs::Yes | Dialogs::No);
        }
        EXPECT_EQ(committedRows(QString("codigo = %1").arg(code)), c.deletes ? 0 : 1);
        EXPECT_EQ(browse.recordCount(), c.deletes ? rows - 1 : rows);
        // A refused delete must not run the commit hook at all, so the expected list is empty
        // rather than holding a false.
        EXPECT_EQ(commits, c.deletes ? std::vector<bool>{true} : std::vector<bool>{});
        EXPECT_FALSE(browse.updatesPending());
    }
}

TEST_F(EditorTest, FailedDeleteBringsTheRowBack)
{
    // This child row refers to key 2, so the foreign key makes the server refuse the delete.
    data.execute("INSERT INTO demo_uso (id, codigo) VALUES (1, 2)");
    ASSERT_TRUE(browse.locate("codigo", 2));
    // The test calls the method directly, not through a click, so the error reaches it as an
    // exception instead of a captured message.
    EXPECT_THROW(editor.ExcluiRegistro(browse, false, TF_DetailGrid5::Yes), std::exception);
    EXPECT_FALSE(data.database.inTransaction());
    EXPECT_EQ(data.count("codigo = 2"), 1);
    EXPECT_EQ(browse.recordCount(), 3);
    EXPECT_FALSE(browse.updatesPending());
    // The row must be found again in the query's cached result, not only in the table.
    EXPECT_TRUE(browse.locate("codigo", 2));
    EXPECT_EQ(browse.fieldByName("descricao").asString(), QString::fromUtf8("Depósito"));
}

// --- Keys and languages ----------------------------------------------------

TEST_F(EditorTest, GridMenuShortcutsWorkInsideTheGrid)
{
    EXPECT_EQ(editor.PopupMenu2->scope(), editor.DBGrid1);
    // Novo1 and Adiciona1 both carry Ins. The key press below checks that the grid's item wins
    // while the grid has the focus.
    const struct {
        QAction *item;
        QKeySequence shortcut;
    } items[] = {
        {editor.Novo1, QKeySequence(Qt::Key_Insert)},       {editor.Grava1, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {editor.Sair1, QKeySequence(Qt::Key_Escape)},       {editor.Adiciona1, QKeySequence(Qt::Key_Insert)},
        {editor.Modifica1, QKeySequence(Qt::Key_Return)},   {editor.Exclui1, QKeySequence(Qt::CTRL | Qt::Key_Delete)},
    };
    for (const auto &i : items)
        EXPECT_EQ(i.item->shortcut(), i.shortcut) << i.item->objectName().toStdString();

    browse.first();
    demo::whenShown(editor, [&] {
        editor.DBGrid1->setFocus();
        QTest::keyClick(editor.DBGrid1, Qt::Key_Insert);
        EXPECT_EQ(editor.adds, 1) << "the grid's menu takes Ins inside the grid";
        EXPECT_EQ(editor.shows, 1) << "the form's save-and-new did not run";
        // Save-and-new would have left the query in Insert on another row; Edit means the row
        // opened by AlteraRegistro is still the current one.
        EXPECT_EQ(browse.state(), db::Query::State::Edit);
        // Escape belongs to the form's Sair1, not to the grid's menu, yet it has to work from
        // inside the grid. Nothing was changed, so the editor closes without a question.
        QTest::keyClick(editor.DBGrid1, Qt::Key_Escape);
    });
    editor.AlteraRegistro(browse);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(EditorTest, CaptionsAndQuestionsFollowTheActiveLanguage)
{
    // The editor already exists when the language is set, so each change has to reach the captions
    // of a live form.
    i18n::LanguageDispatcher dispatcher(":/i18n/zepra_extrato");
    // With Portuguese last, the captions have to change back from English and cannot pass just by
    // keeping their first text.
    const struct {
        int language;
        const char *novo, *sair, *exclui, *adiciona, *excluir, *gravar;
    } cases[] = {
        {i18n::LanguageDispatcher::Spanish, "&Nuevo", "&Salir", "&Borra", "&Añade", "Desea borrar el registro?",
         "Desea gravar el registro?"},
        {i18n::LanguageDispatcher::English, "&New", "E&xit", "&Delete", "&Adds", "Do you delete record?",
         "Do you save record?"},
        {i18n::LanguageDispatcher::Portuguese, "&Novo", "&Sair", "&Exclui", "&Adiciona", "Deseja excluir registro?",
         "Dados alterados. Deseja gravar o registro?"},
    };
    for (const auto &c : cases) {
        dispatcher.setActiveLanguage(c.language);
        const std::string language = std::to_string(c.language);
        EXPECT_EQ(editor.B_Novo->text(), c.novo) << language;
        EXPECT_EQ(editor.Novo1->text(), c.novo) << language;
        EXPECT_EQ(editor.B_Sair->text(), c.sair) << language;
        EXPECT_EQ(editor.Sair1->text(), c.sair) << language;
        EXPECT_EQ(editor.Exclui1->text(), c.exclui) << language;
        EXPECT_EQ(editor.Adiciona1->text(), QString::fromUtf8(c.adiciona)) << language;
        EXPECT_EQ(editor.IDS_0(), c.excluir) << language;
        EXPECT_EQ(editor.IDS_1(), c.gravar) << language;
        // Portuguese only.
        EXPECT_EQ(editor.B_Grava->text(), "&Grava") << language;
        EXPECT_EQ(editor.Modifica1->text(), "&Modifica") << language;
    }
}

// --- Refused values and the first control ------------------------------------

namespace {

// An editor over a dated row that leaves FirstTabField to the base: a hidden
// edit, then the date, then the description, in tab order.
class DatedEditor : public TF_DetailGrid5 {
public:
    // Children join the tab order as they are created, so the hidden edit stands first and would
    // be chosen by a search that ignored visibility.
    DatedEditor()
    {
        Hidden = new ui::DBEdit(this);
        Hidden->hide();
        DBDateEdit1 = new ui::DBDateEdit(this);
        toolBar().formLayout()->addWidget(DBDateEdit1);
        DBEdit1 = new ui::DBEdit(this);
        toolBar().formLayout()->addWidget(DBEdit1);
    }

    void bindTo(db::Query &query)
    {
        Hidden->setDataField(&query, QStringLiteral("descricao"));
        DBDateEdit1->setDataField(&query, QStringLiteral("dia"));
        DBEdit1->setDataField(&query, QStringLiteral("descricao"));
    }

    ui::DBEdit *Hidden;
    ui::DBDateEdit *DBDateEdit1;
    ui::DBEdit *DBEdit1;
};

// Fixture with a single row dated 2024-02-10 in a table of its own. Only an UPDATE statement is
// supplied, since these tests alter that row and never insert or delete.
class DatedEditorTest : public ::testing::Test {
protected:
    DatedEditorTest()
    {
        data.execute("CREATE TABLE demo_datado (codigo NUMERIC(6) NOT NULL PRIMARY KEY, dia DATE,"
                     " descricao VARCHAR(40))");
        data.execute("INSERT INTO demo_datado VALUES (1, '2024-02-10', 'Tarifa')");
        rows.sql() = {QStringLiteral("SELECT * FROM (SELECT codigo, dia, descricao FROM demo_datado) T")};
        update.modifySql = {QStringLiteral("UPDATE demo_datado SET dia = :DIA, descricao = :DESCRICAO"
                                           " WHERE codigo = :OLD_CODIGO")};
        rows.setCachedUpdates(true);
        rows.setUpdateObject(&update);
        rows.open();
        editor.bindTo(rows);
    }

    // Reads the table and not the query, so a date that only reached the cached row does not count
    // as stored.
    QDate storedDay() { return data.select("SELECT dia FROM demo_datado WHERE codigo = 1").toDate(); }

    demo::Database data;
    demo::CapturedErrors errors;
    ui::ScriptedDialogs dialogs;
    db::Query rows{data.database};
    db::UpdateSql update;
    DatedEditor editor;
};

} // namespace

TEST_F(DatedEditorTest, EditorWithoutFirstTabFieldStartsOnItsFirstDataControl)
{
    // Still null before the first show; the base fills it in while showing the editor.
    EXPECT_EQ(editor.FirstTabField, nullptr);
    demo::whenShown(editor, [&] {
        EXPECT_EQ(editor.FirstTabField, editor.DBDateEdit1) << "the hidden edit cannot take the focus";
        EXPECT_TRUE(editor.DBDateEdit1->hasFocus());
        editor.B_Sair->click();
    });
    editor.AlteraRegistro(rows);
}

// Types a date that is well formed but impossible, checks that nothing is stored, then corrects it
// and saves with the same button. 2024 is a leap year, so 29/02/2024 is accepted where 31/02/2024
// is not.
TEST_F(DatedEditorTest, DayThatDoesNotExistStopsTheSaveInEdit)
{
    demo::whenShown(editor, [&] {
        ASSERT_TRUE(editor.DBDateEdit1->hasFocus());
        editor.DBDateEdit1->selectAll();
        QTest::keyClicks(editor.DBDateEdit1, "31/02/2024");
        editor.B_Grava->click();
        EXPECT_TRUE(editor.isVisible()) << "the editor stays open";
        EXPECT_EQ(rows.state(), db::Query::State::Edit);
        EXPECT_TRUE(editor.DBDateEdit1->hasFocus());
        EXPECT_EQ(editor.DBDateEdit1->text(), QStringLiteral("31/02/2024")) << "the typed text stays to be corrected";
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages().back().text, QString::fromUtf8("Data Inválida!"));
        EXPECT_EQ(storedDay(), QDate(2024, 2, 10)) << "nothing written";

        // Corrected, the same command saves.
        editor.DBDateEdit1->selectAll();
        QTest::keyClicks(editor.DBDateEdit1, "29/02/2024");
        editor.B_Grava->click();
        EXPECT_FALSE(editor.isVisible());
    });
    editor.AlteraRegistro(rows);
    EXPECT_EQ(storedDay(), QDate(2024, 2, 29));
    // The count is still 1, so the corrected save raised no further message; the refusal was shown
    // as a dialog and never reached the error handler.
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
}
