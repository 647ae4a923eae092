#pragma once

#include "ImportMessage.h"
#include "StagingRow.h"

#include <QString>
#include <optional>

namespace zepra::import {

// The widths of zepra_fin.temp_extrato_bancario's columns, checked before a
// value is staged: a value that does not fit stops the run with a message
// that names the file's line, the field, the value and the limit, the same
// on both engines, instead of whatever error (or silent cut) the engine
// would give.
namespace StagingLimits {

// Characters of the text columns.
inline constexpr int kDigitoAgencia = 2;
inline constexpr int kDigitoConta = 2;
inline constexpr int kHistorico = 255;
inline constexpr int kNumeroDocumento = 80;
// Digits of the whole-number columns.
inline constexpr int kBanco = 5;
inline constexpr int kAgencia = 5;
inline constexpr int kConta = 17;
// Digits before the decimals of the amount columns, NUMERIC(15,2).
inline constexpr int kValorInteiro = 13;

// line: the file's line the value came from, 0 when it comes from no one
// line (a total of the file). nullopt when the value fits.
std::optional<ImportMessage> checkText(int line, const QString &column, const std::optional<QString> &value,
                                       int limit);
std::optional<ImportMessage> checkNumber(int line, const QString &column, double value, int digits);
std::optional<ImportMessage> checkMoney(int line, const QString &column, const Money &value);

// The columns of an account as the row will carry them.
std::optional<ImportMessage> checkAccount(int line, const StatementEntry &entry);
// Every column of an entry, the account included, at the entry's line.
std::optional<ImportMessage> checkEntry(const StatementEntry &entry);
// The file values every row repeats; their lines as the file gives them.
std::optional<ImportMessage> checkFileValues(const StagingRow &row, int saldoLine, int totalsLine);

} // namespace StagingLimits

} // namespace zepra::import
