// Dates and times for the built-in tests, from their parts (the parts are known to be valid).
#pragma once

#include "runtime/core/datetime.h"

namespace builtins_test {

inline vr::Date ymd(int y, int m, int d) { return vr::Date::fromYmd(y, m, d).value(); }
inline vr::Time hms(int h, int m, int s, int micro = 0) { return vr::Time::fromHms(h, m, s, micro).value(); }

}  // namespace builtins_test
