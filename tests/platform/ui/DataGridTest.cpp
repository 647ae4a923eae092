/*
 * Exercises a grid that shows a query's rows through an item model. The first fixture lists banks
 * and checks columns, titles, colours, read-only use and the current row, which grid and query
 * pass to each other in both directions. The second opens cell editors on money amounts and checks
 * what reaches the field. Accepted text is written to the query's current row; refused text leaves
 * the query as it was, shows a message and returns to its cell. Tests that send keys or clicks
 * need the grid shown and active first.
 */
#include "ActiveWindow.h"
#include "TestDatabase.h"

#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/DataGrid.h"
#include "src/platform/ui/ScriptedDialogs.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using zepra::db::Database;
using zepra::db::Query;
using zepra::ui::DataGrid;

namespace {

// The banks of the demo data, ordered by code: 1, 33, 104, 237, 341, 637, 748.
class DataGridTest : public testing::Test {
protected:
    // The grid is bound while the query is still closed, so the tests also cover rows arriving in
    // a grid that already exists.
    void SetUp() override
    {
        database.attach(testDb.connectionName());
        query.setSql("SELECT codigo_banco, nome FROM zepra_fin.banco ORDER BY codigo_banco");
        query.setCachedUpdates(true);
        // Runs on each opening, so the label is there again after a close and open. codigo_banco
        // gets no label, and its title falls back to the field name.
        query.afterOpen = [](Query &q) { q.fieldByName("nome").setDisplayLabel("Nome"); };
        grid.setQuery(&query);
        // Watches the model from before the opening and aborts the program when the model breaks a
        // rule of Qt's item models, such as wrong signals around inserted rows. A crash in these
        // tests can therefore mean a model error.
        tester = std::make_unique<QAbstractItemModelTester>(
            grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        query.open();
    }

    // Reads the display text from the model, so the grid need not be shown or painted.
    QString cell(int row, int column) const { return grid.model()->index(row, column).data().toString(); }
    QString title(int column) const
    {
        return grid.model()->headerData(column, Qt::Horizontal).toString();
    }

    TestDatabase testDb;
    Database database{QStringLiteral("Data_Base")};
    Query query{database};
    DataGrid grid;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(DataGridTest, WithoutColumnsShowsEveryVisibleFieldUnderItsLabel)
{
    ASSERT_EQ(grid.columnCountShown(), 2);
    EXPECT_EQ(grid.model()->rowCount(), 7);
    EXPECT_EQ(title(0), "codigo_banco");
    EXPECT_EQ(title(1), "Nome");
    EXPECT_EQ(cell(2, 0), "104");
    EXPECT_EQ(cell(2, 1), "Caixa Econômica Federal");

    query.close();
    EXPECT_EQ(grid.model()->rowCount(), 0);
    // Replaces the handler from SetUp, so the label "Nome" is gone as well. With codigo_banco
    // hidden, nome becomes column 0: column numbers are not field positions.
    query.afterOpen = [](Query &q) { q.fieldByName("codigo_banco").setVisible(false); };
    query.open();
    ASSERT_EQ(grid.columnCountShown(), 1);
    EXPECT_EQ(grid.columnFieldName(0), "nome");
}

TEST_F(DataGridTest, ColumnsChooseOrderTitlesAndAlignment)
{
    // The three entries differ on purpose: one sets everything, one leaves title and width to the
    // grid with "" and 0, and one names a field the query does not have.
    grid.setColumns({{"nome", "Banco", 200, Qt::AlignCenter},
                     {"codigo_banco", "", 0},
                     {"sem_campo", "Vazia", 40}});
    ASSERT_EQ(grid.columnCountShown(), 3);
    EXPECT_EQ(title(0), "Banco");
    EXPECT_EQ(title(1), "codigo_banco") << "an empty title takes the field's label";
    EXPECT_EQ(title(2), "Vazia");
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_EQ(grid.columnWidth(0), 200);
    EXPECT_GT(grid.columnWidth(1), 0);
    // Rows count from 0, so row 1 is bank 33. Its name stands in column 0 because the list of
    // columns decides the order, not the SELECT.
    EXPECT_EQ(cell(1, 0), "Banco Santander (Brasil) S.A.");
    EXPECT_EQ(cell(1, 1), "33");
    EXPECT_EQ(cell(1, 2), "") << "a column with no field stays empty";
    EXPECT_EQ(grid.columnFieldName(2), "sem_campo");

    grid.setColumnTitle(1, "Código");
    EXPECT_EQ(title(1), "Código");
    EXPECT_EQ(grid.columnTitle(1), "Código");

    // The columns survive closing and opening again.
    query.close();
    EXPECT_EQ(grid.columnCountShown(), 3);
    query.open();
    EXPECT_EQ(cell(0, 0), "Banco do Brasil S.A.");
}

// Each side is moved in turn and the other is read, with positions counted from 0: last() on seven
// banks gives row 6.
TEST_F(DataGridTest, CurrentRowFollowsTheQueryBothWays)
{
    ASSERT_TRUE(showActive(grid));
    EXPECT_EQ(grid.currentIndex().row(), 0);

    query.moveTo(4);
    EXPECT_EQ(grid.currentIndex().row(), 4);
    query.last();
    EXPECT_EQ(grid.currentIndex().row(), 6);

    grid.setFocus();
    query.first();
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(query.recNo(), 1);
    EXPECT_EQ(query.fieldByName("nome").asString(), "Banco Santander (Brasil) S.A.");

    // Choosing a cell by code moves the query just as the arrow key does, and selectedIndex gives
    // the column of that cell.
    grid.setCurrentIndex(grid.model()->index(5, 1));
    EXPECT_EQ(query.recNo(), 5);
    EXPECT_EQ(grid.selectedIndex(), 1);

    // A new row appears where the query puts it and is the current one.
    query.insert();
    // The new row counts before it is posted. Its place is compared with recNo() and not with a
    // fixed number, because the query decides where it goes.
    EXPECT_EQ(grid.model()->rowCount(), 8);
    EXPECT_EQ(grid.currentIndex().row(), query.recNo());
    query.cancel();
    EXPECT_EQ(grid.model()->rowCount(), 7);
    EXPECT_EQ(grid.currentIndex().row(), query.recNo());
}

TEST_F(DataGridTest, EditsReachTheQueryUnlessReadOnly)
{
    // A plain QModelIndex does not follow rows that are inserted or removed. This test does
    // neither, so the index can be used throughout.
    const QModelIndex name = grid.model()->index(3, 1);
    ASSERT_TRUE(grid.model()->flags(name) & Qt::ItemIsEditable);
    // The query stands on row 0 here. Writing to row 3 has to move it there first, or the name
    // would land in the wrong bank.
    ASSERT_TRUE(grid.model()->setData(name, "Bradesco"));
    EXPECT_EQ(query.recNo(), 3);
    EXPECT_EQ(query.state(), Query::State::Edit);
    EXPECT_EQ(query.fieldByName("nome").asString(), "Bradesco");
    EXPECT_EQ(cell(3, 1), "Bradesco");
    query.cancel();
    EXPECT_EQ(cell(3, 1), "Banco Bradesco S.A.");

    // Read-only has to hold at three points: the item flags, a direct setData, and the keys that
    // would open an editor.
    grid.setReadOnly(true);
    EXPECT_TRUE(grid.isReadOnly());
    EXPECT_FALSE(grid.model()->flags(name) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid.model()->setData(name, "Bradesco"));
    ASSERT_TRUE(showActive(grid));
    grid.setCurrentIndex(name);
    QTest::keyClick(&grid, Qt::Key_X);
    QTest::keyClick(&grid, Qt::Key_F2);
    // Qt makes cell editors children of the viewport, so finding no child widget there means that
    // none is open.
    EXPECT_EQ(grid.viewport()->findChild<QWidget *>(), nullptr) << "no cell editor opened";
    EXPECT_EQ(query.state(), Query::State::Browse);
}

// The step counts every column, also sem_campo, which has no field: 0 goes to 1, 1 to 2, and 2
// back to 0. The row stays where the query is.
TEST_F(DataGridTest, SelectedColumnStepsRightAndWraps)
{
    grid.setColumns({{"codigo_banco", {}}, {"nome", {}}, {"sem_campo", {}}});
    struct Case {
        int from;
        int to;
    };
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 0}}) {
        grid.setSelectedIndex(c.from);
        grid.stepSelectedColumn();
        EXPECT_EQ(grid.selectedIndex(), c.to) << "from " << c.from;
        EXPECT_EQ(grid.currentIndex().column(), c.to);
        EXPECT_EQ(grid.currentIndex().row(), query.recNo());
    }
}

TEST_F(DataGridTest, TitleClickReportsTheFieldAndLeavesTheOrderAlone)
{
    grid.setColumns({{"codigo_banco", "Código", 80}, {"nome", "Banco", 200}});
    ASSERT_TRUE(showActive(grid));
    QSignalSpy clicks(&grid, &DataGrid::titleClicked);
    QHeaderView *header = grid.horizontalHeader();
    // Ten pixels into column 1 lies inside the title and clear of its border, where a press would
    // start a resize instead of a click.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0][0].toInt(), 1);
    EXPECT_EQ(clicks[0][1].toString(), "nome");
    // The first row is still bank 1, so the click only reported the column and sorted nothing.
    EXPECT_EQ(cell(0, 1), "Banco do Brasil S.A.");
}

TEST_F(DataGridTest, RowColourerPaintsRowsByTheirValues)
{
    // Puts the query on the Caixa row, the one to be coloured. A colourer that read the current
    // row would then paint row 0 red as well, which the check on row 0 would catch.
    query.moveTo(2);
    grid.setRowColorer([](const Query &q, int row) -> std::optional<QColor> {
        // The colourer receives a const query, so the const is cast away to look up the field.
        // Only its index is used; the value comes from valueAt, which takes the row asked for.
        const int name = const_cast<Query &>(q).fieldByName("nome").index();
        if (q.valueAt(row, name).toString().startsWith("Caixa"))
            return QColor(Qt::red);
        // No colour means no background at all: the model returns an invalid value for that role.
        return std::nullopt;
    });
    EXPECT_EQ(grid.model()->index(2, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_EQ(grid.model()->index(2, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_FALSE(grid.model()->index(0, 0).data(Qt::BackgroundRole).isValid());
    grid.setRowColorer(nullptr);
    EXPECT_FALSE(grid.model()->index(2, 0).data(Qt::BackgroundRole).isValid());
}

// The grid keeps a usable, empty model after unbinding, although queryModel() is null.
TEST_F(DataGridTest, UnbindingEmptiesTheGrid)
{
    grid.setQuery(nullptr);
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(grid.columnCountShown(), 0);
    EXPECT_EQ(grid.query(), nullptr);
    EXPECT_EQ(grid.queryModel(), nullptr);
    // The query stayed open meanwhile, so its seven rows have to show at once, without another
    // opening.
    grid.setQuery(&query);
    EXPECT_EQ(grid.model()->rowCount(), 7);
}

// --- Typing into the cells ---------------------------------------------------------

// Entries of the demo data: 1 (1.500,00), 2 (32,90), 3 (845,37); the amount
// shown as money under the title "Valor".
class GridTyping : public testing::Test {
protected:
    void SetUp() override
    {
        database.attach(testDb.connectionName());
        query.setSql("SELECT id_extrato_bancario_item, documento, valor FROM zepra_fin.extrato_bancario_item"
                     " ORDER BY id_extrato_bancario_item");
        // Declared before the opening, so that valor is a number and documento a text whatever
        // type the database reports. The cells follow different typing rules for the two.
        query.declareFieldType("valor", QMetaType::Double);
        query.declareFieldType("documento", QMetaType::QString);
        query.setCachedUpdates(true);
        query.afterOpen = [](Query &q) { q.fieldByName("valor").setDisplayFormat("###,###,##0.00"); };
        grid.setColumns({{"id_extrato_bancario_item", "Lançamento", 80},
                         {"documento", "Documento", 120},
                         {"valor", "Valor", 120}});
        grid.setQuery(&query);
        query.open();
        // Keys reach a cell editor only in the active window, so a failure here stops the test
        // before its body.
        ASSERT_TRUE(showActive(grid));
        grid.setFocus();
    }

    // Goes by the keyboard focus: null means that the focus is not in a line edit inside this
    // grid. Tests use it both to get the editor and to see that it has closed.
    QLineEdit *cellEditor() const
    {
        auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        return line && grid.isAncestorOf(line) ? line : nullptr;
    }
    // F2 on the cell: its editor with the text selected.
    QLineEdit *openCell(int row, int column)
    {
        // Making the cell current also moves the query to its row, so valor() then reads the
        // amount of the opened cell. The result is null if no editor opened.
        grid.setCurrentIndex(grid.model()->index(row, column));
        QTest::keyClick(&grid, Qt::Key_F2);
        return cellEditor();
    }
    double valor() { return query.fieldByName("valor").asFloat(); }

    TestDatabase testDb;
    Database database{QStringLiteral("Data_Base")};
    Query query{database};
    DataGrid grid;
    zepra::ui::ScriptedDialogs dialogs;
};

TEST_F(GridTyping, NumberCellsTakeDigitsSeparatorsAndOneSignInFront)
{
    QLineEdit *line = openCell(0, 2);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text(), "1.500,00") << "the amount as shown";
    EXPECT_EQ(line->selectedText(), "1.500,00");
    // Letters, the plus, the space and the minus after other characters are dropped, which leaves
    // 1.23,45. Typing only filters characters; 1.23 is no proper group of thousands, but that is
    // judged when the cell is committed.
    QTest::keyClicks(line, "a1.2b3,4-5+ ");
    EXPECT_EQ(line->text(), "1.23,45");
    QTest::keyClick(line, Qt::Key_Home);
    // The first minus lands in front of the number and is kept; the second is dropped.
    QTest::keyClicks(line, "--");
    EXPECT_EQ(line->text(), "-1.23,45") << "one sign, in front";
    // The keypad's decimal key types the comma.
    line->selectAll();
    QTest::keyClicks(line, "12");
    QTest::keyClick(line, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(line, "5");
    EXPECT_EQ(line->text(), "12,5");

    // Escape drops the typed text, so the amount is not written before the next cell opens.
    QTest::keyClick(line, Qt::Key_Escape);
    QLineEdit *text = openCell(0, 1);
    ASSERT_TRUE(text);
    QTest::keyClicks(text, "NF-1 a");
    EXPECT_EQ(text->text(), "NF-1 a") << "a text cell takes anything";
}

// The same cell is used for each case, and F2 selects its text, so the new amount replaces the
// last. A dot groups thousands and a comma starts the decimals: 1.500 is 1500, and 1500,5 is
// 1500.5.
TEST_F(GridTyping, TypedAmountsAreReadTheBrazilianWay)
{
    const struct {
        const char *typed;
        double value;
    } cases[] = {{"1.500", 1500}, {"10.000", 10000}, {"1500,5", 1500.5}, {"1.320", 1320}, {"0,01", 0.01}};
    for (const auto &c : cases) {
        QLineEdit *line = openCell(1, 2);
        ASSERT_TRUE(line) << c.typed;
        QTest::keyClicks(line, c.typed);
        QTest::keyClick(line, Qt::Key_Return); // committed once the key is done with
        // The cell closes only once events have run, so the value is read after waiting for that.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !cellEditor(); }, 2000)) << c.typed << ": the cell closed";
        EXPECT_EQ(valor(), c.value) << c.typed;
    }
    EXPECT_TRUE(dialogs.messages().empty());
    // The value of the last case, 0.01, shown in the display format with a comma and two decimals.
    EXPECT_EQ(grid.model()->index(1, 2).data().toString(), "0,01");
}

TEST_F(GridTyping, RefusedTextComesBackToItsCellWithAMessageNamingTheColumn)
{
    QLineEdit *line = openCell(1, 2);
    ASSERT_TRUE(line);
    QTest::keyClicks(line, "1,005");
    QTest::keyClick(line, Qt::Key_Tab);
    // After Tab the refusal may come only when events run, so the test waits for the message
    // before it looks at the cell.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.messages().empty(); }, 2000));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].kind, zepra::ui::Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.messages()[0].text,
              QString::fromUtf8("'1,005' não é um valor válido para o campo 'Valor'. "
                                "O campo aceita no máximo 2 casas decimais."));
    EXPECT_EQ(query.state(), Query::State::Browse) << "nothing written";
    EXPECT_EQ(valor(), 32.9);
    // Looked up again, because line may point to an editor that closed in the meantime.
    line = cellEditor();
    ASSERT_TRUE(line) << "the keyboard is in the cell again";
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(1, 2));
    EXPECT_EQ(line->text(), "1,005");
    EXPECT_EQ(line->selectedText(), "1,005");
    // The mark of a refusal is already cleared once the text is back in its editor.
    EXPECT_FALSE(grid.cellTextRefused());

    // Written on demand (a save does this first): refused again, and said so at once.
    EXPECT_FALSE(grid.commitPendingEdit());
    EXPECT_EQ(dialogs.messages().size(), 2u);
    ASSERT_TRUE(cellEditor());
    // The refused text came back selected, so these keys replace it and the cell holds 1,05, which
    // has the two decimals allowed.
    QTest::keyClicks(cellEditor(), "1,05");
    EXPECT_TRUE(grid.commitPendingEdit());
    EXPECT_EQ(cellEditor(), nullptr);
    EXPECT_EQ(valor(), 1.05);
    EXPECT_TRUE(grid.commitPendingEdit()) << "nothing being edited";
    EXPECT_EQ(dialogs.messages().size(), 2u);
}

// A dot needs three digits after it, so 1.5 is refused and not taken for 1,5 or 15. Down would
// leave the row, but query and grid must both stay on row 0 until the text is put right.
TEST_F(GridTyping, RefusedTextKeepsTheRow)
{
    QLineEdit *line = openCell(0, 2);
    ASSERT_TRUE(line);
    QTest::keyClicks(line, "1.5");
    QTest::keyClick(line, Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.messages().empty(); }, 2000));
    EXPECT_TRUE(dialogs.messages()[0].text.contains("'Valor'"));
    EXPECT_EQ(query.recNo(), 0) << "the row did not move";
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(0, 2));
    ASSERT_TRUE(cellEditor());
    EXPECT_EQ(cellEditor()->text(), "1.5");
    // The field still holds the 1500 it had before; the refused text lives only in the editor.
    EXPECT_EQ(valor(), 1500.0);
}

} // namespace
