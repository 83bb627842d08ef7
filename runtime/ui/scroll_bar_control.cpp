// Defines the class of scroll_bar_control.h once: its name, factory and members.
#include "runtime/ui/scroll_bar_control.h"

VR_DEFINE(vr::ScrollBarControl)

namespace vr {

void ScrollBarControl::userScrolled(Scroll what, int32_t to)
{
    if (what == Scroll::Moved && to == position()) return;
    storeFromPeer("position", to);
    // Each kind names its line and page events after its own direction.
    const bool across = TypeOf() == ObjectKind::HScrollBar;
    switch (what) {
    case Scroll::LineBack: TriggerEvent(across ? "lineleft" : "lineup"); break;
    case Scroll::LineOn: TriggerEvent(across ? "lineright" : "linedown"); break;
    case Scroll::PageBack: TriggerEvent(across ? "pageleft" : "pageup"); break;
    case Scroll::PageOn: TriggerEvent(across ? "pageright" : "pagedown"); break;
    case Scroll::Moved: TriggerEvent("moved", {Value(to)}); break;
    }
}

}  // namespace vr
