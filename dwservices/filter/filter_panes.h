// The filter dialogs' DataPane objects: the condition grid, the value list, the function categories and
// catalogue (stored rows) and the column list.
#pragma once

namespace vr::dialogpanes {

void installFilterPanes();

}  // namespace vr::dialogpanes
