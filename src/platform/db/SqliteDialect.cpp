/*
 * Builds the SQL fragments and value conversions that SQLite needs. Most methods wrap the
 * expression they are given in text without running anything, while declaredColumnTypes reads a
 * query's native statement handle. The date methods depend on one shared text form: what toEngine
 * binds has to compare correctly with what dateLiteral and truncateDate produce.
 */
#include "SqliteDialect.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

namespace zepra::db {

// Days are kept as 'yyyy-MM-dd' and times as 'yyyy-MM-dd HH:mm:ss', so text
// order is date order and a midnight time equals its day.
static QString engineDateTime(const QDateTime &value)
{
    // 2024-03-05 at 00:00 becomes '2024-03-05', while 10:30 on that day becomes '2024-03-05
    // 10:30:00'. Fractions of a second are dropped.
    if (value.time() == QTime(0, 0))
        return value.date().toString(Qt::ISODate);
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The field type a SQLite column declaration stands for; UnknownType when
// the column has none (an expression).
static QMetaType::Type declaredType(const char *declared)
{
    if (!declared || !*declared)
        return QMetaType::UnknownType;
    const QByteArray type = QByteArray(declared).toUpper();
    if (type.contains("INT"))
        return QMetaType::LongLong;
    if (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT"))
        return QMetaType::QString;
    if (type.contains("BLOB") || type.contains("BYTEA") || type.contains("BINARY"))
        return QMetaType::QByteArray;
    // Has to come before the DATE test, since "DATETIME" also starts with "DATE" and would lose
    // its time.
    if (type.startsWith("TIMESTAMP") || type.startsWith("DATETIME"))
        return QMetaType::QDateTime;
    if (type.startsWith("DATE"))
        return QMetaType::QDate;
    if (type.startsWith("BOOL"))
        return QMetaType::Bool;
    if (type.contains("NUM") || type.contains("DEC") || type.contains("REAL")
        || type.contains("DOUB") || type.contains("FLOA") || type.contains("MONEY"))
        return QMetaType::Double;
    // A declaration that matches nothing above is treated as text, unlike a missing one, which
    // leaves the type to be told by the values.
    return QMetaType::QString;
}

QString SqliteDialect::serverDateTime() const
{
    return QStringLiteral("datetime('now', 'localtime')");
}

QString SqliteDialect::currentUser() const
{
    // SQLite has no built-in function of this name, so the connection must have one registered
    // before the SQL runs.
    return QStringLiteral("session_user()");
}

QString SqliteDialect::truncateDate(const QString &expression) const
{
    return QStringLiteral("date(%1)").arg(expression);
}

QString SqliteDialect::twoDigitCode(const QString &expression) const
{
    // The result has a sign position and at least two digits: 7 gives ' 07' and -7 gives '-07'.
    // The expression is repeated in the text, so it should have no side effects.
    return QStringLiteral("(CASE WHEN (%1) < 0 THEN printf('-%02d', -(%1)) ELSE printf(' %02d', (%1)) END)")
        .arg(expression);
}

QString SqliteDialect::codePointOrder(const QString &expression) const
{
    // SQLite compares texts by code point already.
    return expression;
}

QString SqliteDialect::dateLiteral(const QDate &day) const
{
    return QLatin1Char('\'') + day.toString(Qt::ISODate) + QLatin1Char('\'');
}

QString SqliteDialect::roundMoney(const QString &expression) const
{
    return QStringLiteral("round(%1, 2)").arg(expression);
}

QString SqliteDialect::sameValue(const QString &left, const QString &right) const
{
    // IS holds for two NULLs, where "=" would yield NULL and drop the row from a condition.
    return QStringLiteral("(%1 IS %2)").arg(left, right);
}

QString SqliteDialect::sameMoment(const QString &left, const QString &right) const
{
    // Moments are kept as text, a midnight as its day alone.
    return QStringLiteral("(datetime(%1) IS datetime(%2))").arg(left, right);
}

QString SqliteDialect::routineName(const QString &qualifiedName) const
{
    // SQLite function names have no schema part, so "Fin.Calc" becomes "fin_calc".
    QString name = qualifiedName.trimmed().toLower();
    name.replace(QLatin1Char('.'), QLatin1Char('_'));
    return name;
}

QString SqliteDialect::enableRole(const QString &) const
{
    // SQLite has no roles, so there is no statement to give.
    return {};
}

QVariant SqliteDialect::toEngine(const QVariant &value) const
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        // A null date goes out as a null string, matching the text type used for dates that have a
        // value.
        return value.isNull() ? QVariant(QMetaType::fromType<QString>())
                              : QVariant(value.toDate().toString(Qt::ISODate));
    case QMetaType::QDateTime:
        return value.isNull() ? QVariant(QMetaType::fromType<QString>())
                              : QVariant(engineDateTime(value.toDateTime()));
    case QMetaType::Bool:
        return value.isNull() ? value : QVariant(value.toBool() ? 1 : 0);
    default:
        return value;
    }
}

std::vector<QMetaType::Type> SqliteDialect::declaredColumnTypes(const QSqlQuery &query) const
{
    std::vector<QMetaType::Type> types(query.record().count(), QMetaType::UnknownType);
    // Only the statement handle knows the declarations; without it the
    // values tell every type.
    const QVariant h = query.result()->handle();
    // The type name is checked because the cast below reads the variant's raw storage as a
    // statement pointer; another driver's handle would be misread.
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
        return types;
    sqlite3_stmt *handle = *static_cast<sqlite3_stmt *const *>(h.constData());
    if (!handle)
        return types;
    // SQLite returns a null declaration for an expression column, which declaredType turns into
    // UnknownType.
    for (int c = 0; c < int(types.size()); ++c)
        types[c] = declaredType(sqlite3_column_decltype(handle, c));
    return types;
}

} // namespace zepra::db
