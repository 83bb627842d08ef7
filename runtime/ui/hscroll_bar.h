// The horizontal scroll bar: its arrows raise lineleft and lineright, its track pageleft and pageright.
#pragma once

#include <string>

#include "runtime/ui/scroll_bar_control.h"

namespace vr {

class HScrollBar : public ScrollBarControl {
    VR_CLASS_EX(HScrollBar, ScrollBarControl, "hscrollbar", ::vr::ObjectKind::HScrollBar)
public:
    VR_DECLARED_EVENT(lineleft)
    VR_DECLARED_EVENT(lineright)
    VR_DECLARED_EVENT(pageleft)
    VR_DECLARED_EVENT(pageright)
};

}  // namespace vr
