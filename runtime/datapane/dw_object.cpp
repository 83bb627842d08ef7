// Defines the class of dw_object.h once: its name, factory and members.
#include "runtime/datapane/dw_object.h"

VR_DEFINE(vr::DwObject)
