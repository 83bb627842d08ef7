// The radio button: checking one unchecks the other radio buttons of the same parent.
#pragma once

#include <string>

#include "runtime/core/nullable.h"
#include "runtime/ui/control.h"

namespace vr {

class RadioButton : public Control {
    VR_CLASS_EX(RadioButton, Control, "radiobutton", ::vr::ObjectKind::RadioButton)
public:
    RadioButton();
    bool checked() const { return boolProp("checked"); }
    // Checking one unchecks the other radio buttons of the same parent; the program may uncheck all.
    void setChecked(bool v);

protected:
    // What the user did on screen, reported by the Qt side (or by a test standing in for the user).
    friend struct ::vr::ui::PeerAccess;
    // What a user's click does: check it (unchecking the others), then the clicked event.
    void userClick();
};

}  // namespace vr
