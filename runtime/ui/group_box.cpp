// Defines the class of group_box.h once: its name, factory and members.
#include "runtime/ui/group_box.h"

VR_DEFINE(vr::GroupBox)
