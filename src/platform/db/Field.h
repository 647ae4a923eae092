#pragma once

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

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
    // Decimals of the display format's number ("#,0.00": 2, "#,0": 0), -1
    // without a number format.
    int displayDecimals() const;
    // The value as an editor shows it to be typed over: a number with the
    // screens' separators and the display format's decimals ("1.320,00"),
    // nothing else of the format; other values as displayText.
    QString editText() const { return editText(value()); }
    // Any value of this field (another row's) as editText shows it.
    QString editText(const QVariant &value) const;

    // What a person typed into a control of this field, as its value: a
    // number the screens' way (readTypedNumber, at most the display format's
    // decimals, none for a whole-number field), a day as dd/mm/yyyy, any
    // other text as setValue takes it; an empty text is a null. ok is false
    // when the text is no value of the field, and why then says why when it
    // can ("O campo aceita no máximo 2 casas decimais.").
    QVariant typedValue(const QString &text, bool *ok, QString *why = nullptr) const;
    // Writes typedValue; a text it cannot read throws DbError naming the
    // field's display label.
    void setText(const QString &text);
    // The message for a typed text the field cannot take, naming the field
    // by caption: "'abc' não é um valor válido para o campo 'Valor'." and why.
    static QString refusedText(const QString &text, const QString &caption, const QString &why);

    // A number as a person types it, the way the screens show numbers: '.'
    // between groups of three digits, ',' before the decimals, one sign in
    // front: "1.500" and "1.500,00" are 1500, "1500,5" is 1500.5, "-5" and
    // ",5" read too. With decimals >= 0 at most that many decimals are taken
    // and the value is exact in those units (whole cents for 2). nullopt,
    // with why set, for any other text.
    static std::optional<double> readTypedNumber(const QString &text, int decimals, QString *why = nullptr);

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
    // value has no such reading. Text is read as a program writes it: a
    // number in the C form ("1500.5", as the engines and the code write
    // them; a comma for the point is taken too), a day as yyyy-mm-dd (or
    // dd/mm/yyyy). What a person typed goes through typedValue instead.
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
