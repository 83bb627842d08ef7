// The oval drawing object.
#include "runtime/ui/oval.h"

VR_DEFINE(vr::Oval)
