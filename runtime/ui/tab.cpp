// Tab page selection.
#include "runtime/ui/tab.h"

#include "runtime/ui/qt/peer.h"

VR_DEFINE(vr::Tab)

namespace vr {

int32_t Tab::selectedTab() const
{
    const int32_t pages = static_cast<int32_t>(controls().size());
    if (pages == 0) return 0;
    const int32_t s = intProp("selectedtab", 1);
    return s < 1 || s > pages ? 1 : s;
}

int32_t Tab::SelectTab(int32_t index)
{
    if (index < 1 || index > static_cast<int32_t>(controls().size())) return -1;
    const int32_t old = selectedTab();
    setProperty("selectedtab", index);
    if (old != index) TriggerEvent("selectionchanged", {Value(static_cast<int16_t>(old)), Value(static_cast<int16_t>(index))});
    return 1;
}

void Tab::userSelected(int32_t index)
{
    const int32_t old = selectedTab();
    if (index == old || index < 1 || index > static_cast<int32_t>(controls().size())) return;
    storeFromPeer("selectedtab", index);
    TriggerEvent("selectionchanged", {Value(static_cast<int16_t>(old)), Value(static_cast<int16_t>(index))});
}

}  // namespace vr
