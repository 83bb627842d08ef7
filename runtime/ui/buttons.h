// The button kinds: command button (default and cancel flags), picture button, check box (three-valued
// Checked) and radio button (the radio buttons of one parent exclude each other).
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

class PictureButton : public CommandButton {
    VR_CLASS_EX(PictureButton, CommandButton, "picturebutton", ::vr::ObjectKind::PictureButton)
public:
    PictureButton() { setClassDefault("picturename", std::string()); }
    std::string pictureName() const { return textProp("picturename"); }
    void setPictureName(std::string v) { setProperty("picturename", std::move(v)); }
};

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

class RadioButton : public Control {
    VR_CLASS_EX(RadioButton, Control, "radiobutton", ::vr::ObjectKind::RadioButton)
public:
    RadioButton();
    bool checked() const { return boolProp("checked"); }
    // Checking one unchecks the other radio buttons of the same parent; the program may uncheck all.
    void setChecked(bool v);
    // What a user's click does: check it (unchecking the others), then the clicked event.
    void userClick();
};

}  // namespace vr
