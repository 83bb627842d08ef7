// The vertical scroll bar.
#include "runtime/ui/vscroll_bar.h"

VR_DEFINE(vr::VScrollBar)
