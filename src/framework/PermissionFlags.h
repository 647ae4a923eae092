#pragma once

#include <QString>

namespace zepra::db {
class Database;
class Dialect;
} // namespace zepra::db

namespace zepra::framework {

// What the server says the current user may not do on the current screen.
struct PermissionFlags {
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};

// The one-row select of the three server flags, each made 0 when null.
QString permissionFlagsSql(const db::Dialect &dialect);

// Runs the select on a query of its own; a flag is set exactly when its
// column equals 1. Database errors propagate.
PermissionFlags readPermissionFlags(db::Database &database);

} // namespace zepra::framework
