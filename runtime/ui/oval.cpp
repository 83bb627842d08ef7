// Defines the class of oval.h once: its name, factory and members.
#include "runtime/ui/oval.h"

VR_DEFINE(vr::Oval)
