// Defines the class of ole_custom_control.h once: its name, factory and members.
#include "runtime/ui/ole_custom_control.h"

VR_DEFINE(vr::OleCustomControl)
