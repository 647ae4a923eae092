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

// Rolls back, when it goes out of scope, whatever transaction is still open,
// unless released: a failure anywhere inside a run, an exception included,
// leaves no transaction behind.
class TransactionGuard {
public:
    explicit TransactionGuard(db::Database &database) : m_database(database) {}
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    // The transaction goes on beyond the scope (the review ends it).
    void release() { m_armed = false; }

private:
    db::Database &m_database;
    bool m_armed = true;
};

} // namespace zepra::import
