// The controls that hold controls: the custom visual user object (also the tab page), the tab control whose
// Control[] are its pages, and the MDI client area of a frame.
#pragma once

#include <cstdint>

#include "runtime/ui/control.h"

namespace vr {

class UserObject : public Control {
    VR_CLASS_EX(UserObject, Control, "userobject", ::vr::ObjectKind::UserObject)
};

class Tab : public Control {
    VR_CLASS_EX(Tab, Control, "tab", ::vr::ObjectKind::Tab)
public:
    // The selected page (1-based), 0 before any page exists.
    int32_t selectedTab() const;
    // Selects page index; raises selectionchanged(old, new) when it changes. 1 / -1.
    int32_t SelectTab(int32_t index);
    // The screen side: the user chose a page.
    void userSelected(int32_t index);

    VR_DECLARED_EVENT(selectionchanged)
    VR_DECLARED_EVENT(selectionchanging)
};

class MdiClient : public Control {
    VR_CLASS_EX(MdiClient, Control, "mdiclient", ::vr::ObjectKind::MdiClient)
public:
    MdiClient();
    int32_t microHelpHeight() const { return intProp("microhelpheight"); }
    void setMicroHelpHeight(int32_t v) { setProperty("microhelpheight", v); }
};

}  // namespace vr
