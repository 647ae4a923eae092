/*
 * Checks the list-screen base TF_EntryGrid5, first its enabling rule and its reading of rights on
 * their own, then a whole screen over the demo table. Showing the screen reads the user's rights,
 * opens the main query and sets the buttons from rights, rows and visibility, and the menu items
 * copy their buttons. Sorting and filtering work by changing the lines of the main query's SQL, so
 * tests compare those lines as well as the rows. Steps for the filter dialog must be scheduled
 * before the click that opens it.
 */
#include "DemoCadastro.h"
#include "src/framework/BrowseButtonRules.h"
#include "src/framework/PermissionFlags.h"
#include "src/framework/StatementSections.h"
#include "src/framework/TF_EntryGrid5.h"
#include "src/framework/TF_FiltroGlobal2.h"
#include "src/platform/i18n/LanguageDispatcher.h"
#include "src/platform/ui/DataGrid.h"
#include "src/platform/ui/PopupMenu.h"
#include "src/platform/ui/ScriptedDialogs.h"
#include "src/platform/ui/SpeedButton.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace zepra;
using framework::BrowseCommands;
using framework::CommandState;
using framework::TF_EntryGrid5;

namespace {

// A list screen over the demo table, as a descendant writes one.
class DemoBrowse : public TF_EntryGrid5 {
public:
    // Only prepares the SQL, the update statements and the controls; the query is opened when the
    // screen is shown, after the rights are known.
    explicit DemoBrowse(db::Database &database) : TF_EntryGrid5(database)
    {
        setWindowTitle(QStringLiteral("Cadastro de Demonstração"));
        MainTable->sql() = demo::browseSql();
        demo::fillUpdateSql(UPD_MainTable);
        DBGrid1 = new ui::DataGrid(this);
        DBGrid1->setQuery(MainTable);
        formLayout()->addWidget(DBGrid1);
        // Makes a click on one of this grid's column titles sort the main query.
        bindTitleClick(*DBGrid1);
        // Two plain edits created one after the other, so they are neighbours in the tab order and
        // Enter has somewhere to go from the first.
        Edit1 = new QLineEdit(this);
        Edit2 = new QLineEdit(this);
        formLayout()->addWidget(Edit1);
        formLayout()->addWidget(Edit2);
    }

    ui::DataGrid *DBGrid1;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    // These count handler runs, so a menu item can be shown to go through its button's handler.
    int novoClicks = 0;
    int alteraClicks = 0;
    int excluiClicks = 0;

protected:
    // The base runs first, so a click is counted only if the base part did not throw. The two
    // handlers below keep the same order.
    void B_NovoClick() override
    {
        TF_EntryGrid5::B_NovoClick();
        ++novoClicks;
    }
    void B_AlteraClick() override
    {
        TF_EntryGrid5::B_AlteraClick();
        ++alteraClicks;
    }
    void B_ExcluiClick() override
    {
        TF_EntryGrid5::B_ExcluiClick();
        ++excluiClicks;
    }
};

// Expected enabled states of the four commands that follow rights and rows; one value stands for
// both a button and its menu item.
struct Commands {
    bool novo, altera, exclui, print;
};

void expectCommands(const DemoBrowse &screen, Commands expected, const std::string &context)
{
    EXPECT_EQ(screen.B_Novo->isEnabled(), expected.novo) << context;
    EXPECT_EQ(screen.B_Altera->isEnabled(), expected.altera) << context;
    EXPECT_EQ(screen.B_Exclui->isEnabled(), expected.exclui) << context;
    EXPECT_EQ(screen.B_Print->isEnabled(), expected.print) << context;
    // The items follow their buttons.
    EXPECT_EQ(screen.Novo1->isEnabled(), expected.novo) << context;
    EXPECT_EQ(screen.Altera1->isEnabled(), expected.altera) << context;
    EXPECT_EQ(screen.Exclui1->isEnabled(), expected.exclui) << context;
    EXPECT_EQ(screen.Imprime1->isEnabled(), expected.print) << context;
}

// The sort clause is expected as the last line of the SQL, so this is the line the sorting tests
// compare. An empty query gives an empty string instead of a call to last() on an empty list.
QString lastLine(const db::Query &query)
{
    return query.sql().isEmpty() ? QString() : query.sql().last();
}

} // namespace

// --- Enabling rules --------------------------------------------------------

TEST(BrowseCommandStates, FollowRightsRowsAndVisibility)
{
    // The first flag is visibility and the second the enabled state, so hiddenOn is a command that
    // cannot be seen but is enabled.
    const CommandState on{true, true}, off{true, false}, hiddenOn{false, true}, hiddenOff{false, false};
    // New follows only the insert right, Altera and Print need rows, and Delete needs rows and its
    // right. For example, an empty result with every right turns four enabled commands into {on,
    // off, off, off}. A hidden Delete or Print keeps its state, while a hidden New still follows
    // the right. The first case starts with everything off, so the rule must enable commands as
    // well as disable them.
    const struct {
        const char *name;
        BrowseCommands current;
        bool noInsert, noDelete, hasRows;
        BrowseCommands expected;
    } cases[] = {
        {"rows and every right", {off, off, off, off}, false, false, true, {on, on, on, on}},
        {"no insert", {on, on, on, on}, true, false, true, {off, on, on, on}},
        {"no delete", {on, on, on, on}, false, true, true, {on, on, off, on}},
        {"empty result", {on, on, on, on}, false, false, false, {on, off, off, off}},
        {"empty result without insert", {on, on, on, on}, true, true, false, {off, off, off, off}},
        {"hidden print disabled keeps its state", {on, on, on, hiddenOff}, false, false, true, {on, on, on, hiddenOff}},
        {"hidden print enabled keeps its state", {on, on, on, hiddenOn}, false, false, false, {on, off, off, hiddenOn}},
        {"hidden delete keeps its state", {on, on, hiddenOn, on}, false, true, true, {on, on, hiddenOn, on}},
        {"hidden new still follows the right", {hiddenOn, on, on, on}, true, false, true, {hiddenOff, on, on, on}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(framework::browseCommandStates(c.current, c.noInsert, c.noDelete, c.hasRows), c.expected) << c.name;
}

// --- Rights ----------------------------------------------------------------

TEST(PermissionFlags, SetExactlyWhenTheServerSaysOne)
{
    demo::Database data;
    // Reads from the server on each call. The rights belong to the demo screen because the
    // Database constructor made it the current one.
    auto read = [&] { return framework::readPermissionFlags(data.database); };

    // No row for the user on the screen: the server gives nulls.
    const framework::PermissionFlags none = read();
    EXPECT_FALSE(none.NO_Insert || none.NO_Update || none.NO_Delete);

    // A flag is set by the value 1 alone: the row 2, 0, 2 gives three false flags, so a test for
    // non-zero would fail it.
    const struct {
        int noInsert, noUpdate, noDelete;
        bool insert, update, remove;
    } cases[] = {
        {1, 0, 0, true, false, false}, {0, 1, 0, false, true, false}, {0, 0, 1, false, false, true},
        {1, 1, 1, true, true, true},   {2, 0, 2, false, false, false},
    };
    for (const auto &c : cases) {
        // Replaces the screen's earlier row instead of adding one, so each case is read from a
        // single row of rights.
        data.setRights(c.noInsert, c.noUpdate, c.noDelete);
        const framework::PermissionFlags flags = read();
        const std::string rights = QString("%1 %2 %3").arg(c.noInsert).arg(c.noUpdate).arg(c.noDelete).toStdString();
        EXPECT_EQ(flags.NO_Insert, c.insert) << rights;
        EXPECT_EQ(flags.NO_Update, c.update) << rights;
        EXPECT_EQ(flags.NO_Delete, c.remove) << rights;
    }
}

// --- The screen ------------------------------------------------------------

class BrowseScreen : public ::testing::Test {
protected:
    // The database is declared first because the screen is constructed from it, and the error
    // capture precedes the screen so that it is in place when the screen first shows.
    demo::Database data;
    demo::CapturedErrors errors;
    DemoBrowse screen{data.database};
};

TEST_F(BrowseScreen, RightsAreReadAtEveryShowAndDriveTheCommands)
{
    // The right to update is left out of the table: the enabling rule takes only the insert and
    // delete flags, so Altera stays enabled in all four cases.
    const struct {
        int noInsert, noDelete;
        Commands expected;
    } cases[] = {
        {0, 0, {true, true, true, true}},
        {1, 0, {false, true, true, true}},
        {0, 1, {true, true, false, true}},
        {1, 1, {false, true, false, true}},
    };
    for (const auto &c : cases) {
        data.setRights(c.noInsert, 0, c.noDelete);
        // The same screen is shown again for each case, so rights kept from an earlier show would
        // be noticed: New goes off in the second case and must come back in the third.
        screen.show();
        expectCommands(screen, c.expected, QString("no insert %1, no delete %2").arg(c.noInsert).arg(c.noDelete).toStdString());
        screen.close();
    }
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
    EXPECT_EQ(screen.MainTable->recordCount(), 3);
}

// Follows the commands through a result that goes from no row to one and back without the screen
// being shown again. New stays enabled throughout because the user has no restriction and it does
// not depend on rows.
TEST_F(BrowseScreen, EmptyResultDisablesTheRowCommandsUntilARowIsPosted)
{
    data.execute("DELETE FROM demo_cadastro");
    screen.show();
    ASSERT_TRUE(screen.MainTable->isActive());
    expectCommands(screen, {true, false, false, false}, "empty");

    // The row is added through the query and not with direct SQL, so the screen learns of it from
    // the query's own post.
    screen.MainTable->append();
    screen.MainTable->fieldByName("codigo").setValue(10);
    screen.MainTable->fieldByName("descricao").setValue("Juros");
    screen.MainTable->post();
    expectCommands(screen, {true, true, true, true}, "after the first post");

    // Removes the only row, so the row commands have to go off again without the query being
    // reopened.
    screen.MainTable->remove();
    expectCommands(screen, {true, false, false, false}, "after deleting it");
}

TEST_F(BrowseScreen, HiddenPrintIsLeftAloneAndItsItemCopiesIt)
{
    screen.B_Print->hide();
    // Disabled while hidden, with rows present: the rule would enable a visible Print here, so
    // staying off shows that it was skipped.
    screen.B_Print->setEnabled(false);
    screen.show();
    EXPECT_FALSE(screen.B_Print->isEnabled());
    EXPECT_FALSE(screen.Imprime1->isEnabled());
    EXPECT_TRUE(screen.B_Altera->isEnabled());

    screen.B_Print->setEnabled(true);
    // The list's SQL ends in a sub-select named T, so a WHERE line can simply be appended. The
    // condition is never true and gives an empty result.
    screen.MainTable->sql().append("WHERE 1 = 0");
    screen.MainTable->open();
    ASSERT_TRUE(screen.MainTable->isEmpty());
    // The opposite check: enabled by hand and with no rows, the hidden button must stay enabled,
    // and its menu item follows it, while the visible Altera goes off.
    EXPECT_TRUE(screen.B_Print->isEnabled());
    EXPECT_TRUE(screen.Imprime1->isEnabled());
    EXPECT_FALSE(screen.B_Altera->isEnabled());
}

TEST_F(BrowseScreen, FailedRightsQueryLeavesTheQueryClosed)
{
    // With its table renamed, the query for the rights fails when the screen is shown.
    data.execute("ALTER TABLE zepra.permissao_usuario RENAME TO permissao_usuario_antiga");
    // Switched off beforehand so that keeping the old states differs from simply enabling
    // everything: B_Novo must stay on and B_Altera off.
    screen.B_Altera->setEnabled(false);
    screen.show();
    EXPECT_EQ(errors.messages.size(), 1);
    // The rights are read before the main query is opened, so their failure leaves it closed. The
    // error itself goes to the application's handler and does not leave show().
    EXPECT_FALSE(screen.MainTable->isActive());
    // The commands keep the state they had.
    EXPECT_TRUE(screen.B_Novo->isEnabled());
    EXPECT_FALSE(screen.B_Altera->isEnabled());
}

TEST_F(BrowseScreen, MenuItemsClickTheirButtons)
{
    // These are the form's shortcuts; the triggers further down check that each item reaches its
    // button's handler, with Altera1 fired twice to give a count of 2.
    const struct {
        QAction *item;
        QKeySequence shortcut;
    } items[] = {
        {screen.Novo1, QKeySequence(Qt::Key_Insert)},
        {screen.Altera1, QKeySequence(Qt::ALT | Qt::Key_Return)},
        {screen.Exclui1, QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {screen.Filtro1, QKeySequence(Qt::CTRL | Qt::Key_F)},
        {screen.Imprime1, QKeySequence(Qt::CTRL | Qt::Key_P)},
        {screen.Sair1, QKeySequence(Qt::ALT | Qt::Key_F4)},
    };
    for (const auto &i : items)
        EXPECT_EQ(i.item->shortcut(), i.shortcut) << i.item->objectName().toStdString();
    EXPECT_TRUE(screen.B_Pesquisa_Principal->isHidden());

    screen.show();
    screen.Novo1->trigger();
    screen.Altera1->trigger();
    screen.Altera1->trigger();
    screen.Exclui1->trigger();
    EXPECT_EQ(screen.novoClicks, 1);
    EXPECT_EQ(screen.alteraClicks, 2);
    EXPECT_EQ(screen.excluiClicks, 1);

    screen.activateWindow();
    // Key presses find a shortcut only in the active window, so the test waits for activation
    // before sending one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    // Sent to the grid and not to the form: Ins must still reach Novo1 from there, raising the
    // count from 1 to 2.
    QTest::keyClick(screen.DBGrid1, Qt::Key_Insert);
    EXPECT_EQ(screen.novoClicks, 2);

    screen.Sair1->trigger();
    EXPECT_FALSE(screen.isVisible());
    EXPECT_FALSE(screen.Q_Criterio_Filtro2->isActive()) << "closing forgets the criteria";
}

TEST_F(BrowseScreen, EnterMovesTheFocusOnlyWithKeyPreview)
{
    screen.show();
    screen.activateWindow();
    // hasFocus() is true only in the active window, so without this wait the focus checks below
    // would fail whatever Enter did.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    screen.Edit1->setFocus();
    QTest::keyClick(screen.Edit1, Qt::Key_Return);
    EXPECT_TRUE(screen.Edit1->hasFocus()) << "key preview is off in the base";

    screen.setKeyPreview(true);
    QTest::keyClick(screen.Edit1, Qt::Key_Return);
    EXPECT_TRUE(screen.Edit2->hasFocus());

    // In a data grid Enter steps the selected column and the focus stays.
    screen.DBGrid1->setFocus();
    // Starts in column 0, so one step of Enter must arrive at column 1.
    screen.DBGrid1->setCurrentIndex(screen.DBGrid1->model()->index(0, 0));
    QTest::keyClick(screen.DBGrid1, Qt::Key_Return);
    EXPECT_TRUE(screen.DBGrid1->hasFocus());
    EXPECT_EQ(screen.DBGrid1->selectedIndex(), 1);
}

// --- Sorting ---------------------------------------------------------------

TEST_F(BrowseScreen, TitleClickSortsAscendingByTheColumnsField)
{
    screen.show();
    // Emits the header's signal directly, which avoids working out a mouse position. Section 1 is
    // descricao, since the query selects codigo first.
    emit screen.DBGrid1->horizontalHeader()->sectionClicked(1);
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
    EXPECT_EQ(lastLine(*screen.MainTable), "ORDER BY \"descricao\" NULLS LAST");
    // The rows were inserted with "Tarifa bancária" first, so finding "Cheque compensado" there
    // shows that the query was run again in the new order.
    EXPECT_EQ(screen.MainTable->fieldByName("descricao").asString(), "Cheque compensado");
}

TEST_F(BrowseScreen, TableGridTitleSortTurnsDescendingOnAnAscendingColumn)
{
    screen.show();
    // A second grid over the same query, of the other kind. Its sort looks at the header's
    // indicator to pick the direction, which the title click of the first grid does not do.
    ui::DataGrid table(&screen, ui::DataGrid::Kind::TableView);
    table.setQuery(screen.MainTable);
    QHeaderView *header = table.horizontalHeader();

    // Only an ascending indicator on the clicked column itself turns the sort to descending.
    // Already descending, sorted by another column or not sorted at all, the column is sorted
    // ascending.
    const struct {
        int sortedColumn; // -1: no indicator shown
        Qt::SortOrder sortedOrder;
        const char *expectedLine;
        const char *expectedFirst;
        Qt::SortOrder expectedOrder;
    } cases[] = {
        {1, Qt::AscendingOrder, "ORDER BY \"descricao\" DESC NULLS FIRST", "Tarifa bancária", Qt::DescendingOrder},
        {1, Qt::DescendingOrder, "ORDER BY \"descricao\" ASC NULLS LAST", "Cheque compensado", Qt::AscendingOrder},
        {0, Qt::AscendingOrder, "ORDER BY \"descricao\" ASC NULLS LAST", "Cheque compensado", Qt::AscendingOrder},
        {-1, Qt::AscendingOrder, "ORDER BY \"descricao\" ASC NULLS LAST", "Cheque compensado", Qt::AscendingOrder},
    };
    for (const auto &c : cases) {
        // Puts the header in the case's starting state by hand. For -1 the indicator is hidden and
        // placed on section 0, so the state left by the previous case does not leak in.
        header->setSortIndicatorShown(c.sortedColumn >= 0);
        header->setSortIndicator(std::max(c.sortedColumn, 0), c.sortedOrder);
        // CliqueTituloCxGrid receives only the grid, so the clicked column is given to it as the
        // selected one.
        table.setSelectedIndex(1);
        screen.CliqueTituloCxGrid(table);
        EXPECT_EQ(lastLine(*screen.MainTable), c.expectedLine) << c.sortedColumn;
        EXPECT_EQ(screen.MainTable->fieldByName("descricao").asString(), QString::fromUtf8(c.expectedFirst));
        EXPECT_TRUE(header->isSortIndicatorShown());
        EXPECT_EQ(header->sortIndicatorSection(), 1);
        EXPECT_EQ(header->sortIndicatorOrder(), c.expectedOrder);
    }
    // The marker has to be the last line but one, directly before the ORDER BY line, even after
    // four sorts in a row.
    EXPECT_EQ(framework::lastMarkerLine(screen.MainTable->sql(), framework::kOrderByMarker),
              screen.MainTable->sql().size() - 2)
        << "each sort replaces the last one";
}

// --- Listing print ---------------------------------------------------------

TEST_F(BrowseScreen, PrintHandsTheGridAndTheTitleToTheListing)
{
    struct Printed {
        ui::DataGrid *grid;
        QString title;
    };
    std::vector<Printed> printed;
    // The printer is set on the class, not on one screen, and this one refers to the local list,
    // so it must be removed before the test ends.
    TF_EntryGrid5::setListingPrinter(
        [&](ui::DataGrid &grid, const QString &title, QWidget *) { printed.push_back({&grid, title}); });
    screen.show();

    // Grid is still unset here, and the command must then return without calling the printer.
    screen.B_Print->click();
    EXPECT_TRUE(printed.empty()) << "no grid set: nothing to print";

    screen.Grid = screen.DBGrid1;
    screen.Imprime1->trigger();
    // Cleared before the ASSERT below, since a failed ASSERT leaves the test at once and would
    // skip it.
    TF_EntryGrid5::setListingPrinter({});
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].grid, screen.DBGrid1);
    // The title is the Portuguese "Listagem ", with its trailing blank, followed by the window
    // title.
    EXPECT_EQ(printed[0].title, QString::fromUtf8("Listagem Cadastro de Demonstração"));
}

// --- Filter ----------------------------------------------------------------

namespace {

// Runs the steps on the filter dialog once it is up; a dialog they leave
// open is closed by force, as a failure.
void onFilterDialog(DemoBrowse &screen, std::function<void(framework::TF_FiltroGlobal2 &)> steps)
{
    // The timer fires once the event loop runs, which happens inside the click that opens the
    // dialog, so this must be called before that click. The steps are moved into the timer because
    // this function has returned by then, and naming the screen as context cancels the timer if
    // the screen is destroyed first.
    QTimer::singleShot(0, &screen, [&screen, steps = std::move(steps)] {
        auto *dialog = screen.findChild<framework::TF_FiltroGlobal2 *>();
        if (!dialog || !dialog->isVisible()) {
            ADD_FAILURE() << "no filter dialog on screen";
            return;
        }
        steps(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the filter dialog is still open";
            // Hiding the dialog ends the wait of the click that opened it, so forgotten steps show
            // up as a failure instead of a test that hangs.
            dialog->hide();
        }
    });
}

void clickButton(QWidget &dialog, const char *name)
{
    auto *button = dialog.findChild<QAbstractButton *>(QString::fromLatin1(name));
    // A failed ASSERT returns from this helper only; it keeps the click from using a null pointer,
    // and the caller goes on.
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

// Turns each criterion into one text, its trimmed field values joined by "|", so that two stores
// can be compared as lists. A closed store counts as having no criteria. The cursor is left past
// the last row, so a caller that goes on to edit must move it first.
QStringList criteriaRows(db::Query &store)
{
    QStringList rows;
    if (!store.isActive())
        return rows;
    store.first();
    while (!store.eof()) {
        QStringList values;
        for (db::Field *field : store.fields())
            values << field->asString().trimmed();
        rows << values.join('|');
        store.next();
    }
    return rows;
}

} // namespace

// Applies a filter, cancels a changed one and then closes the screen. The criteria live in two
// places, the dialog's store and the screen's Q_Criterio_Filtro2, and only an accepted dialog may
// carry them from the first to the second.
TEST_F(BrowseScreen, FilterRemembersItsCriteriaAndACancelledOneKeepsBoth)
{
    screen.show();

    onFilterDialog(screen, [](framework::TF_FiltroGlobal2 &dialog) {
        db::Query &criteria = *dialog.Q_Criterio;
        EXPECT_EQ(criteria.recordCount(), 0);
        // One criterion, codigo equal to 2, which leaves one of the three seeded rows.
        criteria.append();
        criteria.fieldByName("campo").setValue("codigo");
        criteria.fieldByName("operador").setValue("IGUAL");
        criteria.fieldByName("valor1").setValue("2");
        criteria.post();
        clickButton(dialog, "B_OK");
    });
    screen.B_Filtro->click();
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
    ASSERT_EQ(screen.MainTable->recordCount(), 1);
    // The SQL and the criteria are kept as they stand after the accepted filter, to be compared
    // once the second dialog has been cancelled.
    const QStringList filtered = screen.MainTable->sql();
    const QStringList remembered = criteriaRows(*screen.Q_Criterio_Filtro2);
    ASSERT_EQ(remembered.size(), 1);
    EXPECT_EQ(screen.findChild<framework::TF_FiltroGlobal2 *>(), nullptr) << "the dialog is released";

    // The second filter starts from the first one's criteria; cancelled, it
    // changes nothing.
    QStringList shown;
    onFilterDialog(screen, [&shown](framework::TF_FiltroGlobal2 &dialog) {
        shown = criteriaRows(*dialog.Q_Criterio);
        // criteriaRows has just run the cursor to the end, so it must return to the first row
        // before edit().
        dialog.Q_Criterio->first();
        dialog.Q_Criterio->edit();
        dialog.Q_Criterio->fieldByName("valor1").setValue("3");
        // The change to 3 is even posted in the dialog's store, so cancelling has to discard a
        // finished edit and not merely a pending one.
        dialog.Q_Criterio->post();
        clickButton(dialog, "B_Cancela");
    });
    screen.Filtro1->trigger();
    EXPECT_EQ(shown, remembered);
    EXPECT_EQ(screen.MainTable->sql(), filtered);
    EXPECT_EQ(screen.MainTable->fieldByName("codigo").asInteger(), 2);
    EXPECT_EQ(criteriaRows(*screen.Q_Criterio_Filtro2), remembered);
    EXPECT_EQ(screen.findChild<framework::TF_FiltroGlobal2 *>(), nullptr);

    // Closing forgets the criteria; the query stays as the filter left it.
    screen.close();
    screen.show();
    EXPECT_TRUE(criteriaRows(*screen.Q_Criterio_Filtro2).isEmpty());
    // Still one row although the criteria are gone: the filter remains in the query's SQL, and
    // showing the screen again does not take it out.
    EXPECT_EQ(screen.MainTable->recordCount(), 1);
}

// --- Languages -------------------------------------------------------------

TEST_F(BrowseScreen, CaptionsFollowTheActiveLanguage)
{
    i18n::LanguageDispatcher dispatcher(":/i18n/zepra_extrato");
    // The last column is the word the listing title starts with; only the Portuguese text carries
    // its own trailing blank.
    const struct {
        int language;
        const char *novo, *altera, *exclui, *localiza, *filtro, *print, *sair, *listagem;
    } cases[] = {
        {i18n::LanguageDispatcher::Spanish, "&Nuevo", "&Edita", "&Borra", "En&contra", "&Filtro", "&Imprime",
         "&Salir", "Listado"},
        {i18n::LanguageDispatcher::English, "&New", "&Edit", "&Delete", "&Find", "&Filter", "&Print", "E&xit",
         "Report"},
        {i18n::LanguageDispatcher::Portuguese, "&Novo", "&Altera", "&Exclui", "&Localiza", "&Filtro", "&Imprime",
         "&Sair", "Listagem "},
    };
    for (const auto &c : cases) {
        // The screen is already built and has not been shown, so the captions must change with the
        // language itself and not wait for a show.
        dispatcher.setActiveLanguage(c.language);
        const std::string language = std::to_string(c.language);
        EXPECT_EQ(screen.B_Novo->text(), c.novo) << language;
        EXPECT_EQ(screen.Novo1->text(), c.novo) << language;
        EXPECT_EQ(screen.B_Altera->text(), c.altera) << language;
        EXPECT_EQ(screen.Altera1->text(), c.altera) << language;
        EXPECT_EQ(screen.B_Exclui->text(), c.exclui) << language;
        EXPECT_EQ(screen.Exclui1->text(), c.exclui) << language;
        EXPECT_EQ(screen.B_Localiza->text(), c.localiza) << language;
        EXPECT_EQ(screen.B_Filtro->text(), c.filtro) << language;
        EXPECT_EQ(screen.Filtro1->text(), c.filtro) << language;
        EXPECT_EQ(screen.B_Print->text(), c.print) << language;
        EXPECT_EQ(screen.Imprime1->text(), c.print) << language;
        EXPECT_EQ(screen.B_Sair->text(), c.sair) << language;
        EXPECT_EQ(screen.Sair1->text(), c.sair) << language;
        EXPECT_EQ(screen.IDS_0(), c.listagem) << language;
    }
}
