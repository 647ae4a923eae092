/*
 * Converts, formats and reads the values of one column in a query's current row. The Field holds
 * no value itself: value() and setValue() go to m_query with m_index. Numbers come in by two
 * separate ways: convert() reads what programs write, through writtenNumber(), while typedValue()
 * reads what a person types, through readTypedNumber(). On the way out, displayText() applies the
 * display format and editText() groups numbers the way readTypedNumber() expects them. A failed
 * conversion gives a typed null and a false flag, which some callers turn into a DbError and
 * others pass over.
 */
#include "Field.h"

#include "DbError.h"
#include "Query.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace zepra::db {

namespace {

// Screens show numbers and days the Brazilian way, whatever the language.
constexpr QChar kDecimalSeparator = QLatin1Char(',');
constexpr QChar kThousandSeparator = QLatin1Char('.');
// These two serve both to show days and to read them back from text, so a change here affects
// textDay() and textDateTime() as well.
const QString kShortDate = QStringLiteral("dd/MM/yyyy");
const QString kDateTime = QStringLiteral("dd/MM/yyyy hh:mm:ss");

bool isFloatType(int type)
{
    return type == QMetaType::Double || type == QMetaType::Float;
}

// The caller must have checked that the range lies within s. ok is set to false on a bad character
// but never to true, so several calls can share one flag that starts out true.
int digitsAt(QStringView s, qsizetype pos, qsizetype count, bool *ok)
{
    int value = 0;
    for (qsizetype i = pos; i < pos + count; ++i) {
        const QChar ch = s.at(i);
        if (!ch.isDigit()) {
            *ok = false;
            return 0;
        }
        value = value * 10 + ch.digitValue();
    }
    return value;
}

// 'yyyy-MM-dd' at the start of s.
QDate isoDay(QStringView s)
{
    // The size check comes first because the separators are then read by position. Text after the
    // tenth character is ignored, which lets isoDateTime() use this for its day part.
    if (s.size() < 10 || s.at(4) != QLatin1Char('-') || s.at(7) != QLatin1Char('-'))
        return {};
    bool ok = true;
    const int y = digitsAt(s, 0, 4, &ok);
    const int m = digitsAt(s, 5, 2, &ok);
    const int d = digitsAt(s, 8, 2, &ok);
    return ok ? QDate(y, m, d) : QDate();
}

// 'yyyy-MM-dd', 'yyyy-MM-dd HH:mm[:ss[.zzz]]' or with 'T'; a bare day is
// midnight.
QDateTime isoDateTime(QStringView s)
{
    const QDate day = isoDay(s);
    if (!day.isValid())
        return {};
    if (s.size() == 10)
        return QDateTime(day, QTime(0, 0));
    // Sixteen characters are the shortest form with a time, 'yyyy-MM-dd HH:mm'.
    if (s.size() < 16 || (s.at(10) != QLatin1Char(' ') && s.at(10) != QLatin1Char('T'))
        || s.at(13) != QLatin1Char(':'))
        return {};
    bool ok = true;
    const int h = digitsAt(s, 11, 2, &ok);
    const int mi = digitsAt(s, 14, 2, &ok);
    int sec = 0;
    int ms = 0;
    if (s.size() > 16) {
        if (s.size() < 19 || s.at(16) != QLatin1Char(':'))
            return {};
        sec = digitsAt(s, 17, 2, &ok);
        if (s.size() > 19) {
            if (s.at(19) != QLatin1Char('.') || s.size() == 20)
                return {};
            // Up to three digits make the milliseconds and further ones are cut off, not rounded:
            // ".1239" gives 123.
            for (qsizetype i = 20; i < s.size(); ++i) {
                if (!s.at(i).isDigit())
                    return {};
                if (i < 23)
                    ms = ms * 10 + s.at(i).digitValue();
            }
            // Fills up a short fraction: ".5" is read as 5 and multiplied by ten twice, giving 500
            // ms.
            for (qsizetype i = s.size(); i < 23; ++i)
                ms *= 10;
        }
    }
    const QTime time(h, mi, sec, ms);
    return ok && time.isValid() ? QDateTime(day, time) : QDateTime();
}

QDate textDay(const QString &text)
{
    const QString trimmed = text.trimmed();
    QDate day = isoDay(trimmed);
    // Only the first ten characters count, so a time after a dd/MM/yyyy day is ignored.
    if (!day.isValid())
        day = QDate::fromString(trimmed.left(10), kShortDate);
    return day;
}

QDateTime textDateTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    QDateTime value = isoDateTime(trimmed);
    // The ISO form is tried first, then a day with a full time, and last a bare day, which becomes
    // midnight. A text that fits none of them leaves the result invalid.
    if (!value.isValid())
        value = QDateTime::fromString(trimmed, kDateTime);
    if (!value.isValid()) {
        const QDate day = QDate::fromString(trimmed, kShortDate);
        if (day.isValid())
            value = QDateTime(day, QTime(0, 0));
    }
    return value;
}

// A number a program wrote (the engines, the code, a file): the C form
// first ("1500.5"), a comma for the point too. Never what a person typed:
// "1.500" reads 1.5 here; typed text goes through Field::readTypedNumber.
double writtenNumber(const QString &text, bool *ok)
{
    const QString trimmed = text.trimmed();
    double value = QLocale::c().toDouble(trimmed, ok);
    if (!*ok)
        value = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(trimmed, ok);
    return value;
}

bool allDigits(QStringView s)
{
    // True for an empty text too, which is how ",5" and "5," get through readTypedNumber().
    return std::all_of(s.begin(), s.end(), [](QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); });
}

// The integer part of a typed number without its group marks: "1.500.000"
// or "1500000"; false for marks out of place ("1.5", "1500.000", "1..5").
bool ungroup(QString &integral)
{
    if (!integral.contains(kThousandSeparator))
        return allDigits(integral);
    // The first group may have one to three digits and each later one needs exactly three. The
    // text is changed only when the whole of it passes.
    const QStringList groups = integral.split(kThousandSeparator);
    if (groups.front().isEmpty() || groups.front().size() > 3)
        return false;
    for (const QString &group : groups) {
        // Comparing addresses picks out the first group, whose length was checked above.
        if (!allDigits(group) || (&group != &groups.front() && group.size() != 3))
            return false;
    }
    integral = groups.join(QString());
    return true;
}

// The double is exact only up to 15 significant digits.
constexpr int kTypedDigits = 15;

// Splits a format at ';' outside quotes.
QStringList formatSections(const QString &format)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar ch : format) {
        // Inside quotes only the same quote character closes, so a ';' or the other kind of quote
        // stays literal. The quotes themselves are kept for formatNumberSection() to read.
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            quote = ch;
        } else if (ch == QLatin1Char(';')) {
            sections.append(current);
            current.clear();
            continue;
        }
        current += ch;
    }
    sections.append(current);
    return sections;
}

// One section of a number format: "#,##0.00", "-#,0.00", "0.0 'kg'".
QString formatNumberSection(double value, const QString &section)
{
    // Literals before the first placeholder go to prefix and later ones to suffix. "#,##0.00"
    // yields intZeros 1, decPlaces 2, decZeros 2 and thousands true, so 1234.5 comes out as
    // "1.234,50".
    QString prefix;
    QString suffix;
    int intZeros = 0;
    int decZeros = 0;
    int decPlaces = 0;
    bool thousands = false;
    bool inDecimals = false;
    bool seenPlaceholder = false;
    QChar quote;
    for (const QChar ch : section) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            else
                (seenPlaceholder ? suffix : prefix) += ch;
            continue;
        }
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            quote = ch;
        } else if (ch == QLatin1Char('0') || ch == QLatin1Char('#')) {
            if (!suffix.isEmpty()) // a literal between digits is dropped
                suffix.clear();
            seenPlaceholder = true;
            if (inDecimals) {
                ++decPlaces;
                // Remembers the place of the last '0', since places up to there are mandatory and
                // the '#' places after it are optional.
                if (ch == QLatin1Char('0'))
                    decZeros = decPlaces;
            } else if (ch == QLatin1Char('0')) {
                ++intZeros;
            }
        } else if (ch == QLatin1Char('.') && !inDecimals) {
            inDecimals = true;
            seenPlaceholder = true;
        } else if (ch == QLatin1Char(',') && !inDecimals) {
            thousands = true;
        } else {
            (seenPlaceholder ? suffix : prefix) += ch;
        }
    }
    // A section of literals alone replaces the number: "0;;'nil'" shows zero as nil.
    if (!seenPlaceholder)
        return prefix + suffix;

    // Halves round away from zero, as the ERP's formatting does.
    const double scale = std::pow(10.0, decPlaces);
    // The sign is dropped here: formatNumber() puts a minus in front, or the negative section
    // brings its own.
    const double scaled = std::fabs(value) * scale;
    // Scaled values from 1e15 up skip this step, being near the limit of a double's precision;
    // QString::number alone then limits their decimals.
    const double rounded = scaled < 1e15 ? std::round(scaled) / scale : std::fabs(value);
    const QString digits = QString::number(rounded, 'f', decPlaces);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString intPart = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    // Under "0.0#" the value 1.5 first becomes "1.50" and loses its last zero, while 1 keeps
    // "1,0".
    while (fraction.size() > decZeros && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // Without a '0' before the point a zero integer part disappears: "#.00" shows 0.5 as ",50".
    if (intPart == QLatin1String("0") && intZeros == 0)
        intPart.clear();
    // "000" shows 7 as "007".
    while (intPart.size() < intZeros)
        intPart.prepend(QLatin1Char('0'));
    if (thousands) {
        // Going from right to left keeps the positions still to come valid: 1234567 gets its marks
        // at 4 and then at 1, giving "1.234.567".
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, kThousandSeparator);
    }
    QString text = prefix + intPart;
    if (!fraction.isEmpty())
        text += kDecimalSeparator + fraction;
    return text + suffix;
}

// Number formats as the ERP writes them: up to three sections
// (positive;negative;zero), '0' and '#' digits, ',' grouping, '.' decimals.
QString formatNumber(double value, const QString &format)
{
    const QStringList sections = formatSections(format);
    // An empty section does not blank the value; it falls back to the first one. The negative
    // section gets no automatic minus, so it must write the sign or brackets itself.
    if (value < 0 && sections.size() > 1 && !sections.at(1).isEmpty())
        return formatNumberSection(value, sections.at(1));
    if (value == 0 && sections.size() > 2 && !sections.at(2).isEmpty())
        return formatNumberSection(value, sections.at(2));
    const QString text = formatNumberSection(value, sections.at(0));
    // A value that rounds to zero loses its sign.
    const bool nonZero = std::any_of(text.cbegin(), text.cend(), [](QChar ch) {
        return ch >= QLatin1Char('1') && ch <= QLatin1Char('9');
    });
    // Under "0.00", -0.001 gives "0,00", while -1.5 gives "-1,50".
    if (value < 0 && nonZero)
        return QLatin1Char('-') + text;
    return text;
}

// The ERP's date format letters (d, m, yy, h, n, s, z) in Qt's terms.
QString qtDateFormat(const QString &format)
{
    QString out;
    // An 'm' is a month unless an hour came before it: "dd/mm/yyyy hh:mm" becomes "dd/MM/yyyy
    // hh:mm". Separators leave the flag as it is, so the ':' between hour and minute does no harm.
    bool afterHour = false;
    const qsizetype n = format.size();
    qsizetype i = 0;
    auto literal = [&out](const QString &text) {
        QString quoted = text;
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        out += QLatin1Char('\'') + quoted + QLatin1Char('\'');
    };
    while (i < n) {
        const QChar ch = format.at(i);
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            const qsizetype end = format.indexOf(ch, i + 1);
            // An unclosed quote takes the rest of the format as its literal.
            literal(format.mid(i + 1, (end < 0 ? n : end) - i - 1));
            i = end < 0 ? n : end + 1;
            continue;
        }
        const QChar lower = ch.toLower();
        qsizetype run = 1;
        // Counts repeats of the same letter in either case, so "DD" is read like "dd".
        while (i + run < n && format.at(i + run).toLower() == lower)
            ++run;
        i += run;
        switch (lower.unicode()) {
        case 'd':
            // Five or more stand for the whole short date.
            out += run >= 5 ? kShortDate : QString(int(run), QLatin1Char('d'));
            afterHour = false;
            break;
        case 'm':
            if (afterHour)
                out += QString(int(qMin<qsizetype>(run, 2)), QLatin1Char('m'));
            else
                out += QString(int(qMin<qsizetype>(run, 4)), QLatin1Char('M'));
            afterHour = false;
            break;
        case 'y':
            out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case 'h':
            out += QString(int(qMin<qsizetype>(run, 2)), QLatin1Char('h'));
            afterHour = true;
            break;
        case 'n':
            // This letter is a minute wherever it stands, and Qt writes minutes as a small 'm'.
            out += QString(int(qMin<qsizetype>(run, 2)), QLatin1Char('m'));
            break;
        case 's':
            out += QString(int(qMin<qsizetype>(run, 2)), QLatin1Char('s'));
            break;
        case 'z':
            out += run >= 3 ? QStringLiteral("zzz") : QStringLiteral("z");
            break;
        default:
            // Letters with no meaning here are quoted, since Qt might read them as format letters
            // of its own.
            if (ch.isLetter())
                literal(QString(int(run), ch));
            else
                out += QString(int(run), ch);
            break;
        }
    }
    return out;
}

QString plainNumber(double value)
{
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as "0,3" and not as
    // 0,30000000000000004.
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), kDecimalSeparator);
    return text;
}

QString formatWith(const QVariant &value, const QString &displayFormat)
{
    if (value.isNull())
        return {};
    const int type = value.typeId();
    if (Field::isIntegerType(type) || isFloatType(type)) {
        if (!displayFormat.isEmpty())
            return formatNumber(value.toDouble(), displayFormat);
        return Field::isIntegerType(type) ? value.toString() : plainNumber(value.toDouble());
    }
    switch (type) {
    case QMetaType::QDate:
        return value.toDate().toString(displayFormat.isEmpty() ? kShortDate
                                                                 : qtDateFormat(displayFormat));
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        if (!displayFormat.isEmpty())
            return moment.toString(qtDateFormat(displayFormat));
        // Without a format, a moment at exactly midnight is shown as a bare day.
        return moment.toString(moment.time() == QTime(0, 0) ? kShortDate : kDateTime);
    }
    case QMetaType::QByteArray:
        return QStringLiteral("(BLOB)");
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

} // namespace

Field::Field(Query *query, int index, const QString &name, QMetaType::Type type)
    : m_query(query), m_index(index), m_name(name), m_type(type)
{
}

bool Field::isNumeric() const
{
    return Field::isIntegerType(m_type) || isFloatType(m_type);
}

bool Field::isDateTime() const
{
    return m_type == QMetaType::QDate || m_type == QMetaType::QDateTime
        || m_type == QMetaType::QTime;
}

// Gives a value of the target type, or a null of that type when there is none. Null input and
// blank text for a target other than text count as success, so ok stays true; text that cannot be
// read sets ok to false. A caller that passes no ok cannot tell failure from null.
QVariant Field::convert(const QVariant &value, QMetaType::Type type, bool *ok)
{
    bool dummy = true;
    bool &good = ok ? *ok : dummy;
    good = true;
    const QMetaType target(type);
    if (value.isNull())
        return QVariant(target);
    const int from = value.typeId();
    // A value already of the target type is returned untouched, so blank text stays blank for a
    // text field.
    if (from == type)
        return value;
    const bool fromText = from == QMetaType::QString;
    if (fromText && type != QMetaType::QString && value.toString().trimmed().isEmpty())
        return QVariant(target);

    switch (type) {
    case QMetaType::LongLong:
        if (fromText) {
            const QString text = value.toString().trimmed();
            // The direct integer reading comes first because a detour through double would lose
            // digits beyond 2^53. "1500.5" fails it, is read as a number and rounds to 1501.
            qlonglong integer = text.toLongLong(&good);
            if (!good)
                integer = std::llround(writtenNumber(text, &good));
            return good ? QVariant(integer) : QVariant(target);
        }
        if (isFloatType(from))
            return QVariant(qlonglong(std::llround(value.toDouble())));
        break;
    case QMetaType::Double:
        if (fromText) {
            const double number = writtenNumber(value.toString(), &good);
            return good ? QVariant(number) : QVariant(target);
        }
        break;
    case QMetaType::QDate:
        if (fromText) {
            const QDate day = textDay(value.toString());
            good = day.isValid();
            return good ? QVariant(day) : QVariant(target);
        }
        // The time of day is dropped.
        if (from == QMetaType::QDateTime)
            return QVariant(value.toDateTime().date());
        break;
    case QMetaType::QDateTime:
        if (fromText) {
            const QDateTime moment = textDateTime(value.toString());
            good = moment.isValid();
            return good ? QVariant(moment) : QVariant(target);
        }
        if (from == QMetaType::QDate)
            return QVariant(QDateTime(value.toDate(), QTime(0, 0)));
        break;
    case QMetaType::QString:
        if (from == QMetaType::QByteArray)
            return QVariant(QString::fromUtf8(value.toByteArray()));
        if (from == QMetaType::QDate)
            return QVariant(value.toDate().toString(Qt::ISODate));
        // Milliseconds are not written.
        if (from == QMetaType::QDateTime)
            return QVariant(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        break;
    case QMetaType::QByteArray:
        if (fromText)
            return QVariant(value.toString().toUtf8());
        break;
    case QMetaType::Bool:
        if (fromText) {
            const QString text = value.toString().trimmed().toUpper();
            const QChar first = text.isEmpty() ? QChar() : text.at(0);
            // Text is judged by its first letter, so T, S, Y and 1 in either case mean true and
            // other text means false, without setting ok to false.
            return QVariant(first == QLatin1Char('T') || first == QLatin1Char('S')
                            || first == QLatin1Char('Y') || first == QLatin1Char('1'));
        }
        break;
    default:
        break;
    }
    // Pairs without a rule of their own are left to QVariant's conversion.
    QVariant converted = value;
    good = converted.convert(target);
    return good ? converted : QVariant(target);
}

QString Field::formatValue(const QVariant &value) const
{
    return formatWith(value, m_displayFormat);
}

int Field::displayDecimals() const
{
    // -1 means no fixed number of places, which editText() and readTypedNumber() take as no limit.
    // Otherwise the places in the first section count: "#,##0.00" gives 2, and a quoted "0.0"
    // inside a literal adds nothing.
    if (m_displayFormat.isEmpty())
        return Field::isIntegerType(m_type) ? 0 : -1;
    int decimals = 0;
    bool placeholder = false;
    bool inDecimals = false;
    QChar quote;
    for (const QChar ch : formatSections(m_displayFormat).at(0)) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            quote = ch;
        } else if (ch == QLatin1Char('0') || ch == QLatin1Char('#')) {
            placeholder = true;
            if (inDecimals)
                ++decimals;
        } else if (ch == QLatin1Char('.')) {
            inDecimals = true;
        }
    }
    return placeholder ? decimals : -1;
}

QString Field::editText(const QVariant &v) const
{
    if (v.isNull())
        return {};
    if (isNumeric() && (Field::isIntegerType(v.typeId()) || isFloatType(v.typeId()))) {
        const int decimals = displayDecimals();
        // With no fixed places the number is written without group marks, to at most 15
        // significant digits.
        if (decimals < 0)
            return plainNumber(v.toDouble());
        // Uses the decimals of the display format but not its literals: under "0.00 'kg'" the
        // value 1234.5 is edited as "1.234,50", which readTypedNumber() can read back.
        return formatNumber(v.toDouble(), decimals == 0 ? QStringLiteral("#,0")
                                                        : QStringLiteral("#,0.") + QString(decimals, QLatin1Char('0')));
    }
    return convert(v, QMetaType::QString).toString();
}

// Reads a typed number strictly and returns nullopt, with the reason in why, instead of guessing.
// For "-1.500,00" and two decimals the sign is split off, integral becomes "1500", fraction is
// "00", and units "150000" divided by 100 gives 1500, negated at the end.
std::optional<double> Field::readTypedNumber(const QString &text, int decimals, QString *why)
{
    QString dummy;
    QString &reason = why ? *why : dummy;
    reason.clear();
    const QString malformed = QStringLiteral("Digite o número com ponto nos milhares e vírgula nos decimais, "
                                             "como em 1.500,00.");
    QString body = text.trimmed();
    bool negative = false;
    if (body.startsWith(QLatin1Char('-')) || body.startsWith(QLatin1Char('+'))) {
        negative = body.front() == QLatin1Char('-');
        body.remove(0, 1);
    }
    const qsizetype comma = body.indexOf(kDecimalSeparator);
    // First and last comma differ only when there is more than one.
    if (comma != body.lastIndexOf(kDecimalSeparator)) {
        reason = malformed;
        return std::nullopt;
    }
    QString integral = comma < 0 ? body : body.left(comma);
    const QString fraction = comma < 0 ? QString() : body.mid(comma + 1);
    // Either side of the comma may be empty but not both. ungroup() comes last because it changes
    // integral.
    if ((integral.isEmpty() && fraction.isEmpty()) || !allDigits(fraction) || !ungroup(integral)) {
        reason = malformed;
        return std::nullopt;
    }
    // Extra decimals are refused rather than rounded, even when they are zeros: "1,000" fails for
    // two decimals.
    if (decimals >= 0 && fraction.size() > decimals) {
        reason = decimals == 0 ? QStringLiteral("O campo não aceita casas decimais.")
                               : QStringLiteral("O campo aceita no máximo %1 casas decimais.").arg(decimals);
        return std::nullopt;
    }
    // Leading zeros must not count as significant digits below.
    while (integral.size() > 1 && integral.front() == QLatin1Char('0'))
        integral.remove(0, 1);
    // The field's full number of decimals is counted, not just those typed, because units is
    // padded to that length. With two decimals, 13 integer digits remain.
    const qsizetype places = decimals >= 0 ? decimals : fraction.size();
    if (integral.size() + places > kTypedDigits) {
        reason = QStringLiteral("O número tem dígitos demais.");
        return std::nullopt;
    }
    double value = 0;
    if (decimals >= 0) {
        // Whole units of the last decimal (cents for two), then one division:
        // the nearest double to the decimal typed, as the database keeps it.
        QString units = integral + fraction;
        // Pads to whole units: "1,5" with two decimals becomes "150", and 150 / 100 gives 1.5.
        units += QString(decimals - fraction.size(), QLatin1Char('0'));
        value = double(units.toLongLong()) / std::pow(10.0, decimals);
    } else {
        const QString digits = fraction.isEmpty() ? QStringLiteral("0") : fraction;
        value = QLocale::c().toDouble(integral + QLatin1Char('.') + digits);
    }
    // Keeps "-0" from becoming a negative zero.
    if (negative && value != 0)
        value = -value;
    return value;
}

QVariant Field::typedValue(const QString &text, bool *ok, QString *why) const
{
    bool dummy = true;
    bool &good = ok ? *ok : dummy;
    good = true;
    if (why)
        why->clear();
    // Emptying the input is how a person sets a field other than text to null, so this counts as
    // success.
    if (m_type != QMetaType::QString && text.trimmed().isEmpty())
        return QVariant(QMetaType(m_type));
    if (isNumeric()) {
        // An integer field takes no decimals at all: "1,5" is refused here, whereas convert()
        // would round it.
        const int decimals = Field::isIntegerType(m_type) ? 0 : displayDecimals();
        const std::optional<double> number = readTypedNumber(text, decimals, why);
        good = number.has_value();
        if (!good)
            return QVariant(QMetaType(m_type));
        if (Field::isIntegerType(m_type))
            return convert(QVariant(qlonglong(std::llround(*number))), m_type, &good);
        return convert(QVariant(*number), m_type, &good);
    }
    // Days, texts and the remaining types have no typed form of their own and follow the rules of
    // convert().
    return convert(QVariant(text), m_type, &good);
}

void Field::setText(const QString &text)
{
    bool ok = true;
    QString why;
    const QVariant typed = typedValue(text, &ok, &why);
    // Thrown before setValue(), so refused input leaves the field as it was.
    if (!ok)
        throw DbError(refusedText(text, displayLabel(), why));
    setValue(typed);
}

QString Field::refusedText(const QString &text, const QString &caption, const QString &why)
{
    QString message = QStringLiteral("'%1' não é um valor válido para o campo '%2'.").arg(text.trimmed(), caption);
    if (!why.isEmpty())
        message += QLatin1Char(' ') + why;
    return message;
}

QString Field::displayText() const
{
    return formatValue(value());
}

QVariant Field::value() const
{
    // Follows the query's current row, so the same Field gives another value once the query moves.
    // The query must outlive its fields.
    return m_query->currentValue(m_index);
}

QVariant Field::oldValue() const
{
    return m_query->currentOldValue(m_index);
}

bool Field::isNull() const
{
    return value().isNull();
}

void Field::setValue(const QVariant &value)
{
    if (m_readOnly)
        throw DbError(QStringLiteral("O campo '%1' não pode ser modificado.").arg(m_name));
    // The value is stored before onChange runs, so the handler already reads the new one. A
    // handler that sets this same field again calls itself and must stop on its own.
    m_query->setCurrentValue(m_index, value);
    if (onChange)
        onChange(*this);
}

void Field::clear()
{
    // Goes through setValue(), so a read-only field refuses it and onChange runs.
    setValue(QVariant());
}

QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        // Unlike displayText(), this ignores the field's display format: 1234.5 gives "1234,5".
        return formatWith(v, QString()); // as a grid without display format
    }
}

double Field::asFloat() const
{
    const QVariant v = value();
    // Null reads as zero here and in asInteger(); isNull() is what tells them apart.
    if (v.isNull())
        return 0.0;
    bool ok = true;
    const QVariant number = convert(v, QMetaType::Double, &ok);
    if (!ok)
        throw DbError(QStringLiteral("'%1' não é um valor numérico válido.").arg(v.toString()));
    return number.toDouble();
}

qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    bool ok = true;
    const QVariant number = convert(v, QMetaType::LongLong, &ok);
    if (!ok)
        throw DbError(QStringLiteral("'%1' não é um valor inteiro válido.").arg(v.toString()));
    return number.toLongLong();
}

QDate Field::asDate() const
{
    // Text that is no day gives an invalid date without an error, just as null does; asDateTime()
    // works the same way.
    return convert(value(), QMetaType::QDate).toDate();
}

QDateTime Field::asDateTime() const
{
    return convert(value(), QMetaType::QDateTime).toDateTime();
}

QByteArray Field::asBytes() const
{
    return convert(value(), QMetaType::QByteArray).toByteArray();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull())
        return false;
    // QVariant would take nearly any non-empty text as true, "N" included, so text goes by the
    // first-letter rule of convert().
    if (v.typeId() == QMetaType::QString)
        return convert(v, QMetaType::Bool).toBool();
    return v.toBool();
}

bool Field::blobModified() const
{
    return isBlob() && m_query->currentBlobModified(m_index);
}

bool Field::isIntegerType(int type)
{
    // Bool is left out, so that formatWith() shows it as True or False instead of as a number.
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

} // namespace zepra::db
