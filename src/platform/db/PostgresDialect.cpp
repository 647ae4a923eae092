/*
 * Gives the PostgreSQL spelling of the SQL pieces a dialect has to vary, and converts values and
 * column types between Qt and the engine. The text methods only build strings: an expression, role
 * or routine name goes in as received, with no quoting, so it must already be valid SQL. On the
 * way in, toEngine turns date-times into text; on the way out, declaredColumnTypes reads the
 * query's record and passes each column through driverType. No method here changes any state of
 * the dialect.
 */
#include "PostgresDialect.h"

#include "Field.h"

#include <QDate>
#include <QDateTime>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace zepra::db {

// Field type for a type the driver reports; integers are all 64-bit so
// that both engines give the same types.
static QMetaType::Type driverType(int type)
{
    // Widening comes first, so a column reported as Int leaves here as LongLong and never reaches
    // the switch.
    if (Field::isIntegerType(type))
        return QMetaType::LongLong;
    switch (type) {
    case QMetaType::Float:
        return QMetaType::Double;
    case QMetaType::UnknownType:
        return QMetaType::QString;
    default:
        return QMetaType::Type(type);
    }
}

QString PostgresDialect::serverDateTime() const
{
    return QStringLiteral("date_trunc('second', LOCALTIMESTAMP)");
}

QString PostgresDialect::currentUser() const
{
    // The login, not the role enabled after connecting.
    return QStringLiteral("session_user");
}

QString PostgresDialect::truncateDate(const QString &expression) const
{
    return QStringLiteral("CAST(%1 AS date)").arg(expression);
}

QString PostgresDialect::twoDigitCode(const QString &expression) const
{
    return QStringLiteral("to_char(%1, '09')").arg(expression);
}

QString PostgresDialect::codePointOrder(const QString &expression) const
{
    // The "C" collation compares bytes, which in a UTF-8 database is code point order: 'Z' sorts
    // before 'a' whatever the database's locale.
    return expression + QStringLiteral(" COLLATE \"C\"");
}

QString PostgresDialect::dateLiteral(const QDate &day) const
{
    return QStringLiteral("DATE '") + day.toString(Qt::ISODate) + QLatin1Char('\'');
}

QString PostgresDialect::roundMoney(const QString &expression) const
{
    // The cast is needed because PostgreSQL has the two-argument round only for numeric, not for
    // double precision.
    return QStringLiteral("round(CAST(%1 AS numeric), 2)").arg(expression);
}

QString PostgresDialect::sameValue(const QString &left, const QString &right) const
{
    // Unlike =, this yields true for two nulls and false for one, never null.
    return QStringLiteral("(%1 IS NOT DISTINCT FROM %2)").arg(left, right);
}

QString PostgresDialect::sameMoment(const QString &left, const QString &right) const
{
    // Casting both sides lets a date meet a timestamp: the date counts as its midnight.
    return QStringLiteral("(CAST(%1 AS timestamp) IS NOT DISTINCT FROM CAST(%2 AS timestamp))").arg(left, right);
}

QString PostgresDialect::routineName(const QString &qualifiedName) const
{
    // Packages become a name prefix inside the schema: schema.pkg_func.
    QStringList parts = qualifiedName.trimmed().toLower().split(QLatin1Char('.'));
    if (parts.size() <= 2)
        return parts.join(QLatin1Char('.'));
    const QString schema = parts.takeFirst();
    // "Abc.Pkg.Calc" becomes "abc.pkg_calc"; the schema was taken off first so that only the rest
    // is joined by underscores.
    return schema + QLatin1Char('.') + parts.join(QLatin1Char('_'));
}

QString PostgresDialect::enableRole(const QString &role) const
{
    return QStringLiteral("SET ROLE ") + role.toLower();
}

QVariant PostgresDialect::toEngine(const QVariant &value) const
{
    // Milliseconds are dropped, matching the whole seconds of serverDateTime.
    if (value.typeId() == QMetaType::QDateTime && !value.isNull())
        return QVariant(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return value;
}

std::vector<QMetaType::Type> PostgresDialect::declaredColumnTypes(const QSqlQuery &query) const
{
    // The driver reports every column's type from the server's answer.
    const QSqlRecord record = query.record();
    std::vector<QMetaType::Type> types;
    types.reserve(record.count());
    for (int c = 0; c < record.count(); ++c)
        types.push_back(driverType(record.field(c).metaType().id()));
    return types;
}

} // namespace zepra::db
