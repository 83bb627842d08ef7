// Fixed text metrics for tests, so that no measured size depends on the host's fonts.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/ui/text_measurer.h"

namespace vr {

// Fixed metrics: every character is charWidth pixels wide (one more when bold), every line lineHeight high.
class FixedTextMeasurer : public TextMeasurer {
public:
    FixedTextMeasurer(int32_t charWidth, int32_t lineHeight) : m_charWidth(charWidth), m_lineHeight(lineHeight) {}
    bool measure(const std::string& line, const FontSpec& font, TextExtent& extent) override;

private:
    int32_t m_charWidth;
    int32_t m_lineHeight;
};

}  // namespace vr
