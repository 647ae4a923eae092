#pragma once

#include <QString>
#include <QVariantList>

namespace zepra::db {

class Database;

// One statement run on the server with its values bound by libpq, byte
// arrays sent as they are. The Qt driver writes a bytea into the
// statement's text as hex, twice its size, for the server to parse back: for
// an imported file of tens of megabytes that cost about a second.
// `sql` names its values $1, $2, ... in the order of `values`; it comes from
// program code, never from input. Runs in the connection's transaction.
// PostgreSQL only (see CopyIn::available). Throws DbError.
void executeWithBytes(Database &database, const QString &sql, const QVariantList &values);

} // namespace zepra::db
