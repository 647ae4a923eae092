#pragma once

#include "DbError.h"

#include <QByteArray>
#include <QVariant>
#include <libpq-fe.h>
#include <memory>
#include <optional>

namespace zepra::db {

// What our own libpq calls share (the Qt driver keeps its own).
struct PostgresResultDeleter {
    void operator()(PGresult *result) const { PQclear(result); }
};
using PostgresResult = std::unique_ptr<PGresult, PostgresResultDeleter>;

// The engine's text as the Qt driver reports it: the server's lines, then
// the SQLSTATE in parentheses.
DbError postgresError(pg_conn *connection, PGresult *result);

// Reads whatever results are still on the connection, so it is ready for
// the next command.
void drainResults(pg_conn *connection);

// A value in the server's text form, as a statement would bind it; nothing
// for a null (an invalid day counts as one). Byte arrays are not text: the
// caller sends them in its own form.
std::optional<QByteArray> postgresText(const QVariant &value);

} // namespace zepra::db
