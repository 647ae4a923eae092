#pragma once

namespace zepra::db {
class Database;
}

namespace zepra::import {

// For the rest of the open transaction, the server plans the import's large
// statements (the classification over every staged row, the items of a
// statement) without just-in-time compilation: at 100,000 rows compiling
// the classification took longer than running it. Nothing to do on the
// embedded engine or outside a transaction.
void settleBulkStatements(db::Database &database);

} // namespace zepra::import
