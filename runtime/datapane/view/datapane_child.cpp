// The drop-down child of a dddw column (`datapanechild`): the platform functions on the child engine its
#include "runtime/datapane/view/datapane_child.h"

VR_DEFINE(vr::DataPaneChild)
