#pragma once

#include <QString>

namespace zepra::db {
class Database;
}

namespace zepra::library {

// Reads the host's connection parameter rows of zepra.zepra_session (names
// starting with "*BDE*", in n_value order) and deletes them on the same
// connection, without committing. Returns one "NAME=value" line per row,
// the prefix taken out of the name; empty when there are none.
QString readHostParameters(zepra::db::Database &database);

} // namespace zepra::library
