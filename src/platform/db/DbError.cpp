#include "DbError.h"

#include <QSqlError>
#include <sqlite3.h>

namespace zepra::db {

DbError::DbError(const QString &message, Kind kind, const QString &code)
    : std::runtime_error(message.toStdString()), m_message(message), m_kind(kind), m_code(code)
{
}

DbError DbError::from(const QSqlError &error)
{
    const QString database = error.databaseText().trimmed();
    const QString code = error.nativeErrorCode().trimmed();
    return DbError(database.isEmpty() ? error.text().trimmed() : database, kindOf(code), code);
}

DbError::Kind DbError::kindOf(const QString &engineCode)
{
    if (engineCode.size() == 5) {
        // undefined_table, invalid_schema_name, undefined_object, and
        // wrong_object_type: a table where a sequence was asked for is no
        // sequence of that name either.
        if (engineCode == QLatin1String("42P01") || engineCode == QLatin1String("3F000")
            || engineCode == QLatin1String("42704") || engineCode == QLatin1String("42809"))
            return Kind::NoSuchObject;
        if (engineCode == QLatin1String("55P03"))
            return Kind::Busy;
        if (engineCode == QLatin1String("42501"))
            return Kind::PermissionDenied;
        return Kind::Other;
    }
    bool ok = false;
    const int sqliteCode = engineCode.toInt(&ok);
    if (!ok)
        return Kind::Other;
    switch (sqliteCode & 0xff) {
    case SQLITE_NOTFOUND: // what nextval and setval give for a missing sequence
        return Kind::NoSuchObject;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Kind::Busy;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return Kind::PermissionDenied;
    default:
        return Kind::Other;
    }
}

} // namespace zepra::db
