// List view items, columns and pictures.
#include "runtime/ui/list_view.h"

#include <algorithm>

#include "runtime/ui/qt/peer.h"

// Keeps items, columns and picture lists in the object; changes to what is shown go through
// changed(), which syncs the peer if there is one. The program's calls take 1-based indexes and
// refuse bad ones before touching anything. The user handlers work the other way: they take what
// happened on screen, store it where the object holds it, and raise the event for the script.
VR_DEFINE(vr::ListView)

namespace vr {

ListView::ListView()
{
    setClassDefault("view", int32_t{0});
    setClassDefault("autoarrange", false);
    setClassDefault("backcolor", int32_t{16777215});
}

void ListView::changed()
{
    // Column and picture changes use this same "items" sync.
    if (peer()) peer()->sync("items");
}

int32_t ListView::AddItem(const ListViewItem& item)
{
    m_items.push_back(item);
    changed();
    return TotalItems();
}

int32_t ListView::InsertItem(int32_t index, const ListViewItem& item)
{
    // TotalItems() + 1 is allowed and appends.
    if (index < 1 || index > TotalItems() + 1) return -1;
    m_items.insert(m_items.begin() + (index - 1), item);
    changed();
    return index;
}

int32_t ListView::GetItem(int32_t index, ListViewItem& item) const
{
    if (index < 1 || index > TotalItems()) return -1;
    item = m_items[static_cast<size_t>(index - 1)];
    return 1;
}

int32_t ListView::SetItem(int32_t index, const ListViewItem& item)
{
    if (index < 1 || index > TotalItems()) return -1;
    // Replaces the whole item, so its data value and Selected flag are overwritten too.
    m_items[static_cast<size_t>(index - 1)] = item;
    changed();
    return 1;
}

int32_t ListView::DeleteItem(int32_t index)
{
    if (index < 1 || index > TotalItems()) return -1;
    m_items.erase(m_items.begin() + (index - 1));
    changed();
    return 1;
}

int32_t ListView::DeleteItems()
{
    m_items.clear();
    changed();
    return 1;
}

int32_t ListView::AddColumn(const std::string& label, int32_t alignment, int32_t width)
{
    m_columns.push_back({label, alignment, width});
    changed();
    return TotalColumns();
}

int32_t ListView::SetColumn(int32_t index, const std::string& label, int32_t alignment, int32_t width)
{
    if (index < 1 || index > TotalColumns()) return -1;
    m_columns[static_cast<size_t>(index - 1)] = {label, alignment, width};
    changed();
    return 1;
}

int32_t ListView::GetColumn(int32_t index, std::string& label, int32_t& alignment, int32_t& width) const
{
    if (index < 1 || index > TotalColumns()) return -1;
    const auto& c = m_columns[static_cast<size_t>(index - 1)];
    label = c.label;
    alignment = c.alignment;
    width = c.width;
    return 1;
}

// Skips column - 1 tabs, then cuts at the next one. For "a\tbc\td" and column 2, start becomes 2
// and end is 4, giving "bc"; column 4 runs out of tabs and gives an empty text.
std::string ListView::columnText(const std::string& label, int32_t column)
{
    size_t start = 0;
    for (int32_t i = 1; i < column; ++i) {
        const size_t tab = label.find('\t', start);
        if (tab == std::string::npos) return std::string();
        start = tab + 1;
    }
    const size_t end = label.find('\t', start);
    return label.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

int32_t ListView::Sort(int32_t sortType, int32_t column)
{
    if ((sortType != 1 && sortType != 2) || column < 1) return -1;
    // Descending swaps the operands instead of negating the test, which keeps the ordering strict
    // and leaves equal items in their order. Texts compare by character, not by number or ignoring
    // case: "10" comes before "9" and "B" before "a". Items lacking the column count as empty and
    // come first when ascending.
    std::stable_sort(m_items.begin(), m_items.end(), [&](const ListViewItem& a, const ListViewItem& b) {
        const std::string ta = columnText(a.Label, column), tb = columnText(b.Label, column);
        return sortType == 1 ? ta < tb : tb < ta;
    });
    changed();
    return 1;
}

int32_t ListView::AddLargePicture(const std::string& file)
{
    m_large.push_back(file);
    changed();
    return static_cast<int32_t>(m_large.size());
}

int32_t ListView::AddSmallPicture(const std::string& file)
{
    m_small.push_back(file);
    changed();
    // The position counts within the small pictures alone.
    return static_cast<int32_t>(m_small.size());
}

int32_t ListView::AddStatePicture(const std::string& file)
{
    m_state.push_back(file);
    return static_cast<int32_t>(m_state.size());
}

int32_t ListView::SetOverlayPicture(int32_t overlay, int32_t picture)
{
    if (overlay < 1 || picture < 1 || picture > static_cast<int32_t>(m_large.size() + m_small.size())) return -1;
    return 1;
}

void ListView::userRightPressed(int32_t index)
{
    TriggerEvent("rightclicked", {Value(index < 1 ? 0 : index)});
}

void ListView::userColumnClicked(int32_t column)
{
    TriggerEvent("columnclick", {Value(column)});
}

void ListView::userEditedLabel(int32_t index, std::string newLabel)
{
    if (index < 1 || index > TotalItems()) return;
    std::vector<Value> args{Value(index), Value(newLabel)};
    // The script runs while the item still holds its old label.
    Value answer = Dynamic("endlabeledit", args);
    // The script may have destroyed the list or deleted items: the index is checked again.
    if (isDestroyed() || index > TotalItems()) return;
    // A null answer accepts the edit, as does a number other than 1.
    if (!answer.isNull() && answer.toInt64() == 1) {
        changed();  // refused: the widget shows the old label again
        return;
    }
    // This reference is taken only after the script ran, because items added or deleted there
    // could move the vector's storage.
    std::string& label = m_items[static_cast<size_t>(index - 1)].Label;
    const size_t tab = label.find('\t');
    // The tail is kept from the tab on: "a\tb" edited to "x" becomes "x\tb".
    label = tab == std::string::npos ? std::move(newLabel) : newLabel + label.substr(tab);
}

void ListView::userSelected(int32_t index)
{
    // Each flag is rewritten, so an index matching no item, such as 0, clears the selection.
    for (size_t i = 0; i < m_items.size(); ++i) m_items[i].Selected = static_cast<int32_t>(i + 1) == index;
    TriggerEvent("clicked", {Value(index)});
}

void ListView::userDoubleClicked(int32_t index)
{
    TriggerEvent("doubleclicked", {Value(index)});
}

}  // namespace vr
