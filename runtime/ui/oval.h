// The oval drawing object.
#pragma once

#include "runtime/ui/drawing_shape.h"

namespace vr {

class Oval : public DrawingShape {
    VR_CLASS_EX(Oval, DrawingShape, "oval", ::vr::ObjectKind::Oval)
};

}  // namespace vr
