// Drawing objects: their defaults.
#include "runtime/ui/drawing.h"

namespace vr {

Line::Line()
{
    setClassDefault("linecolor", int32_t{33554432});
}

DrawingShape::DrawingShape()
{
    setClassDefault("linecolor", int32_t{33554432});
    setClassDefault("fillcolor", int32_t{16777215});
}

}  // namespace vr
