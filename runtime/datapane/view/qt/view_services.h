// What the DataPane control asks of its Qt side, in Qt-free terms: repainting and the edit control while
// shown, the engine's sort and filter dialogs, the clipboard, and printing. Implemented in the Qt sources
// of runtime/datapane/view/qt; the control's plain C++ calls these.
#pragma once

#include <optional>
#include <string>

#include "runtime/datapane/view/pane_layout.h"

namespace vr {
class DataPaneControl;
}
namespace vr::dp {
class DataPane;
}

namespace vr::dpview {

// Registers the control's widget factory with the UI layer (once).
void ensureWidgetFactory();
// The shown widget follows the engine: repaint, and move the edit control to the current cell.
void refresh(DataPaneControl& control);
// The shown widget's height in pixels that shows rows (a horizontal scroll bar taken off), 0 when not shown.
int shownHeight(const DataPaneControl& control);
// The shown widget's width in pixels that shows the body across (a vertical scroll bar taken off), 0 when not shown.
int shownWidth(const DataPaneControl& control);
// The engine's sort dialog: the criteria the user chose ("col A, col2 D"), nullopt when cancelled.
std::optional<std::string> askSort(DataPaneControl& control);
// The engine's filter dialog: the expression the user wrote ("" for none), nullopt when cancelled.
std::optional<std::string> askFilter(DataPaneControl& control);
std::string clipboardText();
void setClipboardText(const std::string& text);
// The height in units a band needs in a row for its columns that grow with their wrapped text (height.autosize
// on the column or the band): the declared height plus what the tallest text outgrows its column by; nullopt
// when no column of the band grows. Measured with the fonts the drawing uses.
std::optional<long> textBandHeight(dp::DataPane& pane, const std::string& band, long row);
// What that height reads: the growing columns' values in the row, and what the expressions that work out their
// fonts, widths or heights per row read (values of the row, of every row, or anything).
dp::HeightReads textBandReads(dp::DataPane& pane, const std::string& band);
// Prints the current presentation with the print attributes: 1, or -1.
int print(DataPaneControl& control, bool cancelDialog);

}  // namespace vr::dpview
