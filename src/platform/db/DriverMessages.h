#pragma once

struct pg_conn;

namespace zepra::db {

// What the PostgreSQL side says besides results stays off the programs'
// standard error: the server's notices (a table that already exists, an
// implicit index) and the Qt driver's complaint that it could not free a
// prepared statement inside a failed transaction, which the rollback that
// follows settles. Both go to the logging category "zepra.db.server" at
// debug level, off unless QT_LOGGING_RULES turns it on.
void quietServerMessages(::pg_conn *connection);

} // namespace zepra::db
