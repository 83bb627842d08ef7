// The platform's message class: carries a text, a number and an object between a window and its opener,
// and the default answer of events (ReturnValue). The framework's n_msg derives from it.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/object.h"

namespace vr {

class Message : public NonVisualObject {
    VR_CLASS_EX(Message, NonVisualObject, "message", ObjectKind::Message)
public:
    std::string StringParm;
    double DoubleParm = 0.0;
    Ref<Object> PowerObjectParm;
    int32_t ReturnValue = 0;
};

}  // namespace vr
