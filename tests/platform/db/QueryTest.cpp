/*
 * Exercises Query, a dataset over a SQL statement, against a five-row table that the fixture
 * creates and fills before each test. Editing tests open it through openEditable, which ties the
 * query to the fixture's UpdateSql and picks cached or direct writes, then compare what the query
 * shows with what the table holds. With the cache on, a posted change stays in the query until
 * applyUpdates writes it, and it counts as pending until commitUpdates or cancelUpdates; without
 * the cache, post and remove write at once. The save function near the end joins post, apply and
 * commit into one transaction with a way back to editing.
 */
#include "TestDatabase.h"

#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/Query.h"
#include "src/platform/db/UpdateSql.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using zepra::db::Database;
using zepra::db::DbError;
using zepra::db::Query;
using zepra::db::UpdateSql;

namespace {

// Compared in full, both for a direct post and for applyUpdates, so the two paths have to raise
// exactly this text when a write reaches no row.
const QString kChangedByOther = QStringLiteral("O registro foi alterado ou excluído por outro usuário.");

// A table of five rows: id 1..5, name "n<id>", amount id * 1.5, day 2024-03-<id>.
class QueryTest : public testing::Test {
protected:
    // The table has to exist before the seed query runs, and the three update statements must be
    // filled before a test posts or applies a change.
    void SetUp() override
    {
        database.attach(testDb.connectionName());
        // The binary column type is the only part of the table definition that depends on the
        // engine.
        const char *blob = TestDatabase::usesPostgres() ? "BYTEA" : "BLOB";
        // The UNIQUE on name is what the tests on update order and failed saves collide with. The
        // columns moment and data are left null by the seed.
        database.execute(QStringLiteral("CREATE TABLE t_query (id INTEGER PRIMARY KEY, name VARCHAR(40) UNIQUE, "
                                        "amount NUMERIC(15,2), day DATE, moment TIMESTAMP, data %1)")
                             .arg(blob));
        Query seed(database);
        seed.setSql("INSERT INTO t_query (id, name, amount, day) VALUES (:id, :name, :amount, :day)");
        // One statement runs five times with new values; id 4, for example, gives "n4", 6.0 and
        // 2024-03-04.
        for (int id = 1; id <= 5; ++id) {
            seed.setParam("id", id);
            seed.setParam("name", QStringLiteral("n%1").arg(id));
            seed.setParam("amount", id * 1.5);
            seed.setParam("day", QDate(2024, 3, id));
            seed.execSql();
        }
        // Parameters match field names without regard to case, so :ID and :Name take the values of
        // id and name.
        update.insertSql = QStringList{"INSERT INTO t_query (id, name, amount, day)",
                                       "VALUES (:ID, :Name, :amount, :day)"};
        // :OLD_ID is the key as it was read and :id the key as it is now. A row changed from 3 to
        // 30 is therefore still found by 3.
        update.modifySql = QStringList{"UPDATE t_query SET id = :id, name = :name, amount = :amount, day = :day",
                                       "WHERE id = :OLD_ID"};
        update.deleteSql = QStringList{"DELETE FROM t_query WHERE id = :old_id"};
    }

    // The rows as the table holds them now: "id:name", ordered by id.
    std::vector<std::string> tableRows()
    {
        // Goes around the Query under test but uses the same connection: changes that sit only in
        // a cache do not show here, while those written in an open transaction do.
        QSqlQuery q(database.connection());
        EXPECT_TRUE(q.exec("SELECT id, name FROM t_query ORDER BY id"));
        std::vector<std::string> rows;
        while (q.next())
            rows.push_back(QStringLiteral("%1:%2").arg(q.value(0).toLongLong()).arg(q.value(1).toString()).toStdString());
        return rows;
    }

    // The query works with the fixture's update object through a pointer. That object outlives it,
    // because each test's Query is a local of the test body.
    void openEditable(Query &q, bool cached)
    {
        q.setSql("SELECT id, name, amount, day FROM t_query ORDER BY id");
        q.setCachedUpdates(cached);
        q.setUpdateObject(&update);
        q.open();
    }

    // Ids of the visible rows, walking first..eof.
    static std::vector<qint64> walk(Query &q)
    {
        // Moves the cursor and leaves it at eof, so callers position the query again before they
        // read a particular row.
        std::vector<qint64> ids;
        for (q.first(); !q.eof(); q.next())
            ids.push_back(q.fieldByName("id").asInteger());
        return ids;
    }

    // Members are destroyed in reverse order, so testDb, whose connection the database is attached
    // to, goes last.
    TestDatabase testDb;
    Database database{QStringLiteral("Data_Base")};
    UpdateSql update;
};

TEST_F(QueryTest, ParametersByNameSurviveStatementChanges)
{
    Query q(database);
    // The value is set before there is a statement: values are kept by name, apart from the text.
    q.setParam("ID", 2);
    q.sql() << "SELECT name FROM t_query"
            << "/* Clausula WHERE */"
            << "WHERE id = :id";
    // The name is reported as the statement spells it, not as setParam did.
    EXPECT_EQ(q.paramNames(), QStringList{"id"});
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName("NAME").asString(), "n2");

    // The statement is rewritten in place: the next open runs the new text
    // with the value set before.
    q.sql().removeLast();
    // The value 2 set as "ID" now serves :Id, which leaves ids 3, 4 and 5.
    q.sql() << "WHERE id > :Id ORDER BY id";
    EXPECT_TRUE(q.sqlText().contains("/* Clausula WHERE */"));
    q.open();
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.fieldByName("name").asString(), "n3");

    // Only :ID is a parameter here. If the one in the literal or the one in the comment counted,
    // the result would differ or open would fail for want of a value for "ignored". The value 2
    // outlives setSql too.
    q.setSql("SELECT ':id' AS lit, name FROM t_query WHERE id = :ID -- :ignored");
    EXPECT_FALSE(q.isActive()); // a new statement closes the dataset
    q.open();
    EXPECT_EQ(q.fieldByName("lit").asString(), ":id");
    EXPECT_EQ(q.fieldByName("name").asString(), "n2");
}

TEST_F(QueryTest, MissingParameterIsNamedAndNothingOpens)
{
    Query q(database);
    // One parameter gets a value and the other does not, so the message has to name the right one.
    q.setSql("SELECT * FROM t_query WHERE id = :id AND name = :nome_cliente");
    q.setParam("id", 1);
    try {
        q.open();
        FAIL() << "open ran without a value for nome_cliente";
    } catch (const DbError &error) {
        EXPECT_TRUE(error.message().contains("nome_cliente")) << error.message().toStdString();
    }
    EXPECT_FALSE(q.isActive());

    q.setParam("NOME_CLIENTE", QVariant()); // a null is a value
    q.open();
    // In SQL a comparison with NULL is never true, so the statement runs and finds no row; an
    // empty result here means success.
    EXPECT_TRUE(q.isEmpty());
}

// Both ways of running a statement are covered: a column the engine does not know must surface as
// DbError from open and from execSql alike.
TEST_F(QueryTest, EngineErrorsBecomeDbError)
{
    Query q(database);
    q.setSql("SELECT no_such_column FROM t_query");
    EXPECT_THROW(q.open(), DbError);
    EXPECT_FALSE(q.isActive());
    q.setSql("UPDATE t_query SET name = NULL WHERE no_such_column = 1");
    EXPECT_THROW(q.execSql(), DbError);
}

// What one column of a result row must report. The type is expected even where the value is null.
struct TypeCase {
    const char *column;
    QMetaType::Type type;
    QVariant value; // invalid: null expected
};

TEST_F(QueryTest, FieldTypesAndValuesMatchOnBothEngines)
{
    Query writer(database);
    writer.setSql("UPDATE t_query SET moment = :moment, data = :data WHERE id = :id");
    writer.setParam("id", 3);
    writer.setParam("moment", QDateTime(QDate(2024, 3, 3), QTime(14, 30, 5)));
    // The explicit length is needed: the data begins with a zero byte, at which a constructor
    // without a length would stop and give an empty array.
    writer.setParam("data", QByteArray("\x00\x01zz", 4));
    EXPECT_EQ(writer.execSql(), 1);
    writer.setParam("id", 4);
    // A time of midnight must come back as a full date and time, not shrink to a plain date.
    writer.setParam("moment", QDateTime(QDate(2024, 3, 4), QTime(0, 0)));
    // A null that still carries the byte array type.
    writer.setParam("data", QVariant(QMetaType(QMetaType::QByteArray)));
    writer.execSql();

    Query q(database);
    // The columns from doubled on are expressions, so their type cannot be looked up in the table
    // definition, yet it has to be the same on both engines.
    q.setSql("SELECT id, name, amount, day, moment, data, amount * 2 AS doubled, "
             "COALESCE(day, day) AS expr_day, COALESCE(moment, moment) AS expr_moment, "
             "name || '!' AS expr_text, (SELECT COUNT(*) FROM t_query) AS counted, "
             "CAST(NULL AS VARCHAR(10)) AS nada "
             "FROM t_query WHERE id IN (3, 4) ORDER BY id");
    q.open();
    ASSERT_EQ(q.recordCount(), 2);

    // For id 3 the amount is 3 * 1.5 = 4.5 and its double 9.0. The subquery ignores the outer
    // WHERE, so counted is 5 although two rows are read.
    const std::vector<TypeCase> row3 = {
        {"id", QMetaType::LongLong, qlonglong(3)},
        {"name", QMetaType::QString, QString("n3")},
        {"amount", QMetaType::Double, 4.5},
        {"day", QMetaType::QDate, QDate(2024, 3, 3)},
        {"moment", QMetaType::QDateTime, QDateTime(QDate(2024, 3, 3), QTime(14, 30, 5))},
        {"data", QMetaType::QByteArray, QByteArray("\x00\x01zz", 4)},
        {"doubled", QMetaType::Double, 9.0},
        {"expr_day", QMetaType::QDate, QDate(2024, 3, 3)},
        {"expr_moment", QMetaType::QDateTime, QDateTime(QDate(2024, 3, 3), QTime(14, 30, 5))},
        {"expr_text", QMetaType::QString, QString("n3!")},
        {"counted", QMetaType::LongLong, qlonglong(5)},
        {"nada", QMetaType::QString, QVariant()},
    };
    for (const TypeCase &c : row3) {
        SCOPED_TRACE(c.column);
        // Looking the name up in upper case also checks that field names ignore case.
        zepra::db::Field &field = q.fieldByName(QString::fromLatin1(c.column).toUpper());
        EXPECT_EQ(field.dataType(), c.type);
        // Holds for nulls as well: nada gives a null value that is still typed as text.
        EXPECT_EQ(field.value().typeId(), int(c.type));
        EXPECT_EQ(field.isNull(), !c.value.isValid());
        if (c.value.isValid()) {
            EXPECT_EQ(field.value(), c.value);
        }
    }

    q.next();
    EXPECT_EQ(q.fieldByName("moment").asDateTime(), QDateTime(QDate(2024, 3, 4), QTime(0, 0)));
    EXPECT_TRUE(q.fieldByName("data").isNull());
    EXPECT_EQ(q.fieldByName("data").value().typeId(), int(QMetaType::QByteArray));
    EXPECT_EQ(q.fieldByName("amount").displayText(), "6"); // 4 * 1.5, no format

    // The two lookups differ in how they report an unknown name: findField returns a null pointer,
    // fieldByName throws.
    EXPECT_EQ(q.findField("no_such"), nullptr);
    EXPECT_THROW(q.fieldByName("no_such"), DbError);
}

TEST_F(QueryTest, NavigationSkipsRowsDeletedInTheCache)
{
    Query q(database);
    openEditable(q, true);
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(walk(q), (std::vector<qint64>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(q.eof());

    ASSERT_TRUE(q.locate("ID", 2));
    q.remove(); // the next row becomes current
    EXPECT_EQ(q.fieldByName("id").asInteger(), 3);
    q.last();
    q.remove(); // the last row: the one before becomes current
    EXPECT_EQ(q.fieldByName("id").asInteger(), 4);
    EXPECT_TRUE(q.eof());

    // Deleted rows stay in the cache for applyUpdates but no longer count: 5 - 2 = 3.
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(walk(q), (std::vector<qint64>{1, 3, 4}));
    q.last();
    q.prior();
    EXPECT_EQ(q.fieldByName("id").asInteger(), 3);
    // recNo counts visible rows from zero; of 1, 3, 4 the id 3 is at index 1.
    EXPECT_EQ(q.recNo(), 1);
    q.prior();
    // The first step reached id 1 and this one has nowhere to go: it sets bof and leaves the first
    // row current.
    q.prior();
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.fieldByName("id").asInteger(), 1);

    // Row 2 is still in the table, but its deletion in the cache hides it from locate.
    EXPECT_FALSE(q.locate("id", 2));
    EXPECT_EQ(q.fieldByName("id").asInteger(), 1); // a failed locate stays
    // Several columns are joined with semicolons and matched against the values in the same order.
    EXPECT_TRUE(q.locate("name;amount", QVariantList{"n4", 6.0}));
    EXPECT_EQ(q.recNo(), 2);
    EXPECT_TRUE(q.moveTo(1));
    // Row 1 counts visible rows only and column 0 is id, hence 3.
    EXPECT_EQ(q.valueAt(1, 0).toLongLong(), 3);
    EXPECT_FALSE(q.moveTo(3));
}

TEST_F(QueryTest, EventsFireInTheDatasetOrder)
{
    Query q(database);
    std::vector<std::string> log;
    // Makes a handler that logs its own name. It keeps the name as a pointer, which is fine for
    // string literals, and the log by reference, so the log must outlive the last event.
    auto record = [&log](const char *name) { return [&log, name](Query &) { log.push_back(name); }; };
    q.beforeOpen = record("beforeOpen");
    q.afterOpen = record("afterOpen");
    q.afterScroll = record("afterScroll");
    q.beforeInsert = record("beforeInsert");
    // Written out by hand because it also sets a default, which has to reach the new row without
    // marking it as modified.
    q.onNewRecord = [&log](Query &query) {
        log.push_back("onNewRecord");
        query.fieldByName("id").setValue(99);
    };
    q.afterInsert = record("afterInsert");
    q.beforeEdit = record("beforeEdit");
    q.afterEdit = record("afterEdit");
    q.beforePost = record("beforePost");
    q.afterPost = record("afterPost");
    q.afterCancel = record("afterCancel");
    q.beforeDelete = record("beforeDelete");
    q.afterDelete = record("afterDelete");
    q.beforeClose = record("beforeClose");
    q.afterClose = record("afterClose");

    openEditable(q, true);
    q.next();
    q.append();
    EXPECT_EQ(q.fieldByName("id").asInteger(), 99);
    EXPECT_FALSE(q.isModified()); // defaults of onNewRecord are no change
    q.fieldByName("name").setValue("new");
    q.post();
    q.edit();
    q.cancel();
    q.remove();
    q.close();
    // Open, next, append and remove each end with one afterScroll, because another row becomes
    // current. Post and cancel stay on their row and give none.
    const std::vector<std::string> expected = {
        "beforeOpen", "afterOpen", "afterScroll",                        // open
        "afterScroll",                                                   // next
        "beforeInsert", "onNewRecord", "afterInsert", "afterScroll",     // append
        "beforePost", "afterPost",                                       // post
        "beforeEdit", "afterEdit", "afterCancel",                        // edit, cancel
        "beforeDelete", "afterDelete", "afterScroll",                    // remove
        "beforeClose", "afterClose"};
    EXPECT_EQ(log, expected);
}

TEST_F(QueryTest, AnExceptionInBeforePostKeepsTheEdit)
{
    Query q(database);
    openEditable(q, true);
    q.beforePost = [](Query &query) {
        if (query.fieldByName("amount").isNull())
            throw DbError("Valor inválido. !");
    };
    q.append();
    q.fieldByName("id").setValue(10);
    q.fieldByName("name").setValue("n10");
    // The handler's exception leaves post before the row is stored, so the query is still in
    // Insert with the typed values and has nothing pending.
    EXPECT_THROW(q.post(), DbError);
    EXPECT_EQ(q.state(), Query::State::Insert);
    EXPECT_EQ(q.fieldByName("name").asString(), "n10");
    EXPECT_FALSE(q.updatesPending());

    q.fieldByName("amount").setValue(1.25);
    q.post();
    EXPECT_EQ(q.state(), Query::State::Browse);
    EXPECT_EQ(q.updateStatus(), Query::UpdateStatus::Inserted);
    EXPECT_EQ(q.recordCount(), 6);
}

TEST_F(QueryTest, MovingAwayPostsAChangeAndDropsAnUntouchedNewRow)
{
    Query q(database);
    openEditable(q, true);
    q.edit();
    q.fieldByName("name").setValue("changed");
    // Leaving a row under edit posts it, without a call to post.
    q.next();
    EXPECT_EQ(q.state(), Query::State::Browse);
    q.first();
    EXPECT_EQ(q.fieldByName("name").asString(), "changed");
    // The old value remains the one read from the table, even after the post.
    EXPECT_EQ(q.fieldByName("name").oldValue().toString(), "n1");
    EXPECT_EQ(q.updateStatus(), Query::UpdateStatus::Modified);

    q.moveTo(2);
    q.insert(); // before the current row
    EXPECT_EQ(q.recNo(), 2);
    EXPECT_EQ(q.recordCount(), 6);
    // The index is resolved while the new row still counts: in 1, 2, new, 3, 4, 5 index 4 is id 4.
    // Were the untouched row dropped first, index 4 of the remaining five would be id 5.
    q.moveTo(4); // the row shown fourth counting the new one: id 4
    EXPECT_EQ(q.recordCount(), 5);
    EXPECT_EQ(q.fieldByName("id").asInteger(), 4);
}

TEST_F(QueryTest, WithoutCacheChangesWriteThroughAtOnce)
{
    Query q(database);
    openEditable(q, false);
    q.append();
    q.fieldByName("id").setValue(6);
    q.fieldByName("name").setValue("n6");
    q.post();
    q.locate("id", 2);
    q.edit();
    q.fieldByName("name").setValue("two");
    q.post();
    q.locate("id", 5);
    q.remove();
    EXPECT_FALSE(q.updatesPending());
    EXPECT_EQ(tableRows(), (std::vector<std::string>{"1:n1", "2:two", "3:n3", "4:n4", "6:n6"}));

    // Another session removed the row: the change reaches no row.
    database.execute("DELETE FROM t_query WHERE id = 3");
    // The query still shows row 3 as read at open, so the edit starts normally and only the UPDATE
    // finds out that the row is gone.
    q.locate("id", 3);
    q.edit();
    q.fieldByName("name").setValue("three");
    try {
        q.post();
        FAIL() << "post wrote to a row that is gone";
    } catch (const DbError &error) {
        EXPECT_EQ(error.message(), kChangedByOther);
    }
    // A refused direct write leaves the row in Edit with its values; cancel then gives them up.
    EXPECT_EQ(q.state(), Query::State::Edit);
    q.cancel();

    Query readOnly(database);
    // No update object and no cache: each attempt to change is refused at its start, and the query
    // stays in Browse.
    readOnly.setSql("SELECT id, name FROM t_query");
    readOnly.open();
    EXPECT_THROW(readOnly.edit(), DbError);
    EXPECT_THROW(readOnly.append(), DbError);
    EXPECT_THROW(readOnly.remove(), DbError);
    EXPECT_EQ(readOnly.state(), Query::State::Browse);
}

TEST_F(QueryTest, CachedUpdatesApplyInTheOrderMadeAndCommit)
{
    Query q(database);
    openEditable(q, true);
    // Each change only works after the one before it: a name is freed
    // before it is taken, a key deleted before a row placed ahead of it
    // reuses it, and the old key finds a row whose key changes.
    q.locate("id", 2);
    q.edit();
    q.fieldByName("name").setValue("tmp");
    q.post();
    q.locate("id", 1);
    q.edit();
    q.fieldByName("name").setValue("n2");
    q.post();
    q.locate("id", 4);
    q.remove();
    q.first();
    q.insert();
    q.fieldByName("id").setValue(4);
    q.fieldByName("name").setValue("again");
    q.post();
    q.locate("id", 3);
    q.edit();
    // The UPDATE searches by the old key 3 and writes 30.
    q.fieldByName("id").setValue(30);
    q.fieldByName("name").setValue("thirty");
    q.post();
    EXPECT_TRUE(q.updatesPending());
    // Four changes are posted and the table is still as seeded.
    EXPECT_EQ(tableRows(), (std::vector<std::string>{"1:n1", "2:n2", "3:n3", "4:n4", "5:n5"}));

    // The transaction belongs to the caller; applyUpdates writes inside it.
    database.startTransaction();
    q.applyUpdates();
    database.commit();
    EXPECT_TRUE(q.updatesPending()); // until the caller marks them done
    q.commitUpdates();
    EXPECT_FALSE(q.updatesPending());
    EXPECT_EQ(tableRows(), (std::vector<std::string>{"1:n2", "2:tmp", "4:again", "5:n5", "30:thirty"}));
    EXPECT_EQ(q.recordCount(), 5);
    EXPECT_EQ(q.fieldByName("id").asInteger(), 30);
    EXPECT_EQ(q.updateStatus(), Query::UpdateStatus::Unmodified);
    // After commitUpdates the current values are the old values, so a later change to this row
    // would search for id 30.
    EXPECT_EQ(q.fieldByName("name").oldValue().toString(), "thirty");
}

TEST_F(QueryTest, CancelUpdatesPutsEveryRowBackAsRead)
{
    Query q(database);
    openEditable(q, true);
    q.locate("id", 2);
    q.edit();
    q.fieldByName("name").setValue("changed");
    q.post();
    q.locate("id", 4);
    q.remove();
    q.append();
    q.fieldByName("id").setValue(7);
    q.fieldByName("name").setValue("n7");
    q.post();
    q.edit();
    // Leaves an edit open on top of a posted insert, so cancelUpdates has to undo four things:
    // this edit, the new row, the deletion of 4 and the change to 2.
    q.fieldByName("name").setValue("unposted");

    q.cancelUpdates();
    EXPECT_EQ(q.state(), Query::State::Browse);
    EXPECT_FALSE(q.updatesPending());
    EXPECT_EQ(walk(q), (std::vector<qint64>{1, 2, 3, 4, 5}));
    q.locate("id", 2);
    EXPECT_EQ(q.fieldByName("name").asString(), "n2");
}

TEST_F(QueryTest, AChangeThatFindsNoRowFailsTheApplyAndKeepsTheCache)
{
    Query q(database);
    openEditable(q, true);
    q.locate("id", 2);
    q.remove();
    // Takes the row away underneath the query, whose own deletion of it is still waiting. The
    // later DELETE then affects no row, which counts as a failure.
    database.execute("DELETE FROM t_query WHERE id = 2");
    database.startTransaction();
    try {
        q.applyUpdates();
        FAIL() << "a delete of a missing row was applied";
    } catch (const DbError &error) {
        EXPECT_EQ(error.message(), kChangedByOther);
    }
    database.rollback();
    EXPECT_TRUE(q.updatesPending());
    // The failed apply does not bring row 2 back into view; its deletion is still cached.
    EXPECT_EQ(q.recordCount(), 4);
}

// The record editor's save: post, apply and commit in one transaction;
// on failure roll back and edit again with the change still cached.
void save(Database &database, Query &q)
{
    // Joins a transaction that is already open. Either way the commit or rollback below ends it.
    if (!database.inTransaction())
        database.startTransaction();
    try {
        q.post();
        q.applyUpdates();
        if (database.inTransaction())
            database.commit();
    } catch (...) {
        if (database.inTransaction())
            database.rollback();
        // When applyUpdates fails, post has already put the query back in Browse, so the row must
        // be opened again for the user to correct it. The rethrow then hands on the original
        // error.
        q.edit();
        throw;
    }
    // Comes after the database commit on purpose of order: marked done any earlier, changes that a
    // failed commit lost would no longer be pending.
    q.commitUpdates();
}

struct SaveCase {
    const char *label;
    bool newRow;
};

// GoogleTest finds this overload by the parameter's type and prints the label instead of the raw
// bytes of the struct.
void PrintTo(const SaveCase &c, std::ostream *os)
{
    *os << c.label;
}

// Joins the table fixture with a parameter, so both cases start from the same five rows.
class QuerySaveRetry : public QueryTest, public testing::WithParamInterface<SaveCase> {};

TEST_P(QuerySaveRetry, AFailedSaveCanBeCorrectedAndSavedAgain)
{
    Query q(database);
    openEditable(q, true);
    if (GetParam().newRow) {
        q.append();
        q.fieldByName("id").setValue(10);
    } else {
        q.locate("id", 3);
        q.edit();
    }
    q.fieldByName("name").setValue("n1"); // taken by row 1
    q.fieldByName("amount").setValue(7.5);

    EXPECT_THROW(save(database, q), DbError);
    EXPECT_FALSE(database.inTransaction());
    // Edit is expected for the new row too: its post already stored it as an insert, and save
    // opened that stored row again.
    EXPECT_EQ(q.state(), Query::State::Edit);
    EXPECT_TRUE(q.updatesPending());
    EXPECT_EQ(q.fieldByName("name").asString(), "n1");
    EXPECT_EQ(q.fieldByName("amount").asFloat(), 7.5);
    EXPECT_EQ(tableRows(), (std::vector<std::string>{"1:n1", "2:n2", "3:n3", "4:n4", "5:n5"}));

    q.fieldByName("name").setValue("fixed");
    // The row with id 10 must still go out as an INSERT, since the first one was rolled back and
    // an UPDATE would find no row.
    save(database, q);
    EXPECT_EQ(q.state(), Query::State::Browse);
    EXPECT_FALSE(q.updatesPending());
    EXPECT_FALSE(database.inTransaction());
    const std::vector<std::string> expected = GetParam().newRow
        ? std::vector<std::string>{"1:n1", "2:n2", "3:n3", "4:n4", "5:n5", "10:fixed"}
        : std::vector<std::string>{"1:n1", "2:n2", "3:fixed", "4:n4", "5:n5"};
    EXPECT_EQ(tableRows(), expected);
}

// The label becomes part of the test name, so it must be unique and hold only characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Saves, QuerySaveRetry,
                         testing::Values(SaveCase{"NewRow", true}, SaveCase{"ChangedRow", false}),
                         [](const testing::TestParamInfo<SaveCase> &info) { return std::string(info.param.label); });

TEST_F(QueryTest, ExecSqlCountsTheRowsItChanged)
{
    Query q(database);
    q.setSql("UPDATE t_query SET amount = amount + 1 WHERE id <= :n");
    q.setParam("n", 2);
    EXPECT_EQ(q.execSql(), 2);
    EXPECT_EQ(q.rowsAffected(), 2);
    q.setParam("n", 0);
    // No row has an id of 0 or less. Unlike a cached change that finds no row, a statement run by
    // execSql may affect none without an error.
    EXPECT_EQ(q.execSql(), 0);
}

TEST_F(QueryTest, FieldsTrackEditsNullsAndLargeObjects)
{
    Query q(database);
    q.setSql("SELECT id, name, data FROM t_query ORDER BY id");
    // Caching alone allows editing here: no update object is set, because nothing is applied.
    q.setCachedUpdates(true);
    q.open();
    EXPECT_THROW(q.fieldByName("name").setValue("x"), DbError); // not editing

    q.edit();
    // The reference is kept while the row is edited, so the field object must stay the same
    // through setValue.
    zepra::db::Field &name = q.fieldByName("name");
    int changes = 0;
    name.onChange = [&changes](zepra::db::Field &) { ++changes; };
    name.setValue("");
    EXPECT_TRUE(name.isNull()); // an empty text is a null
    EXPECT_EQ(name.oldValue().toString(), "n1");
    EXPECT_EQ(changes, 1);
    // Text that is no number is refused by an integer field.
    EXPECT_THROW(q.fieldByName("id").setValue("abc"), DbError);

    EXPECT_FALSE(q.fieldByName("data").blobModified());
    q.fieldByName("data").setValue(QByteArray("pdf"));
    EXPECT_TRUE(q.fieldByName("data").blobModified());
    q.post();
    EXPECT_TRUE(q.fieldByName("data").blobModified()); // still differs from what was read

    q.fieldByName("name").setReadOnly(true);
    q.edit();
    // Read-only is a setting of the field: the row is in Edit, and this field still refuses.
    EXPECT_THROW(q.fieldByName("name").setValue("y"), DbError);
}

TEST_F(QueryTest, ClosingTheDatabaseClosesItsQueries)
{
    Query q(database);
    q.setSql("SELECT id FROM t_query");
    q.open();
    // The database reaches the query that is open on it: the dataset closes and its rows are
    // dropped, though q itself lives on.
    database.close();
    EXPECT_FALSE(q.isActive());
    EXPECT_EQ(q.recordCount(), 0);
}

} // namespace
