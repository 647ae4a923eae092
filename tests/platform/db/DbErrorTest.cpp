#include "src/platform/db/DbError.h"

#include <QSqlError>
#include <gtest/gtest.h>

using zepra::db::DbError;

namespace {

// The whole layer turns an engine's error into the same message:
// the server's own text when it gave one, else the driver's, trimmed.
TEST(DbErrorTest, FromTakesTheEnginesTextElseTheDriversTrimmed)
{
    struct Case {
        const char *label;
        QString driverText;
        QString databaseText;
        QString expected;
    };
    const Case cases[] = {
        {"server text wins", "QPSQL: Unable to create query", "ERROR:  relation \"t\" does not exist\n(42P01)",
         "ERROR:  relation \"t\" does not exist\n(42P01)"},
        {"server text trimmed", "QPSQL: Unable to connect", "  connection to server failed\n",
         "connection to server failed"},
        {"blank server text falls back", " Unable to fetch row\n", " \n", "Unable to fetch row"},
        {"no server text", "Driver not loaded\n", "", "Driver not loaded"},
        {"no text at all", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const DbError error = DbError::from(QSqlError(c.driverText, c.databaseText, QSqlError::StatementError));
        EXPECT_EQ(error.message(), c.expected);
        EXPECT_EQ(QString::fromStdString(error.what()), c.expected);
    }
}

// What went wrong, from the engine's code: a SQLSTATE of PostgreSQL or a
// result code of SQLite (primary or extended), the same kinds for both.
TEST(DbErrorTest, FromTellsTheKindByTheEnginesCode)
{
    const struct {
        const char *code;
        DbError::Kind kind;
    } cases[] = {
        {"42P01", DbError::Kind::NoSuchObject},     // undefined_table
        {"3F000", DbError::Kind::NoSuchObject},     // invalid_schema_name
        {"42809", DbError::Kind::NoSuchObject},     // wrong_object_type
        {"55P03", DbError::Kind::Busy},             // lock_not_available
        {"42501", DbError::Kind::PermissionDenied}, // insufficient_privilege
        {"23505", DbError::Kind::Other},            // unique_violation
        {"12", DbError::Kind::NoSuchObject},        // SQLITE_NOTFOUND, a missing sequence
        {"5", DbError::Kind::Busy},                 // SQLITE_BUSY
        {"261", DbError::Kind::Busy},               // SQLITE_BUSY_RECOVERY
        {"6", DbError::Kind::Busy},                 // SQLITE_LOCKED
        {"8", DbError::Kind::PermissionDenied},     // SQLITE_READONLY
        {"1", DbError::Kind::Other},                // SQLITE_ERROR
        {"13", DbError::Kind::Other},               // SQLITE_FULL
        {"", DbError::Kind::Other},
        {"x", DbError::Kind::Other},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const DbError error =
            DbError::from(QSqlError(QStringLiteral("driver"), QStringLiteral("engine"), QSqlError::StatementError,
                                    QString::fromLatin1(c.code)));
        EXPECT_EQ(int(error.kind()), int(c.kind));
        EXPECT_EQ(error.code(), QString::fromLatin1(c.code));
        EXPECT_EQ(error.message(), QStringLiteral("engine"));
    }
    EXPECT_EQ(int(DbError(QStringLiteral("own")).kind()), int(DbError::Kind::Other));
}

} // namespace
