// Defines the class of datapane_child.h once: its name, factory and members.
#include "runtime/datapane/view/datapane_child.h"

VR_DEFINE(vr::DataPaneChild)
