// Exact decimal arithmetic on a scaled 128-bit mantissa.
#include "runtime/core/decimal.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>

#include "runtime/core/runtime_error.h"

namespace vr {

namespace {

constexpr __int128 kMax = (~static_cast<unsigned __int128>(0)) >> 2;  // headroom for one more multiply by 10

__int128 pow10(int n)
{
    __int128 r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

[[noreturn]] void overflow() { throw RuntimeError(ErrorCode::Overflow, "Decimal overflow"); }

__int128 checkedMul(__int128 a, __int128 b)
{
    __int128 r;
    if (__builtin_mul_overflow(a, b, &r) || r > kMax || r < -kMax) overflow();
    return r;
}

__int128 checkedAdd(__int128 a, __int128 b)
{
    __int128 r;
    if (__builtin_add_overflow(a, b, &r) || r > kMax || r < -kMax) overflow();
    return r;
}

// Divides by 10^n rounding half away from zero.
__int128 roundDiv(__int128 v, int n)
{
    if (n <= 0) return v;
    const __int128 p = pow10(n);
    __int128 q = v / p;
    const __int128 r = v % p;
    if (r * 2 >= p) ++q;
    else if (r * 2 <= -p) --q;
    return q;
}

}  // namespace

Decimal Decimal::make(__int128 mantissa, int scale)
{
    if (scale > kMaxScale) {
        mantissa = roundDiv(mantissa, scale - kMaxScale);
        scale = kMaxScale;
    }
    while (scale > 0 && mantissa % 10 == 0) {
        mantissa /= 10;
        --scale;
    }
    if (mantissa > kMax || mantissa < -kMax) overflow();
    Decimal d;
    d.m_mantissa = mantissa;
    d.m_scale = scale;
    return d;
}

Decimal Decimal::fromDouble(double v)
{
    if (!std::isfinite(v)) overflow();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    auto d = parse(buf);
    if (!d) overflow();
    return *d;
}

std::optional<Decimal> Decimal::parse(std::string_view text)
{
    size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ') ++i;
    while (n > i && text[n - 1] == ' ') --n;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    __int128 mantissa = 0;
    int scale = 0;
    bool digits = false, point = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            if (mantissa > kMax / 10) return std::nullopt;
            if (point && scale >= kMaxScale + 2) continue;  // beyond any representable precision
            mantissa = mantissa * 10 + (c - '0');
            if (point) ++scale;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return std::nullopt;
    int exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool eneg = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) eneg = text[i++] == '-';
        if (i >= n) return std::nullopt;
        for (; i < n; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            exponent = exponent * 10 + (text[i] - '0');
            if (exponent > 60) return std::nullopt;
        }
        if (eneg) exponent = -exponent;
    }
    if (i != n) return std::nullopt;
    if (negative) mantissa = -mantissa;
    try {
        scale -= exponent;
        if (scale < 0) {
            mantissa = checkedMul(mantissa, pow10(-scale));
            scale = 0;
        }
        return make(mantissa, scale);
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

double Decimal::toDouble() const
{
    return static_cast<double>(m_mantissa) / std::pow(10.0, m_scale);
}

int64_t Decimal::toInt64() const
{
    const __int128 whole = m_mantissa / pow10(m_scale);
    if (whole > std::numeric_limits<int64_t>::max() || whole < std::numeric_limits<int64_t>::min()) overflow();
    return static_cast<int64_t>(whole);
}

std::string Decimal::toString() const
{
    unsigned __int128 v = m_mantissa < 0 ? static_cast<unsigned __int128>(-m_mantissa)
                                         : static_cast<unsigned __int128>(m_mantissa);
    // Digits are produced backwards, the point put in after m_scale of them.
    char buf[64];
    int n = 0, produced = 0;
    do {
        if (produced == m_scale && m_scale > 0) buf[n++] = '.';
        buf[n++] = static_cast<char>('0' + static_cast<int>(v % 10));
        v /= 10;
        ++produced;
    } while (v != 0 || produced <= m_scale);
    if (m_mantissa < 0) buf[n++] = '-';
    return std::string(std::make_reverse_iterator(buf + n), std::make_reverse_iterator(buf));
}

Decimal Decimal::operator-() const { return make(-m_mantissa, m_scale); }

Decimal operator+(const Decimal& a, const Decimal& b)
{
    const int scale = std::max(a.m_scale, b.m_scale);
    return Decimal::make(checkedAdd(checkedMul(a.m_mantissa, pow10(scale - a.m_scale)),
                                    checkedMul(b.m_mantissa, pow10(scale - b.m_scale))),
                         scale);
}

Decimal operator-(const Decimal& a, const Decimal& b) { return a + (-b); }

Decimal operator*(const Decimal& a, const Decimal& b)
{
    return Decimal::make(checkedMul(a.m_mantissa, b.m_mantissa), a.m_scale + b.m_scale);
}

Decimal operator/(const Decimal& a, const Decimal& b)
{
    if (b.m_mantissa == 0) throw RuntimeError(ErrorCode::DivisionByZero, "Division by zero");
    // Scale the dividend up so that the quotient carries kMaxScale + 1 fraction digits, then round.
    __int128 num = a.m_mantissa;
    int scale = a.m_scale - b.m_scale;
    while (scale < Decimal::kMaxScale + 1) {
        if (num > kMax / 10 || num < -kMax / 10) break;
        num *= 10;
        ++scale;
    }
    __int128 q = num / b.m_mantissa;
    const __int128 r = num % b.m_mantissa;
    if (r != 0 && (r < 0 ? -r : r) * 2 >= (b.m_mantissa < 0 ? -b.m_mantissa : b.m_mantissa))
        q += ((num < 0) != (b.m_mantissa < 0)) ? -1 : 1;
    if (scale < 0) return Decimal::make(checkedMul(q, pow10(-scale)), 0);
    return Decimal::make(q, scale);
}

int Decimal::compare(const Decimal& a, const Decimal& b)
{
    const Decimal d = a - b;
    return d.m_mantissa < 0 ? -1 : d.m_mantissa > 0 ? 1 : 0;
}

}  // namespace vr
