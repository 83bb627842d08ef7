// Which keys are down, from the key events the application sees (an application-wide event filter) and the
// modifier state. Private.
#pragma once

#include <cstdint>

namespace vr::ui {

void installKeyTracker();
bool keyIsDown(int32_t virtualKey);

}  // namespace vr::ui
