// Exact decimal arithmetic on a scaled 128-bit mantissa. Every operation first forms its exact result in
// 256 bits (a sum, a product, or a quotient with its remainder), then rounds it once to kMaxScale fraction
// digits and only then checks that it fits, so that nothing is lost or wrongly refused on the way.
#include "runtime/core/decimal.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string>
#include <utility>

#include "runtime/core/number_text.h"
#include "runtime/core/runtime_error.h"
#include "runtime/core/uint256.h"

namespace vr {

namespace {

using U128 = unsigned __int128;
using detail::UInt256;

// The largest mantissa magnitude a decimal holds (2^126 - 1: every number of 37 digits and most of 38).
constexpr __int128 kMax = (~static_cast<U128>(0)) >> 2;
constexpr int kMaxDigits = 38;  // no mantissa of more digits fits

// 10^n for n from 0 to 38, the largest power a 128-bit unsigned value holds.
U128 pow10(int n)
{
    U128 r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

[[noreturn]] void overflow() { throw RuntimeError(ErrorCode::Overflow, "Decimal overflow"); }

U128 magnitude(__int128 v) { return v < 0 ? U128(0) - static_cast<U128>(v) : static_cast<U128>(v); }

// Rounds an exact value (sign, magnitude / 10^scale) half away from zero to kMaxScale fraction digits,
// drops trailing fraction zeros and answers the mantissa and scale; overflow when it still does not fit.
std::pair<__int128, int> fit(bool negative, UInt256 m, int scale)
{
    if (scale > Decimal::kMaxScale) {
        const U128 unit = pow10(scale - Decimal::kMaxScale);
        const auto [q, r] = m.divMod(unit);
        m = r >= unit - r ? q + UInt256(1) : q;  // r >= unit / 2 without doubling r
        scale = Decimal::kMaxScale;
    }
    while (scale > 0) {
        const auto [q, r] = m.divMod(10);
        if (r != 0) break;
        m = q;
        --scale;
    }
    if (UInt256(static_cast<U128>(kMax)) < m) overflow();
    const auto v = static_cast<__int128>(m.low());
    return {negative ? -v : v, scale};
}

// A magnitude brought to a larger scale; exact, as 10^18 times any mantissa stays far below 2^256.
UInt256 scaled(__int128 mantissa, int by) { return UInt256::product(magnitude(mantissa), pow10(by)); }

U128 readDigits128(std::string_view digits)
{
    U128 v = 0;
    for (const char c : digits) v = v * 10 + U128(c - '0');
    return v;
}

// The value of up to kMaxDigits + kMaxScale digits: enough for any text whose value, once rounded to
// kMaxScale fraction digits, may still fit.
UInt256 readDigits(std::string_view digits)
{
    assert(digits.size() <= size_t(kMaxDigits + Decimal::kMaxScale));
    if (digits.size() <= size_t(kMaxDigits)) return UInt256(readDigits128(digits));
    const std::string_view rest = digits.substr(kMaxDigits);
    return UInt256::product(readDigits128(digits.substr(0, kMaxDigits)), pow10(static_cast<int>(rest.size()))) +
           UInt256(readDigits128(rest));
}

}  // namespace

Decimal Decimal::make(__int128 mantissa, int scale)
{
    const auto [m, s] = fit(mantissa < 0, UInt256(magnitude(mantissa)), scale);
    Decimal d;
    d.m_mantissa = m;
    d.m_scale = s;
    return d;
}

Decimal Decimal::fromDouble(double v)
{
    if (!std::isfinite(v)) overflow();
    auto d = parse(numtext::general(v, 15));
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
    // The value is digits x 10^exponent, digits kept without leading zeros so that any number of zeros
    // before or after the point costs nothing.
    std::string digits;
    int64_t exponent = 0;
    bool anyDigit = false, point = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (point) --exponent;
            if (c != '0' || !digits.empty()) digits.push_back(c);
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit) return std::nullopt;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool eneg = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) eneg = text[i++] == '-';
        if (i >= n) return std::nullopt;
        // Held at a bound far beyond any text's length: past it the number is 0 or does not fit either way.
        constexpr int64_t kExponentBound = int64_t(1) << 50;
        int64_t e = 0;
        for (; i < n; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            e = std::min(e * 10 + (text[i] - '0'), kExponentBound);
        }
        exponent += eneg ? -e : e;
    }
    if (i != n) return std::nullopt;
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    if (digits.empty()) return Decimal();
    const auto count = static_cast<int64_t>(digits.size());
    if (count + exponent > kMaxDigits) return std::nullopt;  // a whole part of more digits than any mantissa
    // From here on the whole part has at most kMaxDigits digits, so at most kMaxDigits + kMaxScale digits
    // are read; the exact value is mantissa / 10^scale.
    UInt256 mantissa;
    int scale = 0;
    if (exponent >= 0) {
        mantissa = UInt256::product(readDigits(digits).low(), pow10(static_cast<int>(exponent)));
    } else if (-exponent <= kMaxScale) {
        mantissa = readDigits(digits);
        scale = static_cast<int>(-exponent);
    } else {
        // More fraction digits than the scale holds: keep kMaxScale of them and round on the next one.
        const int64_t keep = count + exponent + kMaxScale;
        if (keep > 0) mantissa = readDigits(std::string_view(digits).substr(0, static_cast<size_t>(keep)));
        if (keep >= 0 && keep < count && digits[static_cast<size_t>(keep)] >= '5') mantissa = mantissa + UInt256(1);
        scale = kMaxScale;
    }
    try {
        const auto [m, s] = fit(negative, mantissa, scale);
        return make(m, s);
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
    const __int128 whole = m_mantissa / static_cast<__int128>(pow10(m_scale));
    if (whole > std::numeric_limits<int64_t>::max() || whole < std::numeric_limits<int64_t>::min()) overflow();
    return static_cast<int64_t>(whole);
}

std::string Decimal::toString() const
{
    U128 v = magnitude(m_mantissa);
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
    const UInt256 x = scaled(a.m_mantissa, scale - a.m_scale), y = scaled(b.m_mantissa, scale - b.m_scale);
    const bool aNegative = a.m_mantissa < 0, bNegative = b.m_mantissa < 0;
    std::pair<__int128, int> r;
    if (aNegative == bNegative) r = fit(aNegative, x + y, scale);
    else if (y < x) r = fit(aNegative, x - y, scale);
    else r = fit(bNegative, y - x, scale);
    return Decimal::make(r.first, r.second);
}

Decimal operator-(const Decimal& a, const Decimal& b) { return a + (-b); }

Decimal operator*(const Decimal& a, const Decimal& b)
{
    const UInt256 p = UInt256::product(magnitude(a.m_mantissa), magnitude(b.m_mantissa));
    const auto [m, s] = fit((a.m_mantissa < 0) != (b.m_mantissa < 0), p, a.m_scale + b.m_scale);
    return Decimal::make(m, s);
}

Decimal operator/(const Decimal& a, const Decimal& b)
{
    if (b.m_mantissa == 0) throw RuntimeError(ErrorCode::DivisionByZero, "Division by zero");
    // The dividend is scaled so that the whole quotient comes out at kMaxScale fraction digits together
    // with its remainder, which then rounds it once; the shift runs from 0 to 2 * kMaxScale digits.
    const UInt256 dividend = scaled(a.m_mantissa, Decimal::kMaxScale - a.m_scale + b.m_scale);
    const U128 divisor = magnitude(b.m_mantissa);
    const auto [q, r] = dividend.divMod(divisor);
    const UInt256 rounded = r >= divisor - r ? q + UInt256(1) : q;
    const auto [m, s] = fit((a.m_mantissa < 0) != (b.m_mantissa < 0), rounded, Decimal::kMaxScale);
    return Decimal::make(m, s);
}

int Decimal::compare(const Decimal& a, const Decimal& b)
{
    const int aSign = a.m_mantissa < 0 ? -1 : a.m_mantissa > 0 ? 1 : 0;
    const int bSign = b.m_mantissa < 0 ? -1 : b.m_mantissa > 0 ? 1 : 0;
    if (aSign != bSign) return aSign < bSign ? -1 : 1;
    // Same sign: compare the magnitudes at a common scale, exactly, in 256 bits.
    const int scale = std::max(a.m_scale, b.m_scale);
    const int c = detail::compare(scaled(a.m_mantissa, scale - a.m_scale), scaled(b.m_mantissa, scale - b.m_scale));
    return aSign < 0 ? -c : c;
}

}  // namespace vr
