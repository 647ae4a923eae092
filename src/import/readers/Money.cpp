/*
 * Converts amounts between text, doubles, database values and a signed count of whole cents.
 * Database text goes through the exact decimal parser first and falls back to a double, while
 * other values go straight to the double path. Input that can't be converted comes back as
 * nullopt, so a caller can tell it from a real zero. Output splits the count into units and two
 * decimals using integers alone.
 */
#include "Money.h"

#include <cmath>

namespace zepra::import {

namespace {

// 15 integer digits: far beyond any staging column, well inside the range
// where every cent is an exact double.
constexpr std::int64_t kMaxUnits = 999'999'999'999'999;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

std::optional<Money> Money::fromDouble(double value)
{
    const double cents = std::round(value * 100.0);
    // Tested before the cast, because converting NaN, infinity or an out-of-range double to an
    // integer is undefined.
    if (!std::isfinite(cents) || std::fabs(cents) > double(kMaxUnits) * 100.0)
        return std::nullopt;
    return Money(std::int64_t(cents));
}

std::optional<Money> Money::fromVariant(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        if (std::optional<Money> exact = parse(value.toString()))
            return exact;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? fromDouble(number) : std::nullopt;
}

std::optional<Money> Money::parse(QStringView text)
{
    qsizetype i = 0;
    qsizetype end = text.size();
    while (i < end && isBlank(text[i]))
        ++i;
    while (end > i && isBlank(text[end - 1]))
        --end;
    bool negative = false;
    if (i < end && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::int64_t units = 0;
    int digits = 0;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // value, hence the ASCII bound.
    for (; i < end && text[i].isDigit() && text[i].unicode() < 0x80; ++i, ++digits) {
        units = units * 10 + (text[i].unicode() - u'0');
        // Checked at each digit, so units can't overflow however long the text is.
        if (units > kMaxUnits)
            return std::nullopt;
    }
    std::int64_t fraction = 0; // in cents
    bool roundUp = false;
    if (i < end && (text[i] == u'.' || text[i] == u',')) {
        ++i;
        int decimals = 0;
        for (; i < end && text[i].isDigit() && text[i].unicode() < 0x80; ++i, ++decimals, ++digits) {
            const int digit = text[i].unicode() - u'0';
            if (decimals < 2)
                fraction = fraction * 10 + digit;
            else if (decimals == 2)
                roundUp = digit >= 5;
        }
        // A single decimal means tenths: "12,5" has fraction 5, which becomes 50 cents.
        for (; decimals < 2; ++decimals)
            fraction *= 10;
    }
    if (i != end || digits == 0)
        return std::nullopt;
    // The carry may reach the units: "0.999" is 0 + 99 + 1 = 100 cents. The sign comes last, so
    // negatives round away from zero too.
    std::int64_t cents = units * 100 + fraction + (roundUp ? 1 : 0);
    return Money(negative ? -cents : cents);
}

QString Money::toString() const
{
    return format(QChar(), u'.');
}

QString Money::format(QChar thousands, QChar decimal) const
{
    // Adding 1 before negating keeps the lowest 64-bit value from overflowing.
    const std::uint64_t magnitude = m_cents < 0 ? std::uint64_t(-(m_cents + 1)) + 1 : std::uint64_t(m_cents);
    QString units = QString::number(magnitude / 100);
    if (!thousands.isNull()) {
        // Working from the right keeps the remaining positions valid: 1234567 gets separators at
        // 4, then at 1.
        for (qsizetype at = units.size() - 3; at > 0; at -= 3)
            units.insert(at, thousands);
    }
    const QString cents = QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return (m_cents < 0 ? QStringLiteral("-") : QString()) + units + decimal + cents;
}

int Money::integerDigits() const
{
    std::uint64_t units = std::uint64_t(m_cents < 0 ? -m_cents : m_cents) / 100;
    int digits = 0;
    while (units > 0) {
        units /= 10;
        ++digits;
    }
    return digits;
}

} // namespace zepra::import
