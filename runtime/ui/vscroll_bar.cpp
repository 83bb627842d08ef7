// Defines the class of vscroll_bar.h once: its name, factory and members.
#include "runtime/ui/vscroll_bar.h"

VR_DEFINE(vr::VScrollBar)
