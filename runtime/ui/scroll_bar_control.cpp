// What the two scroll-bar kinds share: position and range, and their events.
#include "runtime/ui/scroll_bar_control.h"

VR_DEFINE(vr::ScrollBarControl)
