// The list box: single or multiple selection.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/ui/list_control.h"

namespace vr {

class ListBox : public ListControl {
    VR_CLASS_EX(ListBox, ListControl, "listbox", ::vr::ObjectKind::ListBox)
public:
    bool multiSelect() const { return boolProp("multiselect"); }
    void setMultiSelect(bool v) { setProperty("multiselect", v); }
    // 1 selected, 0 not, -1 bad index.
    int32_t State(int32_t index) const;
    int32_t SetState(int32_t index, bool selected);
    int32_t TotalSelected() const;

protected:
    // What the user did on screen, reported by the Qt side (or by a test standing in for the user).
    friend struct ::vr::ui::PeerAccess;
    // The screen side of a multiple selection.
    void userSetStates(const std::vector<bool>& selected);
};

}  // namespace vr
