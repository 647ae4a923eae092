#pragma once

#include "ImportMessage.h"

#include "src/import/readers/StatedBalances.h"

#include <QList>

namespace zepra::import {

// The balances a file states, checked: opening balance + credits - debits
// must be the closing balance. A mismatch is told, never refused: the
// entries are what the bank booked, and the user decides.
namespace BalanceCheck {

// Per statement: one information message when its trailer states other
// sums than its details, one when its balances do not reconcile.
QList<ImportMessage> messages(const QList<StatedBalances> &balances);

ImportMessage mismatch(const StatedBalances &balances);
// balances.trailerSums must be set.
ImportMessage trailerDisagreement(const StatedBalances &balances);

} // namespace BalanceCheck

} // namespace zepra::import
