#include "FixedWidthImport.h"

#include "StagingLimits.h"

#include <utility>

namespace zepra::import {

ValidationTexts FixedWidthImport::validationTexts(const ImportRunContext &context) const
{
    const FixedWidthImportRules &r = rules();
    ValidationTexts texts;
    if (r.bankCode)
        texts.bankCode = double(*r.bankCode);
    texts.bankCodeSolution = r.bankCodeSolution;
    texts.historyBankText = r.solutionBankText(5, context.bankCodeText);
    texts.speciesBankText = r.solutionBankText(7, context.bankCodeText);
    return texts;
}

std::optional<ImportMessage> FixedWidthImport::firstPass(const ImportRunContext &context, const ImportPeriod &period)
{
    m_statement = FixedWidthStatement();
    m_readError.reset();
    // The first entry of the period too large for its column.
    std::optional<ImportMessage> oversized;
    FixedWidthReadResult read = this->read(context.fileBytes, [&](const StatementEntry &entry) {
        if (!oversized && period.contains(entry.dataLancamento))
            oversized = StagingLimits::checkEntry(entry);
    });
    if (read.error) {
        // The structure message is the ERP's; a value that does not convert
        // is refused here too, with its line and field, before the staging
        // tables are touched.
        m_readError = read.error;
        return ImportMessage::error(read.error->message);
    }
    if (oversized)
        return oversized;
    StagingRow fileValues;
    fileValues.saldoInicial = read.statement.saldoInicial;
    fileValues.totalDebito = read.statement.totalDebito;
    fileValues.totalCredito = read.statement.totalCredito;
    if (auto tooLarge = StagingLimits::checkFileValues(fileValues, read.statement.saldoInicialLine,
                                                       read.statement.totalsLine))
        return tooLarge;
    m_statement = std::move(read.statement);
    return std::nullopt;
}

void FixedWidthImport::secondPass(const ImportRunContext &context, const ImportPeriod &period, const Stage &stage)
{
    StagingRow row;
    row.saldoInicial = m_statement.saldoInicial;
    row.totalDebito = m_statement.totalDebito;
    row.totalCredito = m_statement.totalCredito;
    const FixedWidthReadResult read = this->read(context.fileBytes, [&](const StatementEntry &entry) {
        if (!period.contains(entry.dataLancamento))
            return;
        // The file values stay; only the entry part changes.
        static_cast<StatementEntry &>(row) = entry;
        stage(row);
    });
    // The same bytes the first pass accepted.
    Q_ASSERT(read.ok());
}

} // namespace zepra::import
