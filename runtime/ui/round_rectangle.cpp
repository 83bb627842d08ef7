// The round rectangle drawing object.
#include "runtime/ui/round_rectangle.h"

VR_DEFINE(vr::RoundRectangle)
