// What the two scroll-bar kinds share: position and range, and the events a person's gestures raise.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/ui/control.h"

namespace vr {

class ScrollBarControl : public Control {
    VR_CLASS_EX(ScrollBarControl, Control, "scrollbar", ::vr::ObjectKind::Inherit)
public:
    // On a shown bar Position lies in MinPosition..MaxPosition: one set outside, or left outside by a range
    // set under it, takes the nearest end (a bar not yet shown keeps its values as given until it shows).
    int32_t position() const { return intProp("position"); }
    void setPosition(int32_t v) { setProperty("position", v); }
    int32_t minPosition() const { return intProp("minposition"); }
    int32_t maxPosition() const { return intProp("maxposition", 100); }
    // The thumb left where a person put it: dragged, by the wheel, or to an end by Home or End. Its
    // argument is the new position.
    VR_DECLARED_EVENT(moved)

    // What a person did on the bar: an arrow (a line towards the start or the end of the range), the
    // track before or after the thumb (a page), or the thumb moved.
    enum class Scroll { LineBack, LineOn, PageBack, PageOn, Moved };

protected:
    friend struct ::vr::ui::PeerAccess;
    // The screen side: a gesture left the thumb at position. Position takes it before the script runs,
    // then the gesture's event is raised: the bar's line or page event (even at the end of the range, where
    // the thumb stays), or moved(position) when the thumb changed place.
    void userScrolled(Scroll what, int32_t position);
};

}  // namespace vr
