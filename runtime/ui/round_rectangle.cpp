// Defines the class of round_rectangle.h once: its name, factory and members.
#include "runtime/ui/round_rectangle.h"

VR_DEFINE(vr::RoundRectangle)
