/*
 * Drives the lookup dialog through real key presses and mouse clicks on a test database, and
 * checks the statement rewriting behind its title clicks on plain strings. Dialog tests go through
 * the fixture's open(), which sets the statement, queues the actions and then enters the modal
 * loop, so the checks inside a lambda run while the dialog is up and those after it see what a
 * finished lookup leaves behind. The dialog object is shared by successive lookups within one
 * test, so the kept row, ResultField and the radio buttons carry over from one open() to the next.
 */
#include "src/host/DataBaseName.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/DataGrid.h"
#include "src/platform/ui/ScriptedDialogs.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"
#include "src/search/TF_PesquisaGlobal.h"
#include "src/search/ToggleTitleSort.h"

#include "TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace zepra;
using search::TF_PesquisaGlobal;

namespace {

// The column side is upper-cased by the database, so the bound word has to arrive in capitals to
// match anything.
const QString kByName = QStringLiteral(
    "SELECT codigo_cliente, razao_social FROM zepra_fin.cliente WHERE UPPER(razao_social) LIKE :WordSearch");
// Has no parameter, so it suits lookups without the word band. Its three columns are the range
// that GetResults is tested against.
const QString kAll = QStringLiteral("SELECT codigo_cliente, razao_social, cnpj_cpf FROM zepra_fin.cliente");

// Runs a modal dialog with the actions scheduled inside its event loop; a
// dialog the actions leave open is closed, and the test fails.
void whileShown(QDialog &dialog, const std::function<void()> &actions)
{
    // This only queues the work: the caller must enter the dialog's event loop afterwards. The
    // actions are captured by copy because this function returns before the timer fires.
    QTimer::singleShot(0, &dialog, [&dialog, actions] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        actions();
        // An ASSERT that fails inside the actions leaves only their lambda, with the dialog still
        // open. Rejecting it here lets the modal call return instead of blocking the test run.
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            dialog.reject();
        }
    });
}

// The customer codes in the order the query holds them.
QList<int> codes(const db::Query &query)
{
    // Column 0 is codigo_cliente in the statements used here, so a new statement must keep the
    // code first. An empty result gives an empty list.
    QList<int> list;
    for (int row = 0; row < query.recordCount(); ++row)
        list.append(query.valueAt(row, 0).toInt());
    return list;
}

// Keys go where the focus is, as a user's do.
void keyInto(QWidget *control, Qt::Key key)
{
    // Focus is moved first because the dialog's reaction to a key depends on where it lands: Esc
    // closes from the grid but does nothing in the word box.
    control->setFocus();
    QTest::keyClick(control, key);
}

// Clicks a column title 5 pixels inside its left edge, at half the header's height. The event goes
// to the header's viewport because a QHeaderView is a scroll area and takes its mouse input there;
// sectionViewportPosition gives x in those same coordinates.
void clickTitle(ui::DataGrid *grid, int column)
{
    QHeaderView *header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
}

} // namespace

TEST(ToggleTitleSort, CutsAtWhereAndOrderByAndAlternatesTheDirection)
{
    // The direction is followed by a comment repeating it, and both belong to the expected text,
    // so a change to either breaks these comparisons.
    const QString asc = QStringLiteral(" ASC /* ORDER ASC */");
    const QString desc = QStringLiteral(" DESC /* ORDER DESC */");
    struct Case {
        const char *name;
        QString statement;
        // The bare column name, without quotes. The rewriter adds them and doubles inner ones: x"y
        // is expected back as "x""y".
        QString field;
        QString expected;
    };
    // Each statement is compared whole, blanks and line ends included. For example, "ORDER BY b
    // DESC" with field a loses b and starts at ASC, while ORDER BY "a" without a direction already
    // counts as ascending, so it turns to DESC.
    const Case cases[] = {
        {"neither", "SELECT a FROM t", "a", "SELECT a FROM t order by \"a\"" + asc},
        {"neither, line end dropped", "SELECT a FROM t\n", "a", "SELECT a FROM t order by \"a\"" + asc},
        // The condition keeps its last character, whatever the line end.
        {"where", "SELECT a FROM t WHERE x = 10", "a", "SELECT a FROM t where x = 10 order by \"a\"" + asc},
        {"where, CR LF", "SELECT a FROM t\r\nWHERE x = 10\r\n", "a",
         "SELECT a FROM t\r\n where x = 10 order by \"a\"" + asc},
        {"order by replaced", "SELECT a FROM t ORDER BY b DESC", "a", "SELECT a FROM t order by \"a\"" + asc},
        {"where and order by", "SELECT a FROM t Where x LIKE :w Order By b", "a",
         "SELECT a FROM t where x LIKE :w order by \"a\"" + asc},
        {"ascending turns", "SELECT a FROM t where x = 1 order by \"a\"" + asc, "a",
         "SELECT a FROM t where x = 1 order by \"a\"" + desc},
        {"descending turns", "SELECT a FROM t where x = 1 order by \"a\"" + desc, "a",
         "SELECT a FROM t where x = 1 order by \"a\"" + asc},
        {"another column starts ascending", "SELECT a, b FROM t order by \"b\"" + asc, "a",
         "SELECT a, b FROM t order by \"a\"" + asc},
        // The caller's own ascending order on the column.
        {"caller's order", "SELECT a FROM t ORDER BY \"a\"", "a", "SELECT a FROM t order by \"a\"" + desc},
        {"quoted name", "SELECT 1 AS \"x\"\"y\"", "x\"y", "SELECT 1 AS \"x\"\"y\" order by \"x\"\"y\"" + asc},
        // The words count only as words of the SQL itself.
        {"inside a name", "SELECT a AS nowhere, b AS \"order by\" FROM t", "a",
         "SELECT a AS nowhere, b AS \"order by\" FROM t order by \"a\"" + asc},
        {"inside a literal and comments", "SELECT a FROM t -- order by\nWHERE b = ' where x order by y' /* where */",
         "a", "SELECT a FROM t -- order by\n where b = ' where x order by y' /* where */ order by \"a\"" + asc},
    };
    for (const Case &c : cases) {
        // Names the failing row, since the comparison below is the same line of code for the whole
        // table.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(search::toggledTitleSort(c.statement, c.field), c.expected);
    }
}

TEST(ToggleTitleSort, ThreeClicksGiveAscendingDescendingAscending)
{
    // The line end is there on purpose: it must vanish on the first rewrite, or the order clause
    // would land on a new line.
    const QString start = QStringLiteral("SELECT a, b FROM t WHERE b LIKE :w\n");
    // Each result is fed into the next call, as successive clicks do. The direction is therefore
    // read back from the statement text itself; no other state is passed along.
    const QString first = search::toggledTitleSort(start, QStringLiteral("a"));
    const QString second = search::toggledTitleSort(first, QStringLiteral("a"));
    const QString third = search::toggledTitleSort(second, QStringLiteral("a"));
    EXPECT_EQ(first, QStringLiteral("SELECT a, b FROM t where b LIKE :w order by \"a\" ASC /* ORDER ASC */"));
    EXPECT_EQ(second, QStringLiteral("SELECT a, b FROM t where b LIKE :w order by \"a\" DESC /* ORDER DESC */"));
    EXPECT_EQ(third, first); // nothing piles up click after click
}

// Holds one dialog over one test database for the length of a test. Members are built in
// declaration order and destroyed in reverse, so the database and the scripted message boxes
// outlive the dialog that is constructed on them; keep dialog last.
class PesquisaGlobal : public testing::Test {
protected:
    // The database object is created with just its name and gets its connection here, before a
    // test body can open a query.
    void SetUp() override { database.attach(testDb.connectionName()); }

    // Opens the dialog over the statement with the actions run while shown.
    QVariant open(const QString &statement, bool wordSearch, const std::function<void()> &actions)
    {
        // Statement and mode are set before the dialog shows, because showing prepares the band
        // from them. The actions must be queued before Open(), which comes back only once the
        // dialog has been closed, with the chosen value or Null.
        dialog.Query().setSql(statement);
        dialog.WordSearch = wordSearch;
        whileShown(dialog, actions);
        return dialog.Open();
    }

    // Types a word in the band and presses Enter there.
    void search(const QString &word)
    {
        // setText replaces what an earlier search left in the box, so words never add up between
        // calls.
        dialog.Word_Search->setText(word);
        keyInto(dialog.Word_Search, Qt::Key_Return);
    }

    void gridKey(Qt::Key key) { keyInto(dialog.DBGrid1, key); }

    TestDatabase testDb;
    db::Database database{host::kDataBase};
    ui::ScriptedDialogs dialogs;
    TF_PesquisaGlobal dialog{database};
};

TEST_F(PesquisaGlobal, WordSearchGivesTheShapedWordToTheStatement)
{
    struct Case {
        // Points at a radio button of the fixture's own dialog, so the table can only be built
        // inside a test of this fixture.
        QRadioButton *mode;
        const char *typed;
        // The bound value after trimming, capitals and percent signs.
        QString parameter;
        QList<int> rows;
    };
    // RadioButton1 matches anywhere, RadioButton2 at the start and RadioButton3 at the end. " ltda
    // " becomes %LTDA% and finds customers 1 and 4, but LTDA% finds none because no name starts
    // with it. "pão" checks that accented letters are raised on both sides of the comparison.
    const Case cases[] = {
        {dialog.RadioButton1, " ltda ", "%LTDA%", {1, 4}},
        {dialog.RadioButton1, "pão", "%PÃO%", {2}},
        {dialog.RadioButton2, "jo", "JO%", {3}},
        {dialog.RadioButton2, "ltda", "LTDA%", {}},
        {dialog.RadioButton3, "ltda", "%LTDA", {1, 4}},
        {dialog.RadioButton3, "me", "%ME", {2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // The dialog is opened anew for each row, since the actions end by pressing B_Cancela.
        open(kByName, true, [&] {
            db::Query &query = dialog.Query();
            c.mode->setChecked(true);
            dialog.Word_Search->setText(QString::fromUtf8(c.typed));
            QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
            // The percent signs belong to the bound value, not to the SQL, which is why the
            // statement text can be required to stay identical.
            EXPECT_EQ(query.param(QStringLiteral("WordSearch")).toString(), c.parameter);
            EXPECT_EQ(query.sqlText(), kByName) << "the statement is not changed";
            EXPECT_EQ(codes(query), c.rows);
            EXPECT_EQ(QApplication::focusWidget(), dialog.DBGrid1);
            // The button searches the same way, the focus staying.
            dialog.Word_Search->setFocus();
            dialog.Word_Search->setText(QStringLiteral("padaria"));
            QTest::mouseClick(dialog.B_Pesquisa, Qt::LeftButton);
            // Stripping the percent signs lets one check serve the three modes: %PADARIA%,
            // PADARIA% and %PADARIA all reduce to PADARIA.
            EXPECT_EQ(query.param(QStringLiteral("WordSearch")).toString().remove('%'), QStringLiteral("PADARIA"));
            QTest::mouseClick(dialog.B_Cancela, Qt::LeftButton);
        });
    }
    dialog.RadioButton1->setChecked(true);
}

TEST_F(PesquisaGlobal, ShowingPreparesTheBandOrHidesIt)
{
    // Leftover text is planted before showing, so the emptiness check inside proves that showing
    // clears the box.
    dialog.Word_Search->setText(QStringLiteral("text of the last lookup"));
    open(kByName, true, [&] {
        EXPECT_TRUE(dialog.Panel1->isVisible());
        EXPECT_TRUE(dialog.Pesquisar1->isEnabled());
        EXPECT_TRUE(dialog.Word_Search->text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), dialog.Word_Search);
        // "Conteúdo" with the empty word: every row.
        EXPECT_EQ(dialog.Query().param(QStringLiteral("WordSearch")).toString(), QStringLiteral("%%"));
        EXPECT_EQ(codes(dialog.Query()), (QList<int>{1, 2, 3, 4}));
        EXPECT_FALSE(dialog.B_Tabela->isVisible());
        // The trailing blank is part of the title.
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Pesquisa "));
        gridKey(Qt::Key_Escape);
    });
    // Open() has returned by now, so this looks at the query after the lookup has ended rather
    // than while it is shown.
    EXPECT_FALSE(dialog.Query().isActive()) << "closed after the lookup";

    // Same dialog object, now without the band: the panel and the search action must switch off
    // again after having been on.
    open(kAll, false, [&] {
        EXPECT_FALSE(dialog.Panel1->isVisible());
        EXPECT_FALSE(dialog.Pesquisar1->isEnabled());
        EXPECT_EQ(codes(dialog.Query()), (QList<int>{1, 2, 3, 4}));
        EXPECT_EQ(QApplication::focusWidget(), dialog.DBGrid1);
        gridKey(Qt::Key_F3); // no search without the band
        // The statement has no WordSearch parameter, so F3 must leave the open query as it is.
        EXPECT_TRUE(dialog.Query().isActive());
        gridKey(Qt::Key_Escape);
    });
}

TEST_F(PesquisaGlobal, KeysOfTheWordBandAndOfTheGrid)
{
    open(kByName, true, [&] {
        db::Query &query = dialog.Query();
        // The keys are sent straight to the word box, without moving focus first; showing the
        // dialog has already put it there.
        QTest::keyClicks(dialog.Word_Search, QStringLiteral("ltda"));
        QTest::keyClick(dialog.Word_Search, Qt::Key_F3);
        QTest::keyClick(dialog.Word_Search, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible()) << "Esc in the band does nothing";
        // The box now holds "ltda", yet the parameter still has the empty word bound on showing,
        // which proves that F3 ran no search.
        EXPECT_EQ(query.param(QStringLiteral("WordSearch")).toString(), QStringLiteral("%%"))
            << "F3 in the band does nothing";
        // Enter on another control of the band searches too.
        dialog.RadioButton3->setFocus();
        QTest::keyClick(dialog.RadioButton3, Qt::Key_Return);
        EXPECT_EQ(codes(query), (QList<int>{1, 4}));
        EXPECT_EQ(QApplication::focusWidget(), dialog.DBGrid1);
        // F3 in the grid searches with the band as it is.
        dialog.Word_Search->setText(QStringLiteral("pão"));
        gridKey(Qt::Key_F3);
        // Customer 2 is "Padaria Pão Dourado ME", with the word in the middle, so this row is
        // found only in the match-anywhere mode. Focusing RadioButton3 above has therefore not
        // selected it. The earlier {1, 4} could not show that, because "ltda" gives the same rows
        // in both modes.
        EXPECT_EQ(codes(query), (QList<int>{2}));
        gridKey(Qt::Key_Escape);
    });
    dialog.RadioButton1->setChecked(true);
}

TEST_F(PesquisaGlobal, AcceptingKeepsTheRowAndCancellingLeavesIt)
{
    // Enter on the grid accepts the current row.
    QVariant result = open(kAll, false, [&] {
        // The grid starts on the first row, so two steps down reach the third one, customer 3.
        gridKey(Qt::Key_Down);
        gridKey(Qt::Key_Down);
        gridKey(Qt::Key_Return);
    });
    // Set after Open() has returned, so the result already held came from the default column. The
    // new value governs the following lookups until it is changed again.
    dialog.ResultField = 2;
    EXPECT_EQ(result.toInt(), 3) << "column 1 by default";
    EXPECT_EQ(dialog.GetResults(1).toInt(), 3);
    EXPECT_EQ(dialog.GetResults(2).toString(), QStringLiteral("João Carlos da Silva"));
    EXPECT_EQ(dialog.GetResults(3).toString(), QStringLiteral("12345678909"));
    // Columns count from 1, so with three columns both 4 and 0 lie outside the row and answer Null
    // instead of failing.
    EXPECT_TRUE(dialog.GetResults(4).isNull());
    EXPECT_TRUE(dialog.GetResults(0).isNull());
    // The query is closed while GetResults still answers, so the accepted row must be kept apart
    // from it.
    EXPECT_FALSE(dialog.Query().isActive());

    // Cancelling, by Esc, by the button or by the window's icon: Null, and
    // the previous row still answers.
    const std::function<void()> cancels[] = {
        [&] { gridKey(Qt::Key_Escape); },
        [&] { QTest::mouseClick(dialog.B_Cancela, Qt::LeftButton); },
        [&] { dialog.close(); },
    };
    // Each round first moves to customer 2. Had cancelling stored the current row, GetResults(1)
    // would give 2 instead of the 3 accepted before.
    for (const auto &cancel : cancels) {
        result = open(kAll, false, [&] {
            gridKey(Qt::Key_Down);
            cancel();
        });
        EXPECT_TRUE(result.isNull());
        EXPECT_EQ(dialog.GetResults(1).toInt(), 3);
        EXPECT_FALSE(dialog.Query().isActive());
    }

    // A double click accepts, ResultField choosing the column returned.
    result = open(kAll, false, [&] {
        gridKey(Qt::Key_Down);
        QWidget *cells = dialog.DBGrid1->viewport();
        // visualRect is in viewport coordinates, which is why the double click is sent to the
        // viewport and not to the grid.
        const QRect cell = dialog.DBGrid1->visualRect(dialog.DBGrid1->currentIndex());
        QTest::mouseDClick(cells, Qt::LeftButton, {}, cell.center());
    });
    // ResultField is still 2 from above, so the name comes back instead of the code, and the kept
    // row moves from customer 3 to customer 2.
    EXPECT_EQ(result.toString(), QStringLiteral("Padaria Pão Dourado ME"));
    EXPECT_EQ(dialog.GetResults(1).toInt(), 2);

    // The OK button on a search that found nothing: the empty row, Null.
    dialog.ResultField = 1;
    result = open(kByName, true, [&] {
        search(QStringLiteral("nobody"));
        QTest::mouseClick(dialog.B_OK, Qt::LeftButton);
    });
    EXPECT_TRUE(result.isNull());
    // Accepting without a row replaces the kept customer 2 with an empty row. Cancelling, in
    // contrast, leaves the kept row alone.
    EXPECT_TRUE(dialog.GetResults(1).isNull());
}

TEST_F(PesquisaGlobal, TitleClicksAlternateTheOrderKeepingTheSearch)
{
    open(kByName, true, [&] {
        db::Query &query = dialog.Query();
        search(QStringLiteral("a"));
        // Makes sure the first search really widened to all four customers before the next one
        // narrows it.
        ASSERT_EQ(codes(query).size(), 4);
        search(QStringLiteral("ltda"));

        // The first click orders ascending, which gives the same {1, 4} as the search did; the
        // second click, giving {4, 1}, is the one that shows the order at work.
        clickTitle(dialog.DBGrid1, 0);
        EXPECT_EQ(codes(query), (QList<int>{1, 4}));
        clickTitle(dialog.DBGrid1, 0);
        EXPECT_EQ(codes(query), (QList<int>{4, 1}));
        EXPECT_TRUE(query.sqlText().endsWith(QStringLiteral("order by \"codigo_cliente\" DESC /* ORDER DESC */")));
        clickTitle(dialog.DBGrid1, 0);
        EXPECT_EQ(codes(query), (QList<int>{1, 4}));
        // The word stays bound although the statement was rewritten three times; losing it would
        // change the rows found.
        EXPECT_EQ(query.param(QStringLiteral("WordSearch")).toString(), QStringLiteral("%LTDA%"));

        // A search after the sort keeps the order.
        search(QStringLiteral(""));
        clickTitle(dialog.DBGrid1, 0);
        // The third click left the order ascending, so this one must turn it. {4, 3, 2, 1} proves
        // that the search kept the order clause; without it the click would have started again
        // with 1, 2, 3, 4.
        EXPECT_EQ(codes(query), (QList<int>{4, 3, 2, 1}));
        // Another title starts ascending.
        clickTitle(dialog.DBGrid1, 1);
        // Ordered by name now: João (3) and Padaria (2) come before customers 4 and 1.
        EXPECT_EQ(codes(query), (QList<int>{3, 2, 4, 1}));
        EXPECT_TRUE(dialogs.messages().empty());
        gridKey(Qt::Key_Escape);
    });
}

TEST_F(PesquisaGlobal, AStatementThatCannotBeReorderedIsPutBack)
{
    // A sub-query's own "where" and "order by": the cut statement does not run.
    const QString statement = QStringLiteral(
        "SELECT codigo_cliente, (SELECT c.razao_social FROM zepra_fin.cliente c WHERE c.codigo_cliente = 1 "
        "ORDER BY 1 LIMIT 1) AS primeiro FROM zepra_fin.cliente WHERE codigo_cliente < :limite");
    int handled = 0;
    // Counts exceptions that escape to the application's handler. The lambda refers to a local
    // variable, so the handler has to be taken off before this test returns.
    ui::UnhandledExceptions::setHandler([&handled](const std::exception &) { ++handled; });
    // The value is given before open() sets the SQL and must survive that: with the limit at 3 the
    // rows are 1 and 2.
    dialog.Query().setParam(QStringLiteral("limite"), 3);
    open(statement, false, [&] {
        db::Query &query = dialog.Query();
        ASSERT_EQ(codes(query), (QList<int>{1, 2}));
        clickTitle(dialog.DBGrid1, 1);
        // An ASSERT, because the lines below index the first message and must not run when there
        // is none.
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].kind, ui::Dialogs::Kind::Error);
        EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Erro no filtro!"));
        EXPECT_EQ(dialogs.messages()[0].buttons, ui::Dialogs::Buttons(ui::Dialogs::Ok));
        // After the failed reorder the statement is the caller's text again, and the query is open
        // on the same rows, with its parameter still applied.
        EXPECT_EQ(query.sqlText(), statement);
        EXPECT_TRUE(query.isActive());
        EXPECT_EQ(codes(query), (QList<int>{1, 2}));
        EXPECT_TRUE(dialog.isVisible());
        gridKey(Qt::Key_Escape);
    });
    // Reached even when an ASSERT inside the actions fails, since that leaves only the lambda.
    ui::UnhandledExceptions::setHandler({});
    EXPECT_EQ(handled, 0) << "the failure stops quietly";
}
