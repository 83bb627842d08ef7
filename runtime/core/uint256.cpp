// Schoolbook 256-bit arithmetic on two 128-bit halves, written out by hand because the compiler offers no
// wider type; division runs bit by bit, which is plenty for the few divisions a decimal operation needs.
#include "runtime/core/uint256.h"

#include <cassert>
#include <cstdint>

namespace vr::detail {

UInt256 UInt256::product(U128 a, U128 b)
{
    const U128 a0 = static_cast<uint64_t>(a), a1 = a >> 64;
    const U128 b0 = static_cast<uint64_t>(b), b1 = b >> 64;
    const U128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    // The middle column collects three values below 2^64 each, so it cannot overflow.
    const U128 mid = (p00 >> 64) + static_cast<uint64_t>(p01) + static_cast<uint64_t>(p10);
    UInt256 r;
    r.m_lo = (mid << 64) | static_cast<uint64_t>(p00);
    r.m_hi = p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
    return r;
}

UInt256::DivMod UInt256::divMod(U128 divisor) const
{
    assert(divisor != 0 && (divisor >> 127) == 0);
    DivMod out;
    if (m_hi == 0) {
        out.quotient = UInt256(m_lo / divisor);
        out.remainder = m_lo % divisor;
        return out;
    }
    out.quotient.m_hi = m_hi / divisor;
    U128 rem = m_hi % divisor;
    U128 q = 0;
    // rem stays below the divisor, itself below 2^127, so shifting it left by one never loses a bit.
    for (int bit = 127; bit >= 0; --bit) {
        rem = (rem << 1) | ((m_lo >> bit) & 1);
        q <<= 1;
        if (rem >= divisor) {
            rem -= divisor;
            q |= 1;
        }
    }
    out.quotient.m_lo = q;
    out.remainder = rem;
    return out;
}

UInt256 operator+(const UInt256& a, const UInt256& b)
{
    UInt256 r;
    r.m_lo = a.m_lo + b.m_lo;
    r.m_hi = a.m_hi + b.m_hi + (r.m_lo < a.m_lo ? 1 : 0);
    return r;
}

UInt256 operator-(const UInt256& a, const UInt256& b)
{
    UInt256 r;
    r.m_lo = a.m_lo - b.m_lo;
    r.m_hi = a.m_hi - b.m_hi - (a.m_lo < b.m_lo ? 1 : 0);
    return r;
}

int compare(const UInt256& a, const UInt256& b)
{
    if (a.m_hi != b.m_hi) return a.m_hi < b.m_hi ? -1 : 1;
    if (a.m_lo != b.m_lo) return a.m_lo < b.m_lo ? -1 : 1;
    return 0;
}

}  // namespace vr::detail
