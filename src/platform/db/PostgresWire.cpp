/*
 * Shared helpers for calling libpq directly: one turns a failure into a DbError, one empties the
 * connection between commands, one writes a value as server text. postgresError and drainResults
 * borrow the connection, and postgresError leaves its result for the caller to clear.
 */
#include "PostgresWire.h"

#include <QDate>
#include <QDateTime>
#include <charconv>
#include <cstdio>

namespace zepra::db {

DbError postgresError(pg_conn *connection, PGresult *result)
{
    QString text = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(connection)).trimmed();
    if (text.isEmpty())
        text = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    // The SQLSTATE is read from a result only, so a failure without one gets no code line.
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (state && *state)
        text += QStringLiteral("\n(%1)").arg(QLatin1String(state));
    return DbError(text);
}

void drainResults(pg_conn *connection)
{
    // libpq takes no new command until PQgetResult has returned null, and each result before that
    // must be cleared.
    while (PGresult *rest = PQgetResult(connection))
        PQclear(rest);
}

std::optional<QByteArray> postgresText(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // Every digit the double holds: the column rounds it as it would a
        // bound value.
        char digits[32];
        const std::to_chars_result end =
            std::to_chars(digits, digits + sizeof digits, value.toDouble(), std::chars_format::general, 17);
        // to_chars writes no terminating zero, so the length comes from its end pointer; 0.1 gives
        // "0.10000000000000001".
        return QByteArray(digits, end.ptr - digits);
    }
    case QMetaType::QDate: {
        const QDate day = value.toDate();
        // A variant can hold an invalid day without being null itself, so the check above does not
        // catch it.
        if (!day.isValid())
            return std::nullopt;
        if (day.year() < 1 || day.year() > 9999)
            return day.toString(Qt::ISODate).toLatin1();
        char text[16];
        const int size = std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year(), day.month(), day.day());
        return QByteArray(text, size);
    }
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
