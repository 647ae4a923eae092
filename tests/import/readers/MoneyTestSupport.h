#pragma once

#include "src/import/readers/Money.h"

#include <ostream>

namespace zepra::import {

inline void PrintTo(const Money &money, std::ostream *os)
{
    *os << money.toString().toStdString();
}

// An amount as a test writes it: a number with at most two decimals.
inline Money brl(double value)
{
    return Money::fromDouble(value).value();
}

} // namespace zepra::import
