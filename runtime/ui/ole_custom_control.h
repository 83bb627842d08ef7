// The OLE custom control: an inert placeholder (its content cannot be shown here).
#pragma once

#include <string>

#include "runtime/ui/control.h"

namespace vr {

class OleCustomControl : public Control {
    VR_CLASS_EX(OleCustomControl, Control, "olecustomcontrol", ::vr::ObjectKind::OleCustomControl)
};

}  // namespace vr
