// The platform's value types in C++, one set for the whole framework: the plain integer types by their
// platform names, and the nullable types that framework functions take and answer (every value can be NULL).
//
// The nullable names live in vr::types and, for the framework classes (which live in the global
// namespace), in the global namespace too. They cannot live in vr itself: there String(), Long(),
// Integer(), Double() and Dec() are the platform's conversion built-ins. Inside namespace vr, write
// vr::types::String.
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

using vr::types::Boolean;
using vr::types::Char;
using vr::types::Dec;
using vr::types::Double;
using vr::types::Integer;
using vr::types::integer_t;
using vr::types::Long;
using vr::types::long_t;
using vr::types::LongLong;
using vr::types::longlong_t;
using vr::types::NDate;
using vr::types::NDateTime;
using vr::types::NTime;
using vr::types::Real;
using vr::types::String;
using vr::types::UInt;
using vr::types::uinteger_t;
using vr::types::ULong;
using vr::types::ulong_t;
