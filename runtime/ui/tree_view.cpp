// Defines the class of tree_view.h once: its name, factory and members.
#include "runtime/ui/tree_view.h"

VR_DEFINE(vr::TreeView)
