// Conversions between `Value` and the C++ types of typed handlers, used when an event or function is called
// by name: arguments arrive as Values and are converted to the parameter types; answers go back as Values.
// A missing or NULL argument becomes the parameter type's initial value (NULL for Nullable parameters).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

#include "runtime/core/value.h"

namespace vr {

template <class T>
struct ValueConvert;

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

template <class T, class Variant>
struct IsAlternative;
template <class T, class... Ts>
struct IsAlternative<T, std::variant<Ts...>> : std::bool_constant<(std::is_same_v<T, Ts> || ...)> {};
template <class T>
constexpr bool isPayload = IsAlternative<T, Value::Payload>::value;

// Arrays, structures and other C++ values without a type of their own in an `any` travel in a BoxedValue.
template <class T>
constexpr bool isBoxable = std::is_class_v<T> && !isPayload<T> && std::is_copy_constructible_v<T> &&
                           std::is_default_constructible_v<T>;

template <class T>
constexpr bool alwaysFalse = false;
}  // namespace detail

// Whether a parameter or answer of type T can travel through a call by name (VR_FUNC, VR_SCRIPT, on());
// the registration of a member with any other type does not compile.
template <class T>
constexpr bool canTravelByName = [] {
    using D = std::remove_cvref_t<T>;
    return std::is_same_v<D, Value> || detail::IsNullable<D>::value || detail::IsRef<D>::value ||
           std::is_arithmetic_v<D> || std::is_enum_v<D> || std::is_same_v<D, Decimal> ||
           std::is_same_v<D, std::string> || detail::isPayload<D> || detail::isBoxable<D>;
}();

template <class T>
T fromValue(const Value& v)
{
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<D, Value>) {
        return v;
    } else if constexpr (detail::IsNullable<D>::value) {
        if (v.isNull()) return D(null);
        return D(fromValue<typename D::value_type>(v));
    } else if constexpr (detail::IsRef<D>::value) {
        return v.toObject().template as<typename D::element_type>();
    } else if constexpr (std::is_same_v<D, bool>) {
        return v.isNull() ? false : v.toBool();
    } else if constexpr (std::is_same_v<D, char>) {
        if (auto c = v.getIf<char>()) return *c;
        if (auto s = v.getIf<std::string>()) return s->empty() ? '\0' : (*s)[0];
        return static_cast<char>(v.toInt64());
    } else if constexpr (std::is_enum_v<D>) {
        return static_cast<D>(v.toInt64());
    } else if constexpr (std::is_integral_v<D>) {
        return static_cast<D>(v.toInt64());
    } else if constexpr (std::is_floating_point_v<D>) {
        return static_cast<D>(v.toDouble());
    } else if constexpr (std::is_same_v<D, Decimal>) {
        return v.toDecimal();
    } else if constexpr (std::is_same_v<D, std::string>) {
        return v.isNull() ? std::string() : v.toString();
    } else if constexpr (detail::isPayload<D>) {
        // Dates, times, blobs: only an exact match carries a value.
        if (auto p = v.getIf<D>()) return *p;
        return D{};
    } else if constexpr (detail::isBoxable<D>) {
        // Arrays and structures arrive whole when the box holds exactly this type, else as fresh values.
        if (const BoxedValue* b = v.boxed()) {
            if (const D* p = b->get<D>()) return *p;
        }
        return D{};
    } else {
        static_assert(detail::alwaysFalse<D>,
                      "this parameter type cannot travel through a call by name (pointers, non-copyable types): "
                      "pass an object reference, a structure or an array instead");
    }
}

template <class T>
Value toValue(const T& t)
{
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<D, Value>) {
        return t;
    } else if constexpr (detail::IsNullable<D>::value) {
        return Value(t);
    } else if constexpr (detail::IsRef<D>::value) {
        return Value(t);
    } else if constexpr (std::is_same_v<D, bool> || std::is_same_v<D, char>) {
        return Value(t);
    } else if constexpr (std::is_enum_v<D>) {
        return Value(static_cast<int32_t>(t));
    } else if constexpr (std::is_integral_v<D>) {
        if constexpr (sizeof(D) <= 2 && std::is_signed_v<D>) return Value(static_cast<int16_t>(t));
        else if constexpr (sizeof(D) <= 2) return Value(static_cast<uint16_t>(t));
        else if constexpr (sizeof(D) == 4 && std::is_signed_v<D>) return Value(static_cast<int32_t>(t));
        else if constexpr (sizeof(D) == 4) return Value(static_cast<uint32_t>(t));
        else return Value(static_cast<int64_t>(t));
    } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
        return Value(std::string(t));
    } else if constexpr (std::is_constructible_v<Value, const D&>) {
        return Value(t);
    } else if constexpr (detail::isBoxable<D>) {
        return Value(std::shared_ptr<const BoxedValue>(std::make_shared<detail::BoxedOf<D>>(t)));
    } else {
        static_assert(detail::alwaysFalse<D>, "this type cannot travel through a call by name");
    }
}

namespace detail {

// The exact `any` type of a parameter type; Unset for those that take any value.
template <class D>
constexpr ValueType exactTypeOf()
{
    if constexpr (IsNullable<D>::value) return exactTypeOf<typename D::value_type>();
    else if constexpr (std::is_same_v<D, bool>) return ValueType::Boolean;
    else if constexpr (std::is_same_v<D, char>) return ValueType::Char;
    else if constexpr (std::is_enum_v<D>) return ValueType::Long;  // enumerations travel as longs
    else if constexpr (std::is_same_v<D, int16_t>) return ValueType::Integer;
    else if constexpr (std::is_same_v<D, uint16_t>) return ValueType::UInt;
    else if constexpr (std::is_same_v<D, int32_t>) return ValueType::Long;
    else if constexpr (std::is_same_v<D, uint32_t>) return ValueType::ULong;
    else if constexpr (std::is_integral_v<D>) return ValueType::LongLong;
    else if constexpr (std::is_same_v<D, float>) return ValueType::Real;
    else if constexpr (std::is_same_v<D, double>) return ValueType::Double;
    else if constexpr (std::is_same_v<D, Decimal>) return ValueType::Decimal;
    else if constexpr (std::is_same_v<D, std::string>) return ValueType::String;
    else if constexpr (std::is_same_v<D, Date>) return ValueType::Date;
    else if constexpr (std::is_same_v<D, Time>) return ValueType::Time;
    else if constexpr (std::is_same_v<D, DateTime>) return ValueType::DateTime;
    else if constexpr (std::is_same_v<D, Blob>) return ValueType::Blob;
    else if constexpr (IsRef<D>::value) return ValueType::Object;
    else if constexpr (isBoxable<D>) return ValueType::Boxed;
    else return ValueType::Unset;
}

// How an argument fits a parameter type: 2 exactly, 1 by conversion, -1 not at all. A value never assigned
// (a missing `any`) and a NULL fit by conversion; Value parameters take anything exactly.
template <class P>
int argumentFit(const Value& v)
{
    using D = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<D, Value>) {
        return 2;
    } else {
        constexpr ValueType want = exactTypeOf<D>();
        if (v.type() == ValueType::Unset) return 1;
        if constexpr (IsRef<D>::value) {
            if (v.type() != ValueType::Object) return -1;
            if (v.isNull() || !v.toObject().lock()) return 1;
            return v.toObject().template as<typename D::element_type>().lock() ? 2 : -1;
        } else if constexpr (want == ValueType::Boxed) {
            if (v.type() != ValueType::Boxed) return -1;
            if (v.isNull()) return 1;
            const BoxedValue* b = v.boxed();
            return b && b->get<D>() ? 2 : -1;
        } else {
            if (v.type() == want) return 2;
            if (v.type() == ValueType::Object || v.type() == ValueType::Boxed) return -1;
            if (v.isNull()) return 1;
            constexpr bool wantsNumber = want == ValueType::Integer || want == ValueType::UInt ||
                                         want == ValueType::Long || want == ValueType::ULong ||
                                         want == ValueType::LongLong || want == ValueType::Real ||
                                         want == ValueType::Double || want == ValueType::Decimal;
            if constexpr (wantsNumber) return v.isNumeric() ? 1 : -1;
            else if constexpr (want == ValueType::String || want == ValueType::Char)
                return v.type() == ValueType::String || v.type() == ValueType::Char ? 1 : -1;
            else if constexpr (want == ValueType::DateTime)
                return v.type() == ValueType::Date ? 1 : -1;
            else return -1;
        }
    }
}

}  // namespace detail

}  // namespace vr
