// What the rectangle, oval and round rectangle drawing objects share: line and fill colours, thickness.
#pragma once

#include "runtime/ui/control.h"

namespace vr {

// Rectangle, oval and round rectangle share their properties.
class DrawingShape : public Control {
    VR_CLASS_EX(DrawingShape, Control, "drawobject", ::vr::ObjectKind::Inherit)
public:
    DrawingShape();
    int64_t fillColor() const { return getProperty("fillcolor").toInt64(); }
    int64_t lineColor() const { return getProperty("linecolor").toInt64(); }
    int32_t lineThickness() const { return intProp("linethickness", 4); }
};

}  // namespace vr
