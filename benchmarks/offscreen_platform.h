// Programs that measure code making widgets need no screen: they draw off screen, as the tests do, so that
// they run without a display and no window system adds its own costs to one side's figures.
#pragma once

#include <cstdlib>

namespace vr::bench {

// First thing in main, before anything creates the application object.
inline void useOffscreenPlatform() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }

}  // namespace vr::bench
