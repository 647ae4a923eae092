#pragma once

#include "src/import/readers/FixedWidthTokenizer.h"

// What every read must give, whatever the bytes: a refusal that says where,
// or entries in file order with a day and an amount that can be staged.
inline void checkFixedWidthRead(const zepra::import::FixedWidthReadResult &result)
{
    if (!result.ok()) {
        if (result.error->line < 1 || result.error->message.isEmpty() || !result.statement.entries.isEmpty())
            __builtin_trap();
        return;
    }
    const auto &statement = result.statement;
    const zepra::import::Money zero;
    if (statement.totalDebito < zero || statement.totalCredito < zero)
        __builtin_trap();
    int previousLine = 0;
    for (const auto &entry : statement.entries) {
        if (entry.line <= previousLine || !entry.dataLancamento.isValid() || entry.valor < zero
            || entry.tipo.size() != 1)
            __builtin_trap();
        previousLine = entry.line;
    }
    // Each stated balance names the record that closes it, in file order.
    int previousBalance = 0;
    for (const auto &balances : statement.balances) {
        if (balances.line <= previousBalance || balances.credits < zero || balances.debits < zero)
            __builtin_trap();
        previousBalance = balances.line;
    }
}
