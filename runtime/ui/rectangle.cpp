// The rectangle drawing object.
#include "runtime/ui/rectangle.h"

VR_DEFINE(vr::Rectangle)
