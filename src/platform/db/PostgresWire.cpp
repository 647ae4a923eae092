#include "PostgresWire.h"

#include <QDate>
#include <QDateTime>

namespace zepra::db {

DbError postgresError(pg_conn *connection, PGresult *result)
{
    QString text = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(connection)).trimmed();
    if (text.isEmpty())
        text = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (state && *state)
        text += QStringLiteral("\n(%1)").arg(QLatin1String(state));
    return DbError(text);
}

void drainResults(pg_conn *connection)
{
    while (PGresult *rest = PQgetResult(connection))
        PQclear(rest);
}

std::optional<QByteArray> postgresText(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Every digit the double holds: the column rounds it as it would a
        // bound value.
        return QByteArray::number(value.toDouble(), 'g', 17);
    case QMetaType::QDate:
        if (!value.toDate().isValid())
            return std::nullopt;
        return value.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QDateTime:
        if (!value.toDateTime().isValid())
            return std::nullopt;
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    case QMetaType::Bool:
        return QByteArray(value.toBool() ? "t" : "f");
    default:
        return value.toString().toUtf8();
    }
}

} // namespace zepra::db
