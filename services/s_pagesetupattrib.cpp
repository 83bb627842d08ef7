// The object that carries a copy of the page-setup structure (dwcontrol/s_pagesetupattrib.h) to the
#include "services/s_pagesetupattrib.h"

VR_DEFINE(s_pagesetupattrib_parm)
