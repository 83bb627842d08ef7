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
    // Selects page index; raises selectionchanged(old, new) when it changes. 1, or -1 for no such page or a
    // page that is not visible (it has no tab to show it under).
    int32_t SelectTab(int32_t index);
    // The page shown for index: itself when visible, else the next visible page, else the last visible one
    // before it; 0 when no page is visible.
    int32_t visiblePageFrom(int32_t index) const;

    VR_DECLARED_EVENT(selectionchanged)
    VR_DECLARED_EVENT(selectionchanging)

protected:
    // What the user did on screen, reported by the Qt side (or by a test standing in for the user).
    friend struct ::vr::ui::PeerAccess;
    // The screen side: the user chose a page. A hidden or disabled page is never chosen, however the
    // choice came (a click, Ctrl+Tab, a mnemonic).
    void userSelected(int32_t index);
    // The screen side: the selected page is no longer visible. The selection moves quietly to the page
    // visiblePageFrom answers, as a program's change of Visible raises no user event.
    void selectedPageHidden();

private:
    bool pageIs(int32_t index, bool enabledToo) const;
};

}  // namespace vr
