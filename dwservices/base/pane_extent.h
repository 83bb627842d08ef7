// The size of a DataPane's content in the window's units: the base service measures in the DataPane's
// own units (pixels, thousandths of an inch or of a centimetre, or the platform's), while the dialogs that
// size themselves to a list compare and resize in the platform's units.
#pragma once

#include <cmath>
#include <cstdint>

#include "runtime/datapane/view/datapane_control.h"
#include "runtime/datapane/view/pane_layout.h"

namespace pane_extent {

// `value` measured across (horizontal) or down in `pane`'s units, in the platform's units.
inline int32_t toWindowUnits(vr::DataPaneControl& pane, int64_t value, bool horizontal)
{
    const double perInch = vr::dp::unitsPerInch(pane.pane().model(), horizontal);
    const double windowPerInch = horizontal ? 96.0 * 32.0 / 7.0 : 96.0 * 4.0;
    if (perInch <= 0) return static_cast<int32_t>(value);
    return static_cast<int32_t>(std::lround(static_cast<double>(value) * windowPerInch / perInch));
}

}  // namespace pane_extent
