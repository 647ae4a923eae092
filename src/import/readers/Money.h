#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>

#include <compare>
#include <cstdint>
#include <optional>

namespace zepra::import {

// An amount of money in whole cents, so that amounts read from a file add
// up exactly on their way to the database and back. Doubles only at the
// edges: a database value read back (rounded to the cent) and a value bound
// or printed (the double nearest to the amount, which prints as it).
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(std::int64_t cents) { return Money(cents); }
    // The nearest cent; NaN and values beyond the range give nullopt.
    static std::optional<Money> fromDouble(double value);
    // A database value: exact from a decimal text (PostgreSQL numeric may
    // come so), else from its double; null gives nullopt.
    static std::optional<Money> fromVariant(const QVariant &value);

    // Decimal text: an optional sign, digits, "." or "," and more digits,
    // blanks around; decimals beyond the second round half away from zero.
    // nullopt for anything else and for amounts beyond 15 integer digits.
    static std::optional<Money> parse(QStringView text);

    constexpr std::int64_t cents() const { return m_cents; }
    // The double nearest to the amount: a quotient of two exact integers.
    double toDouble() const { return double(m_cents) / 100.0; }
    // "-1234.56": plain, a point, always two decimals.
    QString toString() const;
    // With the thousands and decimal separators given, as "1.234,56".
    QString format(QChar thousands, QChar decimal) const;

    // Digits before the decimals (0 for amounts under 1), for precision checks.
    int integerDigits() const;

    constexpr Money abs() const { return Money(m_cents < 0 ? -m_cents : m_cents); }
    constexpr Money operator-() const { return Money(-m_cents); }
    constexpr Money operator+(Money other) const { return Money(m_cents + other.m_cents); }
    constexpr Money operator-(Money other) const { return Money(m_cents - other.m_cents); }
    constexpr Money &operator+=(Money other) { m_cents += other.m_cents; return *this; }
    constexpr Money &operator-=(Money other) { m_cents -= other.m_cents; return *this; }
    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(std::int64_t cents) : m_cents(cents) {}
    std::int64_t m_cents = 0;
};

} // namespace zepra::import
