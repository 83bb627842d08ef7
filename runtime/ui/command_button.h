// The command button: its text with an "&" access key, and the default (Enter) and cancel (Esc) flags.
#pragma once

#include <string>

#include "runtime/core/nullable.h"
#include "runtime/ui/control.h"

namespace vr {

class CommandButton : public Control {
    VR_CLASS_EX(CommandButton, Control, "commandbutton", ::vr::ObjectKind::CommandButton)
public:
    CommandButton();
    // Enter clicks the default button, Esc the cancel button, of the window the button is on.
    bool defaultButton() const { return boolProp("default"); }
    void setDefaultButton(bool v) { setProperty("default", v); }
    bool cancelButton() const { return boolProp("cancel"); }
    void setCancelButton(bool v) { setProperty("cancel", v); }
};

}  // namespace vr
