// Conversion between the platform's layout units and screen pixels. Every position and size of windows and
// controls is an integer in units: horizontally 32 units per 7 pixels, vertically 4 units per pixel, at 96
// dots per inch; on other screens the pixel side scales with the screen's DPI.
#pragma once

#include <cstdint>

namespace vr {

enum class UnitAxis { Horizontal, Vertical };

// Both truncate toward zero, as the platform's conversions do.
int32_t UnitsToPixels(int32_t units, UnitAxis axis);
int32_t PixelsToUnits(int32_t pixels, UnitAxis axis);

// The screen's logical DPI the conversion scales by (96 unless the UI layer or a test sets another).
double unitsDpi();
void setUnitsDpi(double dpi);

}  // namespace vr
