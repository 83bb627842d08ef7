// The criteria grid of query mode: drawing, hit testing and moving between criteria rows.
#include "runtime/datapane/view/qt/query_grid.h"

#include <algorithm>

#include "runtime/datapane/datapane.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/datapane/view/qt/pane_painter.h"
#include "runtime/ui/qt/convert.h"

namespace vr::dpview {

namespace {

// Draws the criteria rows of a pane in query mode, maps a point back to a criteria cell and makes
// such a cell current. Painting and hit testing share one geometry: the header height, one row
// height for all criteria rows, and the place and size of each detail column, shifted by the
// control's scroll offsets. A change to that arithmetic in one has to be made in the other. Moves
// go through the control's SetRow and SetColumn, where 1 means success.
long number(const dp::PaneObject& o, const char* attribute) { return dp::roundedNumberOr(o.attrs.get(attribute, "0"), 0); }

// A column object without a band attribute counts as a detail column; one placed in another band
// gets no criteria cell.
bool isDetailColumn(const dp::PaneObject& o) { return o.kind == "column" && o.attrs.get("band", "detail") == "detail"; }

}  // namespace

void paintQueryGrid(DataPaneControl& control, QPainter& p, const QSizeF& size)
{
    dp::DataPane& pane = control.pane();
    PanePainter painter(pane, p, true);
    p.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
    const dp::PaneLayout& layout = control.screenLayout();
    const long header = layout.headerHeight();
    const long rowHeight = control.queryRowHeight();
    const double left = -painter.pxX(control.scrollX());
    // the criteria rows scroll under the header as rows do
    const long scrollY = control.scrollY();
    p.save();
    // Without this clip a row scrolled partly out at the top would be drawn over the header's
    // area.
    p.setClipRect(QRectF(0, painter.pxY(header), size.width(), std::max(0.0, size.height() - painter.pxY(header))));
    p.setPen(QPen(QColor(160, 160, 160), 1));
    // Starts at the first row still partly in view: with rows 100 high and scrollY 250 that is row
    // 3, whose top lies 50 above the header's lower edge.
    for (long r = std::max(1L, scrollY / rowHeight + 1); r <= pane.criteria().rowCount(); ++r) {
        const double top = painter.pxY(header + (r - 1) * rowHeight - scrollY);
        if (top > size.height()) break;
        for (const dp::PaneObject& o : pane.model().objects()) {
            if (!isDetailColumn(o)) continue;
            const int column = pane.data().columnNumber(o.name);
            // No column number means no criterion to look up, so the object gets no frame either.
            if (column < 1) continue;
            const QRectF cell(left + painter.pxX(number(o, "x")), top + painter.pxY(number(o, "y")), painter.pxX(number(o, "width")),
                              painter.pxY(number(o, "height")));
            p.setPen(QPen(QColor(160, 160, 160), 1));
            p.drawRect(cell);
            p.setPen(Qt::black);
            p.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, ui::qstr(pane.criteria().text(r, column)));
        }
    }
    p.restore();
    // Drawn after the restore, because the clip for the rows shuts out the header's area.
    painter.paintBand("header", 1, QPointF(left, 0), header, control.scrollX());
}

QueryCell queryCellAt(DataPaneControl& control, long x, long y)
{
    QueryCell cell;
    dp::DataPane& pane = control.pane();
    const long header = control.screenLayout().headerHeight();
    if (y < header) return cell;
    const long rowHeight = control.queryRowHeight();
    // Undoes the painting offset: with header 80, rows 100 high, scrollY 250 and y 100, 270 / 100
    // + 1 gives row 3, and inRow below becomes 70.
    const long row = (y - header + control.scrollY()) / rowHeight + 1;
    if (row > pane.criteria().rowCount()) return cell;
    cell.row = row;
    const long ux = x + control.scrollX();
    const long inRow = y - header + control.scrollY() - (row - 1) * rowHeight;
    for (const dp::PaneObject& o : pane.model().objects()) {
        if (!isDetailColumn(o)) continue;
        // The right and lower edges are exclusive, so columns that touch do not both match. A
        // point between columns keeps the row and leaves column 0.
        if (ux >= number(o, "x") && ux < number(o, "x") + number(o, "width") && inRow >= number(o, "y") &&
            inRow < number(o, "y") + number(o, "height"))
            cell.column = pane.data().columnNumber(o.name);
    }
    return cell;
}

bool enterQueryCell(DataPaneControl& control, const QueryCell& cell)
{
    if (cell.row < 1) return false;
    if (control.SetRow(static_cast<int32_t>(cell.row)) != 1) return false;
    // Column 0 counts as success with the current column left alone. When SetColumn refuses, the
    // row has already moved.
    return cell.column < 1 || control.SetColumn(cell.column) == 1;
}

bool queryRowDown(DataPaneControl& control)
{
    dp::DataPane& pane = control.pane();
    // The pending edit has to be accepted first: if it is refused, no row is added and the current
    // row stays.
    if (control.AcceptText() != 1) return false;
    if (pane.getRow() >= pane.criteria().rowCount()) pane.criteria().insertRow();
    return control.SetRow(static_cast<int32_t>(pane.getRow() + 1)) == 1;
}

}  // namespace vr::dpview
