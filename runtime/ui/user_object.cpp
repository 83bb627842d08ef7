// The custom visual user object, which holds its own controls; also the page of a tab control.
#include "runtime/ui/user_object.h"

VR_DEFINE(vr::UserObject)
