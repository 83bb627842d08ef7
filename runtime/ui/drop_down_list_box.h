// The drop-down list box, with an optional edit field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/ui/list_control.h"

namespace vr {

class DropDownListBox : public ListControl {
    VR_CLASS_EX(DropDownListBox, ListControl, "dropdownlistbox", ::vr::ObjectKind::DropDownListBox)
public:
    bool allowEdit() const { return boolProp("allowedit"); }
    void setAllowEdit(bool v) { setProperty("allowedit", v); }

    VR_DECLARED_EVENT(cbneditchange)

protected:
    // What the user did on screen, reported by the Qt side (or by a test standing in for the user).
    friend struct ::vr::ui::PeerAccess;
    // The text shown in the edit field (the selected item's text without AllowEdit).
    // Assigning it raises no event.
    // The screen side: the user typed in the edit field (raises cbneditchange).
    void userEdited(std::string text);
};

}  // namespace vr
