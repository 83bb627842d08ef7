// Internal to the built-ins: a number as sign, integer digits and fraction digits, so that rounding and
// display formats work on decimal digits exactly as they are shown, free of binary rounding surprises.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/decimal.h"

namespace vr::detail {

struct Digits {
    bool negative = false;
    std::string whole;  // no leading zeros; "" for a magnitude below 1
    std::string fraction;  // no trailing zeros

    bool isZero() const { return whole.empty() && fraction.empty(); }
    // Plain C-locale text: "-12.5", "0.25", "0".
    std::string text() const;
};

// Doubles carry 15 significant digits (what a double holds reliably); non-finite values give zero.
Digits digitsOf(double v);
Digits digitsOf(int64_t v);
Digits digitsOf(const Decimal& v);

// Rounds half away from zero to `places` fraction digits (negative: to tens, hundreds, ...).
void roundDigits(Digits& d, int places);
// Cuts toward zero to `places` fraction digits.
void truncateDigits(Digits& d, int places);

double toDouble(const Digits& d);

}  // namespace vr::detail
