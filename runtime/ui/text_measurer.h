// The text measurer seam: the extent in pixels of one line of text in a font, as the platform services and
// the report service measure labels. The default measures with the screen's font metrics (the font
// substitution included); tests install fixed metrics so that no result depends on the host's fonts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vr {

struct FontSpec {
    std::string face = "MS Sans Serif";
    int32_t textSize = -8;  // negative: points
    int32_t weight = 400;
    bool italic = false;
    bool underline = false;
};

struct TextExtent {
    int32_t width = 0;  // pixels
    int32_t height = 0;
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The extent of one line; false when it cannot be measured.
    virtual bool measure(const std::string& line, const FontSpec& font, TextExtent& extent) = 0;
};

TextMeasurer& textMeasurer();
// Installs a measurer; null restores the screen's font metrics.
void setTextMeasurer(std::shared_ptr<TextMeasurer> measurer);

// Measures text as one line (an empty text measures one blank): 1, or -1 when it cannot be measured
// (extent untouched).
int MeasureText(const std::string& text, const FontSpec& font, TextExtent& extent);

}  // namespace vr
