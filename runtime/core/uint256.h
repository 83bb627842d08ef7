// Unsigned 256-bit integers, just wide enough to hold the exact intermediate results of decimal arithmetic
// (the product of two 128-bit mantissas, a mantissa scaled by up to 10^36) before they are rounded.
#pragma once

namespace vr::detail {

class UInt256 {
public:
    using U128 = unsigned __int128;

    struct DivMod;

    UInt256() = default;
    UInt256(U128 low) : m_lo(low) {}

    // The full product; it always fits.
    static UInt256 product(U128 a, U128 b);

    bool fitsIn128() const { return m_hi == 0; }
    U128 low() const { return m_lo; }

    // Quotient and remainder by a divisor from 1 to 2^127 - 1 (every decimal divisor is far below that).
    DivMod divMod(U128 divisor) const;

    // The caller keeps sums below 2^256 and differences non-negative.
    friend UInt256 operator+(const UInt256& a, const UInt256& b);
    friend UInt256 operator-(const UInt256& a, const UInt256& b);
    friend int compare(const UInt256& a, const UInt256& b);
    friend bool operator<(const UInt256& a, const UInt256& b) { return compare(a, b) < 0; }
    friend bool operator==(const UInt256& a, const UInt256& b) { return compare(a, b) == 0; }

private:
    U128 m_hi = 0;
    U128 m_lo = 0;
};

// -1, 0 or 1 as a is below, equal to or above b.
int compare(const UInt256& a, const UInt256& b);

struct UInt256::DivMod {
    UInt256 quotient;
    U128 remainder;
};

}  // namespace vr::detail
