// The OLE custom control: an inert placeholder (its content cannot be shown here).
#include "runtime/ui/ole_custom_control.h"

VR_DEFINE(vr::OleCustomControl)
