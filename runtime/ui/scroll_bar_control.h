// What the two scroll-bar kinds share: position and range, and their events.
#pragma once

#include <string>

#include "runtime/ui/control.h"

namespace vr {

class ScrollBarControl : public Control {
    VR_CLASS_EX(ScrollBarControl, Control, "scrollbar", ::vr::ObjectKind::Inherit)
public:
    int32_t position() const { return intProp("position"); }
    void setPosition(int32_t v) { setProperty("position", v); }
    int32_t minPosition() const { return intProp("minposition"); }
    int32_t maxPosition() const { return intProp("maxposition", 100); }
    VR_DECLARED_EVENT(lineup)
    VR_DECLARED_EVENT(linedown)
    VR_DECLARED_EVENT(moved)
};

}  // namespace vr
