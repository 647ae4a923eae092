#pragma once

#include <functional>

namespace zepra::db {
class Database;
}

namespace zepra::import {

// For the rest of the open transaction, the server plans the import's large
// statements (the classification over every staged row, the items of a
// statement) without just-in-time compilation: at 100,000 rows compiling
// the classification took longer than running it, and with more memory for
// sorting and grouping they stay off the disk. Nothing to do on the
// embedded engine or outside a transaction.
void settleBulkStatements(db::Database &database);

// Runs `statement` with the server joining by hash only. Over every staged
// row the planner, misled by the mapping's match filter, expects a few
// thousand rows and loops over each small lookup table once per row; hashing
// them once is several times cheaper. Only for that statement: elsewhere a
// loop over an index is what a lookup needs. As above, the embedded engine
// and a statement outside a transaction run it unchanged.
void withHashJoins(db::Database &database, const std::function<void()> &statement);

} // namespace zepra::import
