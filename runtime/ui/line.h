// The line drawing object: begin and end points in units, thickness and colour.
#pragma once

#include "runtime/ui/control.h"

namespace vr {

// Keeps no fields of its own: end points, thickness and colour live in the control's named
// properties, so a setter here and a setProperty by name reach the same value.
class Line : public Control {
    VR_CLASS_EX(Line, Control, "line", ::vr::ObjectKind::Line)
public:
    Line();
    int32_t beginX() const { return intProp("beginx"); }
    int32_t beginY() const { return intProp("beginy"); }
    int32_t endX() const { return intProp("endx"); }
    int32_t endY() const { return intProp("endy"); }
    void setBeginX(int32_t v) { setProperty("beginx", v); }
    void setBeginY(int32_t v) { setProperty("beginy", v); }
    void setEndX(int32_t v) { setProperty("endx", v); }
    void setEndY(int32_t v) { setProperty("endy", v); }
    int32_t lineThickness() const { return intProp("linethickness", 4); }
    // The colour is handed out as 64 bits, wider than the int32_t default the constructor sets.
    int64_t lineColor() const { return getProperty("linecolor").toInt64(); }
};

}  // namespace vr
