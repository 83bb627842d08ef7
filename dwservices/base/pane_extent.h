// The size of a DataPane's content in the window's units: the base service measures in the DataPane's
// own units (pixels, thousandths of an inch or of a centimetre, or the platform's), while the dialogs that
// size themselves to a list compare and resize in the platform's units.
#pragma once

#include <cmath>
#include <cstdint>

#include <algorithm>

#include "runtime/datapane/view/datapane_control.h"
#include "runtime/datapane/view/pane_layout.h"
#include "runtime/ui/window.h"

namespace pane_extent {

// `value` measured across (horizontal) or down in `pane`'s units, in the platform's units.
inline int32_t toWindowUnits(vr::DataPaneControl& pane, int64_t value, bool horizontal)
{
    const double perInch = vr::dp::unitsPerInch(pane.pane().model(), horizontal);
    const double windowPerInch = horizontal ? 96.0 * 32.0 / 7.0 : 96.0 * 4.0;
    if (perInch <= 0) return static_cast<int32_t>(value);
    return static_cast<int32_t>(std::lround(static_cast<double>(value) * windowPerInch / perInch));
}

// The limits within which a dialog sizes its list, in the platform's units.
struct Limits {
    int32_t minWidth, maxWidth, minHeight, maxHeight;
};

// Sizes a dialog to its list: the list takes its content's size (measured in its own units) within the
// limits, with a horizontal scroll bar when the content reaches the widest allowed, and the dialog grows or
// shrinks by what the list did.
inline void fitDialogToList(vr::Window& dialog, vr::DataPaneControl& list, int64_t contentWidth,
                            int64_t contentHeight, const Limits& limits)
{
    int32_t width = std::min<int32_t>(limits.maxWidth, toWindowUnits(list, contentWidth, true));
    if (width == limits.maxWidth) list.setProperty("HScrollBar", vr::Value(true));
    width = std::max<int32_t>(limits.minWidth, width);
    int32_t height = std::min<int32_t>(limits.maxHeight, toWindowUnits(list, contentHeight, false));
    height = std::max<int32_t>(limits.minHeight, height);
    dialog.Resize(dialog.width() + width - list.width(), dialog.height() + height - list.height());
}

}  // namespace pane_extent
