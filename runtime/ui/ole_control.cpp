// Defines the class of ole_control.h once: its name, factory and members.
#include "runtime/ui/ole_control.h"

VR_DEFINE(vr::OleControl)
