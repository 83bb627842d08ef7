// Defines the class of s_svalue.h once: its name, factory and members.
#include "dwservices/querymode/s_svalue.h"

VR_DEFINE(s_svalue)
