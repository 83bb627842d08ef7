// Small helpers the linkage service's source files share: answers by name as numbers, blank tests.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/nullable.h"
#include "runtime/core/value.h"

namespace linkage {

// An answer by name as a number; NULL (no script, or a NULL answer) stays NULL.
inline vr::Nullable<int64_t> number(const vr::Value& v)
{
    if (v.isNull()) return vr::null;
    return v.toInt64();
}

// A NULL answer passes every test: it is neither below 0 nor other than 1.
inline bool below0(const vr::Nullable<int64_t>& v) { return !v.isNull() && *v < 0; }
inline bool notOne(const vr::Nullable<int64_t>& v) { return !v.isNull() && *v != 1; }

// Null, empty, or only blanks (tabs and other white space count as text).
inline bool isBlank(const vr::Nullable<std::string>& s)
{
    return s.isNull() || s->find_first_not_of(' ') == std::string::npos;
}

}  // namespace linkage
