#pragma once

#include "ImportMessage.h"

#include "src/import/readers/StatedBalances.h"

#include <QList>

namespace zepra::import {

// The balances a file states, checked: opening balance + credits - debits
// must be the closing balance. A mismatch is told, never refused: the
// entries are what the bank booked, and the user decides.
namespace BalanceCheck {

// One information message per statement whose balances do not reconcile.
QList<ImportMessage> messages(const QList<StatedBalances> &balances);

ImportMessage mismatch(const StatedBalances &balances);

} // namespace BalanceCheck

} // namespace zepra::import
