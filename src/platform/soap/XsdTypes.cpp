/*
 * Parses and prints decimal and date-time text; text that does not parse gives an empty optional.
 * Decimals are reduced to one canonical spelling, which is what lets their equality compare plain
 * strings.
 */
#include "XsdTypes.h"

#include <QRegularExpression>

namespace zepra::soap {

std::optional<Decimal> Decimal::fromString(const QString &text)
{
    // The lazy fraction group leaves trailing zeros to the 0* after it, so "-007.50" yields "-",
    // "7" and "5", stored as "-7.5".
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)0*(\\d*)(?:\\.(\\d*?)0*)?$"));
    const QString trimmed = text.trimmed();
    const auto match = pattern.match(trimmed);
    if (!match.hasMatch() || trimmed == QLatin1String(".") || trimmed.isEmpty()
        || !trimmed.contains(QRegularExpression(QStringLiteral("\\d"))))
        return std::nullopt;
    // Canonical form: no plus sign, no leading or trailing zeros, "0" for zero.
    QString integer = match.captured(2);
    const QString fraction = match.captured(3);
    if (integer.isEmpty())
        integer = QStringLiteral("0");
    Decimal result;
    result.m_text = integer + (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
    // Zero drops its sign: "-0.00" gives "0" and so equals "0".
    if (match.captured(1) == QLatin1String("-") && result.m_text != QLatin1String("0"))
        result.m_text.prepend(QLatin1Char('-'));
    return result;
}

// Rounds to the given decimals, then loses trailing zeros: 2.5 with 2 decimals passes through
// "2.50" and ends as "2.5".
Decimal Decimal::fromDouble(double value, int decimals)
{
    return *fromString(QString::number(value, 'f', decimals));
}

std::optional<DateTime> DateTime::fromString(const QString &text)
{
    const QDateTime value = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!value.isValid())
        return std::nullopt;
    return DateTime(value);
}

QString DateTime::toString() const
{
    return m_value.toString(Qt::ISODateWithMs);
}

} // namespace zepra::soap
