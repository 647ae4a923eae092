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

} // namespace
