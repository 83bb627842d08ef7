// The horizontal scroll bar.
#pragma once

#include <string>

#include "runtime/ui/scroll_bar_control.h"

namespace vr {

class HScrollBar : public ScrollBarControl {
    VR_CLASS_EX(HScrollBar, ScrollBarControl, "hscrollbar", ::vr::ObjectKind::HScrollBar)
};

}  // namespace vr
