/*
 * Converts between optional C++ values and the QVariants that queries bind and return, and formats
 * days and numbers as text. An absent value is bound as a null that still has its type, and an
 * empty text counts as null in both directions. A number that does not parse reads as nullopt,
 * just like a null.
 */
#include "ImportSql.h"

#include <QDateTime>
#include <cmath>

namespace zepra::import {

QVariant textValue(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    return *text;
}

QVariant numberValue(const std::optional<double> &number)
{
    return number ? QVariant(*number) : QVariant(QMetaType::fromType<double>());
}

std::optional<double> numberOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

std::optional<QString> textOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    QString text = value.toString();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QDate dayOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    default:
        // SQLite keeps days as 'yyyy-MM-dd', sometimes with a time after it.
        return QDate::fromString(value.toString().left(10), Qt::ISODate);
    }
}

QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

QString numberText(double number)
{
    // The bound keeps the cast within qint64, which ends near 9.2e18, and isfinite keeps out NaN
    // and infinity. So 237.0 gives "237", while 12.5 takes the 15-digit form below and gives
    // "12.5".
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e18)
        return QString::number(qint64(number));
    return QString::number(number, 'g', 15);
}

QString numberText(const std::optional<double> &number)
{
    return number ? numberText(*number) : QString();
}

} // namespace zepra::import
