// The vertical scroll bar.
#pragma once

#include <string>

#include "runtime/ui/scroll_bar_control.h"

namespace vr {

class VScrollBar : public ScrollBarControl {
    VR_CLASS_EX(VScrollBar, ScrollBarControl, "vscrollbar", ::vr::ObjectKind::VScrollBar)
};

}  // namespace vr
