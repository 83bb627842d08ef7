// Query mode on the screen: the criteria grid. Below the header, one detail-high line per criteria row shows
// each column's criterion in a framed cell at the column's place; a click picks a criteria cell, and moving
// down from the last criteria row opens a new one (rows are ORed, so each new row is an alternative).
#pragma once

#include <QPainter>
#include <QSizeF>

namespace vr {
class DataPaneControl;
}

namespace vr::dpview {

struct QueryCell {
    long row = 0;  // criteria row, 0 when the point is on none
    int column = 0;  // column number, 0 when the point is on no column
};

// Draws the header and the criteria rows (coordinates as PanePainter's: pixels at 100%).
void paintQueryGrid(DataPaneControl& control, QPainter& painter, const QSizeF& size);
// The criteria cell under a point given in the pane's units (relative to the widget's top-left).
QueryCell queryCellAt(DataPaneControl& control, long xUnits, long yUnits);
// Makes the cell current (its row, then its column); answers whether it is.
bool enterQueryCell(DataPaneControl& control, const QueryCell& cell);
// Down from the last criteria row adds a row; answers whether the current row moved.
bool queryRowDown(DataPaneControl& control);

}  // namespace vr::dpview
