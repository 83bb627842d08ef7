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
    // The screen side: the user chose a page.
    void userSelected(int32_t index);

    VR_DECLARED_EVENT(selectionchanged)
    VR_DECLARED_EVENT(selectionchanging)
};

}  // namespace vr
