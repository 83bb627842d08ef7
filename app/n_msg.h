// The message object's class: the platform's message (a window's parameter and answer, and the default
// answer of events) in the framework's three layers. The application creates the one global instance.
#pragma once

#include "runtime/core/message.h"
#include "runtime/core/object.h"

class zeb_n_msg : public vr::Message {
    VR_CLASS(zeb_n_msg, vr::Message)
};
VR_LAYER(zev_n_msg, zeb_n_msg);
VR_LAYER(n_msg, zev_n_msg);
