// Tab page selection.
#include "runtime/ui/tab.h"

#include <algorithm>

#include "runtime/ui/qt/peer.h"

// Keeps the selected page as a 1-based number in the selectedtab property, read back through
// selectedTab. Program and user selections check the page first and raise selectionchanged on a
// change; replacing a hidden page stores the new number without the event.
VR_DEFINE(vr::Tab)

namespace vr {

int32_t Tab::selectedTab() const
{
    const int32_t pages = static_cast<int32_t>(controls().size());
    if (pages == 0) return 0;
    const int32_t s = intProp("selectedtab", 1);
    // A stored number outside the pages reads as 1 (5 with 3 pages), and the property is not
    // rewritten.
    return s < 1 || s > pages ? 1 : s;
}

bool Tab::pageIs(int32_t index, bool enabledToo) const
{
    if (index < 1 || index > static_cast<int32_t>(controls().size())) return false;
    auto page = controls()[static_cast<size_t>(index - 1)].lock();
    return page && page->visible() && (!enabledToo || page->enabled());
}

int32_t Tab::visiblePageFrom(int32_t index) const
{
    const int32_t pages = static_cast<int32_t>(controls().size());
    for (int32_t i = std::max(index, 1); i <= pages; ++i)
        if (pageIs(i, false)) return i;
    // The min keeps the backward search inside the pages: index 9 with 3 pages starts at 3.
    for (int32_t i = std::min(index, pages + 1) - 1; i >= 1; --i)
        if (pageIs(i, false)) return i;
    return 0;
}

int32_t Tab::SelectTab(int32_t index)
{
    if (!pageIs(index, false)) return -1;
    // Read before the store, as the event carries the old number.
    const int32_t old = selectedTab();
    setProperty("selectedtab", index);
    if (old != index) TriggerEvent("selectionchanged", {Value(static_cast<int16_t>(old)), Value(static_cast<int16_t>(index))});
    return 1;
}

void Tab::userSelected(int32_t index)
{
    const int32_t old = selectedTab();
    if (index == old || !pageIs(index, true)) return;
    storeFromPeer("selectedtab", index);
    TriggerEvent("selectionchanged", {Value(static_cast<int16_t>(old)), Value(static_cast<int16_t>(index))});
}

void Tab::selectedPageHidden()
{
    const int32_t shown = visiblePageFrom(selectedTab());
    if (shown > 0) storeFromPeer("selectedtab", shown);
}

}  // namespace vr
