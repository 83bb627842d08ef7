// The widget of a shown DataPane control: paints the screen (or the preview page) from the layout, turns
// the mouse and keys into the control's events, scrolls, resizes grid columns, and places the edit
// control over the current cell. Private to the runtime.
#pragma once

#include <utility>

#include <QPointer>
#include <QWidget>

#include "runtime/core/ref.h"

class QLineEdit;
class QComboBox;
class QScrollBar;
class QTimer;
class QToolButton;

namespace vr {
class DataPaneControl;
}

namespace vr::dp {
struct ColumnSpec;
}

namespace vr::dpview {

class DropDownBox;
class DropPanePopup;

class PaneWidget : public QWidget {
public:
    PaneWidget(DataPaneControl& control, QWidget* parent);
    // The engine changed: scroll bars, edit control and picture follow.
    void sync();
    // Pixels per pane unit on this screen at the control's zoom.
    double scaleX() const;
    double scaleY() const;
    // The height that shows the pane: the widget less the horizontal scroll bar when the pane is wider.
    int paneHeight() const;
    // The width that shows the pane: the widget less the vertical scroll bar when the rows are higher.
    int paneWidth() const;
    QLineEdit* editor() const { return m_edit; }
    QComboBox* dropDown() const;
    // The drop-down of a dddw cell (hidden while closed; null until first opened).
    QWidget* dropPane() const;
    // The edit mask's spin buttons (shown with the edit control for a spinning cell).
    QToolButton* spinUp() const { return m_spinUp; }
    QToolButton* spinDown() const { return m_spinDown; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The focus given to the pane goes on to the editor shown over the current cell.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Hiding the focused editor keeps the focus in the pane; Tab leaves it only through leave().
    bool focusNextPrevChild(bool next) override;

    // The pane is hidden (its control destroyed, its window closed): an open drop-down goes with it.
    void hideEvent(QHideEvent* event) override;
    // Enabled or disabled (itself or through what it lies in): the editor shows only on an enabled pane.
    void changeEvent(QEvent* event) override;

private:
    DataPaneControl* control() const;
    // Runs the part of a gesture that raises the control's events as one dispatch, with the control held
    // meanwhile: a script may fail (the error goes to systemerror and the rest is dropped), end the program,
    // or destroy the control (close its window) while the gesture is still on the stack. Inside, the work
    // checks the control after each script; after it, the gesture goes on only while on(self).
    template <class F>
    void gesture(F&& work);
    // After a script: the widget (which a loop run by the script may delete) and its control are still there.
    static bool on(const QPointer<PaneWidget>& self) { return self && self->control(); }
    // Keys the widget and its edit control share: false when the key is not ours.
    bool handleKey(QKeyEvent* event);
    // The current cell's column when the cell takes input in the given edit style, else null.
    const dp::ColumnSpec* currentEditable(const char* style) const;
    // An arrow key in a radio-button cell: the neighbouring value is chosen; false when the key is not the cell's.
    bool chooseRadio(int key);
    // Shows the editor over the current cell and keeps the focus in the pane.
    void placeEditor();
    // The editor shown over the current cell (the line edit or the drop-down), null when none shows.
    QWidget* showEditor();
    // The editor the current cell takes, dressed and laid over it; null when none shows.
    QWidget* dressedEditor();
    // The one place an editor is laid over its cell (pixels of the pane), after every scroll, resize and
    // change of layout: only the part of the cell the body shows is seen.
    void placeOverCell(QWidget& editor, const QRect& cell);
    // Where the body shows rows, in the pane's pixels: below the header, above the footer and the horizontal
    // scroll bar, left of the vertical one.
    QRect bodyRect() const;
    // The inner editors are the pane's: the mouse on them raises the pane's events.
    bool isEditor(QObject* watched) const;
    // Tab and Shift+Tab leave the pane for the window's next or prior control.
    void leave(bool forward);
    // The focus is on the pane or one of its editors.
    bool holdsFocus() const;
    // Puts the engine's selection (or caret) into the edit on screen.
    void showSelection(QLineEdit& edit) const;
    // Opens the current dddw cell's child pane under the cell; false when the cell has no child.
    bool openDropPane();
    // The row chosen in the open drop-down goes into the cell as typed text and is accepted.
    void chooseDropRow(long row);
    void spin(int steps);
    // The screen or the preview, as the pane draws it.
    void paintPane(QPainter& p);
    void paintPreview(QPainter& p);
    // A page figure a draw wanted (a footer's page count) is laid out a step at a time from the event loop,
    // so that keys, menus and the window's drawing go on meanwhile; the pane is drawn again once it is known
    // (the preview synced: its sheet counts the pages laid out, and a stretch they reached moves its pages).
    void layPagesOut();
    // The preview lays its pages out as they print, down then across, one beside the other with a gap
    // between them, and scrolls over all of them: pixels of that sheet of pages, the rulers outside it.
    struct PreviewSheet {
        double ruler = 0;  // the rulers' breadth along the top and the left, 0 without them
        double pageWidth = 0, pageHeight = 0;
        long pagesDown = 1, pagesAcross = 1;
        double width() const;
        double height() const;
        double pageLeft(long across) const;  // 0-based
        double pageTop(long page) const;  // 0-based
    };
    // The sheet holds the pages laid out so far and an estimate of those left; every page once the last is.
    PreviewSheet previewSheet() const;
    // Lays out the pages from a view whose top is at sheet y `y` down to its bottom, and the next.
    void reachPreview(double y) const;
    // Notes a row of the page the preview stands on (its first, or the one noted before while it holds it),
    // and the pages' moves so far.
    void notePreviewRow();
    // The preview scrolled to (x, y) of its sheet (kept within it), a scroll made by the person: the page the
    // middle of the view shows becomes the page shown.
    void scrollPreview(double x, double y);
    // A key in preview scrolls it: false when the key is not the preview's.
    bool previewKey(int key, bool ctrl);
    long unitsX(double px) const;
    long unitsY(double px) const;
    // The scroll bars the pane shows: down where the rows are higher than the body, across where the
    // objects are wider; each bar's room is taken from the other's direction. In preview the bar across
    // moves across the pages.
    struct Bars {
        bool down = false;
        bool across = false;
    };
    Bars bars() const;
    // The bars as the last sync laid them out, which the pane's height and width follow until the next: a
    // change of the pane lays them out again once, in its sync.
    Bars m_bars;
    int m_barThickness = 0;  // the bars' breadth as the last sync found it, 0 before the first
    // The bars shown as every grid lays them: down the right edge, across the bottom, each to the pane's
    // corner when the other does not show, else the corner between them left to neither.
    void layoutBars(const Bars& shown);
    int barThickness() const;
    // A step of the bar across (its arrow, a line of the wheel) in units: a stretch a person sees move.
    long lineAcross() const;
    // The grid heading whose right edge lies under the pointer (a column resizes by dragging it), "" none.
    std::string headingEdgeAt(const QPointF& pos) const;
    // The heading being dragged takes its right edge to x (the pane's pixels); its column and every object
    // after it, in every band, move along with the edge.
    void dragHeadingEdge(double x);
    // The editor takes its cell's text and ground colours and its alignment (`typed`, the edit it types in),
    // and answers where it lies: inside the cell's border, which the pane draws round it.
    QRect dressEditor(QWidget& editor, QLineEdit* typed, size_t index, long row, const QRect& cell) const;

    Ref<Object> m_ref;  // the control, checked before every use
    DataPaneControl* m_control;
    QScrollBar* m_vbar;
    QScrollBar* m_hbar;
    // The part of the current cell the body shows, holding the editors: each lies in it at its cell's place and
    // is cut with the cell by the header, the footer, the body's edges and the scroll bars, which stay on top
    // and take their clicks. No bigger than the editor shown, and empty while none shows or the cell is out of
    // view, so that it never takes a click of the pane's.
    QWidget* m_cellView;
    QLineEdit* m_edit;
    DropDownBox* m_pickBox;  // the drop-down of a cell that takes only a choice from its list
    DropDownBox* m_typeBox;  // the drop-down of a cell that also takes typed text
    DropDownBox* m_combo;    // the one of the two the current (or last) drop-down cell uses
    DropPanePopup* m_dropPane = nullptr;
    QLineEdit* m_comboTyped = nullptr;  // the editable drop-down's line edit
    QToolButton* m_spinUp;
    QToolButton* m_spinDown;
    QTimer* m_pagesTimer;  // a step of layPagesOut, at the event loop's next turn
    std::string m_resizing;  // the grid column whose width the user drags
    std::pair<long, int> m_comboCell{0, 0};  // the cell (row, column) the drop-down last showed
    QPointer<QWidget> m_shown;  // the editor over the current cell, null when none shows
    double m_previewX = 0, m_previewY = 0;  // the preview's scroll over its sheet of pages
    // the page (0-based) and page across (1-based) the preview's scroll was last at: another one set by a
    // script (ScrollNextPage, a row made current) brings that page into view
    long m_previewPage = -1, m_previewAcross = -1;
    long m_previewRow = 0;  // a row of that page, which the view stays on as the pages move
    unsigned long m_nearMoves = 0;
    int m_wheelRest = 0;  // the wheel's turn short of a whole line, in eighths of a degree times lines a notch
    int m_wheelRestAcross = 0;  // the same for a turn across (a tilted wheel, a touchpad's sideways swipe)
    bool m_syncing = false;
    bool m_leaving = false;  // Tab is taking the focus out of the pane
    bool m_forwarding = false;  // a key typed at the pane is on its way to the editor
};

}  // namespace vr::dpview
