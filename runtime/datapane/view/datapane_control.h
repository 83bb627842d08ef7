// The DataPane control (`datapane`, the framework's u_dw derives from it): a control that owns a DataPane
// engine (PaneFunctions, shared with the datastore), raises the engine's events and its own mouse and
// keyboard events on itself by name (dwo as a DwObject), draws its rows in the presentation styles of the
// definition, edits the current cell, pages, previews and prints. The drawing, the edit control and the
// printer are Qt, private to runtime/datapane/view/qt; the control works (rows, events, pages, printing)
// whether or not it is shown.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "runtime/datapane/event_bridge.h"
#include "runtime/datapane/pane_functions.h"
#include "runtime/datapane/view/datapane_child.h"
#include "runtime/datapane/view/pane_layout.h"
#include "runtime/ui/custom_control.h"

namespace vr {

namespace dp {
class PaneView;
}

// Where a point of the control falls: band, row (0 outside rows) and the object there ("" none).
struct PaneHit {
    std::string band;
    long row = 0;
    std::string object;
};

class DataPaneControl : public CustomControl, public PaneFunctions {
    VR_CLASS_EX(DataPaneControl, CustomControl, "datapane", ::vr::ObjectKind::DataPane)
public:
    DataPaneControl();
    ~DataPaneControl() override;

    // --- current row and column, scrolling, selection
    int32_t SetRow(int32_t row);
    // 0 the first row, 2147483647 the last; the row becomes current and is scrolled into view (in preview:
    // its page is shown).
    int32_t ScrollToRow(int32_t row);
    int32_t ScrollNextPage();
    int32_t ScrollPriorPage();
    int32_t SetColumn(const std::string& column);
    int32_t SetColumn(int32_t column);
    std::string GetColumnName() const { return pane().getColumnName(); }
    int32_t GetColumn() const { return pane().getColumn(); }
    int32_t SelectRow(int32_t row, bool on);
    bool IsSelected(int32_t row) const { return pane().isSelected(row); }
    int32_t GetSelectedRow(int32_t after) const { return static_cast<int32_t>(pane().getSelectedRow(after)); }
    int32_t GetClickedRow() const { return static_cast<int32_t>(m_clickedRow); }
    int32_t GetClickedColumn() const { return m_clickedColumn; }
    // "detail\t5" style: the band under the pointer, a tab and the row.
    std::string GetBandAtPointer() const;
    // "name\t5": the object under the pointer and the row; "" outside every object.
    std::string GetObjectAtPointer() const;

    // --- the edit control over the current cell
    // Whether the current cell takes input, so that the edit control shows over it: not in a read-only
    // pane, a list without updateable columns or tab order, a column out of the tab order, protected in
    // its row, display-only, or hidden from the person.
    bool currentCellTakesInput();
    // Some cell of the current row takes input (or a query row does): the pane then keeps Tab and Enter for
    // moving between its cells; a list that only shows rows leaves them to its window.
    bool takesInput();
    // The current cell is an edit mask with a spin that takes input.
    bool currentCellSpins();
    // The spin's up (steps > 0) or down, as the user pressed it: a number moves by the increment
    // (editmask.spinincr, 1 by default) within editmask.spinrange ("min~max", either side may be empty);
    // with editmask.codetable the code table's values cycle. Counts as the user's edit (editchanged).
    bool spinCurrentCell(int steps);
    int32_t AcceptText();
    // Accepts the pending edit before the user leaves the current cell: true when the user's move goes on
    // (the value was taken, or the owner rejected it but let the focus move on), false when the focus
    // stays or the owner's scripts have already moved the current cell.
    bool acceptToLeave();
    // Drops a pending edit (one AcceptText refused): the edit shows the cell's value again.
    void discardEdit();
    std::string GetText() const { return pane().getText(); }
    int32_t SetText(const std::string& text);
    // SelectText and Copy act only on a current cell the person can see, Cut, Paste and Clear only on one
    // that takes input (the check that shows the edit control to type into): -1 otherwise, nothing done.
    int32_t SelectText(int32_t start, int32_t length);
    std::string SelectedText() const { return pane().selectedText(); }
    int32_t ReplaceText(const std::string& text);
    int32_t Cut();
    int32_t Copy();
    int32_t Paste();
    int32_t Clear();
    int32_t Undo();

    // --- sort and filter: NULL opens the engine's own dialog (the user's criteria, which neither lists nor
    // takes a column hidden from the user: DataPane::hiddenFromPerson), else as the engine
    int32_t SetSort(const Nullable<std::string>& text);
    int32_t SetFilter(const Nullable<std::string>& text);

    // --- pages (preview and normal view)
    int32_t Page();
    int32_t PageCount();
    // The page across shown: in preview the one its horizontal scroll moved to (1 when the preview is switched
    // on), in normal view the one the horizontal scroll position is in. Expressions answer the same.
    int32_t PageAcross() { return static_cast<int32_t>(pane().pageAcross()); }
    int32_t PageCountAcross();
    // The preview's horizontal scroll: shows the page across (1-based, kept within the pages across).
    void showPageAcross(long across);
    // The page (0-based) and the page across (1-based) the person scrolled the preview to: the page shown
    // from now on, as a script asks it; nothing else changes.
    void previewScrolledTo(long page, long across);
    bool inPreview() const;

    // --- printing: 1, or -1 (nothing printed, no partial file left)
    int32_t Print(bool cancelDialog = false);

    // --- the Object property path: Object.DataPane.Print.Preview and the like
    Value ObjectGet(const std::string& path);
    // Text, numbers and booleans ("yes"/"no"); "" on success, else the engine's error text.
    std::string ObjectSet(const std::string& path, const Value& value);

    // --- children: 1 with `child` set (a checked reference), or -1
    int32_t GetChild(const std::string& column, Ref<DataPaneChild>& child);

    // --- what the view and tests use
    PaneEventBridge& bridge() { return *m_events; }
    // The layout of the screen (one page, the body scrolled) and of the printed pages.
    const dp::PaneLayout& screenLayout();
    const dp::PaneLayout& pageLayout() { return pane().pageLayout(); }
    // Point of the control in pane units (the view's scroll and zoom taken off).
    PaneHit hitTest(long xUnits, long yUnits);
    // Body scroll offsets in pane units; the view keeps them within the rows.
    long scrollY() const { return m_scrollY; }
    long scrollX() const { return m_scrollX; }
    // Vertically to the top of the row or band at y, or of the next one when up (so that the row ending at
    // the bottom edge shows whole).
    void setScroll(long x, long y, bool up = false);
    // The furthest the body scrolls down (the top of a row), for a view scrolled to body y `past` (by
    // default where it is): exact where it is reached from there, else at least past the view.
    long maxScrollY(long past = -1);
    // The height of what scrolls down (the rows, in query mode the criteria rows) as a view scrolled to
    // `past` (by default where it is) needs it: rows measured as they are asked for are measured down to the
    // bottom of that view, and those beyond counted as the rows above them average (PaneLayout::heightPast).
    long scrollingHeight(long past = -1);
    // A criteria row's height: the detail band's.
    long queryRowHeight() const;
    // The furthest the body scrolls across: the pane's width less the width shown (0 when not shown).
    long maxScrollX();
    // How wide the pane's objects reach, in units: the right edge of the rightmost.
    long contentWidth() const;
    // The body y of the row or band after (before) the one at y: one line of the wheel.
    long nextBandTop(long y) { return bandTop(y + 1, true); }
    long priorBandTop(long y) { return y > 0 ? bandTop(y - 1, false) : 0; }
    // Measures the rows (as many as given) above the row at the view's top, where rows are measured as
    // asked: measured, they move the view's row, so a move up counted in places measures them first.
    void measureAbove(long rows);
    long previewPage() const { return m_previewPage; }
    // The visible body height in pane units (0 when not shown: then one virtual page).
    long visibleBodyHeight() const;
    // The body height in units that a widget this many pixels high shows between its header and footer.
    long bodyHeightIn(int pixels) const;
    // The width the body shows across in pane units, left of a vertical scroll bar (0 when not shown).
    long visibleBodyWidth() const;
    // Zoom percent of the normal view (1-1000).
    int zoom() const;
    // The one conversion of the normal view between the pane's units and screen pixels: drawing, hit
    // testing, the edit control's place and "is the row in view" all use it. Platform units (units=0) and
    // inches or centimetres follow the screen's DPI as the platform's units do; pixel units do not.
    double pixelsPerUnit(bool horizontal) const;
    // A distance in pixels of the pane's widget (from its top-left) in pane units: what the mouse and a drop
    // on the pane are turned into.
    long unitsOfPixels(double pixels, bool horizontal) const;
    // What the drawing (done in 96-DPI pixels of the pane at 100%) is scaled by on screen: zoom and DPI.
    double screenFactor() const;
    int previewZoom() const;

    // The engine of a nested report object (composite), made on first use from its DataObject and showing
    // the rows its criteria keep (a criteria expression that fails keeps none); null when the object names
    // no known DataPane object.
    dp::DataPane* nestedReport(const std::string& objectName);

    // The mouse and keyboard, as the view reports them (pane units of the control).
    void mousePress(long xUnits, long yUnits, bool right, bool doubleClick);
    void mouseRelease(long xUnits, long yUnits, bool right);
    // Tab / Shift+Tab: the next or prior column in the tab order (wrapping to the next row); false at the end.
    bool tabToColumn(bool forward);
    // Where the pointer was last seen (for GetBandAtPointer / GetObjectAtPointer).
    void pointerAt(long xUnits, long yUnits) { m_pointer = hitTest(xUnits, yUnits); }

    VR_DECLARED_EVENT(itemchanged)
    VR_DECLARED_EVENT(itemerror)
    VR_DECLARED_EVENT(itemfocuschanged)
    VR_DECLARED_EVENT(editchanged)
    VR_DECLARED_EVENT(rowfocuschanging)
    VR_DECLARED_EVENT(rowfocuschanged)
    VR_DECLARED_EVENT(retrievestart)
    VR_DECLARED_EVENT(retrieverow)
    VR_DECLARED_EVENT(retrieveend)
    VR_DECLARED_EVENT(updatestart)
    VR_DECLARED_EVENT(updateend)
    VR_DECLARED_EVENT(sqlpreview)
    VR_DECLARED_EVENT(dberror)
    VR_DECLARED_EVENT(lbuttondown)
    VR_DECLARED_EVENT(lbuttonup)
    VR_DECLARED_EVENT(printstart)
    VR_DECLARED_EVENT(printend)

    // A drop names the row and object under the pointer: dragdrop(source, row, dwo).
    std::vector<Value> dropArguments(const Ref<Control>& source, int32_t x, int32_t y) override;
    // The pending edit, taken in as Tab takes it when the focus leaves for another control.
    bool holdsPendingInput() const override { return pane().editPending(); }
    bool acceptPendingInput() override;

protected:
    void paneChanged() override;

private:
    // The body y of the top of the band row at y (the next one's when up and y is inside a row).
    long bandTop(long y, bool up);
    // As currentCellTakesInput, for a column of the current row.
    bool cellTakesInput(int column);
    // There is a current column and the person may see it (not hidden at run time).
    bool currentCellShown() const;
    void scrollRowIntoView(long row);
    // setScroll's down part for rows measured as asked.
    void scrollMeasured(long y, bool up);
    // The column's object whole in view across where it fits (its start where it is wider than the view),
    // when it takes input.
    void scrollColumnIntoView(int column);
    void dropStaleChildren();
    // Whether a column is hidden from the person anywhere in this control's window: the rights hid a column
    // of one of its DataPanes, or a whole DataPane (itself, or a user object or tab page around it).
    bool windowHidesColumns() const;
    Value dwoOf(const PaneHit& hit);

    std::unique_ptr<PaneEventBridge> m_events;
    dp::KeptLayout m_screen;
    // The row at the view's top and how far into it the view starts, with the layout, its shifts and the
    // rows' changes it was taken at: where rows measured above it move it, the view follows.
    struct Anchor {
        long row = 0;
        long offset = 0;
        unsigned long serial = 0;
        unsigned long shifts = 0;
        uint64_t changes = 0;
    };
    Anchor m_anchor;
    long m_scrollX = 0;
    long m_scrollY = 0;
    // the widest object's right edge, with the definition generation it was read at
    mutable std::optional<std::pair<unsigned long, long>> m_contentWidth;
    long m_previewPage = 0;  // 0-based
    long m_previewAcross = 1;  // the preview's page across, 1-based
    bool m_previewShown = false;  // whether the last change left the pane in preview
    long m_clickedRow = 0;
    int32_t m_clickedColumn = 0;
    PaneHit m_pointer;
    std::map<std::string, Ref<DataPaneChild>> m_children;
    // A nested report's engine with what it was made from: another DataObject or criteria makes it anew.
    struct NestedEngine {
        std::unique_ptr<dp::DataPane> pane;
        std::string dataObject;
        std::string criteria;
    };
    std::map<std::string, NestedEngine> m_nested;  // by lower-case object name
    unsigned long m_nestedGeneration = 0;
    unsigned long m_childGeneration = 0;

protected:
    // What the user did on screen, reported by the Qt side (or by a test standing in for the user).
    friend struct ::vr::ui::PeerAccess;
    // The user typed: the edit's whole text after the change (editchanged).
    void userEdited(const std::string& text);

private:
    // The engine's own message (a value refused, a database error nobody handled) in the platform's
    // message box.
    void showEngineMessage(const std::string& text);
};

}  // namespace vr
