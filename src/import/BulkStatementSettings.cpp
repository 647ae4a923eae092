#include "BulkStatementSettings.h"

#include "src/platform/db/Database.h"

namespace zepra::import {

namespace {

bool onServerTransaction(db::Database &database)
{
    return database.dialect().engineName() == QLatin1String("PostgreSQL") && database.inTransaction();
}

} // namespace

void settleBulkStatements(db::Database &database)
{
    if (!onServerTransaction(database))
        return;
    database.execute(QStringLiteral("SET LOCAL jit = off"));
    // The grouping and the ordering of a large file stay in memory instead
    // of spilling to disk in batches.
    database.execute(QStringLiteral("SET LOCAL work_mem = '64MB'"));
}

void withHashJoins(db::Database &database, const std::function<void()> &statement)
{
    const bool server = onServerTransaction(database);
    if (server)
        database.execute(QStringLiteral("SET LOCAL enable_nestloop = off"));
    statement();
    if (server)
        database.execute(QStringLiteral("RESET enable_nestloop"));
}

} // namespace zepra::import
