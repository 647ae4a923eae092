#include "BulkStatementSettings.h"

#include "src/platform/db/Database.h"

namespace zepra::import {

void settleBulkStatements(db::Database &database)
{
    if (database.dialect().engineName() != QLatin1String("PostgreSQL") || !database.inTransaction())
        return;
    database.execute(QStringLiteral("SET LOCAL jit = off"));
}

} // namespace zepra::import
