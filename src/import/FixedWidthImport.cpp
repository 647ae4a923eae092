#include "FixedWidthImport.h"

#include "src/import/readers/TextDecoding.h"

#include <QFile>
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

std::optional<ImportMessage> FixedWidthImport::firstPass(const ImportRunContext &context, const ImportPeriod &)
{
    m_statement = FixedWidthStatement();
    m_readError.reset();
    m_file.clear();
    QFile file(context.filePath);
    if (!file.open(QIODevice::ReadOnly))
        return ImportMessage::error(
            QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(context.filePath, file.errorString()));
    QByteArray bytes = readWholeFile(file);
    FixedWidthReadResult read = this->read(bytes, [](const StatementEntry &) {});
    if (read.error) {
        // The structure message is the ERP's; a value that does not convert
        // is refused here too, with its line and field, before the staging
        // tables are touched.
        m_readError = read.error;
        return ImportMessage::error(read.error->message);
    }
    m_statement = std::move(read.statement);
    m_file = std::move(bytes);
    return std::nullopt;
}

void FixedWidthImport::secondPass(const ImportRunContext &, const ImportPeriod &period, const Stage &stage)
{
    // The bytes go when the entries are staged.
    const QByteArray bytes = std::exchange(m_file, QByteArray());
    StagingRow row;
    row.saldoInicial = m_statement.saldoInicial;
    row.totalDebito = m_statement.totalDebito;
    row.totalCredito = m_statement.totalCredito;
    const FixedWidthReadResult read = this->read(bytes, [&](const StatementEntry &entry) {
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
