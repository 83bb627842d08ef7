// Defines the class of s_pagesetupattrib.h once: its name, factory and members.
#include "services/s_pagesetupattrib.h"

VR_DEFINE(s_pagesetupattrib_parm)
