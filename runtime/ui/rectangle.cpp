// Defines the class of rectangle.h once: its name, factory and members.
#include "runtime/ui/rectangle.h"

VR_DEFINE(vr::Rectangle)
