// The platform's error object: what the last run-time error was and where it happened. The dispatch
// boundary fills it before raising the application's systemerror event.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/object.h"

namespace vr {

class ErrorObject : public NonVisualObject {
    VR_CLASS_EX(ErrorObject, NonVisualObject, "error", ObjectKind::Error)
public:
    int32_t Number = 0;
    std::string Text;
    std::string WindowMenu;  // the window or menu whose script raised it
    std::string ObjectName;  // the object or control whose script raised it
    std::string ObjectEvent;  // the script (event or function)
    int32_t Line = 0;

    // "Error Number n.\r\nError text = t.\r\n..." as the system-error message shows it.
    std::string describe() const;
};

}  // namespace vr
