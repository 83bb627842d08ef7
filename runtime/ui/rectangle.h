// The rectangle drawing object.
#pragma once

#include "runtime/ui/drawing_shape.h"

namespace vr {

class Rectangle : public DrawingShape {
    VR_CLASS_EX(Rectangle, DrawingShape, "rectangle", ::vr::ObjectKind::Rectangle)
};

}  // namespace vr
