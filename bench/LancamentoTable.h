#pragma once

#include <QString>
#include <functional>

// The rows the report and export benches read: an in-memory SQLite table
// "lancamento" (ordem, conta, valor, dia, historico) with a statement
// listing's mix of types, on a Qt connection of that name. historico gives
// each row's free text from its 0-based index. Throws on a database error.
void createLancamentoTable(const QString &connectionName, int rows, const std::function<QString(int)> &historico);
