// The criteria grid of query mode: drawing, hit testing and moving between criteria rows.
#include "runtime/datapane/view/qt/query_grid.h"

#include <algorithm>

#include "runtime/datapane/datapane.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/datapane/view/qt/pane_painter.h"
#include "runtime/ui/qt/convert.h"

namespace vr::dpview {

namespace {

long detailHeight(const dp::DataPane& pane)
{
    const dp::Band* b = pane.model().band("detail");
    return std::max(1L, b ? dp::roundedNumberOr(b->attrs.get("height", "0"), 0) : 0L);
}

long number(const dp::PaneObject& o, const char* attribute) { return dp::roundedNumberOr(o.attrs.get(attribute, "0"), 0); }

bool isDetailColumn(const dp::PaneObject& o) { return o.kind == "column" && o.attrs.get("band", "detail") == "detail"; }

}  // namespace

void paintQueryGrid(DataPaneControl& control, QPainter& p, const QSizeF& size)
{
    dp::DataPane& pane = control.pane();
    PanePainter painter(pane, p, true);
    p.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
    const dp::PaneLayout& layout = control.screenLayout();
    const long header = layout.headerHeight();
    const long rowHeight = detailHeight(pane);
    const double left = -painter.pxX(control.scrollX());
    painter.paintBand("header", 1, QPointF(left, 0), header, control.scrollX());
    p.setPen(QPen(QColor(160, 160, 160), 1));
    for (long r = 1; r <= pane.criteria().rowCount(); ++r) {
        const double top = painter.pxY(header + (r - 1) * rowHeight);
        for (const dp::PaneObject& o : pane.model().objects()) {
            if (!isDetailColumn(o)) continue;
            const int column = pane.data().columnNumber(o.name);
            if (column < 1) continue;
            const QRectF cell(left + painter.pxX(number(o, "x")), top + painter.pxY(number(o, "y")), painter.pxX(number(o, "width")),
                              painter.pxY(number(o, "height")));
            p.setPen(QPen(QColor(160, 160, 160), 1));
            p.drawRect(cell);
            p.setPen(Qt::black);
            p.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, ui::qstr(pane.criteria().text(r, column)));
        }
    }
}

QueryCell queryCellAt(DataPaneControl& control, long x, long y)
{
    QueryCell cell;
    dp::DataPane& pane = control.pane();
    const long header = control.screenLayout().headerHeight();
    if (y < header) return cell;
    const long rowHeight = detailHeight(pane);
    const long row = (y - header) / rowHeight + 1;
    if (row > pane.criteria().rowCount()) return cell;
    cell.row = row;
    const long ux = x + control.scrollX();
    const long inRow = y - header - (row - 1) * rowHeight;
    for (const dp::PaneObject& o : pane.model().objects()) {
        if (!isDetailColumn(o)) continue;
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
    return cell.column < 1 || control.SetColumn(cell.column) == 1;
}

bool queryRowDown(DataPaneControl& control)
{
    dp::DataPane& pane = control.pane();
    if (control.AcceptText() != 1) return false;
    if (pane.getRow() >= pane.criteria().rowCount()) pane.criteria().insertRow();
    return control.SetRow(static_cast<int32_t>(pane.getRow() + 1)) == 1;
}

}  // namespace vr::dpview
