// The DataPane control: events, hit testing, current cell, paging and the Object path; the Qt side draws.
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/core/ascii.h"
#include "runtime/core/number_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "runtime/builtins/edit_mask_text.h"
#include "runtime/core/dispatch.h"
#include "runtime/datapane/view/band_placement.h"
#include "runtime/datapane/view/qt/view_services.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/platform_dialogs.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"

VR_DEFINE(vr::DataPaneControl)

namespace vr {

namespace {

Value longValue(long n) { return Value(static_cast<int32_t>(n)); }

// The window a change made in `window` is made for: the window itself, or, for one without a Save of its
// own (a dialog), the window that opened it, as far up as that goes; a frame makes no changes of its own.
Ref<Window> changesMadeFor(Ref<Window> window)
{
    std::vector<const Window*> passed;
    while (window->makesChangesForOpener()) {
        passed.push_back(window.get());
        Ref<Window> opener = window->ParentWindow();
        if (!opener.isValid() || opener->isDestroyed() || opener->isFrame() ||
            std::find(passed.begin(), passed.end(), opener.get()) != passed.end())
            break;
        window = opener;
    }
    return window;
}

// The window a change through `road` is made in: where the person's gesture is, or the window of the
// innermost script running above that gesture (a gesture's scripts are its window's) and above the innermost
// modal loop (a control's is its window's; a frame's, a datastore's or a service's is the script's that
// called it), else the window showing the engine, none for a datastore changed outside any script; made for
// that window's opener where it has no Save of its own, and held while the window it is made for may not save.
dp::PaneData::ChangeMaker changeMakerOf(const dp::DataPane& road)
{
    Ref<Window> window;
    const std::vector<RunningScript>& scripts = runningScripts();
    const int depth = modalLoopDepth();
    for (auto at = scripts.rbegin(); at != scripts.rend() && at->modalDepth == depth && !window.isValid(); ++at) {
        Ref<Window> w;
        if (auto* own = dynamic_cast<Window*>(at->object)) w = own->ref().as<Window>();
        else if (auto* control = dynamic_cast<Control*>(at->object)) w = control->ParentWindow();
        else if (auto* menu = dynamic_cast<Menu*>(at->object)) w = menu->ParentWindow();
        if (w.isValid() && !w->isDestroyed() && !w->isFrame()) window = w;
        // what runs beneath a gesture (a job letting events through) did not make it
        if (at->gesture) break;
    }
    if (!window.isValid())
        if (auto* control = dynamic_cast<Control*>(road.owner()); control && !control->isDestroyed() && control->hasParent())
            window = control->ParentWindow();
    if (!window.isValid()) return {};
    window = changesMadeFor(window);
    return {window->serial(), window->saveClosedByRights()};
}

}  // namespace

DataPaneControl::DataPaneControl() : m_events(std::make_unique<PaneEventBridge>(*this, pane()))
{
    pane().setEvents(m_events.get());
    pane().setOwner(this);
    pane().setMessageHandler([this](const std::string& text) { showEngineMessage(text); });
    // A database quotes the table's whole row, whichever pane of the window sent it.
    pane().setHiddenElsewhere([this] { return windowHidesColumns(); });
    // Who makes a change through any engine: the window whose script runs, else the one showing it.
    static const bool makersSet = [] {
        dp::DataPane::setChangeMakers(changeMakerOf);
        return true;
    }();
    (void)makersSet;
    // autosized bands grow to the wrapped text of their autosized columns and to their nested reports
    // as placed (composite reports), and a band of nested reports may break between their rows
    dp::PaneLayout::AutoHeight measurer;
    measurer.measure = [this](const std::string& band, long row) -> std::optional<dp::BandSize> {
        const std::optional<long> text = dpview::textBandHeight(pane(), band, row);
        if (!dp::BandPlacement::holdsReports(pane().model(), band)) {
            if (!text) return std::nullopt;
            return dp::BandSize{*text, {}};
        }
        auto placed = std::make_shared<const dp::BandPlacement>(
            dp::BandPlacement::of(pane(), band, row, [this](const std::string& name) { return nestedReport(name); }));
        const long height = std::max(placed->height(), text.value_or(0));
        return dp::BandSize{height, [placed](long from, long limit) { return placed->breakAt(from, limit); }};
    };
    // nested reports are placed by their own rows and by objects shown or hidden by expressions, which no
    // column of the row tells
    measurer.reads = [this](const std::string& band) {
        if (dp::BandPlacement::holdsReports(pane().model(), band)) return dp::HeightReads{};
        return dpview::textBandReads(pane(), band);
    };
    pane().setAutoHeight(std::move(measurer));
    // each view keeps its own position across: the preview its page, the normal view its scroll
    pane().setPageAcrossSource([this] { return inPreview() ? m_previewAcross : pageLayout().pageAcrossAt(m_scrollX); });
    pane().setShownPageSource([this] { return long(Page()); });
    pane().setRowsChangedElsewhere([this] { paneChanged(); });
    dpview::ensureWidgetFactory();
}

DataPaneControl::~DataPaneControl()
{
    pane().setEvents(nullptr);
    pane().setOwner(nullptr);
    pane().setMessageHandler({});
    pane().setHiddenElsewhere({});
    pane().setPageAcrossSource({});
    pane().setShownPageSource({});
    pane().setRowsChangedElsewhere({});
    for (auto& [column, child] : m_children)
        if (child) destroy(child);
}

void DataPaneControl::paneChanged()
{
    dropStaleChildren();
    // however the preview was switched, it starts again at its first page
    if (inPreview() != m_previewShown) {
        m_previewShown = !m_previewShown;
        m_previewPage = 0;
        m_previewAcross = 1;
    }
    // rows may have gone: the scroll stays within the body
    setScroll(m_scrollX, m_scrollY);
    dpview::refresh(*this);
}

void DataPaneControl::dropStaleChildren()
{
    if (m_childGeneration == pane().childGeneration()) return;
    for (auto& [column, child] : m_children)
        if (child) destroy(child);
    m_children.clear();
    m_childGeneration = pane().childGeneration();
}

void DataPaneControl::showEngineMessage(const std::string& text)
{
    // Only a pane the user sees speaks up, and not while its window closes: the window asks its own
    // questions then.
    const auto window = ParentWindow().lock();
    if (!window || !window->isOpen() || window->isClosing()) return;
    MessageBox("DataPane Error", text, Icon::StopSign);
}

// ---------------------------------------------------------------- layout and hit testing

const dp::PaneLayout& DataPaneControl::screenLayout()
{
    dp::DataPane& p = pane();
    const dp::PaneLayout& layout = m_screen.get(p.model(), p.data(), p.layoutGeneration(), false, p.autoHeight());
    // Rows measured above the row the view stands on moved that row: the view stays on it. After a change
    // of the rows (or another layout) the view keeps its place, as ever.
    if (m_anchor.row > 0 && m_anchor.shifts != layout.shifts()) {
        if (m_anchor.serial == layout.serial() && m_anchor.changes == p.data().changeCount()) {
            const long top = layout.placedTop(m_anchor.row);
            if (top >= 0) m_scrollY = top + m_anchor.offset;
        }
        m_anchor.shifts = layout.shifts();
    }
    return layout;
}

int DataPaneControl::zoom() const
{
    const long z = dp::roundedNumberOr(pane().model().pane().get("zoom", "100"), 100);
    return z >= 1 && z <= 1000 ? static_cast<int>(z) : 100;
}

int DataPaneControl::previewZoom() const
{
    // Any value may be set through the Object path; the view clamps it and never divides by zero.
    const long z = dp::roundedNumberOr(pane().model().pane().get("print.preview.zoom", "100"), 100);
    return static_cast<int>(std::clamp(z, 1L, 1000L));
}

bool DataPaneControl::inPreview() const
{
    return dp::isYes(pane().model().pane().get("print.preview", "no"));
}

double DataPaneControl::screenFactor() const
{
    const bool pixels = dp::roundedNumberOr(pane().model().pane().get("units", "0"), 0) == 1;
    return zoom() / 100.0 * (pixels ? 1.0 : unitsDpi() / 96.0);
}

double DataPaneControl::pixelsPerUnit(bool horizontal) const
{
    return 96.0 / dp::unitsPerInch(pane().model(), horizontal) * screenFactor();
}

long DataPaneControl::unitsOfPixels(double pixels, bool horizontal) const
{
    return static_cast<long>(std::floor(pixels / pixelsPerUnit(horizontal)));
}

long DataPaneControl::visibleBodyHeight() const
{
    // the pixels the body shows: the widget less a horizontal scroll bar over its bottom
    return bodyHeightIn(dpview::shownHeight(*this));
}

long DataPaneControl::bodyHeightIn(int px) const
{
    if (px <= 0) return 0;
    const dp::PaneModel& m = pane().model();
    const double units = px / pixelsPerUnit(false);
    const dp::Band* h = m.band("header");
    const dp::Band* f = m.band("footer");
    // the query grid draws no footer
    const long frame = (h ? dp::roundedNumberOr(h->attrs.get("height", "0"), 0) : 0) +
                       (f && !pane().queryMode() ? dp::roundedNumberOr(f->attrs.get("height", "0"), 0) : 0);
    return std::max(0L, static_cast<long>(units) - frame);
}

long DataPaneControl::visibleBodyWidth() const
{
    const int px = dpview::shownWidth(*this);
    return px > 0 ? unitsOfPixels(px, true) : 0;
}

long DataPaneControl::contentWidth() const
{
    // read again only when the definition changed: a change of the data leaves it as it was
    const dp::DataPane& p = pane();
    if (m_contentWidth && m_contentWidth->first == p.definitionGeneration()) return m_contentWidth->second;
    long widest = 0;
    for (const dp::PaneObject& o : p.model().objects())
        widest = std::max(widest, dp::roundedNumberOr(o.attrs.get("x", "0"), 0) + dp::roundedNumberOr(o.attrs.get("width", "0"), 0));
    m_contentWidth.emplace(p.definitionGeneration(), widest);
    return widest;
}

long DataPaneControl::maxScrollX()
{
    const long visible = visibleBodyWidth();
    return visible > 0 ? std::max(0L, contentWidth() - visible) : 0;
}

long DataPaneControl::queryRowHeight() const
{
    const dp::Band* b = pane().model().band("detail");
    return std::max(1L, b ? dp::roundedNumberOr(b->attrs.get("height", "0"), 0) : 0L);
}

long DataPaneControl::scrollingHeight(long past)
{
    if (pane().queryMode()) return pane().criteria().rowCount() * queryRowHeight();
    return screenLayout().heightPast((past < 0 ? m_scrollY : past) + std::max(0L, visibleBodyHeight()));
}

long DataPaneControl::bandTop(long y, bool up)
{
    if (pane().queryMode()) {
        // the criteria rows, each a detail band high
        const long h = queryRowHeight(), top = std::max(0L, y) / h * h;
        return up && top < y ? top + h : top;
    }
    const dp::PaneLayout& layout = screenLayout();
    const long run = layout.runAt(0, y);
    if (run < 0) return y;
    const dp::BandRun r = layout.run(static_cast<size_t>(run));
    if (r.height <= 0 || y < r.y || y >= r.bottom()) return y;
    const long top = r.y + (y - r.y) / r.height * r.height;
    return up && top < y ? top + r.height : top;
}

long DataPaneControl::maxScrollY(long past)
{
    // the last row shows whole at the bottom with a whole row at the top, white below it when need be
    const long visible = visibleBodyHeight();
    const long body = scrollingHeight(past);
    if (visible <= 0 || body <= visible) return 0;
    // while the last rows are not measured, the end is a guess, where no row's top is known
    if (!pane().queryMode()) {
        const dp::PaneLayout& layout = screenLayout();
        if (layout.rowsLeft() && !layout.measuredRow(pane().rowCount())) return body - visible;
    }
    return bandTop(body - visible, true);
}

void DataPaneControl::setScroll(long x, long y, bool up)
{
    // the body scrolls by whole rows: the top row never shows cut under the header; the view stands on the
    // row it is scrolled to, not on the one it leaves
    m_anchor = Anchor{};
    const long visible = visibleBodyHeight();
    if (visible > 0 && !inPreview() && !pane().queryMode() && screenLayout().rowsLeft()) {
        scrollMeasured(y, up);
    } else {
        const long furthest = maxScrollY(std::max(0L, y));
        m_scrollY = std::clamp(bandTop(std::clamp(y, 0L, furthest), up), 0L, furthest);
    }
    // across, the last column's end stops at the body's right edge; a pane not shown (or its preview,
    // which moves across by pages) keeps the position as given
    m_scrollX = std::max(0L, x);
    if (!inPreview() && visibleBodyWidth() > 0) m_scrollX = std::min(m_scrollX, maxScrollX());
    if (!inPreview() && !pane().queryMode()) {
        const dp::PaneLayout& layout = screenLayout();
        const long row = layout.rowAt(0, m_scrollY);
        if (row > 0) {
            pane().setFirstRowOnPage(row);
            m_anchor = Anchor{row, m_scrollY - layout.placedTop(row), layout.serial(), layout.shifts(), pane().data().changeCount()};
        }
    }
}

void DataPaneControl::measureAbove(long rows)
{
    if (inPreview() || pane().queryMode() || !screenLayout().rowsLeft()) return;
    const dp::PaneLayout& layout = screenLayout();
    const long top = layout.rowAt(0, m_scrollY);
    for (long row = top - 1; row >= 1 && row >= top - rows; --row) layout.yOfRow(row);
    screenLayout();  // the view's place follows its row
}

void DataPaneControl::scrollMeasured(long y, bool up)
{
    // Rows measured as asked: the row at y is measured where the estimate places it, and the rows the view
    // shows below it, which never move it. A place at or past the estimated end shows the last rows, measured
    // up from the last one, so the view lands on the end whatever the rows above them take.
    const dp::PaneLayout& layout = screenLayout();
    const long visible = visibleBodyHeight();
    auto landAtEnd = [&] {
        layout.measureUp(pane().rowCount(), visible);
        m_scrollY = maxScrollY(0);
        layout.measureDown(std::max(1L, layout.rowAt(0, m_scrollY)), visible);
    };
    if (y >= maxScrollY(0) && y > 0) {
        landAtEnd();
        return;
    }
    m_scrollY = std::max(0L, bandTop(std::max(0L, y), up));
    const long row = layout.rowAt(0, m_scrollY);
    if (row > 0) layout.measureDown(row, m_scrollY - layout.placedTop(row) + visible);
    if (m_scrollY > maxScrollY(0)) landAtEnd();
}
PaneHit DataPaneControl::hitTest(long x, long y)
{
    PaneHit hit;
    const dp::PaneModel& m = pane().model();
    const dp::PaneLayout& layout = screenLayout();
    long inBand = 0;
    const long header = layout.headerHeight();
    const long visible = visibleBodyHeight();
    if (y < header) {
        hit.band = "header";
        inBand = y;
    } else if (visible > 0 && y >= header + visible) {
        hit.band = "footer";
        inBand = y - header - visible;
    } else {
        const long bodyY = y - header + m_scrollY;
        const long run = layout.runAt(0, bodyY);
        const dp::BandRun r = run < 0 ? dp::BandRun{} : layout.run(static_cast<size_t>(run));
        if (run < 0 || bodyY >= r.bottom()) {
            hit.band = "detail";  // below the last row: the detail area, no row
            return hit;
        }
        hit.band = layout.bandNames()[static_cast<size_t>(r.band)];
        const long index = r.height > 0 ? (bodyY - r.y) / r.height : 0;
        hit.row = hit.band == "detail" ? r.firstRow + index : 0;
        inBand = bodyY - r.y - index * r.height;
    }
    const long ux = x + m_scrollX;
    // the topmost visible object under the point: the last in definition order
    const auto& objects = m.objects();
    for (size_t i = objects.size(); i-- > 0;) {
        const dp::PaneObject& o = objects[i];
        if (vr::lowerAscii(o.attrs.get("band", "detail")) != hit.band || o.name.empty()) continue;
        if (pane().attributeFor(o.name, "visible", hit.row) == "0") continue;
        const long ox = dp::roundedNumberOr(o.attrs.get("x", "0"), 0), oy = dp::roundedNumberOr(o.attrs.get("y", "0"), 0);
        const long ow = dp::roundedNumberOr(o.attrs.get("width", "0"), 0), oh = dp::roundedNumberOr(o.attrs.get("height", "0"), 0);
        if (ux >= ox && ux < ox + ow && inBand >= oy && inBand < oy + oh) {
            hit.object = o.name;
            break;
        }
    }
    return hit;
}

Value DataPaneControl::dwoOf(const PaneHit& hit) { return m_events->dwo(hit.object, hit.band); }

std::string DataPaneControl::GetBandAtPointer() const
{
    if (m_pointer.band.empty()) return "";
    return m_pointer.band + "\t" + std::to_string(m_pointer.row);
}

std::string DataPaneControl::GetObjectAtPointer() const
{
    if (m_pointer.object.empty()) return "";
    return m_pointer.object + "\t" + std::to_string(m_pointer.row);
}

// ---------------------------------------------------------------- mouse and keyboard

void DataPaneControl::mousePress(long x, long y, bool right, bool doubleClick)
{
    m_pointer = hitTest(x, y);
    const PaneHit hit = m_pointer;
    const std::vector<Value> point{longValue(x), longValue(y)};
    auto withRow = [&] { return std::vector<Value>{longValue(x), longValue(y), longValue(hit.row), dwoOf(hit)}; };
    if (right) {
        Dynamic("rbuttondown", withRow());
        return;
    }
    if (doubleClick) {
        Dynamic("doubleclicked", withRow());
        return;
    }
    // Each script may destroy the control (close its window): the caller holds it in memory, and nothing
    // more of the click is done on it then.
    Dynamic("lbuttondown", {longValue(0), longValue(x), longValue(y)});
    if (isDestroyed()) return;
    m_clickedRow = hit.row;
    const int column = hit.object.empty() ? 0 : pane().data().columnNumber(hit.object);
    m_clickedColumn = column;
    auto answer = PaneEventBridge::numberOf(Dynamic("clicked", withRow()));
    if (isDestroyed() || answer.value_or(0) != 0 || hit.row <= 0) return;
    // the clicked cell becomes current: the row first (rowfocuschanged), then the column
    if (SetRow(static_cast<int32_t>(hit.row)) != 1 || isDestroyed()) return;
    if (column > 0 && SetColumn(column) == 1 && !isDestroyed()) {
        const dp::ColumnSpec& spec = pane().data().columns()[static_cast<size_t>(column - 1)];
        if (spec.editStyle == "checkbox") {
            // a click on a check box flips it; itemchanged reports the new value
            auto v = pane().getItemString(hit.row, spec.name);
            const bool on = !v.isNull() && *v == spec.checkOn;
            pane().setText(on ? spec.checkOff : spec.checkOn);
            pane().acceptText();
        } else if (spec.editStyle == "radiobuttons" && !spec.codeTable.empty()) {
            const int oi = pane().model().columnObjectIndex(spec.name);
            const auto& attrs = pane().model().objects()[static_cast<size_t>(oi)].attrs;
            const long across = std::max(1L, dp::roundedNumberOr(attrs.get("radiobuttons.columns", "1"), 1));
            const long ow = std::max(1L, dp::roundedNumberOr(attrs.get("width", "1"), 1));
            const long oh = std::max(1L, dp::roundedNumberOr(attrs.get("height", "1"), 1));
            const long downs = static_cast<long>((spec.codeTable.size() + static_cast<size_t>(across) - 1) / static_cast<size_t>(across));
            const long ox = dp::roundedNumberOr(attrs.get("x", "0"), 0), oy = dp::roundedNumberOr(attrs.get("y", "0"), 0);
            const dp::PaneLayout& layout = screenLayout();
            const long top = layout.yOfRow(hit.row) + layout.headerHeight() - m_scrollY;
            const long col = std::clamp((x + m_scrollX - ox) * across / ow, 0L, across - 1);
            const long line = std::clamp((y - top - oy) * downs / oh, 0L, downs - 1);
            const size_t pick = static_cast<size_t>(line * across + col);
            if (pick < spec.codeTable.size()) {
                pane().setText(spec.codeTable[pick].display);
                pane().acceptText();
            }
        }
    }
    paneChanged();
}

std::vector<Value> DataPaneControl::dropArguments(const Ref<Control>& source, int32_t x, int32_t y)
{
    const PaneHit hit = hitTest(unitsOfPixels(x, true), unitsOfPixels(y, false));
    return {Value(source), longValue(hit.row), dwoOf(hit)};
}

void DataPaneControl::mouseRelease(long x, long y, bool right)
{
    m_pointer = hitTest(x, y);
    if (right) {
        Dynamic("rbuttonup", {longValue(x), longValue(y), longValue(m_pointer.row), dwoOf(m_pointer)});
        return;
    }
    Dynamic("lbuttonup", {longValue(0), longValue(x), longValue(y)});
}

bool DataPaneControl::tabToColumn(bool forward)
{
    const std::vector<std::pair<long, int>> order = pane().tabOrder();
    if (order.empty()) return false;
    if (!acceptToLeave() || isDestroyed()) return true;  // refused (or the control gone): the focus stays
    auto it = std::find_if(order.begin(), order.end(), [&](const auto& e) { return e.second == GetColumn(); });
    long row = pane().getRow();
    size_t next = 0;
    if (it == order.end()) {
        next = forward ? 0 : order.size() - 1;
    } else if (forward) {
        next = static_cast<size_t>(it - order.begin()) + 1;
        if (next == order.size()) {
            if (row >= pane().rowCount()) return false;
            if (SetRow(static_cast<int32_t>(row + 1)) != 1 || isDestroyed()) return true;
            next = 0;
        }
    } else {
        if (it == order.begin()) {
            if (row <= 1) return false;
            if (SetRow(static_cast<int32_t>(row - 1)) != 1 || isDestroyed()) return true;
            next = order.size() - 1;
        } else {
            next = static_cast<size_t>(it - order.begin()) - 1;
        }
    }
    // a protected or hidden column is skipped: try the ones after it
    for (size_t tries = 0; tries < order.size(); ++tries) {
        if (pane().setColumn(std::to_string(order[next].second)) == 1) break;
        next = forward ? (next + 1) % order.size() : (next + order.size() - 1) % order.size();
    }
    scrollRowIntoView(pane().getRow());
    scrollColumnIntoView(pane().getColumn());
    paneChanged();
    return true;
}

void DataPaneControl::userEdited(const std::string& text)
{
    pane().typedText(text);
    std::string data = text;
    m_events->editChanged(pane().getRow(), GetColumnName(), data);
}

// ---------------------------------------------------------------- rows, columns, scrolling

int32_t DataPaneControl::SetRow(int32_t row)
{
    const int rc = pane().setRow(row);
    if (rc == 1) scrollRowIntoView(row);
    paneChanged();
    return rc;
}

void DataPaneControl::scrollRowIntoView(long row)
{
    if (inPreview()) {
        m_previewPage = std::max(0L, pageLayout().pageOfRow(row) - 1);
        return;
    }
    if (pane().queryMode()) {
        // the criteria row comes into view as a row does
        const long h = queryRowHeight(), top = (row - 1) * h, visible = visibleBodyHeight();
        if (visible <= 0) return;
        if (top < m_scrollY || h > visible) setScroll(m_scrollX, top);
        else if (top + h > m_scrollY + visible) setScroll(m_scrollX, top + h - visible, true);
        return;
    }
    const dp::PaneLayout& layout = screenLayout();
    // rows measured as asked: the rows the view will show above the row first, which move the row
    if (visibleBodyHeight() > 0) layout.measureUp(row, visibleBodyHeight());
    const long top = layout.yOfRow(row);
    if (top < 0) return;
    const long run = layout.runOfRow(row);
    const long bottom = top + layout.run(static_cast<size_t>(run)).height;
    const long visible = visibleBodyHeight();
    if (visible <= 0) {
        // not shown: the virtual page that holds the row is "in view"
        const long page = pageLayout().pageOfRow(row);
        pane().setFirstRowOnPage(pageLayout().page(static_cast<size_t>(page - 1))->firstRow);
        return;
    }
    // a row higher than the body shows from its top: the body scrolls by whole rows, and brought up to show
    // its bottom the row would leave the view altogether
    if (top < m_scrollY || bottom - top > visible) setScroll(m_scrollX, top);
    else if (bottom > m_scrollY + visible) setScroll(m_scrollX, bottom - visible, true);
}

void DataPaneControl::scrollColumnIntoView(int column)
{
    // A list that takes no input stays where it is: a click there chooses a row, and the row's text would
    // move away under the pointer; only a cell the person types into, or flips, comes into view.
    if (inPreview() || !cellTakesInput(column)) return;
    const long visible = visibleBodyWidth();
    if (visible <= 0) return;
    const dp::PaneModel& m = pane().model();
    const int oi = m.columnObjectIndex(pane().data().columns()[static_cast<size_t>(column - 1)].name);
    if (oi < 0) return;
    const dp::AttributeList& attrs = m.objects()[static_cast<size_t>(oi)].attrs;
    const long left = dp::roundedNumberOr(attrs.get("x", "0"), 0);
    const long right = left + dp::roundedNumberOr(attrs.get("width", "0"), 0);
    long x = m_scrollX;
    if (right > x + visible) x = right - visible;
    if (left < x) {
        // Back at the leftmost column the pane shows its start again, the margin before that column too.
        long leftmost = left;
        for (const dp::ColumnSpec& spec : pane().data().columns()) {
            const int other = m.columnObjectIndex(spec.name);
            if (other >= 0) leftmost = std::min(leftmost, dp::roundedNumberOr(m.objects()[static_cast<size_t>(other)].attrs.get("x", "0"), 0));
        }
        x = left == leftmost ? 0 : left;
    }
    if (x != m_scrollX) setScroll(x, m_scrollY);
}

int32_t DataPaneControl::ScrollToRow(int32_t row)
{
    if (row < 0) return -1;
    const long n = pane().rowCount();
    if (n == 0) return 1;
    long target = row == 0 ? 1 : std::min<long>(row, n);
    const int rc = pane().scrollToRow(target);
    scrollRowIntoView(target);
    paneChanged();
    return rc;
}

int32_t DataPaneControl::ScrollNextPage()
{
    // a composite report has no rows of its own, yet its nested reports may fill pages to preview
    if (pane().rowCount() == 0 && !(inPreview() && pageLayout().pageCount() > 1)) return -1;
    if (inPreview()) {
        if (pageLayout().pageNear(static_cast<size_t>(m_previewPage + 1)).layout) ++m_previewPage;
        paneChanged();
        return static_cast<int32_t>(m_previewPage + 1);
    }
    const long visible = visibleBodyHeight();
    if (visible <= 0) return static_cast<int32_t>(pane().scrollNextPage());
    // the row cut by the bottom edge comes to the top whole: the new screen draws no extra part row
    long target = m_scrollY + visible;
    const long row = screenLayout().rowAt(0, target);
    if (row > 0 && screenLayout().yOfRow(row) > m_scrollY) target = screenLayout().yOfRow(row);
    setScroll(m_scrollX, target);
    paneChanged();
    return static_cast<int32_t>(pane().firstRowOnPage());
}

int32_t DataPaneControl::ScrollPriorPage()
{
    // a composite report has no rows of its own, yet its nested reports may fill pages to preview
    if (pane().rowCount() == 0 && !(inPreview() && pageLayout().pageCount() > 1)) return -1;
    if (inPreview()) {
        m_previewPage = std::max(0L, m_previewPage - 1);
        paneChanged();
        return static_cast<int32_t>(m_previewPage + 1);
    }
    const long visible = visibleBodyHeight();
    if (visible <= 0) return static_cast<int32_t>(pane().scrollPriorPage());
    setScroll(m_scrollX, m_scrollY - visible);
    paneChanged();
    return static_cast<int32_t>(pane().firstRowOnPage());
}

int32_t DataPaneControl::SetColumn(const std::string& column)
{
    const int rc = pane().setColumn(column);
    // the new current cell comes into view across, as a new current row does down
    if (rc == 1) scrollColumnIntoView(pane().getColumn());
    paneChanged();
    return rc;
}

int32_t DataPaneControl::SetColumn(int32_t column) { return SetColumn(std::to_string(column)); }

int32_t DataPaneControl::SelectRow(int32_t row, bool on)
{
    const int rc = pane().selectRow(row, on);
    paneChanged();
    return rc;
}

// ---------------------------------------------------------------- edit control

bool DataPaneControl::currentCellTakesInput() { return cellTakesInput(pane().getColumn()); }

bool DataPaneControl::takesInput()
{
    if (pane().rowCount() < 1 && !pane().queryMode()) return false;
    for (int column = 1; column <= pane().data().columnCount(); ++column)
        if (cellTakesInput(column)) return true;
    return false;
}

bool DataPaneControl::cellTakesInput(int column)
{
    dp::DataPane& p = pane();
    const dp::PaneModel& m = p.model();
    if (column < 1 || column > p.data().columnCount()) return false;
    // the print preview shows pages, not cells to edit
    if (inPreview() || dp::isYes(m.pane().get("readonly", "no"))) return false;
    const dp::ColumnSpec& spec = p.data().columns()[static_cast<size_t>(column - 1)];
    const int oi = m.columnObjectIndex(spec.name);
    if (oi < 0) return false;  // nothing on screen to edit in
    const dp::AttributeList& attrs = m.objects()[static_cast<size_t>(oi)].attrs;
    if (!p.queryMode()) {
        // A list whose columns are neither updated nor given a tab order only shows rows (window lists,
        // logs); a tab order from 1 to 32765 makes a column editable without a table to update.
        bool updateable = false, ordered = false;
        for (const dp::ColumnSpec& c : p.data().columns()) updateable = updateable || c.update;
        for (const dp::PaneObject& o : m.objects()) {
            if (o.kind != "column") continue;
            const long seq = dp::roundedNumberOr(o.attrs.get("tabsequence", "0"), 0);
            ordered = ordered || (seq > 0 && seq < 32766);
        }
        if (!updateable && !ordered) return false;
    }
    // as Tab sees it: once any column has a tab order, a column without one is out of it
    bool sequenced = false;
    for (const dp::PaneObject& o : m.objects()) sequenced = sequenced || (o.kind == "column" && o.attrs.contains("tabsequence"));
    if (sequenced && dp::roundedNumberOr(attrs.get("tabsequence", "0"), 0) == 0) return false;
    if (dp::isYes(attrs.get("edit.displayonly", "no")) || dp::isYes(attrs.get("editmask.readonly", "no"))) return false;
    if (p.hiddenFromPerson(spec.name)) return false;
    if (attrs.contains("protect")) {
        const std::string protect = p.attributeFor(spec.name, "protect", p.queryMode() ? 0 : p.getRow());
        if (auto n = dp::parseRoundedNumber(protect)) {
            if (*n != 0) return false;
        } else if (dp::isYes(protect)) {
            return false;
        }
    }
    return true;
}

bool DataPaneControl::currentCellSpins()
{
    // A criteria cell follows no mask: Up and Down move between the criteria rows there too.
    if (pane().queryMode() || !currentCellTakesInput()) return false;
    const dp::PaneModel& m = pane().model();
    const dp::ColumnSpec& spec = pane().data().columns()[static_cast<size_t>(pane().getColumn() - 1)];
    if (spec.editStyle != "editmask") return false;
    const dp::AttributeList& attrs = m.objects()[static_cast<size_t>(m.columnObjectIndex(spec.name))].attrs;
    return dp::isYes(attrs.get("editmask.spin", "no"));
}

bool DataPaneControl::spinCurrentCell(int steps)
{
    if (steps == 0 || !currentCellSpins()) return false;
    const dp::PaneModel& m = pane().model();
    const dp::ColumnSpec& spec = pane().data().columns()[static_cast<size_t>(pane().getColumn() - 1)];
    const dp::AttributeList& attrs = m.objects()[static_cast<size_t>(m.columnObjectIndex(spec.name))].attrs;
    const std::string text = pane().getText();
    if (dp::isYes(attrs.get("editmask.codetable", "no")) && !spec.codeTable.empty()) {
        // the values go round: past the last comes the first
        const long n = static_cast<long>(spec.codeTable.size());
        long at = -1;
        for (long i = 0; i < n && at < 0; ++i) {
            const dp::CodeEntry& e = spec.codeTable[static_cast<size_t>(i)];
            if (e.display == text || e.data == text) at = i;
        }
        const long next = at < 0 ? (steps > 0 ? 0 : n - 1) : ((at + steps) % n + n) % n;
        userEdited(spec.codeTable[static_cast<size_t>(next)].display);
        return true;
    }
    // the number moves within the range and shows as the mask shows it; an empty or unreadable entry starts
    // at the bottom of the range
    const std::string increment = attrs.get("editmask.spinincr", "1");
    const std::string shown = editmask::spun(spec.editMask, text, steps, numtext::read(increment),
                                             attrs.get("editmask.spinrange", ""));
    userEdited(shown);
    pane().selectText(static_cast<long>(shown.size()) + 1, 0);
    return true;
}

int32_t DataPaneControl::AcceptText()
{
    const int rc = pane().acceptText();
    paneChanged();
    return rc;
}

bool DataPaneControl::acceptToLeave()
{
    const long row = pane().getRow();
    const int column = pane().getColumn();
    const bool leave = pane().acceptToLeave();
    paneChanged();
    // an itemchanged that moved the cell itself has taken the user where the move was going
    return leave && pane().getRow() == row && pane().getColumn() == column;
}

bool DataPaneControl::acceptPendingInput()
{
    // unlike a move between cells, a cell moved by itemchanged does not keep the focus in the pane
    const bool leave = pane().acceptToLeave();
    paneChanged();
    return leave;
}

void DataPaneControl::discardEdit()
{
    pane().discardEdit();
    paneChanged();
}

int32_t DataPaneControl::SetText(const std::string& text)
{
    const int rc = pane().setText(text);  // by program: no edit events
    paneChanged();
    return rc;
}

bool DataPaneControl::currentCellShown() const
{
    const std::string column = pane().getColumnName();
    return !column.empty() && !pane().hiddenFromPerson(column);
}

int32_t DataPaneControl::SelectText(int32_t start, int32_t length)
{
    if (!currentCellShown()) return -1;
    const long rc = pane().selectText(start, length);
    paneChanged();
    return static_cast<int32_t>(rc);
}

int32_t DataPaneControl::ReplaceText(const std::string& text)
{
    const long rc = pane().replaceText(text);
    paneChanged();
    return static_cast<int32_t>(rc);
}

int32_t DataPaneControl::Copy()
{
    if (!currentCellShown()) return -1;
    const std::string s = pane().selectedText();
    if (s.empty()) return 0;
    dpview::setClipboardText(s);
    return static_cast<int32_t>(s.size());
}

int32_t DataPaneControl::Cut()
{
    if (!currentCellTakesInput()) return -1;
    const int32_t n = Copy();
    if (n > 0) pane().clearSelection();
    paneChanged();
    return n;
}

int32_t DataPaneControl::Paste()
{
    if (!currentCellTakesInput()) return -1;
    const std::string s = dpview::clipboardText();
    if (s.empty()) return 0;
    const long n = pane().replaceText(s);
    paneChanged();
    return static_cast<int32_t>(n);
}

int32_t DataPaneControl::Clear()
{
    if (!currentCellTakesInput()) return -1;
    const long n = pane().clearSelection();
    paneChanged();
    return static_cast<int32_t>(n);
}

int32_t DataPaneControl::Undo()
{
    const int rc = pane().undo();
    paneChanged();
    return rc;
}

// ---------------------------------------------------------------- sort and filter

int32_t DataPaneControl::SetSort(const Nullable<std::string>& text)
{
    if (!text.isNull()) return PaneFunctions::SetSort(text);
    auto chosen = dpview::askSort(*this);
    // Scripts ran while the dialog was open (timers): one may have ended the program or destroyed the pane.
    checkHalt();
    if (!chosen || isDestroyed()) return -1;
    if (pane().checkTyped(*chosen, dp::DataPane::TypedUse::Sort) != 1) return -1;
    return PaneFunctions::SetSort(Nullable<std::string>(*chosen));
}

int32_t DataPaneControl::SetFilter(const Nullable<std::string>& text)
{
    if (!text.isNull()) return PaneFunctions::SetFilter(text);
    auto chosen = dpview::askFilter(*this);
    checkHalt();
    if (!chosen || isDestroyed()) return -1;
    // The person's own expression: a column hidden from them is refused as an invalid expression is.
    if (pane().checkTyped(*chosen, dp::DataPane::TypedUse::Filter) != 1) return -1;
    return PaneFunctions::SetFilter(Nullable<std::string>(*chosen));
}

// ---------------------------------------------------------------- pages and printing

int32_t DataPaneControl::Page()
{
    if (inPreview()) {
        // a page shown far from the pages laid out from the top is numbered by them, laid out down to it, and
        // the preview shows their page
        const long exact = static_cast<long>(pageLayout().exactPageOf(static_cast<size_t>(m_previewPage)));
        if (exact != m_previewPage) {
            m_previewPage = exact;
            dpview::refresh(*this);
        }
        return static_cast<int32_t>(m_previewPage + 1);
    }
    return static_cast<int32_t>(pageLayout().pageOfRow(pane().firstRowOnPage()));
}

int32_t DataPaneControl::PageCount() { return static_cast<int32_t>(pageLayout().pageCount()); }

int32_t DataPaneControl::PageCountAcross() { return static_cast<int32_t>(pageLayout().pageCountAcross()); }

void DataPaneControl::showPageAcross(long across)
{
    m_previewAcross = std::clamp(across, 1L, pageLayout().pageCountAcross());
    paneChanged();
}

void DataPaneControl::previewScrolledTo(long page, long across)
{
    // the page is laid out, far down with those around it alone; past the last, the last
    m_previewPage = std::max(0L, page);
    if (!pageLayout().pageNear(static_cast<size_t>(m_previewPage)).layout)
        m_previewPage = static_cast<long>(pageLayout().lastPageIndexNear());
    m_previewAcross = std::clamp(across, 1L, pageLayout().pageCountAcross());
}

int32_t DataPaneControl::Print(bool cancelDialog) { return dpview::print(*this, cancelDialog); }

// ---------------------------------------------------------------- Object path

Value DataPaneControl::ObjectGet(const std::string& path) { return Value(pane().describe(path)); }

std::string DataPaneControl::ObjectSet(const std::string& path, const Value& value)
{
    std::string text;
    if (value.type() == ValueType::Boolean) text = value.toBool() ? "yes" : "no";
    else text = value.toString();
    const std::string key = vr::lowerAscii(path);
    // the preview zoom takes any number; the view clamps it (non-positive values show 100%)
    std::string error = pane().setAttribute(path, text);
    if (error.empty() && (key == "datapane.print.preview" || key == "print.preview")) {
        m_previewPage = 0;
        m_previewAcross = 1;
    }
    paneChanged();
    return error;
}

// ---------------------------------------------------------------- nested reports

dp::DataPane* DataPaneControl::nestedReport(const std::string& objectName)
{
    if (m_nestedGeneration != pane().childGeneration()) {
        m_nested.clear();  // a new definition: its reports are other objects
        m_nestedGeneration = pane().childGeneration();
    }
    const int oi = pane().model().objectIndex(objectName);
    if (oi < 0) return nullptr;
    const dp::PaneObject& object = pane().model().objects()[static_cast<size_t>(oi)];
    const std::string dataObject = object.attrs.get("dataobject");
    const std::string criteria = object.attrs.get("criteria");
    NestedEngine& held = m_nested[vr::lowerAscii(objectName)];
    // a failed one is remembered as null: not looked up every paint
    if (held.dataObject == dataObject && held.criteria == criteria && (held.pane || !held.dataObject.empty()))
        return held.pane.get();
    held = NestedEngine{nullptr, dataObject, criteria};
    auto syntax = dataObject.empty() ? std::nullopt : syntaxFor(dataObject);
    auto nested = std::make_unique<dp::DataPane>();
    if (!syntax || nested->create(*syntax) != 1) return nullptr;
    if (criteria.find_first_not_of(" \t\r\n") != std::string::npos) {
        // rows the criteria do not keep are filtered out; criteria that cannot be evaluated keep none, and
        // the report is drawn empty rather than stopping the paint
        if (nested->setFilter(criteria) != 1 || nested->filter() != 1) nested->reset();
    }
    held.pane = std::move(nested);
    return held.pane.get();
}

bool DataPaneControl::windowHidesColumns() const
{
    const Ref<Window> window = ParentWindow();
    if (!window.isValid()) return false;
    struct Step {
        const GraphicObject* object;
        bool hidden;  // by the rights, itself or something around it
    };
    std::vector<Step> stack{{window.get(), false}};
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        for (const Ref<Control>& c : step.object->controls()) {
            if (!c.isValid() || c->isDestroyed()) continue;
            const bool hidden = step.hidden || c->hiddenByRights();
            if (const auto* other = dynamic_cast<const DataPaneControl*>(c.get()))
                if (hidden || !other->pane().personColumns().hidden.empty()) return true;
            stack.push_back({c.get(), hidden});
        }
    }
    return false;
}

// ---------------------------------------------------------------- children

int32_t DataPaneControl::GetChild(const std::string& column, Ref<DataPaneChild>& child)
{
    dropStaleChildren();
    dp::DataPane* engineChild = pane().getChild(column);
    if (!engineChild) return -1;
    dropStaleChildren();  // making the child does not replace the others, but stay exact
    const std::string key = vr::lowerAscii(column);
    Ref<DataPaneChild>& held = m_children[key];
    if (!held || held->isDestroyed() || &held->pane() != engineChild) {
        if (held && !held->isDestroyed()) destroy(held);
        held = create<DataPaneChild>(engineChild);
    }
    child = held;
    return 1;
}

}  // namespace vr
