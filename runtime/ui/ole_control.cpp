// The OLE control: an inert placeholder (its content cannot be shown here).
#include "runtime/ui/ole_control.h"

VR_DEFINE(vr::OleControl)
