#pragma once

#include "Money.h"
#include "StatedBalances.h"
#include "StatementEntry.h"

#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <variant>

// Reading of the fixed-width statement files (CNAB 240 and the 200-column
// TXT): a layout is a table of fields, and FixedWidthTokenizer is the one
// piece of code that reads any of them.
namespace zepra::import {

// Where a field of a record goes. The first ten are the staging columns of an
// entry; the file-level ones come from balance and trailer records; the last
// two are read only to derive an entry column.
enum class Field {
    Banco,
    Agencia,
    DigitoAgencia,
    Conta,
    DigitoConta,
    DataLancamento,
    Valor,
    Tipo,
    Historico,
    NumeroDocumento,
    SaldoInicial,
    SaldoDevedor,
    SaldoFinal,
    SaldoFinalDevedor,
    TotalDebito,
    TotalCredito,
    Categoria,
    DocumentoAlternativo,
};
inline constexpr int FieldCount = int(Field::DocumentoAlternativo) + 1;

// Name of a field in diagnostics: the staging column it feeds.
QString fieldName(Field field);

enum class Conversion {
    Number,       // digits, blanks around them allowed
    Cents,        // the same, the last two digits being decimals: Money
    OptionalCents, // the same, or all blanks for no value
    Text,         // as in the file
    UpperText,    // upper case
    DateDdMmYyyy, // day, month, four-digit year
    DateDdMmYy,   // day, month and a two-digit year that always gets "20" in front
    DebitFlag,    // "D" marks a debit; any other character does not
};

// What the staging insert did to a text. On the server the system was written
// for an empty text is null, so a rule that leaves nothing gives no value.
enum class TextRule {
    AsIs,
    Trim,            // blanks off both ends, like TRIM(x)
    NoLeadingZeros,  // leading '0' characters off, like LTRIM(x, '0'); blanks stay
    BlankIsNull,     // a single blank is no value, like DECODE(x, ' ', NULL, x)
};
std::optional<QString> applyTextRule(TextRule rule, QStringView text);

struct FieldSpec {
    Field target;
    int first; // position counted from 1
    int last;  // inclusive
    Conversion conversion;
    TextRule rule = TextRule::AsIs; // texts only
};

struct RecordSpec {
    char type;                       // character at the layout's type position
    std::span<const FieldSpec> fields;
};

struct FixedWidthLayout {
    int lineLength;
    int typePosition;                  // counted from 1
    std::span<const RecordSpec> records; // types not listed are skipped
};

// A fault that stops a read, for the user and for diagnostics.
struct ReadError {
    QString message; // what the user is shown
    int line = 0;    // counted from 1
    QString field;   // column the failing value was meant for; empty for the structure check
};

// What a fixed-width reader gives the importer. The three file values come
// from the whole file: the importer's period filter picks entries, never
// changes them.
struct FixedWidthStatement {
    Money saldoInicial; // negative when the file marks a debit balance
    Money totalDebito;
    Money totalCredito;
    // Lines of the records those values came from; 0 for none (TXT totals
    // are sums over the whole file).
    int saldoInicialLine = 0;
    int totalsLine = 0;
    QList<StatementEntry> entries; // every entry record, in file order
    // The balances the file states, to check; none when it states none.
    QList<StatedBalances> balances;
};

// Takes each entry of a read as it is read, so that a caller that stages
// entries one by one keeps none of them.
using EntrySink = std::function<void(const StatementEntry &)>;

struct FixedWidthReadResult {
    FixedWidthStatement statement; // empty when error is set
    std::optional<ReadError> error;

    bool ok() const { return !error.has_value(); }
};

using FieldValue = std::variant<std::monostate, double, Money, std::optional<QString>, QDate, bool>;

// The converted fields of one record.
class FixedWidthRecord {
public:
    int line() const { return m_line; }
    char type() const { return m_type; }

    // Whether the record gave the field a value (an OptionalCents field left blank did not).
    bool has(Field field) const;
    double number(Field field) const;
    Money money(Field field) const;
    std::optional<QString> text(Field field) const;
    QDate date(Field field) const;
    bool flag(Field field) const;

    // The entry columns this record carries; others keep their defaults.
    StatementEntry entry() const;

private:
    friend class FixedWidthTokenizer;
    int m_line = 0;
    char m_type = 0;
    std::array<FieldValue, FieldCount> m_values;
};

class FixedWidthTokenizer {
public:
    // The layout is kept by reference: layouts are static tables.
    explicit FixedWidthTokenizer(const FixedWidthLayout &layout) : m_layout(layout) {}

    // Checks every line's length first ("Estrutura do arquivo inválida!" for
    // the first that is wrong), then converts each record of a listed type
    // and hands it to onRecord, in file order. Stops at the first value that
    // does not convert. Never throws.
    std::optional<ReadError> read(QByteArrayView bytes,
                                  const std::function<void(const FixedWidthRecord &)> &onRecord) const;

    // One field's text converted; nullopt when it does not convert.
    static std::optional<FieldValue> convert(QStringView text, Conversion conversion, TextRule rule);

private:
    const FixedWidthLayout &m_layout;
};

} // namespace zepra::import
