// NULL propagation for the built-ins: every function has fast overloads on plain values, and one generic
// overload that accepts Nullable arguments, answers NULL when any of them is NULL, and otherwise calls the
// plain overload. A call with plain values only never reaches the generic overload.
#pragma once

#include <type_traits>

#include "runtime/core/nullable.h"

namespace vr::detail {

template <class T>
inline constexpr bool kIsNullable = IsNullable<std::decay_t<T>>::value;

template <class... A>
concept AnyNullable = (kIsNullable<A> || ...);

template <class T>
bool argIsNull(const T& v)
{
    if constexpr (kIsNullable<T>) return v.isNull();
    else return false;
}

template <class T>
decltype(auto) rawArg(const T& v)
{
    if constexpr (kIsNullable<T>) return (v.value());
    else return (v);
}

template <class R>
struct LiftResult {
    using type = Nullable<R>;
};
template <class R>
struct LiftResult<Nullable<R>> {
    using type = Nullable<R>;
};

}  // namespace vr::detail

// Declares the NULL-propagating overload of the built-in `Name`; place it after the plain overloads. The
// result type is deduced from the body so that overload resolution never has to look through it (a
// trailing return type naming `Name` again would recurse on some compilers).
#define VR_LIFT_NULL(Name)                                                                               \
    template <class... A>                                                                                \
        requires ::vr::detail::AnyNullable<A...>                                                         \
    auto Name(const A&... a)                                                                             \
    {                                                                                                    \
        using R = typename ::vr::detail::LiftResult<decltype(Name(::vr::detail::rawArg(a)...))>::type;   \
        if ((::vr::detail::argIsNull(a) || ...)) return R(::vr::null);                                   \
        return R(Name(::vr::detail::rawArg(a)...));                                                      \
    }
