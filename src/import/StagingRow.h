#pragma once

#include "src/import/readers/StatementEntry.h"

#include <QDate>
#include <QString>
#include <optional>

namespace zepra::import {

// One entry of a statement file as it goes into
// zepra_fin.temp_extrato_bancario: the entry as a reader gives it (the OFX
// import fills the same values, and leaves the agency null when no account
// is found) and the file values every staged row repeats. nullopt and empty
// texts are stored as null, as the server the ERP was written for stores an
// empty text; the entry's line is not stored.
struct StagingRow : StatementEntry {
    Money saldoInicial;
    Money totalDebito;
    Money totalCredito;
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
