// Multiple selection of the list box.
#include "runtime/ui/list_box.h"

#include <algorithm>

#include "runtime/ui/qt/peer.h"

// Reads and changes single selection flags in the vector inherited from the list control, checking
// 1-based indexes first.
VR_DEFINE(vr::ListBox)

namespace vr {

int32_t ListBox::State(int32_t index) const
{
    if (index < 1 || index > TotalItems()) return -1;
    return m_selected[static_cast<size_t>(index - 1)] ? 1 : 0;
}

int32_t ListBox::SetState(int32_t index, bool selected)
{
    if (index < 1 || index > TotalItems()) return -1;
    // Only selecting in a single-selection list clears the other flags; deselecting touches this
    // item alone.
    setSelected(index, selected, !multiSelect() && selected);
    if (peer()) peer()->sync("selection");
    return 1;
}

int32_t ListBox::TotalSelected() const
{
    return static_cast<int32_t>(std::count(m_selected.begin(), m_selected.end(), true));
}

void ListBox::userSetStates(const std::vector<bool>& selected)
{
    // Another size would break the pairing of one flag per item.
    if (selected.size() != m_selected.size()) return;
    m_selected = selected;
}

}  // namespace vr
