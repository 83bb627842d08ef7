// The platform's value types in C++, one set for the whole framework: the plain integer types by their
// platform names, and the nullable types that framework functions take and answer (every value can be NULL).
//
// The names live in vr::types, and VR_CLASS brings them into every class it declares, so that a framework
// class and its member definitions write `String`, `Long`, `Boolean` (and `zeb_n_cst_foo::String` in a
// return type before the class is named). They cannot live in vr itself, nor in the global namespace next
// to `using namespace vr`: there String(), Long(), Integer(), Double() and Dec() are the platform's
// conversion built-ins.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/datetime.h"
#include "runtime/core/decimal.h"
#include "runtime/core/nullable.h"

namespace vr::types {

// The platform's integer types (its "long" is 32 bits, so a C++ long is never one).
using integer_t = int16_t;
using uinteger_t = uint16_t;
using long_t = int32_t;
using ulong_t = uint32_t;
using longlong_t = int64_t;

using Boolean = vr::Boolean;
using String = vr::Nullable<std::string>;
using Char = vr::Nullable<char>;
using Integer = vr::Nullable<integer_t>;
using UInt = vr::Nullable<uinteger_t>;
using Long = vr::Nullable<long_t>;
using ULong = vr::Nullable<ulong_t>;
using LongLong = vr::Nullable<longlong_t>;
using Real = vr::Nullable<float>;
using Double = vr::Nullable<double>;
using Dec = vr::Nullable<vr::Decimal>;
using NDate = vr::Nullable<vr::Date>;
using NTime = vr::Nullable<vr::Time>;
using NDateTime = vr::Nullable<vr::DateTime>;

}  // namespace vr::types
