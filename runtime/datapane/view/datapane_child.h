// The drop-down child of a dddw column (`datapanechild`): the platform functions on the child engine its
// parent owns. The parent hands it out by checked reference and destroys it when the child engine goes (a
// new definition), so a script holding it sees IsValid turn false instead of reaching a freed pane.
#pragma once

#include "runtime/core/object.h"
#include "runtime/datapane/pane_functions.h"

namespace vr {

class DataPaneChild : public NonVisualObject, public PaneFunctions {
    VR_CLASS_EX(DataPaneChild, NonVisualObject, "datapanechild", ::vr::ObjectKind::Inherit)
public:
    // Default-constructible for the class registry; such a child has an engine of its own.
    DataPaneChild() = default;
    explicit DataPaneChild(dp::DataPane* child) : PaneFunctions(child) {}
};

}  // namespace vr
