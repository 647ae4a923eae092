#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>

namespace zepra::soap {

// Schema facets of a member, as flags.
namespace facet {
constexpr int Optional = 1;    // minOccurs 0: written only when specified
constexpr int Unbounded = 2;   // array written as repeated elements, no wrapper
constexpr int Nillable = 4;    // a null object is written with xsi:nil="true"
constexpr int Unqualified = 8; // element without namespace
constexpr int Attribute = 16;  // written as an attribute of the owner
constexpr int Text = 32;       // written as the text content of the owner
constexpr int Reference = 128; // an XML document member
} // namespace facet

// A member with minOccurs 0. Assigning it, even an empty or zero value,
// marks it specified, and only then is it written; a new one is not.
template <class T>
class Optional {
public:
    Optional() = default;
    Optional(const Optional &) = delete;
    Optional &operator=(const Optional &) = delete;

    template <class U>
    Optional &operator=(U &&value)
    {
        m_value = std::forward<U>(value);
        m_specified = true;
        return *this;
    }

    bool isSpecified() const { return m_specified; }
    const T &value() const { return m_value; }
    T &value() { return m_value; }
    const T &operator*() const { return m_value; }
    const T *operator->() const { return &m_value; }
    // Mutable access for filling in place; marks the member specified.
    T &edit()
    {
        m_specified = true;
        return m_value;
    }
    void reset()
    {
        m_value = T{};
        m_specified = false;
    }

private:
    T m_value{};
    bool m_specified = false;
};

// xsd:decimal kept in its lexical form, so no digit is lost on the way.
class Decimal {
public:
    Decimal() = default;
    // Empty when text is not a decimal number.
    static std::optional<Decimal> fromString(const QString &text);
    static Decimal fromDouble(double value, int decimals);

    QString toString() const { return m_text; }
    double toDouble() const { return m_text.toDouble(); }
    bool operator==(const Decimal &other) const { return m_text == other.m_text; }

private:
    QString m_text = QStringLiteral("0");
};

// xsd:dateTime. The original's wrapper was a heap object owned by the data
// object; a value does the same job without ownership rules.
class DateTime {
public:
    DateTime() = default;
    explicit DateTime(const QDateTime &value) : m_value(value) {}
    static std::optional<DateTime> fromString(const QString &text);

    QDateTime value() const { return m_value; }
    QString toString() const;
    bool operator==(const DateTime &other) const { return m_value == other.m_value; }

private:
    QDateTime m_value;
};

} // namespace zepra::soap
