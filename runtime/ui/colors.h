// The platform's colour numbers: plain RGB as r + 256 g + 65536 b, and encoded system colours (the high byte
// set) that stand for a role of the desktop's palette (button face, window text, ...), plus "transparent".
#pragma once

#include <cstdint>
#include <optional>

namespace vr {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// Palette roles the encoded system colours stand for.
enum class ColorRole {
    None,  // a plain RGB number
    Transparent,
    WindowBackground,  // dialog and window background, group boxes
    ButtonFace,
    PaneBackground,  // DataPane and status-bar background
    WindowText,
    EditBackground,  // drop-down and edit backgrounds
    ListText,
    MdiBackground,
};

ColorRole colorRole(int64_t colorNumber);
// The RGB of a plain colour number, or the fixed fallback of a system colour; nothing for transparent.
std::optional<Rgb> colorFallback(int64_t colorNumber);
int64_t rgbNumber(Rgb c);
int64_t RGB(int r, int g, int b);

}  // namespace vr
