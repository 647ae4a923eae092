/*
 * Runs the framework's forms, its title-click sort and its Enter-as-Tab helper against live
 * widgets and queries, and checks what a user would notice: row order, focus, visibility and
 * messages. Tests that need rows use a fixture that owns the test database and stands in for the
 * dialogs; the others build their widgets alone. Small subclasses of the forms count handler calls
 * and expose protected handlers. Focus checks depend on the window being active first, and reading
 * the rows of a query moves its cursor, so the order of steps inside a test matters.
 */
#include "src/framework/EnterAsTab.h"
#include "src/framework/StatementSections.h"
#include "src/framework/TF_Consult_Form5.h"
#include "src/framework/TF_Single_Form5.h"
#include "src/framework/TitleClickSort.h"
#include "src/host/DataBaseName.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/DBEdit.h"
#include "src/platform/ui/DBMemo.h"
#include "src/platform/ui/DataGrid.h"
#include "src/platform/ui/ScriptedDialogs.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QAction>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

using namespace zepra;
using framework::EnterAsTabRule;

namespace {

// The banks of the demo data with a code from :minimo on, framed so the
// sort can append its lines.
void prepareBanks(db::Query &query, int minimo)
{
    query.setSql(QStringLiteral("SELECT *\nFROM (\n"
                                "SELECT codigo_banco, nome FROM zepra_fin.banco WHERE codigo_banco >= :minimo\n"
                                ") T"));
    query.setParam(QStringLiteral("minimo"), minimo);
}

// Collects the bank codes in the current row order, which is how the tests see a sort. It rewinds
// the query first and leaves it at the end, so any check of the cursor position has to come before
// this call.
std::vector<int> codes(db::Query &query)
{
    std::vector<int> result;
    for (query.first(); !query.eof(); query.next())
        result.push_back(query.fieldByName(QStringLiteral("codigo_banco")).value().toInt());
    return result;
}

// QApplication::focusWidget() stays null until a window of the application is active, so focus
// tests wait here before they set focus. The assertion returns from this helper alone: a failure
// is recorded, yet the calling test goes on.
void showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Members are built in the order written and destroyed in reverse, so the database object goes
// away before the test database whose connection it is attached to. Attaching happens in the
// constructor body, when all three exist. The aliases further down reuse this class under other
// suite names.
class DatabaseFixture : public ::testing::Test {
protected:
    DatabaseFixture() { database.attach(testDb.connectionName()); }

    ui::ScriptedDialogs dialogs; // an error box would wait for a click
    TestDatabase testDb;
    db::Database database{host::kDataBase};
};

// A small screen: two edits, a memo, a data grid, a table grid and a last
// edit, in this tab order; it counts what its handlers see.
class TestForm : public framework::TF_Single_Form5 {
public:
    explicit TestForm(db::Query *banks = nullptr)
    {
        setWindowTitle(QStringLiteral("Teste"));
        // Qt's default tab order follows the order in which the widgets are created, so moving
        // these lines changes where Enter sends the focus.
        edit1 = add(new QLineEdit(this));
        edit2 = add(new QLineEdit(this));
        memo = add(new ui::DBMemo(this));
        dbGrid = add(new ui::DataGrid(this, ui::DataGrid::Kind::DbGrid));
        tableGrid = add(new ui::DataGrid(this, ui::DataGrid::Kind::TableView));
        edit3 = add(new QLineEdit(this));
        // Both grids share one query, which the caller owns and must keep alive longer than the
        // form. Tests without a database pass nothing, and the grids then get a null query.
        dbGrid->setQuery(banks);
        tableGrid->setQuery(banks);
    }

    void pressSair() { B_Sair->click(); }

    QLineEdit *edit1, *edit2, *edit3;
    ui::DBMemo *memo;
    ui::DataGrid *dbGrid, *tableGrid;
    int sairClicks = 0;
    int shows = 0;
    std::function<void()> onFormDestroy;

protected:
    void B_SairClick() override
    {
        // Counted before the base handler runs, so the click is recorded whatever closing the form
        // does next.
        ++sairClicks;
        TF_Single_Form5::B_SairClick();
    }
    void FormShow() override
    {
        TF_Single_Form5::FormShow();
        ++shows;
    }
    void FormDestroy() override
    {
        TF_Single_Form5::FormDestroy();
        // Calling an empty std::function throws, and most tests leave this hook unset.
        if (onFormDestroy)
            onFormDestroy();
    }

private:
    template <class W> W *add(W *widget)
    {
        toolBar().formLayout()->addWidget(widget);
        return widget;
    }
};

// An edit that keeps Esc from the shortcuts and then does not use it, so
// the key travels up to the form.
class EscClaimingEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent *event) override
    {
        // Qt sends ShortcutOverride before it looks for a matching shortcut. Accepting it makes Qt
        // deliver Esc as an ordinary key press, so a shortcut on the form does not fire.
        if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // An ignored key press is passed on to the parent widget, which gives the form its chance
        // to handle Esc itself.
        if (event->key() == Qt::Key_Escape)
            event->ignore();
        else
            QLineEdit::keyPressEvent(event);
    }
};

} // namespace

// --- Title-click sort ------------------------------------------------------

using TitleClickSort = DatabaseFixture;

TEST_F(TitleClickSort, ReopensSortedOnTheFirstRowWithTheParametersKept)
{
    db::Query query(database);
    prepareBanks(query, 100);
    query.open();
    // Leaves the cursor on the last row, so that the row number 0 checked below can come only from
    // the sort going back to the start.
    query.last();

    framework::sortByTitle(query, QStringLiteral("nome"));
    ASSERT_TRUE(query.isActive());
    EXPECT_EQ(query.recNo(), 0);
    EXPECT_EQ(query.param(QStringLiteral("minimo")).toInt(), 100);
    // Order by name for the five banks from 100 on; the codes are visibly out of numeric order,
    // which tells this sort apart from one by code.
    EXPECT_EQ(codes(query), (std::vector<int>{237, 748, 637, 104, 341}));

    // Sorts the already sorted query again. The new order has to replace the old one: the ORDER BY
    // is the last line of the statement and the marker line occurs once, where appending blindly
    // would leave two.
    framework::sortByTitle(query, QStringLiteral("codigo_banco"), QStringLiteral("DESC"));
    EXPECT_EQ(codes(query), (std::vector<int>{748, 637, 341, 237, 104}));
    EXPECT_EQ(query.sql().last(), QStringLiteral("ORDER BY \"codigo_banco\" DESC NULLS FIRST"));
    EXPECT_EQ(query.sql().count(framework::kOrderByMarker), 1);
}

// A grid may know the fields in upper case while the engine reports the
// statement's unquoted aliases in its own case (PostgreSQL: lower case):
// the sort names each column as the engine reports it, in either direction.
TEST_F(TitleClickSort, NamesTheColumnAsTheEngineReportsIt)
{
    db::Query query(database);
    query.setSql(QStringLiteral("SELECT *\nFROM (\n"
                                "SELECT codigo_banco CODIGO_BANCO, nome NOME_BANCO FROM zepra_fin.banco\n"
                                "WHERE codigo_banco >= :minimo\n"
                                ") T"));
    query.setParam(QStringLiteral("minimo"), 100);
    query.open();
    // Field 1 is the second column, the name. Its spelling is read from the open query because the
    // engine decides the case, and the final check needs that exact text.
    const QString reported = query.field(1).fieldName();

    // The cases run in sequence on the same query, so each sort also replaces the one before it.
    // An empty direction means ascending: by name it gives 237, 748, 637, 104, 341, and DESC gives
    // exactly the reverse.
    const struct {
        const char *field;
        const char *direction;
        std::vector<int> expected;
    } cases[] = {
        {"NOME_BANCO", "", {237, 748, 637, 104, 341}},
        {"NOME_BANCO", "DESC", {341, 104, 637, 748, 237}},
        {"codigo_banco", "DESC", {748, 637, 341, 237, 104}},
        {"Codigo_Banco", "ASC", {104, 237, 341, 637, 748}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.direction);
        ASSERT_NO_THROW(framework::sortByTitle(query, QString::fromUtf8(c.field), QString::fromUtf8(c.direction)));
        EXPECT_EQ(codes(query), c.expected);
    }
    framework::sortByTitle(query, QStringLiteral("NOME_BANCO"));
    // The quoted name must be the engine's spelling, since a quoted identifier is matched
    // case-sensitively. Without a direction no extra blank appears before NULLS LAST; the
    // descending form puts nulls first instead.
    EXPECT_EQ(query.sql().last(), QStringLiteral("ORDER BY %1 NULLS LAST").arg(framework::quotedIdentifier(reported)));
}

// A sort whose statement does not run (the clicked column shows a field
// that is no column of the statement) leaves the query as it was: its old
// statement, open on the same rows, so that the next reload works. The user
// is told in words, not with the engine's text.
TEST_F(TitleClickSort, AFieldOutsideTheStatementPutsTheOldStatementBack)
{
    db::Query query(database);
    prepareBanks(query, 0);
    query.open();
    // A first, valid sort makes the statement to be restored a sorted one, so falling back to the
    // unsorted original would fail the comparison below.
    framework::sortByTitle(query, QStringLiteral("nome"));
    const QStringList sorted = query.sql();
    const std::vector<int> rows = codes(query);

    try {
        framework::sortByTitle(query, QStringLiteral("saldo_calculado"));
        ADD_FAILURE() << "no error";
    } catch (const db::DbError &error) {
        // The engine's own text would name the missing column, so its absence shows that the
        // message was replaced. The other check looks for the Portuguese words for "previous
        // order".
        EXPECT_FALSE(error.message().contains(QStringLiteral("saldo_calculado"))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("ordem anterior"))) << error.message().toStdString();
    }
    EXPECT_TRUE(query.isActive());
    EXPECT_EQ(query.sql(), sorted);
    EXPECT_EQ(codes(query), rows);
    // A wait cursor set for the sort must also be taken off when the sort throws; an override
    // cursor left behind would stay on for the whole application.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A reload as the screens do it runs the statement again.
    query.close();
    // Raising the limit to 300 drops 237 and 104 from the name order 237, 748, 637, 104, 341 and
    // leaves 748, 637, 341. That shows both the parameter and the restored ORDER BY at work.
    query.setParam(QStringLiteral("minimo"), 300);
    ASSERT_NO_THROW(query.open());
    EXPECT_EQ(codes(query), (std::vector<int>{748, 637, 341}));
}

// --- Enter-as-Tab ----------------------------------------------------------

TEST(EnterAsTab, EachRuleKeepsEnterInItsOwnControls)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *edit = new QLineEdit(&form);
    auto *memo = new QPlainTextEdit(&form);
    auto *table = new QTableWidget(2, 2, &form);
    auto *last = new QLineEdit(&form);
    for (QWidget *w : std::initializer_list<QWidget *>{edit, memo, table, last})
        layout->addWidget(w);
    showActive(form);

    // The values index the two arrays below, so all three must keep the same order. None stands
    // for no focused control and maps to the null entry.
    enum Control { Edit, Memo, Table, None };
    struct Case {
        EnterAsTabRule rule;
        Control control;
        bool consumed;
    };
    // SingleForm leaves Enter to memos and tables, DetailGrid to memos alone, and EntryGrid takes
    // it everywhere. Filter takes it in all three controls but not when nothing has the focus.
    const Case cases[] = {
        {EnterAsTabRule::SingleForm, Edit, true},  {EnterAsTabRule::SingleForm, Memo, false},
        {EnterAsTabRule::SingleForm, Table, false}, {EnterAsTabRule::SingleForm, None, true},
        {EnterAsTabRule::EntryGrid, Edit, true},   {EnterAsTabRule::EntryGrid, Memo, true},
        {EnterAsTabRule::EntryGrid, Table, true},  {EnterAsTabRule::EntryGrid, None, true},
        {EnterAsTabRule::DetailGrid, Edit, true},  {EnterAsTabRule::DetailGrid, Memo, false},
        {EnterAsTabRule::DetailGrid, Table, true}, {EnterAsTabRule::DetailGrid, None, true},
        {EnterAsTabRule::Filter, Edit, true},      {EnterAsTabRule::Filter, Memo, true},
        {EnterAsTabRule::Filter, Table, true},     {EnterAsTabRule::Filter, None, false},
    };
    QWidget *const controls[] = {edit, memo, table, nullptr};
    // Where the focus lands after a consumed Enter. With nothing focused it goes to the first
    // control, the edit; from the table it goes to the last edit, which exists for that purpose.
    QWidget *const nextOf[] = {memo, table, last, edit};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "rule " << int(c.rule) << ", control " << c.control);
        QWidget *control = controls[c.control];
        if (control)
            control->setFocus();
        else if (QApplication::focusWidget())
            QApplication::focusWidget()->clearFocus();
        // Stops here if the starting focus is wrong, because the checks after it would then say
        // nothing about the rule.
        ASSERT_EQ(QApplication::focusWidget(), control);

        // The event is handed straight to the function and not sent to a widget, so no control
        // reacts to it and a change of focus comes from the rule alone.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        EXPECT_EQ(framework::handleEnterAsTab(&form, &enter, c.rule), c.consumed);
        // For an Enter that is not consumed the focus must stay put. With Filter and None that
        // means the expected widget is null.
        QWidget *expected = c.consumed ? nextOf[c.control] : control;
        EXPECT_EQ(QApplication::focusWidget(), expected);
    }
}

TEST(EnterAsTab, OtherKeysPassUnchanged)
{
    QWidget form;
    auto *edit = new QLineEdit(&form);
    // Gives the focus somewhere to go; with a single edit, a wrongly consumed key would leave the
    // focus unchanged and go unnoticed by the focus check.
    new QLineEdit(&form);
    showActive(form);
    edit->setFocus();

    // EntryGrid consumes a plain Enter in every control of the table above, so a refusal here is
    // due to the key or its modifier. Ctrl+Enter and Alt+Enter must stay free for other uses.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Tab, Qt::NoModifier},
        {Qt::Key_A, Qt::NoModifier},
        {Qt::Key_Return, Qt::ControlModifier},
        {Qt::Key_Return, Qt::AltModifier},
    };
    for (const auto &[key, modifiers] : keys) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        EXPECT_FALSE(framework::handleEnterAsTab(&form, &event, EnterAsTabRule::EntryGrid)) << key;
        EXPECT_EQ(QApplication::focusWidget(), edit);
    }
    // The keypad Enter is Enter.
    QKeyEvent keypad(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    // Keypad Enter arrives with its own key code and with KeypadModifier set, so that modifier
    // must not block it as Ctrl and Alt do.
    EXPECT_TRUE(framework::handleEnterAsTab(&form, &keypad, EnterAsTabRule::EntryGrid));
    EXPECT_NE(QApplication::focusWidget(), edit);
}

using SingleFormEnter = DatabaseFixture;

TEST_F(SingleFormEnter, MovesFromEditsAndLeavesMemosAndGridsTheirEnter)
{
    db::Query banks(database);
    prepareBanks(banks, 0);
    banks.open();
    // Declared after the query, so the form and its grids are destroyed while the query still
    // exists.
    TestForm form(&banks);
    showActive(form);

    // An edit: the focus moves on and the edit never sees the key.
    QSignalSpy returnPressed(form.edit1, &QLineEdit::returnPressed);
    form.edit1->setFocus();
    QTest::keyClick(form.edit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.edit2);
    EXPECT_EQ(returnPressed.count(), 0);

    // A memo: a new line.
    form.memo->setFocus();
    QTest::keyClicks(form.memo, QStringLiteral("a"));
    QTest::keyClick(form.memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.memo);
    EXPECT_EQ(form.memo->toPlainText(), QStringLiteral("a\n"));

    // The data grid: the selected column steps right and wraps.
    ASSERT_EQ(form.dbGrid->columnCountShown(), 2);
    form.dbGrid->setFocus();
    // The query has two columns, so the index goes from 0 to 1 and then wraps to 0, while the
    // focus stays in the grid.
    form.dbGrid->setSelectedIndex(0);
    QTest::keyClick(form.dbGrid, Qt::Key_Return);
    EXPECT_EQ(form.dbGrid->selectedIndex(), 1);
    QTest::keyClick(form.dbGrid, Qt::Key_Return);
    EXPECT_EQ(form.dbGrid->selectedIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), form.dbGrid);

    // A table grid keeps its Enter: neither the column nor the focus moves.
    form.tableGrid->setFocus();
    // Starts on the last column, where a step to the right would wrap to 0 and be noticed.
    form.tableGrid->setSelectedIndex(1);
    QTest::keyClick(form.tableGrid, Qt::Key_Return);
    EXPECT_EQ(form.tableGrid->selectedIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), form.tableGrid);
}

// --- Sair, Esc and the form's life -----------------------------------------

TEST(SingleForm, EscAndTheMenuItemDoWhatTheSairButtonDoes)
{
    const std::vector<std::pair<const char *, std::function<void(TestForm &)>>> triggers = {
        {"button", [](TestForm &form) { form.pressSair(); }},
        {"Esc", [](TestForm &form) { QTest::keyClick(form.edit1, Qt::Key_Escape); }},
        {"menu item", [](TestForm &form) { form.Sair1->trigger(); }},
        {"Esc claimed by a control, then let pass",
         [](TestForm &form) {
             // Added to a form that is already visible, so it needs its own show() before it can
             // take the focus. It bypasses the shortcut, which leaves the form's own key handling
             // to close the window.
             auto *claiming = new EscClaimingEdit(&form);
             claiming->show();
             claiming->setFocus();
             QTest::keyClick(claiming, Qt::Key_Escape);
         }},
    };
    for (const auto &[name, trigger] : triggers) {
        // A fresh form for each trigger keeps the count at one. Exactly one matters for Esc, which
        // could reach the form both as a shortcut and as a key press.
        TestForm form;
        showActive(form);
        form.edit1->setFocus();
        trigger(form);
        EXPECT_EQ(form.sairClicks, 1) << name;
        EXPECT_FALSE(form.isVisible()) << name;
    }
}

TEST(SingleForm, EscEndsAModalShowing)
{
    TestForm form;
    // exec() blocks until the dialog ends, so the key press is queued beforehand and runs inside
    // the dialog's own event loop.
    QTimer::singleShot(0, &form, [&form] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
        QTest::keyClick(target, Qt::Key_Escape);
        if (form.isVisible())
            form.reject(); // never hang the run
    });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_EQ(form.sairClicks, 1);
}

TEST(SingleForm, FormShowRunsAtEachShowAndFormDestroyBeforeADeferredDeletion)
{
    int destroyed = 0;
    // QPointer turns null when the object is deleted, which lets the test see the deletion without
    // touching freed memory.
    QPointer<TestForm> form = new TestForm;
    form->onFormDestroy = [&destroyed] { ++destroyed; };
    form->show();
    EXPECT_EQ(form->shows, 1);
    form->hide();
    form->show();
    EXPECT_EQ(form->shows, 2);

    // deleteLater() only posts an event. No event loop runs here, so the deferred deletion has to
    // be sent explicitly.
    form->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    // A virtual call made from a base class destructor would not reach the override in TestForm,
    // so a count of 1 shows that FormDestroy ran while the object was still whole.
    EXPECT_EQ(destroyed, 1);
}

TEST(SingleForm, IsSizeableAndTheGlobalFormIsNot)
{
    framework::TF_Global_Form5 global;
    EXPECT_EQ(global.windowTitle(), QStringLiteral("<Inserir um Título>"));
    global.resize(300, 200);
    global.show();
    // Equal minimum and maximum sizes are how Qt expresses a window that cannot be resized. They
    // are read after show(), as are those of the sizeable form below.
    EXPECT_EQ(global.minimumSize(), global.maximumSize());

    TestForm single;
    single.resize(300, 200);
    single.show();
    EXPECT_NE(single.minimumSize(), single.maximumSize());
    EXPECT_TRUE(single.windowFlags() & Qt::WindowMinimizeButtonHint);
}

// --- Consultation form -----------------------------------------------------

namespace {

class TestConsult : public framework::TF_Consult_Form5 {
public:
    TestConsult()
    {
        nome = new ui::DBEdit(this);
        outro = new QLineEdit(this);
        grid = new ui::DataGrid(this);
        for (QWidget *w : std::initializer_list<QWidget *>{nome, outro, grid})
            toolBar().formLayout()->addWidget(w);
    }
    void localiza() { B_LocalizaClick(); }

    ui::DBEdit *nome;
    QLineEdit *outro;
    ui::DataGrid *grid;
};

} // namespace

using ConsultForm = DatabaseFixture;

TEST(ConsultToolbar, HoldsItsCommandsAfterSair)
{
    TestConsult form;
    const QStringList expected = {QStringLiteral("B_Sair"),    QStringLiteral("ToolButton1"),
                                  QStringLiteral("B_Localiza"), QStringLiteral("b_detalhe"),
                                  QStringLiteral("b_imprime"), QStringLiteral("b_grafico")};
    QStringList names;
    // Reads the order from the layout, since that is what places the buttons. Layout items that
    // hold no widget, such as spacers, are skipped.
    QLayout *row = form.toolBar().buttonLayout();
    for (int i = 0; i < row->count(); ++i)
        if (QWidget *w = row->itemAt(i)->widget())
            names << w->objectName();
    EXPECT_EQ(names, expected);
    EXPECT_EQ(form.B_Sair->toolTip(), QStringLiteral("Fechar a janela"));
    // The form is not shown in this test, so isVisible() would be false for every button;
    // isHidden() tells a button hidden on purpose from one that merely waits for its window. The
    // hidden one still keeps its place in the row.
    EXPECT_TRUE(form.b_grafico->isHidden());
    EXPECT_FALSE(form.b_imprime->isHidden());
}

TEST_F(ConsultForm, LocalizaMakesTheFocusedEditWriteItsTextAndRunItsExit)
{
    db::Query banks(database);
    prepareBanks(banks, 0);
    banks.setCachedUpdates(true);
    banks.open();
    TestConsult form;
    form.nome->setDataField(&banks, QStringLiteral("nome"));
    int exits = 0;
    form.nome->setOnExit([&exits](ui::DBEdit &) { ++exits; });
    showActive(form);

    form.nome->setFocus();
    form.nome->selectAll();
    QTest::keyClicks(form.nome, QStringLiteral("Banco Novo"));
    // Typing alone must not have written the field yet, otherwise the check after the click would
    // prove nothing.
    ASSERT_NE(banks.fieldByName(QStringLiteral("nome")).value().toString(), QStringLiteral("Banco Novo"));

    QTest::mouseClick(form.B_Localiza, Qt::LeftButton);
    EXPECT_EQ(banks.fieldByName(QStringLiteral("nome")).value().toString(), QStringLiteral("Banco Novo"));
    EXPECT_EQ(exits, 1);
    // The click leaves no focused control in the form. Losing the focus is what makes the edit
    // write its text and run its exit handler, once.
    EXPECT_EQ(form.focusWidget(), nullptr);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ConsultForm, TitleClickSortsTheGridsQueryAndErrorsReachTheHandler)
{
    db::Query banks(database);
    prepareBanks(banks, 100);
    banks.open();
    TestConsult form;
    form.grid->setQuery(&banks);
    // The third column names a field that the statement does not return, so a click on its title
    // produces a sort that fails.
    std::vector<ui::DataGrid::Column> columns(3);
    columns[0].fieldName = QStringLiteral("codigo_banco");
    columns[1].fieldName = QStringLiteral("nome");
    columns[2].fieldName = QStringLiteral("calculado");
    form.grid->setColumns(columns);
    form.bindTitleClick(*form.grid);

    std::vector<QString> errors;
    // The handler keeps a reference to the local list, so it must be removed before the test
    // returns. The checks in between do not end the test on failure, so the reset at the end is
    // still reached.
    ui::UnhandledExceptions::setHandler([&errors](const std::exception &e) { errors.push_back(e.what()); });

    emit form.grid->titleClicked(1, QStringLiteral("nome"));
    EXPECT_EQ(codes(banks), (std::vector<int>{237, 748, 637, 104, 341}));
    EXPECT_TRUE(errors.empty());

    // The failure must arrive at the handler as one error and not escape through the emit, which
    // would end the test with an exception.
    emit form.grid->titleClicked(2, QStringLiteral("calculado"));
    EXPECT_EQ(errors.size(), 1u);
    // The sort that failed is not kept: the grid shows the last order again.
    EXPECT_TRUE(banks.isActive());
    EXPECT_EQ(codes(banks), (std::vector<int>{237, 748, 637, 104, 341}));
    ui::UnhandledExceptions::setHandler({});
}
