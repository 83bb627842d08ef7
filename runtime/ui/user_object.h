// The custom visual user object, which holds its own controls; also the page of a tab control.
#pragma once

#include <cstdint>

#include "runtime/ui/control.h"

namespace vr {

class UserObject : public Control {
    VR_CLASS_EX(UserObject, Control, "userobject", ::vr::ObjectKind::UserObject)
};

}  // namespace vr
