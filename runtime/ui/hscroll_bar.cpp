// The horizontal scroll bar.
#include "runtime/ui/hscroll_bar.h"

VR_DEFINE(vr::HScrollBar)
