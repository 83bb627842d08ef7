// Items and selection of the list kinds.
#include "runtime/ui/list_control.h"
#include "runtime/core/ascii.h"

#include <algorithm>

#include "runtime/ui/qt/peer.h"

// Keeps the item texts and their selection flags in two parallel vectors, so each insertion,
// removal and sort changes both at the same position. Indexes are 1-based for callers and checked
// before use. The program's changes are stored first and then synced to the peer, if there is one.
// The user's choice arrives through userSelected, which stores it and raises the event without a
// sync.
VR_DEFINE(vr::ListControl)

namespace vr {

ListControl::ListControl()
{
    setClassDefault("sorted", false);
    setClassDefault("backcolor", int32_t{16777215});
}

void ListControl::itemsChanged()
{
    if (peer()) peer()->sync("items");
}

void ListControl::setSorted(bool v)
{
    setProperty("sorted", v);
    // Turning sorting off leaves the items in their present order.
    if (!v) return;
    // Sort the items present, keeping each selection flag with its item.
    std::vector<size_t> order(m_items.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Stable, so items that differ only in case keep their order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return vr::lowerAscii(m_items[a]) < vr::lowerAscii(m_items[b]); });
    std::vector<std::string> items;
    std::vector<bool> sel;
    for (size_t i : order) {
        items.push_back(m_items[i]);
        sel.push_back(m_selected[i]);
    }
    m_items = std::move(items);
    m_selected = std::move(sel);
    itemsChanged();
}

int32_t ListControl::AddItem(const std::string& item)
{
    size_t pos = m_items.size();
    if (sorted()) {
        const std::string key = vr::lowerAscii(item);
        // The scan also passes equal keys, so a duplicate goes after its equals: adding "b" to
        // "A", "B", "c" stops at pos 2 and answers 3.
        pos = 0;
        while (pos < m_items.size() && vr::lowerAscii(m_items[pos]) <= key) ++pos;
    }
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(pos), item);
    m_selected.insert(m_selected.begin() + static_cast<std::ptrdiff_t>(pos), false);
    itemsChanged();
    return static_cast<int32_t>(pos + 1);
}

int32_t ListControl::InsertItem(const std::string& item, int32_t index)
{
    // One past the end is allowed and appends.
    if (index < 1 || index > TotalItems() + 1) return -1;
    // A sorted list ignores the wanted index; the answer is the place AddItem found.
    if (sorted()) return AddItem(item);
    m_items.insert(m_items.begin() + (index - 1), item);
    m_selected.insert(m_selected.begin() + (index - 1), false);
    itemsChanged();
    return index;
}

int32_t ListControl::DeleteItem(int32_t index)
{
    if (index < 1 || index > TotalItems()) return -1;
    // The flag is read before the erase, since afterwards this position belongs to the next item.
    const bool wasSelected = m_selected[static_cast<size_t>(index - 1)];
    m_items.erase(m_items.begin() + (index - 1));
    m_selected.erase(m_selected.begin() + (index - 1));
    // Called once both vectors have shrunk and before the sync, so an override sees the list
    // without the item.
    if (wasSelected) selectedItemRemoved();
    itemsChanged();
    return TotalItems();
}

int32_t ListControl::Reset()
{
    const bool anySelected = std::find(m_selected.begin(), m_selected.end(), true) != m_selected.end();
    m_items.clear();
    m_selected.clear();
    if (anySelected) selectedItemRemoved();
    itemsChanged();
    return 1;
}

std::string ListControl::Text(int32_t index) const
{
    if (index < 1 || index > TotalItems()) return std::string();
    return m_items[static_cast<size_t>(index - 1)];
}

int32_t ListControl::FindItem(const std::string& text, int32_t start) const
{
    const std::string key = vr::lowerAscii(text);
    // A start of 2 looks from item 3 on; a negative start counts as 0.
    for (int32_t i = std::max(start, 0) + 1; i <= TotalItems(); ++i) {
        if (vr::lowerAscii(m_items[static_cast<size_t>(i - 1)]).compare(0, key.size(), key) == 0) return i;
    }
    return -1;
}

void ListControl::setSelected(int32_t index, bool on, bool exclusive)
{
    // Clearing comes before the range check, so index 0 with exclusive leaves nothing selected;
    // SelectItem(0) relies on this.
    if (exclusive) std::fill(m_selected.begin(), m_selected.end(), false);
    if (index >= 1 && index <= TotalItems()) m_selected[static_cast<size_t>(index - 1)] = on;
}

int32_t ListControl::SelectItem(int32_t index)
{
    if (index < 0 || index > TotalItems()) return -1;
    setSelected(index, true, true);
    // The edit text of a drop-down list follows the selection.
    storeFromPeer("text", index > 0 ? m_items[static_cast<size_t>(index - 1)] : std::string());
    if (peer()) peer()->sync("selection");
    return index;
}

int32_t ListControl::SelectItem(const std::string& text, int32_t start)
{
    const int32_t i = FindItem(text, start);
    // A miss returns here, so the present selection stays.
    if (i < 1) return 0;
    return SelectItem(i);
}

int32_t ListControl::selectedIndex() const
{
    for (size_t i = 0; i < m_selected.size(); ++i) {
        if (m_selected[i]) return static_cast<int32_t>(i + 1);
    }
    return 0;
}

std::string ListControl::SelectedItem() const
{
    return Text(selectedIndex());
}

void ListControl::userSelected(int32_t index)
{
    if (index < 1 || index > TotalItems()) return;
    setSelected(index, true, true);
    storeFromPeer("text", m_items[static_cast<size_t>(index - 1)]);
    // Raised last, so a script reading the selection or text finds the new choice.
    TriggerEvent("selectionchanged", {Value(static_cast<int16_t>(index))});
}

}  // namespace vr
