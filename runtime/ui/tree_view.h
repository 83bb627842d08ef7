// The tree view: present in windows the scanner reads; shown as an empty tree.
#pragma once

#include <string>

#include "runtime/ui/control.h"

namespace vr {

class TreeView : public Control {
    VR_CLASS_EX(TreeView, Control, "treeview", ::vr::ObjectKind::TreeView)
};

}  // namespace vr
