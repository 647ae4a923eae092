// Typed filter values and search words that try to end their literal: on
// both engines, and on a server session whose database turns
// standard_conforming_strings off, they find nothing and change nothing.

#include "src/framework/FilterStatement.h"
#include "src/framework/StatementSections.h"
#include "src/host/DataBaseName.h"
#include "src/platform/db/Connection.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/Dialect.h"
#include "src/platform/db/Query.h"
#include "src/search/SearchStatement.h"

#include "TestDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>

using namespace zepra;

namespace {

const QString kTarget = QStringLiteral("zepra_fin.banco");

// Works on a session of its own and keeps the row count from before the attempts, so a DELETE that
// ran would show as a different count.
class HostileValues : public testing::Test {
protected:
    void SetUp() override
    {
        if (TestDatabase::usesPostgres()) {
            // Every later session on this database starts with backslash
            // escapes, unless the connection asks otherwise.
            QSqlQuery alter(QSqlDatabase::database(testDb.connectionName()));
            // ALTER DATABASE affects only sessions started later, so it has to run before
            // openAnotherConnection(); the session that runs it keeps its value.
            ASSERT_TRUE(alter.exec(QStringLiteral("ALTER DATABASE \"%1\" SET standard_conforming_strings = off")
                                       .arg(databaseName())));
        }
        database.attach(testDb.openAnotherConnection());
        before = rowCount();
        // On an empty table, finding nothing and deleting nothing would hold whatever the
        // statements did.
        ASSERT_GT(before, 0);
    }

    // ALTER DATABASE takes a name and no expression, so the current name is read first and put
    // into the statement.
    QString databaseName()
    {
        QSqlQuery query(QSqlDatabase::database(testDb.connectionName()));
        query.exec(QStringLiteral("SELECT current_database()"));
        query.next();
        return query.value(0).toString();
    }

    int rowCount()
    {
        db::Query count(database);
        count.setSql(QStringLiteral("SELECT COUNT(*) FROM ") + kTarget);
        count.open();
        return count.field(0).asInteger();
    }

    // Gives the statement as a list of lines, the form in which replaceWhereCondition puts a
    // condition into it.
    QStringList frame() const
    {
        return search::searchFrame(QStringLiteral("SELECT codigo_banco, nome FROM ") + kTarget);
    }

    // Declared before database, so the Database object is destroyed first, while the test database
    // still exists.
    TestDatabase testDb;
    db::Database database{host::kDataBase};
    int before = 0;
};

// With escapes on, doubling the quote turns \' into \'', read as an escaped quote and then the end
// of the literal, so the rest would run as SQL. With escapes off the same text is a backslash and
// one quote, still inside the literal.
const char *const kInjections[] = {
    "\\'; DELETE FROM zepra_fin.banco; --",
    "\\';DELETE FROM zepra_fin.banco;SELECT true--",
};

} // namespace

TEST_F(HostileValues, SessionReadsBackslashesAsPlainCharacters)
{
    QSqlQuery show(database.connection());
    // The server receives a single backslash between quotes. With escapes on, the backslash would
    // take the closing quote with it and the statement would not parse.
    ASSERT_TRUE(show.exec(QStringLiteral("SELECT '\\'")));
    ASSERT_TRUE(show.next());
    EXPECT_EQ(show.value(0).toString(), QStringLiteral("\\"));
    if (!TestDatabase::usesPostgres())
        return;
    // A session that does not ask for it starts with escapes on.
    const QByteArray conninfo = testDb.settings().location.toUtf8();
    // Connects through libpq itself, so none of the program's connection code touches the setting.
    // The deleter closes the connection even when an ASSERT below leaves the test early.
    const std::unique_ptr<PGconn, decltype(&PQfinish)> plain(PQconnectdb(conninfo.constData()), &PQfinish);
    ASSERT_EQ(PQstatus(plain.get()), CONNECTION_OK) << PQerrorMessage(plain.get());
    // Shows that the ALTER DATABASE in SetUp took effect; otherwise the first check would hold
    // with the server's default as well.
    EXPECT_STREQ(PQparameterStatus(plain.get(), "standard_conforming_strings"), "off");
    // Turned off afterwards, the check refuses the session.
    ASSERT_TRUE(show.exec(QStringLiteral("SET standard_conforming_strings = off")));
    EXPECT_THROW(db::requireStandardConformingStrings(database.connection()), db::DbError);
    // The check has to look at the session as it is now: back on, the same connection is accepted
    // again.
    ASSERT_TRUE(show.exec(QStringLiteral("SET standard_conforming_strings = on")));
    EXPECT_NO_THROW(db::requireStandardConformingStrings(database.connection()));
}

TEST_F(HostileValues, FilterValuesFindNothingAndChangeNothing)
{
    db::Query table(database);
    db::Query trial(database);
    // Opened without a filter, the table starts with all its rows, so an empty result later is the
    // filter's doing.
    table.setSql(frame().join(QLatin1Char('\n')));
    table.open();
    // The third value closes a quoted item and then the list itself; if it got through, OR 1=1
    // would match every row instead of none.
    const std::vector<std::vector<framework::FilterCriterion>> attempts{
        {{QStringLiteral("E"), QStringLiteral("nome"), QStringLiteral("IGUAL"), QString::fromUtf8(kInjections[1]), {}}},
        {{QStringLiteral("E"), QStringLiteral("nome"), QStringLiteral("CONTENDO"), QString::fromUtf8(kInjections[0]), {}}},
        {{QStringLiteral("E"), QStringLiteral("nome"), QStringLiteral("DENTRO"), QStringLiteral("'\\', ') OR 1=1 --'"),
          {}}},
    };
    for (const auto &criteria : attempts) {
        // The value has to be accepted as ordinary text; a filter that was not applied would say
        // nothing about how the text is treated.
        ASSERT_EQ(framework::applyFilter(table, trial, criteria, {}), framework::FilterOutcome::Applied)
            << criteria[0].valor1.toStdString();
        EXPECT_TRUE(table.isEmpty()) << criteria[0].valor1.toStdString();
        EXPECT_EQ(rowCount(), before) << criteria[0].valor1.toStdString();
    }
}

TEST_F(HostileValues, SearchWordsFindNothingAndChangeNothing)
{
    for (const char *word : kInjections) {
        for (const char *op : {"=", "Contendo"}) {
            const search::SearchCondition condition = search::wordSearchCondition(
                search::CaseMode::Identical, QStringLiteral("nome"), QString::fromUtf8(op), QString::fromUtf8(word));
            QStringList lines = frame();
            search::replaceWhereCondition(lines, condition.line);
            db::Query query(database);
            query.setSql(lines.join(QLatin1Char('\n')));
            // condition.line has become part of the SQL text, while condition.value is bound to
            // the parameter, which must happen before open().
            query.setParam(search::kWordParam, condition.value);
            query.open();
            EXPECT_TRUE(query.isEmpty()) << word;
            EXPECT_EQ(rowCount(), before) << word;
        }
    }
}

TEST_F(HostileValues, QuotedLiteralsStayOneValue)
{
    // The literal form, still written where a statement cannot bind.
    for (const char *word : kInjections) {
        db::Query query(database);
        // Without a table the server just returns the literal, so an equal text shows that the
        // whole word stayed one value.
        query.setSql(QStringLiteral("SELECT ") + db::quotedLiteral(QString::fromUtf8(word)));
        query.open();
        EXPECT_EQ(query.field(0).asString(), QString::fromUtf8(word));
        query.close();
        EXPECT_EQ(rowCount(), before) << word;
    }
}

TEST(QuotedLiteral, RefusesTextThatIsNotUnicode)
{
    // 0xD800 needs a low surrogate after it, but a quote follows; the second text has the two
    // halves in the wrong order. Neither has a valid UTF-8 form, so both are refused.
    const QChar lone[] = {QChar(0xD800), QLatin1Char('\'')};
    const QChar reversed[] = {QChar(0xDC00), QChar(0xD800)};
    EXPECT_THROW(db::quotedLiteral(QString(lone, 2)), db::DbError);
    EXPECT_THROW(db::quotedLiteral(QString(reversed, 2)), db::DbError);
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80'");
    // pair already ends in a quote, so two more make three: the quote doubled and the one that
    // closes the literal.
    EXPECT_EQ(db::quotedLiteral(pair), QLatin1Char('\'') + pair + QStringLiteral("''"));
}
