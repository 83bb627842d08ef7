// Drawing shape defaults.
#include "runtime/ui/drawing_shape.h"

VR_DEFINE(vr::DrawingShape)

namespace vr {

DrawingShape::DrawingShape()
{
    setClassDefault("linecolor", int32_t{33554432});
    setClassDefault("fillcolor", int32_t{16777215});
}

}  // namespace vr
