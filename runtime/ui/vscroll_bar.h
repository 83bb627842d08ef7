// The vertical scroll bar: its arrows raise lineup and linedown, its track pageup and pagedown.
#pragma once

#include <string>

#include "runtime/ui/scroll_bar_control.h"

namespace vr {

class VScrollBar : public ScrollBarControl {
    VR_CLASS_EX(VScrollBar, ScrollBarControl, "vscrollbar", ::vr::ObjectKind::VScrollBar)
public:
    VR_DECLARED_EVENT(lineup)
    VR_DECLARED_EVENT(linedown)
    VR_DECLARED_EVENT(pageup)
    VR_DECLARED_EVENT(pagedown)
};

}  // namespace vr
