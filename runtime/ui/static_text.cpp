// Defines the class of static_text.h once: its name, factory and members.
#include "runtime/ui/static_text.h"

VR_DEFINE(vr::StaticText)
