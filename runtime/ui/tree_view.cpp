// The tree view: present in windows the scanner reads; shown as an empty tree.
#include "runtime/ui/tree_view.h"

VR_DEFINE(vr::TreeView)
