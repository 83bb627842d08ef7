// Conversions and comparisons of the `any` value.
#include "runtime/core/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace vr {

// Turns a run-time typed value into text, numbers, booleans or references, and compares two such
// values. A value pairs a type tag with a payload and a NULL flag, and the conversions test for
// NULL first, then visit the payload, giving a zero, false or empty result where nothing converts.
// Loose comparison picks a common domain for the two sides (decimal, double, integer, text or
// reference) and uses those conversions to get there. Strict comparison wants equal tags and falls
// to the same payload comparison that loose comparison ends with.
const char* typeName(ValueType t)
{
    switch (t) {
    case ValueType::Unset: return "any";
    case ValueType::Integer: return "integer";
    case ValueType::UInt: return "unsignedinteger";
    case ValueType::Long: return "long";
    case ValueType::ULong: return "unsignedlong";
    case ValueType::LongLong: return "longlong";
    case ValueType::Real: return "real";
    case ValueType::Double: return "double";
    case ValueType::Decimal: return "decimal";
    case ValueType::String: return "string";
    case ValueType::Boolean: return "boolean";
    case ValueType::Char: return "char";
    case ValueType::Date: return "date";
    case ValueType::Time: return "time";
    case ValueType::DateTime: return "datetime";
    case ValueType::Blob: return "blob";
    case ValueType::Object: return "object";
    case ValueType::Boxed: return "structure";
    }
    return "any";
}

// Each case stores a zero or empty payload of the right alternative, so a NULL keeps its type and
// getIf() still finds a payload behind it. For Unset nothing is assigned: the result is NULL, but
// isUnset() answers false for it.
Value Value::nullOf(ValueType t)
{
    Value v;
    switch (t) {
    case ValueType::Unset: break;
    case ValueType::Integer: v = Value(int16_t{0}); break;
    case ValueType::UInt: v = Value(uint16_t{0}); break;
    case ValueType::Long: v = Value(int32_t{0}); break;
    case ValueType::ULong: v = Value(uint32_t{0}); break;
    case ValueType::LongLong: v = Value(int64_t{0}); break;
    case ValueType::Real: v = Value(0.0f); break;
    case ValueType::Double: v = Value(0.0); break;
    case ValueType::Decimal: v = Value(Decimal()); break;
    case ValueType::String: v = Value(std::string()); break;
    case ValueType::Boolean: v = Value(false); break;
    case ValueType::Char: v = Value('\0'); break;
    case ValueType::Date: v = Value(Date()); break;
    case ValueType::Time: v = Value(Time()); break;
    case ValueType::DateTime: v = Value(DateTime()); break;
    case ValueType::Blob: v = Value(Blob()); break;
    case ValueType::Object: v = Value(Ref<Object>()); break;
    case ValueType::Boxed: v = Value(std::shared_ptr<const BoxedValue>()); break;
    }
    // Set last, since each assignment above replaces the whole Value, flag included.
    v.m_null = true;
    return v;
}

bool Value::isNumeric() const
{
    switch (m_type) {
    case ValueType::Integer:
    case ValueType::UInt:
    case ValueType::Long:
    case ValueType::ULong:
    case ValueType::LongLong:
    case ValueType::Real:
    case ValueType::Double:
    case ValueType::Decimal: return true;
    default: return false;
    }
}

// Text is read through Decimal::parse, and text it refuses gives 0.0, so a caller can't tell "abc"
// from "0" here. Dates, times, blobs, objects and boxes give 0.0 too.
double Value::toDouble() const
{
    if (isNull()) return 0.0;
    return std::visit(
        [](const auto& v) -> double {
            using T = std::decay_t<decltype(v)>;
            // bool and char are tested ahead of the arithmetic branch because both count as
            // arithmetic types. A char goes through unsigned char, so byte 0xE9 gives 233 and not
            // -23 where char is signed.
            if constexpr (std::is_same_v<T, bool>) return v ? 1.0 : 0.0;
            else if constexpr (std::is_same_v<T, char>) return static_cast<unsigned char>(v);
            else if constexpr (std::is_arithmetic_v<T>) return static_cast<double>(v);
            else if constexpr (std::is_same_v<T, Decimal>) return v.toDouble();
            else if constexpr (std::is_same_v<T, std::string>) {
                auto d = Decimal::parse(v);
                return d ? d->toDouble() : 0.0;
            } else return 0.0;
        },
        m_payload);
}

int64_t Value::toInt64() const
{
    if (isNull()) return 0;
    return std::visit(
        [](const auto& v) -> int64_t {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) return v ? 1 : 0;
            else if constexpr (std::is_same_v<T, char>) return static_cast<unsigned char>(v);
            else if constexpr (std::is_floating_point_v<T>) {
                // Casting a floating value outside the int64 range is undefined, so NaN,
                // infinities and large magnitudes give 0 before the cast is reached. The limit
                // sits a little inside 2^63 (about 9.223e18), so values between the two also give
                // 0.
                if (!std::isfinite(v) || v >= 9.2e18 || v <= -9.2e18) return 0;
                return static_cast<int64_t>(v);  // truncates toward zero
            } else if constexpr (std::is_integral_v<T>) return static_cast<int64_t>(v);
            else if constexpr (std::is_same_v<T, Decimal>) return v.toInt64();
            else if constexpr (std::is_same_v<T, std::string>) {
                auto d = Decimal::parse(v);
                return d ? d->toInt64() : 0;
            } else return 0;
        },
        m_payload);
}

// Decimals and strings are taken directly, and a real or double goes through double to keep its
// fraction. What remains goes through int64, so true becomes 1 and a date becomes 0.
Decimal Value::toDecimal() const
{
    if (isNull()) return Decimal();
    if (auto d = getIf<Decimal>()) return *d;
    if (auto s = getIf<std::string>()) return Decimal::parse(*s).value_or(Decimal());
    switch (m_type) {
    case ValueType::Real:
    case ValueType::Double: return Decimal::fromDouble(toDouble());
    default: return Decimal(toInt64());
    }
}

// Only booleans and numbers can be true: 0.5 gives true, while the string "true" gives false
// because text is not interpreted.
bool Value::toBool() const
{
    if (isNull()) return false;
    if (auto b = getIf<bool>()) return *b;
    if (isNumeric()) return toDouble() != 0.0;
    return false;
}

Ref<Object> Value::toObject() const
{
    if (isNull()) return {};
    if (auto r = getIf<Ref<Object>>()) return *r;
    return {};
}

// The pointer is borrowed from the shared_ptr in the payload, so it lasts only while some holder
// keeps the box alive.
const BoxedValue* Value::boxed() const
{
    if (isNull()) return nullptr;
    if (auto b = getIf<std::shared_ptr<const BoxedValue>>()) return b->get();
    return nullptr;
}

namespace {

// The shortest plain decimal (no exponent: numbers are shown "-" sign and digits) that reads back to the
// same value; a float keeps its own shortest form (0.1f shows "0.1").
template <class F>
std::string formatFloating(F v)
{
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char buf[400];  // the longest fixed form of a double (about 1e308 or 1e-308) stays below this
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (res.ec != std::errc()) return {};
    return std::string(buf, res.ptr);
}

// Same alternative and same content; references compare by identity.
bool samePayload(const Value::Payload& a, const Value::Payload& b)
{
    // std::get below throws when the other side holds a different alternative, so the indexes must
    // match first.
    if (a.index() != b.index()) return false;
    return std::visit(
        [&b](const auto& x) -> bool {
            using T = std::decay_t<decltype(x)>;
            // Boxes compare as shared_ptr, so two separate copies of one array differ. NaN differs
            // from itself, as == on floating values says.
            const T& y = std::get<T>(b);
            if constexpr (std::is_same_v<T, std::monostate>) return true;
            else if constexpr (std::is_same_v<T, Ref<Object>>) return x.sameAs(y);
            else return x == y;
        },
        a);
}

}  // namespace

// A blob's bytes come out unencoded and may contain zero bytes. Objects and boxes have no text and
// give "", the same as NULL.
std::string Value::toString() const
{
    if (isNull()) return {};
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) return {};
            else if constexpr (std::is_same_v<T, bool>) return v ? "true" : "false";
            else if constexpr (std::is_same_v<T, char>) return std::string(1, v);
            else if constexpr (std::is_same_v<T, float>) return formatFloating(v);
            else if constexpr (std::is_same_v<T, double>) return formatFloating(v);
            else if constexpr (std::is_integral_v<T>) return std::to_string(v);
            else if constexpr (std::is_same_v<T, Decimal>) return v.toString();
            else if constexpr (std::is_same_v<T, std::string>) return v;
            else if constexpr (std::is_same_v<T, Date>) return v.toIso();
            // The fixed text forms of String(any): whole seconds, like the built-in String().
            else if constexpr (std::is_same_v<T, Time>) return v.toText().substr(0, 8);
            else if constexpr (std::is_same_v<T, DateTime>) return v.date().toIso() + " " + v.time().toText().substr(0, 8);
            else if constexpr (std::is_same_v<T, Blob>) return v.bytes;
            else return {};
        },
        m_payload);
}

// The tests run from the widest rule to the narrowest: NULL, numbers, references, text, then equal
// types only. A NULL on either side makes the answer NULL, not false.
Boolean Value::equals(const Value& other) const
{
    if (isNull() || other.isNull()) return null;
    if (isNumeric() && other.isNumeric()) {
        // Decimal outranks double, so a decimal compared with a long or a real is settled in
        // decimal arithmetic.
        if (m_type == ValueType::Decimal || other.m_type == ValueType::Decimal)
            return toDecimal() == other.toDecimal();
        // With a floating side both become doubles, which are exact for whole numbers only up to
        // 2^53: a longlong 9007199254740993 equals the double 9007199254740992.0.
        if ((m_type == ValueType::Real || m_type == ValueType::Double) ||
            (other.m_type == ValueType::Real || other.m_type == ValueType::Double))
            return toDouble() == other.toDouble();
        // Every integer type fits in int64, so an unsigned long 4294967295 stays positive and does
        // not equal a long -1.
        return toInt64() == other.toInt64();
    }
    if (m_type == ValueType::Object && other.m_type == ValueType::Object)
        return std::get<Ref<Object>>(m_payload).sameAs(std::get<Ref<Object>>(other.m_payload));
    // A char and a string compare as text, so 'a' equals "a".
    if ((m_type == ValueType::String || m_type == ValueType::Char) &&
        (other.m_type == ValueType::String || other.m_type == ValueType::Char))
        return toString() == other.toString();
    if (m_type != other.m_type) return false;
    return samePayload(m_payload, other.m_payload);
}

// No conversion takes place: an integer 1 and a long 1 are equal by equals() but not identical.
// Two NULLs of one type are identical, and so are an unset value and nullOf(ValueType::Unset),
// since isNull() is true for both.
bool Value::identical(const Value& other) const
{
    if (m_type != other.m_type || isNull() != other.isNull()) return false;
    if (isNull()) return true;
    return samePayload(m_payload, other.m_payload);
}

}  // namespace vr
