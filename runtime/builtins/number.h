// The platform's number built-ins: reading numbers from text (C locale, blanks around allowed, a text that
// is no number reads as 0), truncating conversions between the numeric widths, and the arithmetic helpers
// the framework calls by name (the colour number RGB lives with the colours in runtime/ui). Nothing here
// has undefined behaviour for any input: values beyond a target width keep its low bits as the platform's
// conversions do, NaN and infinities convert to 0.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

#include "runtime/builtins/null_lift.h"
#include "runtime/core/decimal.h"
#include "runtime/core/runtime_error.h"

namespace vr {

namespace detail {
template <class T>
concept PlainNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>;
template <class T>
concept PlainInteger = PlainNumber<T> && std::is_integral_v<T>;

// Truncates toward zero into 64 bits; NaN, infinities and magnitudes beyond 2^63 give 0.
int64_t truncateToInt64(double v);
}  // namespace detail

// TRUE when the text is a number as the expression language reads it: optional blanks, an optional sign,
// digits with an optional decimal point, an optional exponent. "" and NULL are not numbers.
bool IsNumber(const std::string& text);
template <class S>
    requires detail::kIsNullable<S>
bool IsNumber(const S& text)
{
    return !text.isNull() && IsNumber(text.value());
}

// Text to number; a text that is not a number, or whose value does not fit the width, gives 0. A fraction
// is dropped toward zero for the integer widths.
int16_t Integer(const std::string& text);
int32_t Long(const std::string& text);
int64_t LongLong(const std::string& text);
Decimal Dec(const std::string& text);
double Double(const std::string& text);
float Real(const std::string& text);

// Number to number: truncation toward zero, keeping the target width's low bits.
template <detail::PlainNumber T>
int16_t Integer(T v)
{
    if constexpr (std::is_integral_v<T>) return static_cast<int16_t>(static_cast<uint16_t>(v));
    else return static_cast<int16_t>(static_cast<uint16_t>(detail::truncateToInt64(static_cast<double>(v))));
}
template <detail::PlainNumber T>
int32_t Long(T v)
{
    if constexpr (std::is_integral_v<T>) return static_cast<int32_t>(static_cast<uint32_t>(v));
    else return static_cast<int32_t>(static_cast<uint32_t>(detail::truncateToInt64(static_cast<double>(v))));
}
template <detail::PlainNumber T>
double Double(T v)
{
    return static_cast<double>(v);
}
int16_t Integer(const Decimal& v);
int32_t Long(const Decimal& v);
double Double(const Decimal& v);
Decimal Dec(double v);

// Remainder with the sign of the first argument; a zero divisor raises the division-by-zero error.
template <detail::PlainInteger A, detail::PlainInteger B>
auto Mod(A a, B b)
{
    using R = std::common_type_t<A, B>;
    if (b == 0) throw RuntimeError(ErrorCode::DivisionByZero, "Division by zero");
    if constexpr (std::is_signed_v<R>) {
        if (b == -1) return R(0);  // avoids the overflow of MIN % -1
    }
    return static_cast<R>(static_cast<R>(a) % static_cast<R>(b));
}
double Mod(double a, double b);

template <detail::PlainNumber A, detail::PlainNumber B>
auto Min(A a, B b)
{
    using R = std::common_type_t<A, B>;
    return static_cast<R>(a) < static_cast<R>(b) ? static_cast<R>(a) : static_cast<R>(b);
}
template <detail::PlainNumber A, detail::PlainNumber B>
auto Max(A a, B b)
{
    using R = std::common_type_t<A, B>;
    return static_cast<R>(a) < static_cast<R>(b) ? static_cast<R>(b) : static_cast<R>(a);
}
inline Decimal Min(const Decimal& a, const Decimal& b) { return b < a ? b : a; }
inline Decimal Max(const Decimal& a, const Decimal& b) { return a < b ? b : a; }

// Absolute value; the most negative integer of a width stays itself (two's-complement wrap).
template <detail::PlainNumber T>
T Abs(T v)
{
    if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        using U = std::make_unsigned_t<T>;
        return v < 0 ? static_cast<T>(U(0) - static_cast<U>(v)) : v;
    } else if constexpr (std::is_integral_v<T>) {
        return v;
    } else {
        return std::fabs(v);
    }
}
Decimal Abs(const Decimal& v);

// Rounded half away from zero to `digits` decimal places (negative places round to tens, hundreds, ...).
double Round(double v, int digits);
Decimal Round(const Decimal& v, int digits);
// Cut toward zero to `digits` decimal places.
double Truncate(double v, int digits);
Decimal Truncate(const Decimal& v, int digits);

VR_LIFT_NULL(Integer)
VR_LIFT_NULL(Long)
VR_LIFT_NULL(LongLong)
VR_LIFT_NULL(Dec)
VR_LIFT_NULL(Double)
VR_LIFT_NULL(Real)
VR_LIFT_NULL(Mod)
VR_LIFT_NULL(Min)
VR_LIFT_NULL(Max)
VR_LIFT_NULL(Abs)
VR_LIFT_NULL(Round)
VR_LIFT_NULL(Truncate)

}  // namespace vr
