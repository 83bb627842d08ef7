// Units <-> pixels: one mapping for the whole program.
#include "runtime/ui/units.h"

#include <cmath>

namespace vr {

namespace {
double g_dpi = 96.0;

// Pixels per unit at 96 DPI.
double pixelsPerUnit(UnitAxis axis)
{
    return axis == UnitAxis::Horizontal ? 7.0 / 32.0 : 1.0 / 4.0;
}
}  // namespace

int32_t UnitsToPixels(int32_t units, UnitAxis axis)
{
    // Integer arithmetic at 96 DPI keeps exact results (353 units -> 77 px) free of rounding noise.
    if (g_dpi == 96.0) {
        const int64_t u = units;
        return static_cast<int32_t>(axis == UnitAxis::Horizontal ? u * 7 / 32 : u / 4);
    }
    return static_cast<int32_t>(std::trunc(units * pixelsPerUnit(axis) * g_dpi / 96.0));
}

int32_t PixelsToUnits(int32_t pixels, UnitAxis axis)
{
    // The smallest number of units that covers the pixels: turned back into pixels (cut toward zero) it
    // gives the same pixels, so that a place or size the user gave a window comes back where it was
    // (cutting both ways would lose a pixel at every round trip: 50 px -> 228 units -> 49 px).
    if (g_dpi == 96.0) {
        const int64_t p = pixels;
        if (axis == UnitAxis::Vertical) return static_cast<int32_t>(p * 4);
        return static_cast<int32_t>(p >= 0 ? (p * 32 + 6) / 7 : -((-p * 32 + 6) / 7));
    }
    const double units = pixels / pixelsPerUnit(axis) * 96.0 / g_dpi;
    return static_cast<int32_t>(units >= 0 ? std::ceil(units - 1e-9) : -std::ceil(-units - 1e-9));
}

double unitsDpi()
{
    return g_dpi;
}

void setUnitsDpi(double dpi)
{
    g_dpi = dpi > 0 ? dpi : 96.0;
}

}  // namespace vr
