#pragma once

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <functional>

namespace zepra::db {

class Query;

// One column of an open Query, read and written through the query's current
// row (or its edit buffer while editing or inserting).
class Field {
public:
    Field(Query *query, int index, const QString &name, QMetaType::Type type);

    const QString &fieldName() const { return m_name; }
    int index() const { return m_index; }
    QMetaType::Type dataType() const { return m_type; }
    bool isBlob() const { return m_type == QMetaType::QByteArray; }
    bool isNumeric() const;
    bool isDateTime() const;

    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString &label) { m_displayLabel = label; }
    // A number format such as "#,0.00;-#,0.00" or a date format "dd/mm/yyyy".
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }
    // The value as a grid shows it, using the display format.
    QString displayText() const;
    // Any value of this field (another row's) as displayText shows it.
    QString formatValue(const QVariant &value) const;

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    QVariant value() const;
    // The value as read from the database (before the pending change).
    QVariant oldValue() const;
    bool isNull() const;
    // Writes into the edit buffer; the query must be editing or inserting.
    void setValue(const QVariant &value);
    void clear();

    QString asString() const;
    double asFloat() const;
    qint64 asInteger() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;
    bool asBoolean() const;

    // A large-object field changed since it was read.
    bool blobModified() const;

    // Called after setValue changed the value.
    std::function<void(Field &)> onChange;

    // The value converted to a field type: a null of that type for a null
    // (or a blank text when the type is not text); ok is false when the
    // value has no such reading.
    static QVariant convert(const QVariant &value, QMetaType::Type type, bool *ok = nullptr);
    // Whether a Qt value type holds a whole number.
    static bool isIntegerType(int type);

private:
    Query *m_query;
    int m_index;
    QString m_name;
    QMetaType::Type m_type;
    QString m_displayLabel;
    QString m_displayFormat;
    bool m_readOnly = false;
    bool m_visible = true;
};

} // namespace zepra::db
