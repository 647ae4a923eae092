#include "CnabStatementLayout.h"

#include <array>

namespace zepra::import {

namespace {

// What differs between the variants in the detail record and its insert.
struct DetailVariation {
    int historyFirst;
    int historyLast;
    int documentFirst;
    int documentLast;
    TextRule documentRule;
    TextRule agencyDigitRule;
};

constexpr DetailVariation kGenericDetail{181, 201, 202, 240, TextRule::Trim, TextRule::BlankIsNull};
constexpr DetailVariation kBradescoDetail{177, 201, 212, 221, TextRule::NoLeadingZeros, TextRule::AsIs};
constexpr DetailVariation kSofisaDetail{177, 201, 202, 211, TextRule::NoLeadingZeros, TextRule::AsIs};

constexpr std::array<FieldSpec, 10> detailFields(const DetailVariation &v)
{
    return {{
        {Field::Banco, 1, 3, Conversion::Number},
        {Field::Agencia, 53, 57, Conversion::Number},
        {Field::DigitoAgencia, 58, 58, Conversion::Text, v.agencyDigitRule},
        {Field::Conta, 59, 70, Conversion::Number},
        {Field::DigitoConta, 71, 71, Conversion::Text},
        {Field::DataLancamento, 143, 150, Conversion::DateDdMmYyyy},
        {Field::Valor, 151, 168, Conversion::Cents},
        {Field::Tipo, 169, 169, Conversion::Text},
        {Field::Historico, v.historyFirst, v.historyLast, Conversion::UpperText, TextRule::Trim},
        {Field::NumeroDocumento, v.documentFirst, v.documentLast, Conversion::Text, v.documentRule},
    }};
}

constexpr FieldSpec kLotHeader[] = {
    {Field::SaldoInicial, 151, 168, Conversion::Cents},
    {Field::SaldoDevedor, 169, 169, Conversion::DebitFlag},
};

constexpr FieldSpec kLotTrailer[] = {
    // Banks that state no closing balance leave it blank.
    {Field::SaldoFinal, 151, 168, Conversion::OptionalCents},
    {Field::SaldoFinalDevedor, 169, 169, Conversion::DebitFlag},
    // Some banks leave the sums at zero, or blank.
    {Field::TotalDebito, 177, 194, Conversion::OptionalCents},
    {Field::TotalCredito, 195, 212, Conversion::OptionalCents},
};

constexpr auto kGenericFields = detailFields(kGenericDetail);
constexpr auto kBradescoFields = detailFields(kBradescoDetail);
constexpr auto kSofisaFields = detailFields(kSofisaDetail);

constexpr RecordSpec kGenericRecords[] = {{'1', kLotHeader}, {'3', kGenericFields}, {'5', kLotTrailer}};
constexpr RecordSpec kBradescoRecords[] = {{'1', kLotHeader}, {'3', kBradescoFields}, {'5', kLotTrailer}};
constexpr RecordSpec kSofisaRecords[] = {{'1', kLotHeader}, {'3', kSofisaFields}, {'5', kLotTrailer}};

constexpr int kLineLength = 240;
constexpr int kTypePosition = 8;

} // namespace

CnabVariant CnabStatementLayout::variantForBank(const QString &bankCodeText)
{
    if (bankCodeText == QLatin1String("237"))
        return CnabVariant::Bradesco;
    if (bankCodeText == QLatin1String("637"))
        return CnabVariant::Sofisa;
    return CnabVariant::Generic;
}

const FixedWidthLayout &CnabStatementLayout::layout(CnabVariant variant)
{
    static const FixedWidthLayout generic{kLineLength, kTypePosition, kGenericRecords};
    static const FixedWidthLayout bradesco{kLineLength, kTypePosition, kBradescoRecords};
    static const FixedWidthLayout sofisa{kLineLength, kTypePosition, kSofisaRecords};
    switch (variant) {
    case CnabVariant::Bradesco:
        return bradesco;
    case CnabVariant::Sofisa:
        return sofisa;
    case CnabVariant::Generic:
        break;
    }
    return generic;
}

FixedWidthReadResult CnabStatementLayout::read(CnabVariant variant, QByteArrayView bytes)
{
    QList<StatementEntry> entries;
    // Nearly every line of a statement is an entry.
    entries.reserve(bytes.size() / (layout(variant).lineLength + 1));
    FixedWidthReadResult result =
        read(variant, bytes, [&entries](const StatementEntry &entry) { entries.append(entry); });
    if (result.ok())
        result.statement.entries = std::move(entries);
    return result;
}

FixedWidthReadResult CnabStatementLayout::read(CnabVariant variant, QByteArrayView bytes, const EntrySink &onEntry)
{
    FixedWidthReadResult result;
    FixedWidthStatement &statement = result.statement;
    const FixedWidthTokenizer tokenizer(layout(variant));
    bool lotOpen = false; // a lot header met since the last trailer
    StatedBalances::Sums lotDetails; // of the details since the last lot header
    result.error = tokenizer.read(bytes, [&](const FixedWidthRecord &record) {
        switch (record.type()) {
        case '1': {
            // A later lot replaces an earlier one's values.
            const Money balance = record.money(Field::SaldoInicial);
            statement.saldoInicial = record.flag(Field::SaldoDevedor) ? -balance : balance;
            statement.saldoInicialLine = record.line();
            lotOpen = true;
            lotDetails = {};
            break;
        }
        case '5': {
            // The staged totals are what the trailer states, zero when blank.
            const StatedBalances::Sums trailer{
                record.has(Field::TotalCredito) ? record.money(Field::TotalCredito) : Money(),
                record.has(Field::TotalDebito) ? record.money(Field::TotalDebito) : Money()};
            statement.totalDebito = trailer.debits;
            statement.totalCredito = trailer.credits;
            statement.totalsLine = record.line();
            // Each lot states its opening balance and its closing balance;
            // its details are what gets recorded, so their sums are checked
            // against them, and a trailer that states other sums is told.
            if (lotOpen && record.has(Field::SaldoFinal)) {
                const Money closing = record.money(Field::SaldoFinal);
                StatedBalances balances;
                balances.opening = statement.saldoInicial;
                balances.credits = lotDetails.credits;
                balances.debits = lotDetails.debits;
                balances.closing = record.flag(Field::SaldoFinalDevedor) ? -closing : closing;
                balances.line = record.line();
                balances.trailerOmitsSums = trailer == StatedBalances::Sums{};
                if (!balances.trailerOmitsSums && trailer != lotDetails)
                    balances.trailerSums = trailer;
                statement.balances.append(balances);
            }
            lotOpen = false;
            break;
        }
        case '3': {
            const StatementEntry entry = record.entry();
            // As the classification sides them: "C" a credit, anything else a debit.
            (entry.tipo == QLatin1String("C") ? lotDetails.credits : lotDetails.debits) += entry.valor;
            onEntry(entry);
            break;
        }
        }
    });
    if (result.error)
        result.statement = FixedWidthStatement();
    return result;
}

} // namespace zepra::import
