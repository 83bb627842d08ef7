// The error object's text form.
#include "runtime/core/error_object.h"

// Formats the error object's current fields as labelled lines.
VR_DEFINE(vr::ErrorObject)

namespace vr {

std::string ErrorObject::describe() const
{
    // CRLF separates the lines, with none trailing; an empty field keeps its label.
    return "Error Number " + std::to_string(Number) + ".\r\nError text = " + Text + ".\r\nWindow/Menu/Object = " +
           WindowMenu + ".\r\nError Object/Control = " + ObjectName + ".\r\nScript = " + ObjectEvent +
           ".\r\nLine in Script = " + std::to_string(Line) + ".";
}

}  // namespace vr
