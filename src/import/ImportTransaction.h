#pragma once

namespace zepra::db {
class Database;
}

// The import transaction lives on the shared connection: the run opens it,
// the review screen ends it (or the next run, or a cancellation).
namespace zepra::import {

// Rolls back the open transaction, if there is one.
void DesfazTransacao(db::Database &database);

// Rolls back what is open and starts the run's transaction.
void ReiniciaTransacao(db::Database &database);

} // namespace zepra::import
