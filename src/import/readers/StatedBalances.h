#pragma once

#include "Money.h"

#include <optional>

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

    // A CNAB 240 lot: credits and debits are the sums of its details, the
    // entries that get recorded. Its trailer's sums, when it states other
    // ones; a trailer that leaves them at zero or blank states none.
    struct Sums {
        Money credits;
        Money debits;
        bool operator==(const Sums &) const = default;
    };
    std::optional<Sums> trailerSums;
    // The trailer left its sums at zero or blank.
    bool trailerOmitsSums = false;

    Money expectedClosing() const { return opening + credits - debits; }
    bool reconciles() const { return expectedClosing() == closing; }
    bool trailerDisagrees() const { return trailerSums.has_value(); }
};

} // namespace zepra::import
