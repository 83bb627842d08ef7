// The check box: Checked is three-valued (NULL shows the third state).
#pragma once

#include <string>

#include "runtime/core/nullable.h"
#include "runtime/ui/control.h"

namespace vr {

class CheckBox : public Control {
    VR_CLASS_EX(CheckBox, Control, "checkbox", ::vr::ObjectKind::CheckBox)
public:
    CheckBox();
    // NULL when the box shows the third state.
    Boolean checked() const;
    void setChecked(Boolean v);
    bool threeState() const { return boolProp("threestate"); }
    void setThreeState(bool v) { setProperty("threestate", v); }
};

}  // namespace vr
