// What the list kinds share: the items and the selection live in the object; a shown control's widget
// follows them and writes the user's choices back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/ui/control.h"

namespace vr {

class ListControl : public Control {
    VR_CLASS_EX(ListControl, Control, "listcontrol", ::vr::ObjectKind::Inherit)
public:
    ListControl();

    // Unsorted unless set; a sorted list inserts in case-insensitive order.
    bool sorted() const { return boolProp("sorted"); }
    void setSorted(bool v);
    // Answers the 1-based position where the item went, -1 on failure.
    int32_t AddItem(const std::string& item);
    int32_t InsertItem(const std::string& item, int32_t index);
    // Answers the number of items left, -1 for a bad index.
    int32_t DeleteItem(int32_t index);
    int32_t Reset();
    int32_t TotalItems() const { return static_cast<int32_t>(m_items.size()); }
    // The item's text; "" for a bad index.
    std::string Text(int32_t index) const;
    // The first item after `start` (0: from the first) that begins with text, case-insensitive; -1 none.
    int32_t FindItem(const std::string& text, int32_t start) const;
    // Selects the item (0 clears the selection); answers the index, or -1 for a bad index.
    int32_t SelectItem(int32_t index);
    // Selects the first item after start that begins with text; answers its index, 0 when none.
    int32_t SelectItem(const std::string& text, int32_t start);
    // 1-based index of the (first) selected item, 0 when none.
    int32_t selectedIndex() const;
    std::string SelectedItem() const;
    const std::vector<std::string>& items() const { return m_items; }

    VR_DECLARED_EVENT(selectionchanged)

protected:
    std::vector<std::string> m_items;
    std::vector<bool> m_selected;
    void itemsChanged();
    void setSelected(int32_t index, bool on, bool exclusive);
    // The selected item was deleted or the items reset: no item is selected in its place.
    virtual void selectedItemRemoved() {}

protected:
    // What the user did on screen, reported by the Qt side (or by a test standing in for the user).
    friend struct ::vr::ui::PeerAccess;
    // The screen side: the user chose item index (raises selectionchanged).
    void userSelected(int32_t index);
};

}  // namespace vr
