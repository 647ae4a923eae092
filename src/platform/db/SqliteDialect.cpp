#include "SqliteDialect.h"

#include <QDate>
#include <QDateTime>

namespace zepra::db {

// Days are kept as 'yyyy-MM-dd' and times as 'yyyy-MM-dd HH:mm:ss', so text
// order is date order and a midnight time equals its day.
static QString engineDateTime(const QDateTime &value)
{
    if (value.time() == QTime(0, 0))
        return value.date().toString(Qt::ISODate);
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString SqliteDialect::serverDateTime() const
{
    return QStringLiteral("datetime('now', 'localtime')");
}

QString SqliteDialect::currentUser() const
{
    return QStringLiteral("session_user()");
}

QString SqliteDialect::truncateDate(const QString &expression) const
{
    return QStringLiteral("date(%1)").arg(expression);
}

QString SqliteDialect::twoDigitCode(const QString &expression) const
{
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

QString SqliteDialect::routineName(const QString &qualifiedName) const
{
    QString name = qualifiedName.trimmed().toLower();
    name.replace(QLatin1Char('.'), QLatin1Char('_'));
    return name;
}

QString SqliteDialect::enableRole(const QString &) const
{
    return {};
}

QVariant SqliteDialect::toEngine(const QVariant &value) const
{
    switch (value.typeId()) {
    case QMetaType::QDate:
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

} // namespace zepra::db
