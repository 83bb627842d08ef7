// Text measuring, print dialog and window text shared by the platform variants.
#include "services/platform_common.h"

#include "runtime/io/system_info.h"
#include "runtime/ui/text_measurer.h"
#include "services/platform_seams.h"

namespace platform_detail {

// Combines the runtime's system layer with platform_seams to measure text, run the print dialog
// and look up windows. Measuring and printing check their window first and stop with false or -1,
// leaving the caller's outputs as they were. The two lookups ask the host first and turn to this
// program's own windows only when the host has no answer.
bool measure(const vr::Ref<vr::Object>& window, const vr::Nullable<std::string>& text,
             const vr::Nullable<std::string>& face, const vr::Nullable<int16_t>& points, const vr::Boolean& bold,
             const vr::Boolean& italic, const vr::Boolean& underline, int& width, int& height)
{
    if (!platform_seams::isValidWindow(window)) return false;
    if (text.isNull() || face.isNull() || points.isNull()) return false;
    vr::FontSpec font;
    font.face = *face;
    font.textSize = -int32_t(*points);  // a negative text size is a size in points
    font.weight = vr::isTrue(bold) ? 700 : 400;
    font.italic = vr::isTrue(italic);
    font.underline = vr::isTrue(underline);
    vr::TextExtent extent;
    if (vr::MeasureText(*text, font, extent) != 1) return false;
    width = extent.width;
    height = extent.height;
    return true;
}

int32_t printDialog(s_printdlgattrib& attrib, const vr::Ref<vr::Object>& window)
{
    uint64_t handle = platform_seams::windowHandle(window);
    if (handle == 0) return -1;
    return platform_seams::runPrintDialog(handle, attrib);
}

uint64_t findWindow(const std::string& title)
{
    if (uint64_t handle = vr::systemInfo().findTopLevelWindow(title)) return handle;
    return platform_seams::findOwnWindow(title);
}

std::string windowText(uint64_t handle)
{
    std::string text = vr::systemInfo().windowText(handle);
    // An empty host answer, whatever its cause, leads to a second lookup by the same handle among
    // the program's own windows.
    if (text.empty()) text = platform_seams::ownWindowText(handle);
    // The limit holds for both sources: a 300-byte text keeps its first 254 bytes, a shorter one
    // passes unchanged.
    if (text.size() > 254) text.resize(254);
    return text;
}

}  // namespace platform_detail
