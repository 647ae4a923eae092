#pragma once

#include <QString>

struct sqlite3;

namespace zepra::db {

// Functions every embedded connection gets so the ERP's SQL reads as on a
// server: nextval/setval over a "sequences" table of the named schema,
// Unicode-aware upper/lower, and session_user() reporting userName.
void registerSqliteFunctions(sqlite3 *handle, const QString &userName);

} // namespace zepra::db
