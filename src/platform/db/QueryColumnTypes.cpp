// Query's column types: what the engine declares (asked of the dialect),
// else what the values read show.

#include "QueryPrivate.h"

#include <QSqlRecord>

namespace zepra::db {

namespace {

// Reads length digits from position from, or gives -1 at the first character that is not a digit:
// "07" gives 7, "0x" gives -1. at() needs an index in range, so the callers test the size of the
// text first.
int number(const QString &s, int from, int length)
{
    int value = 0;
    for (int i = from; i < from + length; ++i) {
        if (!s.at(i).isDigit())
            return -1;
        value = value * 10 + s.at(i).digitValue();
    }
    return value;
}

// Exactly 'yyyy-MM-dd', a real day.
bool isIsoDay(const QString &s)
{
    return s.size() == 10 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-')
        && QDate::isValid(number(s, 0, 4), number(s, 5, 2), number(s, 8, 2));
}

// Exactly 'yyyy-MM-dd HH:mm:ss' (or with 'T'), a real moment.
bool isIsoMoment(const QString &s)
{
    return s.size() == 19 && isIsoDay(s.left(10))
        && (s.at(10) == QLatin1Char(' ') || s.at(10) == QLatin1Char('T'))
        && s.at(13) == QLatin1Char(':') && s.at(16) == QLatin1Char(':')
        && QTime::isValid(number(s, 11, 2), number(s, 14, 2), number(s, 17, 2));
}

} // namespace

// Settles each column by the first source that knows: the type set with declareFieldType, the
// engine's type, the values read, the type of the last open, then text. types is changed in place,
// and the rows are converted to match.
void Query::Private::settleColumnTypes(const QSqlRecord &record, std::vector<QMetaType::Type> &types)
{
    QStringList names;
    for (int c = 0; c < record.count(); ++c)
        names.append(record.fieldName(c).toLower());
    const bool sameColumns = names == settledNames;
    for (int c = 0; c < int(types.size()); ++c) {
        // Names are those of the record, before buildFields adds suffixes, so both columns of a
        // repeated name take the same declared type.
        const auto declared = declaredTypes.constFind(names.at(c));
        if (declared != declaredTypes.constEnd())
            types[c] = *declared;
        else if (types[c] == QMetaType::UnknownType)
            types[c] = inferType(c);
        if (types[c] == QMetaType::UnknownType)
            types[c] = sameColumns ? settledTypes[c] : QMetaType::QString;
        convertColumn(c, types[c]);
    }
    settledNames = names;
    settledTypes = types;
}

// Takes effect at the next open(), when the types are settled; fields already built keep theirs.
void Query::declareFieldType(const QString &name, QMetaType::Type type)
{
    d->declaredTypes.insert(name.toLower(), type);
}

QMetaType::Type Query::declaredFieldType(const QString &name) const
{
    return d->declaredTypes.value(name.toLower(), QMetaType::UnknownType);
}

// The type of a column without a declared type, from its values: whole
// numbers, numbers, ISO days, ISO day-times, bytes or else text.
QMetaType::Type Query::Private::inferType(int column) const
{
    // Flags for the kinds seen across all rows. Nulls set none of them.
    bool integer = false, real = false, day = false, moment = false, bytes = false;
    for (const Row &row : rows) {
        const QVariant &value = row.values[column];
        if (value.isNull())
            continue;
        switch (value.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
            integer = true;
            break;
        case QMetaType::Double:
            real = true;
            break;
        case QMetaType::QByteArray:
            bytes = true;
            break;
        case QMetaType::QString: {
            const QString text = value.toString();
            // Dates must exist in the calendar: "2024-02-30" is neither a day nor a moment, and
            // one such text makes the whole column text.
            if (isIsoDay(text))
                day = true;
            else if (isIsoMoment(text))
                moment = true;
            else
                return QMetaType::QString;
            break;
        }
        default:
            return QMetaType::QString;
        }
    }
    const bool number = integer || real;
    const bool date = day || moment;
    // Kinds that don't mix fall back to text: 5 in one row and "2024-01-31" in another give 2
    // here. Within a kind the wider type wins, so 1 and 2.5 give Double, and a day beside a
    // day-time gives QDateTime.
    if (int(number) + int(date) + int(bytes) > 1)
        return QMetaType::QString;
    if (number)
        return real ? QMetaType::Double : QMetaType::LongLong;
    if (date)
        return moment ? QMetaType::QDateTime : QMetaType::QDate;
    // UnknownType means no row had a value, which lets the caller fall back on the last open.
    return bytes ? QMetaType::QByteArray : QMetaType::UnknownType;
}

void Query::Private::convertColumn(int column, QMetaType::Type type)
{
    for (Row &row : rows) {
        QVariant &value = row.values[column];
        // Values already of the type are left alone, but nulls go through Field::convert whatever
        // type they carry.
        if (value.typeId() != type || value.isNull())
            value = Field::convert(value, type);
    }
}

} // namespace zepra::db
