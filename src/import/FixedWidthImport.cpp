#include "FixedWidthImport.h"

#include <QFile>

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
    QFile file(context.filePath);
    if (!file.open(QIODevice::ReadOnly))
        return ImportMessage::error(
            QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(context.filePath, file.errorString()));
    const QByteArray bytes = file.readAll();
    FixedWidthReadResult read = this->read(bytes);
    if (read.error) {
        // The structure message is the ERP's; a value that does not convert
        // is refused here too, with its line and field, before the staging
        // tables are touched.
        m_readError = read.error;
        return ImportMessage::error(read.error->message);
    }
    m_statement = std::move(read.statement);
    return std::nullopt;
}

void FixedWidthImport::secondPass(const ImportRunContext &, const ImportPeriod &period, const Stage &stage)
{
    for (const StatementEntry &entry : m_statement.entries) {
        if (!period.contains(entry.dataLancamento))
            continue;
        StagingRow row;
        row.banco = entry.banco;
        row.agencia = entry.agencia;
        row.digitoAgencia = entry.digitoAgencia;
        row.conta = entry.conta;
        row.digitoConta = entry.digitoConta;
        row.dataLancamento = entry.dataLancamento;
        row.valor = entry.valor;
        row.tipo = entry.tipo;
        row.historico = entry.historico;
        row.numeroDocumento = entry.numeroDocumento;
        row.saldoInicial = m_statement.saldoInicial;
        row.totalDebito = m_statement.totalDebito;
        row.totalCredito = m_statement.totalCredito;
        stage(row);
    }
}

} // namespace zepra::import
