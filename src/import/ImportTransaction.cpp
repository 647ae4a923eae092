#include "ImportTransaction.h"

#include "src/platform/db/Database.h"

namespace zepra::import {

void DesfazTransacao(db::Database &database)
{
    if (database.inTransaction())
        database.rollback();
}

void ReiniciaTransacao(db::Database &database)
{
    DesfazTransacao(database);
    if (!database.inTransaction())
        database.startTransaction();
}

TransactionGuard::~TransactionGuard()
{
    if (!m_armed)
        return;
    // A destructor must not throw: a rollback that fails leaves nothing more
    // to undo here, and the connection reports it on its next use.
    try {
        DesfazTransacao(m_database);
    } catch (...) {
    }
}

} // namespace zepra::import
