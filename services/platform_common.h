// The steps the two platform variants share: measuring a text for a window, and the print dialog.
#pragma once

#include <string>

#include "runtime/core/nullable.h"
#include "runtime/core/ref.h"
#include "dwcontrol/s_printdlgattrib.h"

namespace vr {
class Object;
}

namespace platform_detail {

// Measures the text in the font for a valid window: TRUE with width and height in pixels.
bool measure(const vr::Ref<vr::Object>& window, const vr::Nullable<std::string>& text,
             const vr::Nullable<std::string>& face, const vr::Nullable<int16_t>& points, const vr::Boolean& bold,
             const vr::Boolean& italic, const vr::Boolean& underline, int& width, int& height);

// -1 for a window without a handle (the structure untouched), else the dialog's answer.
int32_t printDialog(s_printdlgattrib& attrib, const vr::Ref<vr::Object>& window);

// A top-level window by its exact title: the host's answer first, else one of this program's own; 0 when
// none.
uint64_t findWindow(const std::string& title);
// The window's text as the 255-character buffer holds it: 254 characters at most.
std::string windowText(uint64_t handle);

}  // namespace platform_detail
