#pragma once

#include "src/platform/db/Connection.h"

struct sqlite3;

namespace zepra::server {

// Registers the ERP's stored routines as SQL functions on one SQLite
// connection, each connection with a session state of its own (current
// company, current screen, pending accounting inconsistencies).
void registerSqliteRoutines(sqlite3 *handle, const zepra::db::ConnectionSettings &settings);

} // namespace zepra::server
