// Nullable values with the platform's NULL rules: arithmetic, comparison and concatenation with NULL give
// NULL, and a NULL condition is not true. A fresh value is not NULL: it holds its type's initial value.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "runtime/core/runtime_error.h"

namespace vr {

// Pairs a value with a null flag and overloads the operators so that an undecided null operand
// gives a null result. Arithmetic on two Nullables of one type runs through the wrap helpers in
// detail; a plain operand is converted to that type first, unless it is floating-point beside an
// integer, when the sum is done in double. Comparisons and the logic operators answer a Boolean,
// which isTrue and isFalse turn into a plain bool. Ask isNull() before trusting value(), since
// value() answers for null as well.
struct NullT {
    // The int parameter leaves NullT without a default constructor, so assigning an empty brace
    // list to a Nullable gives a fresh value and not null.
    explicit constexpr NullT(int) {}
};
inline constexpr NullT null{0};

// Conversion from T or from a type convertible to T is implicit, so a plain value can be returned
// or assigned where a Nullable is expected, and assigning one clears the null flag. The way back
// is not implicit: the value has to be taken out by name or with the * operator.
template <class T>
class Nullable {
public:
    using value_type = T;

    Nullable() = default;
    Nullable(NullT) : m_null(true) {}
    Nullable(const T& v) : m_value(v) {}
    Nullable(T&& v) : m_value(std::move(v)) {}
    template <class U>
        requires(std::is_convertible_v<const U&, T> && !std::is_same_v<T, bool> && !std::is_same_v<std::decay_t<U>, T> &&
                 !std::is_same_v<std::decay_t<U>, NullT> && !std::is_same_v<std::decay_t<U>, Nullable<T>>)
    Nullable(const U& v) : m_value(v)
    {
    }

    bool isNull() const { return m_null; }
    // Resets the value along with the flag, so that value() on a null answers T{} and not what was
    // held before.
    void setNull()
    {
        m_null = true;
        m_value = T{};
    }
    // The held value; for NULL the type's initial value.
    const T& value() const { return m_value; }
    // Writing through this reference leaves the null flag as it is; assign to the Nullable itself
    // to make it not null.
    T& value() { return m_value; }
    T valueOr(T fallback) const { return m_null ? std::move(fallback) : m_value; }
    const T& operator*() const { return m_value; }
    const T* operator->() const { return &m_value; }

    Nullable& operator=(NullT)
    {
        setNull();
        return *this;
    }

    // Answers a plain bool where == would answer null: two nulls are identical, and null is not
    // identical to 0 because the flags differ. The value is compared only when neither side is
    // null.
    friend bool identical(const Nullable& a, const Nullable& b)
    {
        return a.m_null == b.m_null && (a.m_null || a.m_value == b.m_value);
    }

private:
    T m_value{};
    bool m_null = false;
};

using Boolean = Nullable<bool>;

// The only way a nullable condition counts as met: TRUE, not NULL.
inline bool isTrue(const Boolean& b) { return !b.isNull() && b.value(); }
// Not the opposite of isTrue: for null both answer false.
inline bool isFalse(const Boolean& b) { return !b.isNull() && !b.value(); }

template <class T>
bool isNull(const Nullable<T>& v)
{
    return v.isNull();
}

// Three-valued logic. Both operands are always evaluated (the platform does not short-circuit).
inline Boolean operator!(const Boolean& a)
{
    if (a.isNull()) return null;
    return !a.value();
}
// False decides the result even beside null, so it is tested first: false && null is false, while
// true && null is null.
inline Boolean operator&&(const Boolean& a, const Boolean& b)
{
    if (isFalse(a) || isFalse(b)) return false;
    if (a.isNull() || b.isNull()) return null;
    return true;
}
// The mirror of &&: true decides, so true || null is true, while false || null is null.
inline Boolean operator||(const Boolean& a, const Boolean& b)
{
    if (isTrue(a) || isTrue(b)) return true;
    if (a.isNull() || b.isNull()) return null;
    return false;
}

namespace detail {
// Used in the constraints of the mixed operators below, so that a Nullable is never taken for
// their plain operand.
template <class T>
struct IsNullable : std::false_type {};
template <class T>
struct IsNullable<Nullable<T>> : std::true_type {};

// Throws for a floating-point zero too, where C++ would give an infinity or NaN. A T that is not
// arithmetic passes unchecked, and its own / operator has to deal with zero.
template <class T>
void checkDivisor(const T& d)
{
    if constexpr (std::is_arithmetic_v<T>) {
        if (d == T{}) throw RuntimeError(ErrorCode::DivisionByZero, "Division by zero");
    }
}

// Integer arithmetic wraps in two's complement like the platform's (a long sum beyond 2^31 turns negative),
// instead of the undefined behaviour of signed overflow in C++; other types use their own operators.
template <class T>
constexpr bool kWraps = std::is_integral_v<T> && !std::is_same_v<T, bool>;

template <class T>
T wrapAdd(const T& a, const T& b)
{
    if constexpr (kWraps<T>) {
        using U = std::make_unsigned_t<std::common_type_t<T, unsigned>>;
        // The sum is done in an unsigned type at least as wide as unsigned int, where overflow is
        // defined, and cast back. For a 32-bit int, 2147483647 + 1 becomes 2147483648 and reads
        // back as -2147483648.
        return static_cast<T>(static_cast<U>(a) + static_cast<U>(b));
    } else {
        // This branch also serves types such as std::string, where + joins the texts.
        return static_cast<T>(a + b);
    }
}
template <class T>
T wrapSub(const T& a, const T& b)
{
    if constexpr (kWraps<T>) {
        using U = std::make_unsigned_t<std::common_type_t<T, unsigned>>;
        // For a 32-bit int, 0 - 1 becomes 4294967295 in unsigned form, which casts back to -1.
        return static_cast<T>(static_cast<U>(a) - static_cast<U>(b));
    } else {
        return static_cast<T>(a - b);
    }
}
template <class T>
T wrapMul(const T& a, const T& b)
{
    if constexpr (kWraps<T>) {
        using U = std::make_unsigned_t<std::common_type_t<T, unsigned>>;
        // Widening to unsigned matters for narrow types: two unsigned shorts of 65535 would be
        // promoted to int and overflow it, while here the product wraps and its low 16 bits give
        // 1.
        return static_cast<T>(static_cast<U>(a) * static_cast<U>(b));
    } else {
        return static_cast<T>(a * b);
    }
}
// Expects a divisor that has already been through checkDivisor. Unsigned types skip the -1 case,
// since there T(-1) is the largest value and dividing by it cannot overflow.
template <class T>
T wrapDiv(const T& a, const T& b)
{
    if constexpr (kWraps<T> && std::is_signed_v<T>) {
        if (b == T(-1)) return wrapSub(T(0), a);  // the most negative value divided by -1 stays itself
    }
    // Integer division cuts toward zero: -7 / 2 gives -3.
    return static_cast<T>(a / b);
}

// An integer mixed with a floating-point operand is computed in double, as the platform does, rather than
// cutting the operand to the integer type first (a long times 1.2 is not the long times 1); the result
// is then cut toward zero to the Nullable's type, keeping its low bits.
template <class T, class U>
constexpr bool kFloatWithInteger = kWraps<T> && std::is_floating_point_v<U>;

// Two integers of different widths or signs compare by value (an integer is never equal to 70000), not
// after the plain one has been cut to the Nullable's width.
template <class X>
constexpr bool kComparableInteger = std::is_integral_v<X> && !std::is_same_v<X, bool> && !std::is_same_v<X, char> &&
                                    !std::is_same_v<X, wchar_t> && !std::is_same_v<X, char8_t> &&
                                    !std::is_same_v<X, char16_t> && !std::is_same_v<X, char32_t>;
// The std::cmp_ functions refuse bool and the character types, which is why kComparableInteger
// leaves them out; such operands are converted to T instead.
template <class T, class U>
constexpr bool kIntegerPair = kComparableInteger<T> && kComparableInteger<U>;

template <class T>
T truncateTo(double r)
{
    // Written as a negated range test so that NaN, which fails both comparisons, also gives 0. The
    // limits lie just inside the int64_t range, because casting a double beyond it is undefined.
    if (!(r > -9.2e18 && r < 9.2e18)) return T(0);
    using W = std::make_unsigned_t<std::common_type_t<T, unsigned>>;
    // The cast to int64_t drops the fraction and the narrower casts keep the low bits: for a
    // 16-bit T, 70000.9 becomes 70000 and then 4464.
    return static_cast<T>(static_cast<W>(static_cast<int64_t>(r)));
}
}  // namespace detail

#define VR_NULLABLE_ARITH(op, fn)                                                              \
    template <class T>                                                                         \
    Nullable<T> operator op(const Nullable<T>& a, const Nullable<T>& b)                        \
    {                                                                                          \
        if (a.isNull() || b.isNull()) return null;                                             \
        return detail::fn(a.value(), b.value());                                               \
    }                                                                                          \
    template <class T, class U>                                                                \
        requires(!detail::IsNullable<U>::value && std::is_convertible_v<const U&, T>)          \
    Nullable<T> operator op(const Nullable<T>& a, const U& b)                                  \
    {                                                                                          \
        if constexpr (detail::kFloatWithInteger<T, U>) {                                       \
            if (a.isNull()) return null;                                                       \
            return detail::truncateTo<T>(static_cast<double>(a.value()) op static_cast<double>(b)); \
        } else {                                                                               \
            return a op Nullable<T>(static_cast<T>(b));                                        \
        }                                                                                      \
    }                                                                                          \
    template <class T, class U>                                                                \
        requires(!detail::IsNullable<U>::value && std::is_convertible_v<const U&, T>)          \
    Nullable<T> operator op(const U& a, const Nullable<T>& b)                                  \
    {                                                                                          \
        if constexpr (detail::kFloatWithInteger<T, U>) {                                       \
            if (b.isNull()) return null;                                                       \
            return detail::truncateTo<T>(static_cast<double>(a) op static_cast<double>(b.value())); \
        } else {                                                                               \
            return Nullable<T>(static_cast<T>(a)) op b;                                        \
        }                                                                                      \
    }

// A T without one of these operators, such as a text type without -, can still be held in a
// Nullable, because a template's body is compiled only when it is used.
VR_NULLABLE_ARITH(+, wrapAdd)
VR_NULLABLE_ARITH(-, wrapSub)
VR_NULLABLE_ARITH(*, wrapMul)
#undef VR_NULLABLE_ARITH

template <class T>
Nullable<T> operator/(const Nullable<T>& a, const Nullable<T>& b)
{
    // Null is tested before the divisor: a null number normally holds 0, so checkDivisor would
    // throw for it. For the same reason null / 0 is null and not an error.
    if (a.isNull() || b.isNull()) return null;
    detail::checkDivisor(b.value());
    return detail::wrapDiv(a.value(), b.value());
}
template <class T, class U>
    requires(!detail::IsNullable<U>::value && std::is_convertible_v<const U&, T>)
Nullable<T> operator/(const Nullable<T>& a, const U& b)
{
    if constexpr (detail::kFloatWithInteger<T, U>) {
        if (a.isNull()) return null;
        // The divisor is checked as the floating-point number it is: 7 / 0.5 gives 14, while
        // cutting 0.5 to an integer first would make it a division by zero.
        detail::checkDivisor(b);
        return detail::truncateTo<T>(static_cast<double>(a.value()) / static_cast<double>(b));
    } else {
        // Goes on to the overload for two Nullables, which does the null test and the divisor
        // check.
        return a / Nullable<T>(static_cast<T>(b));
    }
}
template <class T, class U>
    requires(!detail::IsNullable<U>::value && std::is_convertible_v<const U&, T>)
Nullable<T> operator/(const U& a, const Nullable<T>& b)
{
    if constexpr (detail::kFloatWithInteger<T, U>) {
        if (b.isNull()) return null;
        detail::checkDivisor(b.value());
        // Only the quotient is cut, not the dividend: 7.5 divided by an int 2 is 3.75 and gives 3.
        return detail::truncateTo<T>(static_cast<double>(a) / static_cast<double>(b.value()));
    } else {
        return Nullable<T>(static_cast<T>(a)) / b;
    }
}

// Makes the same three overloads for a comparison, with null as the answer when either side is
// null. An int 2 < 2.5 is compared in double and is true, where cutting 2.5 to 2 would make it
// false. Mixed integers go through std::cmp_, so -1 < 1u is true. Anything else is converted to T,
// as a literal compared with a text is. The constant null is shut out as a plain operand, so test
// for it with isNull().
#define VR_NULLABLE_CMP(op, cmp)                                                               \
    template <class T>                                                                         \
    Boolean operator op(const Nullable<T>& a, const Nullable<T>& b)                            \
    {                                                                                          \
        if (a.isNull() || b.isNull()) return null;                                             \
        return a.value() op b.value();                                                         \
    }                                                                                          \
    template <class T, class U>                                                                \
        requires(!detail::IsNullable<U>::value && !std::is_same_v<U, NullT> &&                 \
                 std::is_convertible_v<const U&, T>)                                           \
    Boolean operator op(const Nullable<T>& a, const U& b)                                      \
    {                                                                                          \
        if constexpr (detail::kFloatWithInteger<T, U>) {                                       \
            if (a.isNull()) return null;                                                       \
            return static_cast<double>(a.value()) op static_cast<double>(b);                   \
        } else if constexpr (detail::kIntegerPair<T, U>) {                                     \
            if (a.isNull()) return null;                                                       \
            return std::cmp(a.value(), b);                                                     \
        } else {                                                                               \
            return a op Nullable<T>(T(b));                                                     \
        }                                                                                      \
    }                                                                                          \
    template <class T, class U>                                                                \
        requires(!detail::IsNullable<U>::value && !std::is_same_v<U, NullT> &&                 \
                 std::is_convertible_v<const U&, T>)                                           \
    Boolean operator op(const U& a, const Nullable<T>& b)                                      \
    {                                                                                          \
        if constexpr (detail::kFloatWithInteger<T, U>) {                                       \
            if (b.isNull()) return null;                                                       \
            return static_cast<double>(a) op static_cast<double>(b.value());                   \
        } else if constexpr (detail::kIntegerPair<T, U>) {                                     \
            if (b.isNull()) return null;                                                       \
            return std::cmp(a, b.value());                                                     \
        } else {                                                                               \
            return Nullable<T>(T(a)) op b;                                                     \
        }                                                                                      \
    }

// The second argument is the std function used for integer pairs and must match the operator. The
// result has no conversion to bool, so a condition has to pass it through isTrue or isFalse.
VR_NULLABLE_CMP(==, cmp_equal)
VR_NULLABLE_CMP(!=, cmp_not_equal)
VR_NULLABLE_CMP(<, cmp_less)
VR_NULLABLE_CMP(<=, cmp_less_equal)
VR_NULLABLE_CMP(>, cmp_greater)
VR_NULLABLE_CMP(>=, cmp_greater_equal)
#undef VR_NULLABLE_CMP

}  // namespace vr
