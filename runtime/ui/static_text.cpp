// Static text: a label whose "&" access key gives focus to the control after it.
#include "runtime/ui/static_text.h"

VR_DEFINE(vr::StaticText)
