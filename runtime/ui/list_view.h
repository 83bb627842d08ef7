// The list view: items with a label (tab-separated parts fill the detail columns), picture indexes and a
// data value; columns; picture lists; four views. Items live in the object; a shown control follows them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/builtins/platform_enums.h"
#include "runtime/ui/control.h"

namespace vr {

struct ListViewItem {
    std::string Label;
    int32_t PictureIndex = 0;
    int32_t StatePictureIndex = 0;
    int32_t OverlayPictureIndex = 0;
    int32_t ItemX = 0;
    int32_t ItemY = 0;
    Value Data;
    bool Selected = false;
};

struct ListViewColumn {
    std::string label;
    int32_t alignment = 0;  // 0 left, 1 right, 2 centre, 3 justify
    int32_t width = 0;  // units
};

class ListView : public Control {
    VR_CLASS_EX(ListView, Control, "listview", ::vr::ObjectKind::ListView)
public:
    ListView();

    // 0 large icons, 1 details, 2 small icons, 3 list.
    int32_t view() const { return intProp("view"); }
    void setView(int32_t v) { setProperty("view", v); }
    // The icon views place the icons again whenever the control changes size.
    bool autoArrange() const { return boolProp("autoarrange"); }
    void setAutoArrange(bool v) { setProperty("autoarrange", v); }

    int32_t AddItem(const ListViewItem& item);  // index, -1 on failure
    int32_t InsertItem(int32_t index, const ListViewItem& item);
    int32_t GetItem(int32_t index, ListViewItem& item) const;  // 1 / -1; item untouched on failure
    int32_t SetItem(int32_t index, const ListViewItem& item);  // 1 / -1
    int32_t DeleteItem(int32_t index);  // 1 / -1
    int32_t DeleteItems();  // 1
    int32_t TotalItems() const { return static_cast<int32_t>(m_items.size()); }
    int32_t AddColumn(const std::string& label, int32_t alignment, int32_t width);  // index
    int32_t SetColumn(int32_t index, const std::string& label, int32_t alignment, int32_t width);
    int32_t GetColumn(int32_t index, std::string& label, int32_t& alignment, int32_t& width) const;
    int32_t TotalColumns() const { return static_cast<int32_t>(m_columns.size()); }
    // Sorts by the shown text of a column (1-based; 1 = the first part of the label); 1 ascending,
    // 2 descending. Answers 1 / -1.
    int32_t Sort(int32_t sortType, int32_t column = 1);
    int32_t Sort(GrSortType sortType, int32_t column = 1) { return Sort(static_cast<int32_t>(sortType), column); }
    int32_t AddLargePicture(const std::string& file);
    int32_t AddSmallPicture(const std::string& file);
    int32_t AddStatePicture(const std::string& file);
    int32_t SetOverlayPicture(int32_t overlay, int32_t picture);

    const std::vector<ListViewItem>& items() const { return m_items; }
    const std::vector<ListViewColumn>& columns() const { return m_columns; }
    const std::vector<std::string>& largePictures() const { return m_large; }
    const std::vector<std::string>& smallPictures() const { return m_small; }
    // The shown text of column `column` of an item.
    static std::string columnText(const std::string& label, int32_t column);

    VR_DECLARED_EVENT(columnclick)
    VR_DECLARED_EVENT(rightclicked)
    VR_DECLARED_EVENT(endlabeledit)
    VR_DECLARED_EVENT(itemchanged)

private:
    void changed();
    std::vector<ListViewItem> m_items;
    std::vector<ListViewColumn> m_columns;
    std::vector<std::string> m_large, m_small, m_state;

protected:
    // What the user did on screen, reported by the Qt side (or by a test standing in for the user).
    friend struct ::vr::ui::PeerAccess;
    // The screen side. rightclicked comes for every right press, index 0 on the background; endlabeledit's
    // answer 1 refuses the new label. An edited label replaces only the label's first part: the detail
    // columns stay.
    void userRightPressed(int32_t index);
    void userColumnClicked(int32_t column);
    void userEditedLabel(int32_t index, std::string newLabel);
    void userSelected(int32_t index);
    void userDoubleClicked(int32_t index);
};

}  // namespace vr
