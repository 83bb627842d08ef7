// Text extents from the screen's font metrics, or from fixed metrics in tests.
#include "runtime/ui/text_measurer.h"

#include <QFontMetrics>

#include "runtime/ui/qt/convert.h"
#include "runtime/ui/ui_application.h"

namespace vr {

namespace {

// Measures text through one replaceable measurer, held in a function-local static that starts as
// the screen one. MeasureText asks whichever is installed at the time of the call.
class ScreenTextMeasurer : public TextMeasurer {
public:
    bool measure(const std::string& line, const FontSpec& font, TextExtent& extent) override
    {
        // QFontMetrics needs the Qt application to exist.
        ensureUiApplication();
        const QFontMetrics fm(ui::qfont(font.face, font.textSize, font.weight, font.italic, font.underline));
        extent.width = fm.horizontalAdvance(ui::qstr(line));
        extent.height = fm.height();
        return true;
    }
};

std::shared_ptr<TextMeasurer>& current()
{
    static std::shared_ptr<TextMeasurer> m = std::make_shared<ScreenTextMeasurer>();
    return m;
}

}  // namespace

TextMeasurer& textMeasurer()
{
    return *current();
}

void setTextMeasurer(std::shared_ptr<TextMeasurer> measurer)
{
    // Drops the previous measurer, so a reference taken from textMeasurer earlier must not be kept
    // across this call.
    current() = measurer ? std::move(measurer) : std::make_shared<ScreenTextMeasurer>();
}

int MeasureText(const std::string& text, const FontSpec& font, TextExtent& extent)
{
    // A local takes the result, so a measurer that writes and then fails cannot alter the caller's
    // extent.
    TextExtent measured;
    if (!textMeasurer().measure(text.empty() ? std::string(" ") : text, font, measured)) return -1;
    extent = measured;
    return 1;
}

}  // namespace vr
