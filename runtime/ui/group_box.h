// The group box: a framed caption around other controls; an empty text draws a separator line.
#pragma once

#include <string>

#include "runtime/ui/control.h"

namespace vr {

// An empty text draws a separator line.
class GroupBox : public Control {
    VR_CLASS_EX(GroupBox, Control, "groupbox", ::vr::ObjectKind::GroupBox)
};

}  // namespace vr
