// One value of a pick list handed to the list-selection dialog as data: the operator list's rows.
#include "dwservices/querymode/s_svalue.h"

VR_DEFINE(s_svalue)
