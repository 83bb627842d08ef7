// The clock behind Today() and Now(): the system's local time unless a test installs its own source.
#pragma once

#include <functional>

#include "runtime/core/datetime.h"

namespace vr {

using ClockSource = std::function<DateTime()>;

// Installs the source of the current moment; an empty source restores the system clock.
void setClockSource(ClockSource source);
// The current local date and time, to the microsecond.
DateTime currentDateTime();

}  // namespace vr
