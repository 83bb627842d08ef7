// Static text: a label whose "&" access key gives focus to the control after it.
#pragma once

#include <string>

#include "runtime/ui/control.h"

namespace vr {

class StaticText : public Control {
    VR_CLASS_EX(StaticText, Control, "statictext", ::vr::ObjectKind::StaticText)
public:
    // 0 left, 1 centre, 2 right.
    int32_t alignment() const { return intProp("alignment"); }
    void setAlignment(int32_t v) { setProperty("alignment", v); }
};

}  // namespace vr
