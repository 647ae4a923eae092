/*
 * Checks QueryModel, the item model through which a view shows and edits a Query, against a table
 * of three rows. Tests either change the query and read the model, or act on the model and read
 * the query. The fixture logs the model's signals, so the order of the announced changes can be
 * compared as well as the cells. SetUp leaves the query closed: each test opens it, which also
 * runs the afterOpen hook.
 */
#include "TestDatabase.h"

#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"
#include "src/platform/db/QueryModel.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using zepra::db::Database;
using zepra::db::Query;
using zepra::db::QueryModel;

namespace {

class QueryModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        database.attach(testDb.connectionName());
        database.execute("CREATE TABLE t_query (id INTEGER PRIMARY KEY, name VARCHAR(40), amount NUMERIC(15,2))");
        database.execute("INSERT INTO t_query VALUES (1, 'um', 1234.5)");
        database.execute("INSERT INTO t_query VALUES (2, 'dois', 2)");
        database.execute("INSERT INTO t_query VALUES (3, 'três', 3)");
        query.setSql("SELECT id, name, amount FROM t_query ORDER BY id");
        // Keeps posts and deletes in memory, which is what lets cancelUpdates bring a removed row
        // back.
        query.setCachedUpdates(true);
        // Set before any open so that it runs on each one. Hiding id shifts the columns: model
        // column 0 is name, column 1 is amount.
        query.afterOpen = [](Query &q) {
            q.fieldByName("id").setVisible(false);
            q.fieldByName("name").setDisplayLabel("Nome");
            q.fieldByName("amount").setDisplayFormat("#,0.00;-#,0.00");
        };
        // Every signal the model sends is checked against its own counts.
        tester = std::make_unique<QAbstractItemModelTester>(
            &model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        connect();
    }

    void connect()
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                         [this](const QModelIndex &, int first, int) { log.push_back("inserted " + std::to_string(first)); });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex &, int first, int) { log.push_back("removed " + std::to_string(first)); });
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex &from, const QModelIndex &) {
                             // Logs just the first row of the range.
                             log.push_back("changed " + std::to_string(from.row()));
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { log.push_back("reset"); });
    }

    QString cell(int row, int column) { return model.data(model.index(row, column)).toString(); }

    // The order matters: query needs database, model needs query and tester watches model, and
    // members are destroyed in reverse.
    TestDatabase testDb;
    Database database{QStringLiteral("Data_Base")};
    Query query{database};
    QueryModel model{query};
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::vector<std::string> log;
};

TEST_F(QueryModelTest, ShowsVisibleFieldsFormattedAndFollowsOpenAndClose)
{
    EXPECT_EQ(model.rowCount(), 0);
    query.open();
    EXPECT_EQ(log, std::vector<std::string>{"reset"});
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Nome");
    // A field without a display label falls back to its name.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "amount");
    EXPECT_EQ(cell(2, 0), "três");
    EXPECT_EQ(cell(0, 1), "1.234,50");
    // The edit role gives the plain number, not the formatted text.
    EXPECT_EQ(model.data(model.index(0, 1), Qt::EditRole).toDouble(), 1234.5);
    EXPECT_EQ(model.fieldIndex(1), query.fieldByName("amount").index());

    query.close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

TEST_F(QueryModelTest, FollowsInsertsEditsAndDeletes)
{
    query.open();
    // Drops the "reset" that opening sent.
    log.clear();
    query.moveTo(1);
    // The new row goes in before the current one, so "dois" moves from row 1 to row 2.
    query.insert();
    EXPECT_EQ(model.rowCount(), 4);
    query.fieldByName("name").setValue("novo");
    EXPECT_EQ(cell(1, 0), "novo"); // the row being inserted shows its values
    EXPECT_EQ(cell(2, 0), "dois");
    query.cancel();
    EXPECT_EQ(model.rowCount(), 3);

    query.append();
    query.fieldByName("id").setValue(4);
    query.fieldByName("name").setValue("quatro");
    query.post();
    EXPECT_EQ(cell(3, 0), "quatro");

    query.first();
    query.remove();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(cell(0, 0), "dois");

    // Insert, one value and cancel give the first three entries; append, two values and post give
    // the next four; the delete gives the last.
    const std::vector<std::string> expected = {"inserted 1", "changed 1", "removed 1",
                                               "inserted 3", "changed 3", "changed 3", "changed 3",
                                               "removed 0"};
    EXPECT_EQ(log, expected);

    query.cancelUpdates();
    // One row added and one removed also made three, so only the cell below proves the undo.
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(cell(0, 0), "um");
}

TEST_F(QueryModelTest, AViewMovesTheCurrentRowAndEditsCells)
{
    query.open();
    int reported = -1;
    QObject::connect(&model, &QueryModel::currentRowChanged, [&reported](int row) { reported = row; });
    model.setCurrentRow(2);
    EXPECT_EQ(query.recNo(), 2);
    EXPECT_EQ(reported, 2);

    const QModelIndex amount = model.index(1, 1);
    EXPECT_FALSE(model.flags(amount) & Qt::ItemIsEditable);
    // setData refuses by itself, without relying on the view to respect the flags.
    EXPECT_FALSE(model.setData(amount, 5.0));
    model.setEditable(true);
    ASSERT_TRUE(model.flags(amount) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.setData(amount, 5.0));
    // Writing to a cell first moves the query to its row, here from 2 to 1, and leaves the edit
    // unposted.
    EXPECT_EQ(query.recNo(), 1);
    EXPECT_EQ(query.state(), Query::State::Edit);
    EXPECT_EQ(cell(1, 1), "5,00");
    EXPECT_FALSE(model.setData(amount, "not a number"));

    // A read-only field stays locked even in an editable model.
    query.fieldByName("name").setReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(1, 0)) & Qt::ItemIsEditable);
}

} // namespace
