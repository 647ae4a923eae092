/*
 * Serializes a QJsonValue tree to indented JSON by walking it recursively and appending to one
 * shared byte array. moneyJson() starts the walk at depth 0, write() handles each value and tells
 * the next level whether it sits directly under a money key, and writeString() quotes both keys
 * and string values. The money flag changes only how numbers are printed.
 */
#include "MoneyJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace {

void writeString(QByteArray &out, const QString &text)
{
    out += '"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += "\\\""; break;
        case u'\\': out += "\\\\"; break;
        case u'\b': out += "\\b"; break;
        case u'\f': out += "\\f"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toLatin1();
            else
                out += QString(c).toUtf8();
        }
    }
    out += '"';
}

// The caller has already indented the value itself, so depth serves the members inside and the
// closing bracket: at depth 1 they get 8 and 4 spaces.
void write(QByteArray &out, const QJsonValue &value, int depth, const QSet<QString> &moneyKeys, bool money)
{
    const QByteArray indent(4 * (depth + 1), ' ');
    const QByteArray closing(4 * depth, ' ');
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out += "null";
        break;
    case QJsonValue::Bool:
        out += value.toBool() ? "true" : "false";
        break;
    case QJsonValue::Double:
        // A money 100 prints as 100.00. Other numbers keep Qt's own formatting by way of a
        // one-element array: [100] loses its last and first byte, leaving 100.
        if (money)
            out += QByteArray::number(value.toDouble(), 'f', 2);
        else
            out += QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).chopped(1).sliced(1);
        break;
    case QJsonValue::String:
        writeString(out, value.toString());
        break;
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        if (array.isEmpty()) {
            out += "[]";
            break;
        }
        out += "[\n";
        // A number directly inside an array is not money, even when the array stands under a money
        // key.
        for (qsizetype i = 0; i < array.size(); ++i) {
            out += indent;
            write(out, array.at(i), depth + 1, moneyKeys, false);
            out += i + 1 < array.size() ? ",\n" : "\n";
        }
        out += closing + "]";
        break;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        if (object.isEmpty()) {
            out += "{}";
            break;
        }
        out += "{\n";
        qsizetype i = 0;
        for (auto it = object.begin(); it != object.end(); ++it, ++i) {
            out += indent;
            writeString(out, it.key());
            out += ": ";
            write(out, it.value(), depth + 1, moneyKeys, moneyKeys.contains(it.key()));
            out += i + 1 < object.size() ? ",\n" : "\n";
        }
        out += closing + "}";
        break;
    }
    }
}

} // namespace

QByteArray moneyJson(const QJsonValue &value, const QSet<QString> &moneyKeys)
{
    QByteArray out;
    write(out, value, 0, moneyKeys, false);
    out += '\n';
    return out;
}
