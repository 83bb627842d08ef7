// The open drop-down of a dddw cell: a popup that draws the child DataPane with its own header and columns,
// as its definition paints them, a given number of detail lines high, with a vertical scroll bar when asked.
// Arrow keys move the highlighted row, Enter or a click chooses it, Esc closes without a choice.
// Private to the runtime.
#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include "runtime/datapane/view/pane_layout.h"

class QScrollBar;

namespace vr::dp {
class DataPane;
}

namespace vr::dpview {

class DropPanePopup : public QWidget {
public:
    explicit DropPanePopup(QWidget* parent);
    // Shows the child below `cell` (global pixels): `widthPx` wide, `lines` detail rows high (0: every row,
    // up to ten), `row` highlighted first. `chosen` gets the chosen row; the popup closes first.
    void open(dp::DataPane& child, const QRect& cell, int widthPx, int lines, bool scrollBar, long row,
              std::function<void(long)> chosen);
    long highlightedRow() const { return m_row; }
    // Drops the child (its engine is going away) and closes.
    void forget();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The pane's window becomes the active one again when the closed popup holds the activation.
    void giveBackActivation();
    void choose(long row);
    void moveTo(long row);
    // Where the popup of this size opens for a cell (global pixels): on the screen that shows the cell.
    QRect placeOnScreen(const QRect& cell, QSize size) const;
    // Keeps the highlighted row inside the visible lines.
    void scrollToRow();
    long visibleBody() const;
    long unitsY(double px) const;
    // The child's row at a pixel height of the popup, 0 outside the rows.
    long rowAt(double py) const;

    dp::DataPane* m_child = nullptr;
    std::optional<dp::PaneLayout> m_layout;
    QScrollBar* m_vbar;
    std::function<void(long)> m_chosen;
    long m_row = 0;
    long m_pressed = 0;  // the row the left button went down on
    long m_scroll = 0;  // units of the child's body scrolled off the top
    double m_sx = 1, m_sy = 1;  // pixels per child unit
};

}  // namespace vr::dpview
