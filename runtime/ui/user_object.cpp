// Defines the class of user_object.h once: its name, factory and members.
#include "runtime/ui/user_object.h"

VR_DEFINE(vr::UserObject)
