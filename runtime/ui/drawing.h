// The drawing objects a window places: line (begin and end points), rectangle, oval and round rectangle.
#pragma once

#include "runtime/ui/control.h"

namespace vr {

// Gives the shapes drawn on a window typed access to their named properties. A line is described
// by its two end points, while the other shapes add no geometry to what Control gives them. The
// colour getters have no fallback and rely on the class defaults set by the constructors, whereas
// an unset thickness reads as 4.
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
    int64_t lineColor() const { return getProperty("linecolor").toInt64(); }
};

// Rectangle, oval and round rectangle share their properties.
class DrawingShape : public Control {
    // Has no kind of its own; each shape derived from it below supplies one along with its class
    // name.
    VR_CLASS_EX(DrawingShape, Control, "drawobject", ::vr::ObjectKind::Inherit)
public:
    DrawingShape();
    int64_t fillColor() const { return getProperty("fillcolor").toInt64(); }
    int64_t lineColor() const { return getProperty("linecolor").toInt64(); }
    int32_t lineThickness() const { return intProp("linethickness", 4); }
};

class Rectangle : public DrawingShape {
    VR_CLASS_EX(Rectangle, DrawingShape, "rectangle", ::vr::ObjectKind::Rectangle)
};

class Oval : public DrawingShape {
    VR_CLASS_EX(Oval, DrawingShape, "oval", ::vr::ObjectKind::Oval)
};

class RoundRectangle : public DrawingShape {
    VR_CLASS_EX(RoundRectangle, DrawingShape, "roundrectangle", ::vr::ObjectKind::RoundRectangle)
};

}  // namespace vr
