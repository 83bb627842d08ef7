// Small helpers the sort dialogs share: reading the sort record's parallel arrays safely and writing one
// criterion ("name A", or "LookUpDisplay(name) D" for a column sorted on its display value).
#pragma once

#include <string>

#include "runtime/core/array.h"
#include "runtime/core/types.h"

namespace sortcriteria {

// Entry i of a string array; "" when the entry is missing or NULL.
inline std::string text(const vr::Array<vr::types::String>& a, int32_t i)
{
    if (i < 1 || i > a.upperBound()) return std::string();
    const vr::types::String& v = a[i];
    return v.isNull() ? std::string() : *v;
}

// Entry i of a boolean array; false when missing or NULL.
inline bool flag(const vr::Array<vr::types::Boolean>& a, int32_t i)
{
    if (i < 1 || i > a.upperBound()) return false;
    const vr::types::Boolean& v = a[i];
    return !v.isNull() && *v;
}

inline std::string criterion(const std::string& column, bool useDisplay, const std::string& order)
{
    return (useDisplay ? "LookUpDisplay(" + column + ") " : column + " ") + order;
}

}  // namespace sortcriteria
