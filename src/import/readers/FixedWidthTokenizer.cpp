/*
 * Cuts the lines of a fixed-width file into typed fields, as described by a layout of record types
 * and column ranges. read() picks the decoding, readLines() checks the length of every line and
 * then walks the file again, and the handler matches each line to a record type and converts its
 * fields. The filled record goes to the caller's callback, which takes values out through the
 * typed accessors or entry(). The first value that does not convert ends the read with its line
 * and field, after earlier records were already handed on.
 */
#include "FixedWidthTokenizer.h"

#include "FileValue.h"
#include "TextDecoding.h"

namespace zepra::import {

namespace {

const QString kStructureMessage = QStringLiteral("Estrutura do arquivo inválida!");

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Strips spaces only; tabs and other white space stay and make a numeric field fail.
QStringView trimBlanks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == QLatin1Char(' '))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.sliced(start, end - start);
}

// Blank text or any character other than a digit, signs and separators included, gives null.
// Blanks between digits fail too.
std::optional<double> toNumber(QStringView text)
{
    const QStringView digits = trimBlanks(text);
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (QChar c : digits) {
        if (!isDigit(c))
            return std::nullopt;
        // May wrap around beyond 19 digits, but the result is then discarded in favour of the
        // parser below.
        value = value * 10 + (c.unicode() - '0');
    }
    // Up to 19 digits fit the integer, which converts to the nearest double;
    // longer runs of digits go through the general (slower) parser.
    if (digits.size() <= 19)
        return double(value);
    return digits.toDouble();
}

// Digits with the last two as decimals, blanks around them allowed; more
// digits than any amount column holds do not convert.
std::optional<Money> toCents(QStringView text)
{
    const QStringView digits = trimBlanks(text);
    // Eighteen digits stay below the limit of a signed 64-bit integer, so the sum below cannot
    // overflow. For example, "000000000000012345" becomes 12345 cents, or 123.45.
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    std::int64_t cents = 0;
    for (QChar c : digits) {
        if (!isDigit(c))
            return std::nullopt;
        cents = cents * 10 + (c.unicode() - '0');
    }
    return Money::fromCents(cents);
}

// Digits only, none of them blank.
std::optional<int> toFixedDigits(QStringView text)
{
    int value = 0;
    for (QChar c : text) {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// The century is added to the year as read: "050324" with two year digits and century 2000 gives 5
// March 2024. Four-digit years pass 0. Dates that are not in the calendar, such as "310224", give
// null.
std::optional<QDate> toDate(QStringView text, int yearDigits, int century)
{
    if (text.size() != 4 + yearDigits)
        return std::nullopt;
    const auto day = toFixedDigits(text.sliced(0, 2));
    const auto month = toFixedDigits(text.sliced(2, 2));
    const auto year = toFixedDigits(text.sliced(4, yearDigits));
    if (!day || !month || !year)
        return std::nullopt;
    const QDate date(century + *year, *month, *day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString failureMessage(int line, Field field, QStringView text, Conversion conversion)
{
    const bool isDate = conversion == Conversion::DateDdMmYyyy || conversion == Conversion::DateDdMmYy;
    // The field name and the quoted value go in through one arg() call, so a "%4" inside the
    // file's value is not taken for a placeholder.
    return QStringLiteral("Linha %1, campo %2: %3 não é %4.")
        .arg(line)
        .arg(fieldName(field), quoteFileValue(text, FileValueLength::WhenCut, QLatin1Char('\'')),
             isDate ? QStringLiteral("uma data válida") : QStringLiteral("um número válido"));
}

// The lines of a file one at a time (nextLine), so that a file of many
// short lines costs no list.
template <typename View>
class Lines {
public:
    explicit Lines(View text) : m_text(text) {}
    void rewind() { m_pos = 0; }
    bool next(View &line) { return nextLine(m_text, m_pos, line); }

private:
    View m_text;
    qsizetype m_pos = 0;
};

// The whole file's shape is checked before any value is taken from it.
template <typename Lines, typename Line, typename Decode, typename Handle>
std::optional<ReadError> readLines(Lines lines, Line line, int lineLength, Decode decode, Handle handle)
{
    // Handles nothing until every line has the right length, so a malformed file reaches the
    // callback with no record at all. The check also lets the handler slice columns without
    // testing bounds again.
    for (int number = 1; lines.next(line); ++number) {
        if (line.size() != lineLength)
            return ReadError{kStructureMessage, number, QString()};
    }
    // Without the rewind the second pass would start at the end and find no lines.
    lines.rewind();
    for (int number = 1; lines.next(line); ++number) {
        if (auto error = handle(decode(line), number))
            return error;
    }
    return std::nullopt;
}

} // namespace

QString fieldName(Field field)
{
    // Indexed by the numeric value of Field, so the order must follow the enumeration; a field
    // added or moved there needs its name at the same place here.
    static const std::array<const char *, FieldCount> names = {
        "banco",          "agencia",       "digito_agencia", "conta",        "digito_conta",
        "data_lancamento", "valor",        "tipo",           "historico",    "numero_documento",
        "saldo_inicial",  "situacao_saldo", "saldo_final",   "situacao_saldo_final", "total_debito",
        "total_credito",  "categoria",
        "documento_alternativo",
    };
    return QString::fromLatin1(names[size_t(field)]);
}

// Null means that the field holds no text, whatever the rule: an empty result never comes back as
// an empty string. Under NoLeadingZeros "000123" gives "123" and "000" gives null; trailing blanks
// are kept.
std::optional<QString> applyTextRule(TextRule rule, QStringView text)
{
    QStringView result = text;
    switch (rule) {
    case TextRule::AsIs:
        break;
    case TextRule::Trim:
        result = trimBlanks(text);
        break;
    case TextRule::NoLeadingZeros: {
        qsizetype start = 0;
        while (start < text.size() && text[start] == QLatin1Char('0'))
            ++start;
        result = text.sliced(start);
        break;
    }
    case TextRule::BlankIsNull:
        // Matches exactly one space, which suits a one-column field; two spaces would be returned
        // as they are.
        if (text == QLatin1String(" "))
            return std::nullopt;
        break;
    }
    if (result.isEmpty())
        return std::nullopt;
    return result.toString();
}

// Asking for a field that is absent or of another type trips the assertion in debug builds and
// gives 0 otherwise. The other typed accessors follow the same pattern with their own empty value,
// so call has() first for a field that may be missing.
double FixedWidthRecord::number(Field field) const
{
    const auto *value = std::get_if<double>(&m_values[size_t(field)]);
    Q_ASSERT(value);
    return value ? *value : 0;
}

// True for a text field whose rule gave null, since the record then holds an empty optional; false
// only for a field the record type lacks or an optional amount left blank.
bool FixedWidthRecord::has(Field field) const
{
    return !std::holds_alternative<std::monostate>(m_values[size_t(field)]);
}

Money FixedWidthRecord::money(Field field) const
{
    const auto *value = std::get_if<Money>(&m_values[size_t(field)]);
    Q_ASSERT(value);
    return value ? *value : Money();
}

std::optional<QString> FixedWidthRecord::text(Field field) const
{
    const auto *value = std::get_if<std::optional<QString>>(&m_values[size_t(field)]);
    Q_ASSERT(value);
    return value ? *value : std::nullopt;
}

QDate FixedWidthRecord::date(Field field) const
{
    const auto *value = std::get_if<QDate>(&m_values[size_t(field)]);
    Q_ASSERT(value);
    return value ? *value : QDate();
}

bool FixedWidthRecord::flag(Field field) const
{
    const auto *value = std::get_if<bool>(&m_values[size_t(field)]);
    Q_ASSERT(value);
    return value && *value;
}

// Copies just the fields that the record holds, so a layout without a column leaves the default of
// StatementEntry in place and no accessor asserts.
StatementEntry FixedWidthRecord::entry() const
{
    StatementEntry entry;
    entry.line = m_line;
    if (has(Field::Banco))
        entry.banco = number(Field::Banco);
    if (has(Field::Agencia))
        entry.agencia = number(Field::Agencia);
    if (has(Field::DigitoAgencia))
        entry.digitoAgencia = text(Field::DigitoAgencia);
    if (has(Field::Conta))
        entry.conta = number(Field::Conta);
    if (has(Field::DigitoConta))
        entry.digitoConta = text(Field::DigitoConta);
    if (has(Field::DataLancamento))
        entry.dataLancamento = date(Field::DataLancamento);
    if (has(Field::Valor))
        entry.valor = money(Field::Valor);
    if (has(Field::Tipo))
        entry.tipo = text(Field::Tipo).value_or(QString());
    if (has(Field::Historico))
        entry.historico = text(Field::Historico);
    if (has(Field::NumeroDocumento))
        entry.numeroDocumento = text(Field::NumeroDocumento);
    return entry;
}

// An outer null means that the conversion failed and stops the read. A blank optional amount and a
// null text are both successful results, held as monostate and as an empty optional, so they must
// not be confused with failure.
std::optional<FieldValue> FixedWidthTokenizer::convert(QStringView text, Conversion conversion, TextRule rule)
{
    std::optional<FieldValue> result;
    switch (conversion) {
    case Conversion::Number:
        if (auto value = toNumber(text))
            result.emplace(std::in_place_type<double>, *value);
        break;
    case Conversion::Cents:
        if (auto value = toCents(text))
            result.emplace(std::in_place_type<Money>, *value);
        break;
    case Conversion::OptionalCents:
        if (trimBlanks(text).isEmpty())
            result.emplace(std::in_place_type<std::monostate>);
        else if (auto value = toCents(text))
            result.emplace(std::in_place_type<Money>, *value);
        break;
    case Conversion::Text:
        result.emplace(std::in_place_type<std::optional<QString>>, applyTextRule(rule, text));
        break;
    case Conversion::UpperText:
        // Upper-casing comes after the columns were cut, so a letter that grows, such as "ß" to
        // "SS", cannot shift the following fields.
        result.emplace(std::in_place_type<std::optional<QString>>,
                       applyTextRule(rule, text.toString().toUpper()));
        break;
    case Conversion::DateDdMmYyyy:
        if (auto date = toDate(text, 4, 0))
            result.emplace(std::in_place_type<QDate>, *date);
        break;
    case Conversion::DateDdMmYy:
        if (auto date = toDate(text, 2, 2000))
            result.emplace(std::in_place_type<QDate>, *date);
        break;
    case Conversion::DebitFlag:
        // Only "D" sets the flag; a blank or any other letter reads as not in debit.
        result.emplace(std::in_place_type<bool>, text == QLatin1String("D"));
        break;
    }
    return result;
}

std::optional<ReadError>
FixedWidthTokenizer::read(QByteArrayView bytes,
                          const std::function<void(const FixedWidthRecord &)> &onRecord) const
{
    // One record is reused for all lines, so a callback that needs values after it returns must
    // copy them.
    FixedWidthRecord record;
    auto handle = [this, &record, &onRecord](QStringView line, int number) -> std::optional<ReadError> {
        // Layout positions count from 1, string indexes from 0.
        const QChar type = line[m_layout.typePosition - 1];
        const RecordSpec *spec = nullptr;
        for (const RecordSpec &candidate : m_layout.records) {
            if (type == QLatin1Char(candidate.type)) {
                spec = &candidate;
                break;
            }
        }
        // Record types that the layout does not list are skipped, though their lines had to pass
        // the length check.
        if (!spec)
            return std::nullopt;

        record.m_line = number;
        record.m_type = spec->type;
        // Clears the previous line's values; otherwise has() could report a field that this record
        // type does not define.
        record.m_values.fill(std::monostate());
        for (const FieldSpec &field : spec->fields) {
            Q_ASSERT(field.first >= 1 && field.first <= field.last && field.last <= m_layout.lineLength);
            // Both ends of the range are included: columns 151 to 168 become an offset of 150 and
            // a length of 18.
            const QStringView raw = line.sliced(field.first - 1, field.last - field.first + 1);
            auto value = convert(raw, field.conversion, field.rule);
            if (!value)
                return ReadError{failureMessage(number, field.target, raw, field.conversion), number,
                                 fieldName(field.target)};
            record.m_values[size_t(field.target)] = std::move(*value);
        }
        onRecord(record);
        return std::nullopt;
    };

    // The files say nothing of their encoding: the workstation's code page,
    // unless they are UTF-8 (with accents, or a byte-order mark). Code-page
    // lines are decoded one at a time, so a large file is never held twice.
    const QByteArrayView content = fileContent(bytes);
    // In UTF-8 an accented letter takes several bytes, so the text is decoded before its lines are
    // measured; byte lengths would reject lines that are correct.
    if (bytes.startsWith(QByteArrayView("\xEF\xBB\xBF")) || encodingOf(content) == TextEncoding::Utf8) {
        const QString text = QString::fromUtf8(content);
        return readLines(Lines<QStringView>(text), QStringView(), m_layout.lineLength,
                         [](QStringView line) { return line; }, handle);
    }
    QString decoded;
    auto decodeLine = [&decoded](QByteArrayView line) -> QStringView {
        // The returned view points into this buffer, which the next line overwrites. That works
        // because each line is fully handled before the next is decoded, and stored texts are
        // copies.
        decoded = decodeWindows1252(line);
        return decoded;
    };
    // One byte is one character in the code page, so byte lengths are line lengths.
    return readLines(Lines<QByteArrayView>(content), QByteArrayView(), m_layout.lineLength, decodeLine, handle);
}

} // namespace zepra::import
