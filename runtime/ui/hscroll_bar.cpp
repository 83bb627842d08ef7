// Defines the class of hscroll_bar.h once: its name, factory and members.
#include "runtime/ui/hscroll_bar.h"

VR_DEFINE(vr::HScrollBar)
