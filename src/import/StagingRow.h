#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace zepra::import {

// One entry of a statement file as it goes into
// zepra_fin.temp_extrato_bancario, values already as the insert stores them
// (trimmed, leading zeros off, ...). nullopt and empty texts are stored as
// null, as the server the ERP was written for stores an empty text.
struct StagingRow {
    double banco = 0;
    std::optional<double> agencia; // the OFX import leaves it null when no account is found
    std::optional<QString> digitoAgencia;
    double conta = 0;
    std::optional<QString> digitoConta;
    QDate dataLancamento;
    double valor = 0; // positive, two decimals
    QString tipo;     // "C" or "D"
    std::optional<QString> historico;
    std::optional<QString> numeroDocumento;
    double saldoInicial = 0;
    double totalDebito = 0;
    double totalCredito = 0;
};

} // namespace zepra::import

namespace zepra::import {

// Kinds of inconsistency the import writes.
namespace Kind {
inline const QString Banco = QStringLiteral("B");
inline const QString Agencia = QStringLiteral("A");
inline const QString Conta = QStringLiteral("C");
inline const QString EspecieMovimento = QStringLiteral("E");
inline const QString Historico = QStringLiteral("H");
} // namespace Kind

// One row of zepra_fin.temp_erro_extrato_bancario.
struct ErrorRow {
    QString erro;
    QString solucao;
    QString tipo; // a Kind
    QDate dataMovimento;
    std::optional<QString> numeroDocumento;
    std::optional<QString> historico; // kind "E" only

    bool operator==(const ErrorRow &) const = default;
};

} // namespace zepra::import
