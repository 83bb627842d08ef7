// Line defaults.
#include "runtime/ui/line.h"

VR_DEFINE(vr::Line)

namespace vr {

Line::Line()
{
    setClassDefault("linecolor", int32_t{33554432});
}

}  // namespace vr
