#include "PermissionFlags.h"

#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"

namespace zepra::framework {

namespace {

QString flagColumn(const db::Dialect &dialect, const QString &routine, const QString &alias)
{
    return QStringLiteral("COALESCE(%1,0) %2").arg(dialect.routineCall(routine), alias);
}

// Only a 1 forbids; a null, a 0 or any other number allows.
bool isSet(const QVariant &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && number == 1.0;
}

} // namespace

QString permissionFlagsSql(const db::Dialect &dialect)
{
    return QStringLiteral("SELECT ")
        + flagColumn(dialect, QStringLiteral("zepra.pkg_zepra.get_NO_INSERT"), QStringLiteral("NO_INSERT"))
        + QStringLiteral(", ")
        + flagColumn(dialect, QStringLiteral("zepra.pkg_zepra.get_NO_UPDATE"), QStringLiteral("NO_UPDATE"))
        + QStringLiteral(", ")
        + flagColumn(dialect, QStringLiteral("zepra.pkg_zepra.get_NO_DELETE"), QStringLiteral("NO_DELETE"));
}

PermissionFlags readPermissionFlags(db::Database &database)
{
    // A query of its own, gone with this scope also when the select fails.
    db::Query query(database);
    query.sql() << permissionFlagsSql(database.dialect());
    query.open();
    PermissionFlags flags;
    if (query.isEmpty())
        return flags;
    flags.NO_Insert = isSet(query.field(0).value());
    flags.NO_Update = isSet(query.field(1).value());
    flags.NO_Delete = isSet(query.field(2).value());
    return flags;
}

} // namespace zepra::framework
