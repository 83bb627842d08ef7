// Defines the class of message.h once: its name, factory and members.
#include "runtime/core/message.h"

VR_DEFINE(vr::Message)
