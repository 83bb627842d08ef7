// The `dwo` argument of the DataPane events: the object of the definition an event is about (a column, a
#include "runtime/datapane/dw_object.h"

VR_DEFINE(vr::DwObject)
