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
}  // namespace detail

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
    } else {
        // Structures, arrays and other types a Value cannot hold arrive as fresh values: pass them by a
        // typed call, or through an object reference, where their contents matter.
        return D{};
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
    } else {
        return Value();  // a type a Value cannot hold (see fromValue)
    }
}

}  // namespace vr
