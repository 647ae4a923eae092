#pragma once

#include "Money.h"

namespace zepra::import {

// What a file states of one statement's balances: the opening balance, the
// sums of its credits and debits and the closing balance. They reconcile
// when opening + credits - debits is the closing balance.
struct StatedBalances {
    Money opening;
    Money credits;
    Money debits;
    Money closing;
    int line = 0; // the record that states the closing balance, from 1

    Money expectedClosing() const { return opening + credits - debits; }
    bool reconciles() const { return expectedClosing() == closing; }
};

} // namespace zepra::import
