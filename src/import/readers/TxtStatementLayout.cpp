/*
 * Reads the 200-column statement through a field table that the tokenizer applies to each line.
 * Balance records set the file's balance and the opening and closing pair; entry records are
 * completed with a type and a document number, added to the debit or credit sum and passed to the
 * sink at once. The overload without a sink collects the entries into the result. Totals and
 * stated balances are filled in only after the whole file has been read without error.
 */
#include "TxtStatementLayout.h"


namespace zepra::import {

namespace {

// The amount has no sign of its own: 18 digits, the last two being cents, with the debit mark in
// the column after them.
constexpr FieldSpec kBalance[] = {
    {Field::SaldoInicial, 87, 104, Conversion::Cents},
    {Field::SaldoDevedor, 105, 105, Conversion::DebitFlag},
};

// Letter case of the history is kept; the document's leading zeros go after
// the fallback below has looked at the raw text.
constexpr FieldSpec kEntry[] = {
    {Field::Agencia, 18, 20, Conversion::Number},
    {Field::DigitoAgencia, 21, 21, Conversion::Text},
    {Field::Conta, 22, 40, Conversion::Number},
    {Field::DigitoConta, 41, 41, Conversion::Text},
    {Field::Categoria, 43, 45, Conversion::Number},
    {Field::Historico, 50, 74, Conversion::Text, TextRule::Trim},
    {Field::NumeroDocumento, 75, 80, Conversion::Text},
    {Field::DataLancamento, 81, 86, Conversion::DateDdMmYy},
    {Field::Valor, 87, 104, Conversion::Cents},
    {Field::Banco, 192, 194, Conversion::Number},
    {Field::DocumentoAlternativo, 195, 200, Conversion::Text},
};

constexpr RecordSpec kRecords[] = {{'1', kBalance}, {'2', kEntry}};

// Categories from this value up are credits: 199 is a debit, 200 a credit.
constexpr int kFirstCreditCategory = 200;

} // namespace

const FixedWidthLayout &TxtStatementLayout::layout()
{
    // Static because the tokenizer holds a reference to the layout instead of a copy.
    static const FixedWidthLayout layout{200, 1, kRecords};
    return layout;
}

FixedWidthReadResult TxtStatementLayout::read(QByteArrayView bytes)
{
    QList<StatementEntry> entries;
    // Nearly every line of a statement is an entry.
    entries.reserve(bytes.size() / (layout().lineLength + 1));
    FixedWidthReadResult result = read(bytes, [&entries](const StatementEntry &entry) { entries.append(entry); });
    // Entries collected before a failure are dropped, so a failed result carries none.
    if (result.ok())
        result.statement.entries = std::move(entries);
    return result;
}

FixedWidthReadResult TxtStatementLayout::read(QByteArrayView bytes, const EntrySink &onEntry)
{
    FixedWidthReadResult result;
    FixedWidthStatement &statement = result.statement;
    Money debits;
    Money credits;
    // The first balance record opens the statement, a later one closes it.
    std::optional<Money> opening;
    std::optional<std::pair<Money, int>> closing;
    const FixedWidthTokenizer tokenizer(layout());
    result.error = tokenizer.read(bytes, [&](const FixedWidthRecord &record) {
        if (record.type() == '1') {
            const Money balance = record.money(Field::SaldoInicial);
            // Each balance record overwrites this value and its line, so the last one stays, while
            // opening keeps the first.
            statement.saldoInicial = record.flag(Field::SaldoDevedor) ? -balance : balance;
            statement.saldoInicialLine = record.line();
            if (!opening)
                opening = statement.saldoInicial;
            else
                closing = {statement.saldoInicial, record.line()};
            return;
        }
        StatementEntry entry = record.entry();
        const bool credit = record.number(Field::Categoria) >= kFirstCreditCategory;
        entry.tipo = credit ? QStringLiteral("C") : QStringLiteral("D");
        std::optional<QString> document = record.text(Field::NumeroDocumento);
        // Compared before zeros are stripped, as six zeros mean no number here: "000000" takes the
        // alternative columns, "000123" stays and ends up as "123".
        if (document == QLatin1String("000000"))
            document = record.text(Field::DocumentoAlternativo);
        entry.numeroDocumento = document ? applyTextRule(TextRule::NoLeadingZeros, *document) : std::nullopt;
        (credit ? credits : debits) += entry.valor;
        // The sink gets entries before the rest of the file is converted, so a later bad value can
        // still fail the read after some were delivered. A caller that stores them must be ready
        // to undo that.
        onEntry(entry);
    });
    if (result.error) {
        // Clears balance values set before the failing record.
        result.statement = FixedWidthStatement();
        return result;
    }
    statement.totalDebito = debits;
    statement.totalCredito = credits;
    // A file with a single balance record has nothing to reconcile against, so the list stays
    // empty.
    if (opening && closing) {
        StatedBalances balances;
        balances.opening = *opening;
        balances.credits = credits;
        balances.debits = debits;
        balances.closing = closing->first;
        balances.line = closing->second;
        statement.balances.append(balances);
    }
    return result;
}

} // namespace zepra::import
