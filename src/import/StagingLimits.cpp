/*
 * Checks values against the widths of the staging columns and builds the message for the first one
 * that does not fit. checkText, checkNumber and checkMoney each test one value; checkAccount,
 * checkEntry and checkFileValues chain them in a fixed order and stop at the first failure.
 * Nothing is cut or changed here: a result of nullopt means the value fits, and a message is for
 * the caller to act on. The checks therefore have to run before the row is inserted.
 */
#include "StagingLimits.h"

#include "src/import/readers/FileValue.h"

#include <cmath>

namespace zepra::import::StagingLimits {

namespace {

QString where(int line, const QString &column)
{
    if (line > 0)
        return QStringLiteral("Linha %1 do arquivo, campo %2").arg(line).arg(column);
    return QStringLiteral("Campo %1 do arquivo").arg(column);
}

const QString kWhatToDo = QStringLiteral(
    " Verifique o arquivo com o banco e, para arquivos OFX, o formato da conta no Cadastro de Conta Corrente.");

// Digits of a whole number's magnitude.
int digitsOf(double value)
{
    // Counts by dividing by ten: 1234.5 goes 1234, 123, 12, 1, 0 and gives 4. Zero and fractions
    // below one give 0 digits. The value must be finite, since infinity divided by ten stays
    // infinite and the loop would not end.
    double magnitude = std::floor(std::fabs(value));
    int digits = 0;
    while (magnitude >= 1) {
        magnitude = std::floor(magnitude / 10);
        ++digits;
    }
    return digits;
}

} // namespace

std::optional<ImportMessage> checkText(int line, const QString &column, const std::optional<QString> &value,
                                       int limit)
{
    // A missing value fits, and so does one of exactly limit characters. The size is QString's, in
    // UTF-16 units, so a character outside the basic plane counts as two.
    if (!value || value->size() <= limit)
        return std::nullopt;
    return ImportMessage::error(
        QStringLiteral("%1: o valor %2 tem %3 caracteres e o campo aceita no máximo %4.")
            .arg(where(line, column), quoteFileValue(*value, FileValueLength::Never),
                 characterCountText(value->size()), QString::number(limit))
        + kWhatToDo);
}

std::optional<ImportMessage> checkNumber(int line, const QString &column, double value, int digits)
{
    // The finite test has to come first: it keeps infinity and NaN away from digitsOf.
    if (std::isfinite(value) && digitsOf(value) <= digits)
        return std::nullopt;
    // A number of more digits than a message shows (or than a double holds)
    // is not shown at all.
    const QString shown = std::isfinite(value) ? QString::number(value, 'f', 0) : QString();
    // The number brings its own trailing blank, because %2 touches the next word; left out, the
    // sentence still reads with single spaces.
    return ImportMessage::error(
        QStringLiteral("%1: o número %2tem mais de %3 dígitos, o máximo do campo.")
            .arg(where(line, column),
                 shown.isEmpty() || shown.size() > kFileValueShown ? QString() : shown + QLatin1Char(' '),
                 QString::number(digits))
        + kWhatToDo);
}

std::optional<ImportMessage> checkMoney(int line, const QString &column, const Money &value)
{
    // Only the digits before the decimals are limited: 13 fit and 14 do not.
    if (value.integerDigits() <= kValorInteiro)
        return std::nullopt;
    return ImportMessage::error(
        QStringLiteral("%1: o valor %2 tem mais de %3 dígitos antes dos centavos, o máximo do campo.")
            .arg(where(line, column), value.toString())
            .arg(kValorInteiro)
        + kWhatToDo);
}

std::optional<ImportMessage> checkAccount(int line, const StatementEntry &entry)
{
    if (auto m = checkNumber(line, QStringLiteral("banco"), entry.banco, kBanco))
        return m;
    // A missing agency is checked as 0, which has no digits and so passes.
    if (auto m = checkNumber(line, QStringLiteral("agencia"), entry.agencia.value_or(0), kAgencia))
        return m;
    if (auto m = checkText(line, QStringLiteral("digito_agencia"), entry.digitoAgencia, kDigitoAgencia))
        return m;
    if (auto m = checkNumber(line, QStringLiteral("conta"), entry.conta, kConta))
        return m;
    return checkText(line, QStringLiteral("digito_conta"), entry.digitoConta, kDigitoConta);
}

// The account goes first, so an entry with both a bad account and a long history reports the
// account.
std::optional<ImportMessage> checkEntry(const StatementEntry &entry)
{
    if (auto m = checkAccount(entry.line, entry))
        return m;
    if (auto m = checkMoney(entry.line, QStringLiteral("valor"), entry.valor))
        return m;
    if (auto m = checkText(entry.line, QStringLiteral("historico"), entry.historico, kHistorico))
        return m;
    return checkText(entry.line, QStringLiteral("numero_documento"), entry.numeroDocumento, kNumeroDocumento);
}

// The opening balance and the totals can come from different places in the file, hence two line
// numbers; the debit and credit totals share one.
std::optional<ImportMessage> checkFileValues(const StagingRow &row, int saldoLine, int totalsLine)
{
    if (auto m = checkMoney(saldoLine, QStringLiteral("saldo_inicial"), row.saldoInicial))
        return m;
    if (auto m = checkMoney(totalsLine, QStringLiteral("total_debito"), row.totalDebito))
        return m;
    return checkMoney(totalsLine, QStringLiteral("total_credito"), row.totalCredito);
}

} // namespace zepra::import::StagingLimits
