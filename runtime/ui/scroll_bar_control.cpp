// Defines the class of scroll_bar_control.h once: its name, factory and members.
#include "runtime/ui/scroll_bar_control.h"

VR_DEFINE(vr::ScrollBarControl)
