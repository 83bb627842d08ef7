// The tab control: its Control[] are its pages.
#pragma once

#include <cstdint>

#include "runtime/ui/control.h"

namespace vr {

class Tab : public Control {
    VR_CLASS_EX(Tab, Control, "tab", ::vr::ObjectKind::Tab)
public:
    // The selected page (1-based), 0 before any page exists.
    int32_t selectedTab() const;
    // Selects page index; raises selectionchanged(old, new) when it changes. 1 / -1.
    int32_t SelectTab(int32_t index);

    VR_DECLARED_EVENT(selectionchanged)
    VR_DECLARED_EVENT(selectionchanging)

protected:
    // What the user did on screen, reported by the Qt side (or by a test standing in for the user).
    friend struct ::vr::ui::PeerAccess;
    // The screen side: the user chose a page.
    void userSelected(int32_t index);
};

}  // namespace vr
