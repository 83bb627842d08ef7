// The group box: a framed caption around other controls; an empty text draws a separator line.
#include "runtime/ui/group_box.h"

VR_DEFINE(vr::GroupBox)
