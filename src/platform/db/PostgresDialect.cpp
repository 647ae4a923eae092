#include "PostgresDialect.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

namespace zepra::db {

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
    return expression + QStringLiteral(" COLLATE \"C\"");
}

QString PostgresDialect::dateLiteral(const QDate &day) const
{
    return QStringLiteral("DATE '") + day.toString(Qt::ISODate) + QLatin1Char('\'');
}

QString PostgresDialect::roundMoney(const QString &expression) const
{
    return QStringLiteral("round(CAST(%1 AS numeric), 2)").arg(expression);
}

QString PostgresDialect::routineName(const QString &qualifiedName) const
{
    // Packages become a name prefix inside the schema: schema.pkg_func.
    QStringList parts = qualifiedName.trimmed().toLower().split(QLatin1Char('.'));
    if (parts.size() <= 2)
        return parts.join(QLatin1Char('.'));
    const QString schema = parts.takeFirst();
    return schema + QLatin1Char('.') + parts.join(QLatin1Char('_'));
}

QString PostgresDialect::enableRole(const QString &role) const
{
    return QStringLiteral("SET ROLE ") + role.toLower();
}

QVariant PostgresDialect::toEngine(const QVariant &value) const
{
    if (value.typeId() == QMetaType::QDateTime && !value.isNull())
        return QVariant(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return value;
}

} // namespace zepra::db
