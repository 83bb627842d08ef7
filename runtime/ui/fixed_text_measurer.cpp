// Fixed text metrics: characters times width, one line high.
#include "runtime/ui/fixed_text_measurer.h"

namespace vr {

bool FixedTextMeasurer::measure(const std::string& line, const FontSpec& font, TextExtent& extent)
{
    const int32_t perChar = m_charWidth + (font.weight >= 600 ? 1 : 0);
    extent.width = static_cast<int32_t>(line.size()) * perChar;
    extent.height = m_lineHeight;
    return true;
}

}  // namespace vr
