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

} // namespace zepra::import
