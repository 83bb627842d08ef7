// Number built-ins: C-locale reading of numbers from text, truncating conversions, rounding.
#include "runtime/builtins/number.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string_view>

#include "runtime/builtins/digits.h"

namespace vr {

namespace {

// The parts of a number text, or nothing when the text is no number.
struct NumberText {
    bool negative = false;
    // Starts after the sign, since std::from_chars takes no leading plus. It is a view into the
    // scanned text, so it must not outlive that text.
    std::string_view body;  // unsigned number text as from_chars reads it
    bool integral = true;  // no point and no exponent
};

// Walks the text once from left to right, each part optional except the digits. " -12.5e3 " gives
// negative, the body "12.5e3" and integral false.
std::optional<NumberText> scanNumber(std::string_view s)
{
    size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ') ++i;
    while (n > i && s[n - 1] == ' ') --n;
    NumberText t;
    if (i < n && (s[i] == '+' || s[i] == '-')) t.negative = s[i++] == '-';
    const size_t bodyStart = i;
    size_t digits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < n && s[i] == '.') {
        t.integral = false;
        ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "", "-"
    // and "." do not.
    if (digits == 0) return std::nullopt;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        t.integral = false;
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    // Anything left over, such as the second number in "1 2", makes the whole text no number.
    if (i != n) return std::nullopt;
    t.body = s.substr(bodyStart, n - bodyStart);
    return t;
}

// A well-formed number can still fail here: "1e999" is out of range for from_chars and gives
// nothing.
std::optional<double> readDouble(const NumberText& t)
{
    double v = 0;
    const auto res = std::from_chars(t.body.data(), t.body.data() + t.body.size(), v);
    if (res.ec != std::errc() || res.ptr != t.body.data() + t.body.size()) return std::nullopt;
    return t.negative ? -v : v;
}

// The value of a number text truncated toward zero, when it lies within [lo, hi].
std::optional<int64_t> readInteger(const std::string& text, int64_t lo, int64_t hi)
{
    const auto t = scanNumber(text);
    if (!t) return std::nullopt;
    if (t->integral) {
        uint64_t magnitude = 0;
        const auto res = std::from_chars(t->body.data(), t->body.data() + t->body.size(), magnitude);
        if (res.ec != std::errc()) return std::nullopt;
        if (t->negative) {
            // The magnitude of lo is formed without negating lo itself, which would overflow for
            // the smallest int64_t. For 16 bits, -(-32768 + 1) + 1 is 32768, so "-32768" passes
            // and "-32769" does not.
            if (magnitude > static_cast<uint64_t>(-(lo + 1)) + 1) return std::nullopt;
            // Negated while unsigned, so that a magnitude of 2^63 wraps to the smallest int64_t
            // instead of overflowing.
            return static_cast<int64_t>(uint64_t(0) - magnitude);
        }
        if (magnitude > static_cast<uint64_t>(hi)) return std::nullopt;
        return static_cast<int64_t>(magnitude);
    }
    const auto d = readDouble(*t);
    if (!d || std::isnan(*d)) return std::nullopt;
    // The fraction goes before the range test, so "32767.9" still fits 16 bits as 32767.
    const double whole = std::trunc(*d);
    if (whole < static_cast<double>(lo) || whole > static_cast<double>(hi)) return std::nullopt;
    // For 64 bits hi becomes the double 2^63, one above the largest int64_t, so the test before
    // would let 2^63 through to an undefined cast. This tighter bound keeps it out.
    if (whole >= 9.2e18 || whole <= -9.2e18) return std::nullopt;
    return static_cast<int64_t>(whole);
}

// Failure and a true zero both come back as 0; a caller that must tell "abc" from "0" asks
// IsNumber first.
template <class T>
T readWidth(const std::string& text)
{
    const auto v = readInteger(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    return v ? static_cast<T>(*v) : T(0);
}

}  // namespace

namespace detail {
int64_t truncateToInt64(double v)
{
    // The bound lies just under 2^63, so the cast below only sees values that int64_t can hold.
    if (!std::isfinite(v) || v >= 9.2e18 || v <= -9.2e18) return 0;
    return static_cast<int64_t>(v);
}
}  // namespace detail

bool IsNumber(const std::string& text) { return scanNumber(text).has_value(); }

int16_t Integer(const std::string& text) { return readWidth<int16_t>(text); }
int32_t Long(const std::string& text) { return readWidth<int32_t>(text); }
int64_t LongLong(const std::string& text) { return readWidth<int64_t>(text); }

Decimal Dec(const std::string& text)
{
    // The scan comes first so that Dec accepts no text that IsNumber refuses, whatever
    // Decimal::parse would take.
    if (!scanNumber(text)) return Decimal();
    return Decimal::parse(text).value_or(Decimal());
}

double Double(const std::string& text)
{
    const auto t = scanNumber(text);
    if (!t) return 0;
    const auto d = readDouble(*t);
    return d && std::isfinite(*d) ? *d : 0;
}

float Real(const std::string& text)
{
    const double d = Double(text);
    // Tested before the cast, because converting a double beyond float's range is undefined.
    if (d > std::numeric_limits<float>::max() || d < -std::numeric_limits<float>::max()) return 0;
    return static_cast<float>(d);
}

// Only a failing toInt64 gives 0. A value that fits 64 bits but not 16 keeps its low bits, so
// 65537 gives 1, whereas the text "65537" gives 0.
int16_t Integer(const Decimal& v)
{
    try {
        return Integer(v.toInt64());
    } catch (const RuntimeError&) {
        return 0;
    }
}

int32_t Long(const Decimal& v)
{
    try {
        return Long(v.toInt64());
    } catch (const RuntimeError&) {
        return 0;
    }
}

double Double(const Decimal& v) { return v.toDouble(); }

Decimal Dec(double v)
{
    if (!std::isfinite(v)) return Decimal();
    try {
        return Decimal::fromDouble(v);
    } catch (const RuntimeError&) {
        return Decimal();
    }
}

double Mod(double a, double b)
{
    // std::fmod would answer NaN for a zero divisor; the check raises the same error as the
    // integer overload.
    if (b == 0) throw RuntimeError(ErrorCode::DivisionByZero, "Division by zero");
    return std::fmod(a, b);
}

Decimal Abs(const Decimal& v) { return v < Decimal() ? -v : v; }

double Round(double v, int digits)
{
    if (!std::isfinite(v)) return v;
    auto d = detail::digitsOf(v);
    // Changes d in place; the result is then read back from those digits.
    detail::roundDigits(d, digits);
    return detail::toDouble(d);
}

double Truncate(double v, int digits)
{
    if (!std::isfinite(v)) return v;
    auto d = detail::digitsOf(v);
    detail::truncateDigits(d, digits);
    return detail::toDouble(d);
}

Decimal Round(const Decimal& v, int digits)
{
    auto d = detail::digitsOf(v);
    detail::roundDigits(d, digits);
    // If the rounded digits do not parse as a Decimal, the argument comes back unrounded.
    return Decimal::parse(d.text()).value_or(v);
}

Decimal Truncate(const Decimal& v, int digits)
{
    auto d = detail::digitsOf(v);
    detail::truncateDigits(d, digits);
    return Decimal::parse(d.text()).value_or(v);
}

}  // namespace vr
