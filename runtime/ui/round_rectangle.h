// The round rectangle drawing object.
#pragma once

#include "runtime/ui/drawing_shape.h"

namespace vr {

class RoundRectangle : public DrawingShape {
    VR_CLASS_EX(RoundRectangle, DrawingShape, "roundrectangle", ::vr::ObjectKind::RoundRectangle)
};

}  // namespace vr
