#pragma once

#include "Money.h"

#include <QDate>
#include <QString>

#include <optional>

namespace zepra::import {

// One entry of a statement file as plain values, already as the layout's
// rules leave them (trimmed, leading zeros off, ...); nullopt is no value,
// and a rule that leaves an empty text gives none.
struct StatementEntry {
    int line = 0; // line of the file it came from; 0 when it came from none
    double banco = 0;
    std::optional<double> agencia; // none when the source names no agency
    std::optional<QString> digitoAgencia;
    double conta = 0;
    std::optional<QString> digitoConta;
    QDate dataLancamento;
    Money valor;      // positive
    QString tipo;     // "C" or "D"
    std::optional<QString> historico;
    std::optional<QString> numeroDocumento;
};

} // namespace zepra::import
