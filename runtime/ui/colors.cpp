// Colour numbers: plain RGB and the encoded system colours the framework stores.
#include "runtime/ui/colors.h"

namespace vr {

// Sorts colour numbers into plain RGB and palette roles. colorRole matches the known codes and
// then tests the range; colorFallback turns its answer into a fixed RGB, or nothing for
// transparent. rgbNumber and RGB go the other way, packing red into the lowest byte.
ColorRole colorRole(int64_t n)
{
    switch (n) {
    case 536870912: return ColorRole::Transparent;
    case 79741120: return ColorRole::WindowBackground;
    case 80263581: return ColorRole::ButtonFace;
    case 79416533: return ColorRole::ButtonFace;  // check box background
    case 80263328: return ColorRole::PaneBackground;
    case 33554432: return ColorRole::WindowText;
    case 1090519039: return ColorRole::EditBackground;
    case 50331647: return ColorRole::ListText;
    case 553648127: return ColorRole::WindowBackground;  // picture mask
    case 276856960: return ColorRole::MdiBackground;
    case 77956459: return ColorRole::EditBackground;  // log window background
    default: break;
    }
    // Negative numbers end here too, so None guarantees a 24-bit value, which colorFallback relies
    // on when it splits the bytes.
    if (n < 0 || n > 0xFFFFFF) return ColorRole::WindowBackground;  // unknown system code: the dialog face
    return ColorRole::None;
}

std::optional<Rgb> colorFallback(int64_t n)
{
    switch (colorRole(n)) {
    case ColorRole::None:
        // 33023, which is 255 + 256 * 128, gives r 255, g 128, b 0.
        return Rgb{static_cast<uint8_t>(n & 0xFF), static_cast<uint8_t>((n >> 8) & 0xFF),
                   static_cast<uint8_t>((n >> 16) & 0xFF)};
    case ColorRole::Transparent: return std::nullopt;
    case ColorRole::WindowBackground: return Rgb{192, 192, 192};
    case ColorRole::ButtonFace: return Rgb{192, 192, 192};
    case ColorRole::PaneBackground: return Rgb{192, 192, 192};
    case ColorRole::WindowText: return Rgb{0, 0, 0};
    case ColorRole::EditBackground: return Rgb{255, 255, 255};
    case ColorRole::ListText: return Rgb{0, 0, 0};
    case ColorRole::MdiBackground: return Rgb{128, 128, 128};
    }
    return std::nullopt;
}

int64_t rgbNumber(Rgb c)
{
    return c.r + 256 * c.g + 65536 * c.b;
}

int64_t RGB(int r, int g, int b)
{
    // Parts wrap instead of being clamped: 256 counts as 0 and -1 as 255.
    return (r & 0xFF) + 256 * (g & 0xFF) + 65536 * (b & 0xFF);
}

}  // namespace vr
