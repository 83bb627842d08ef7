// The OLE control: an inert placeholder (its content cannot be shown here).
#pragma once

#include <string>

#include "runtime/ui/control.h"

namespace vr {

class OleControl : public Control {
    VR_CLASS_EX(OleControl, Control, "olecontrol", ::vr::ObjectKind::OleControl)
};

}  // namespace vr
