// The DataPane control's widget: painting, mouse, keys, scrolling and the edit control.
#include "runtime/datapane/view/qt/pane_widget.h"

#include <algorithm>
#include <cmath>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include "runtime/datapane/datapane.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/datapane/view/qt/drop_down_box.h"
#include "runtime/datapane/view/qt/drop_pane_popup.h"
#include "runtime/datapane/view/qt/pane_painter.h"
#include "runtime/datapane/view/qt/query_grid.h"
#include "runtime/ui/qt/control_peer.h"
#include "runtime/ui/qt/convert.h"
#include "runtime/ui/qt/held_press.h"
#include "runtime/ui/qt/mask_input.h"
#include "runtime/ui/peer_access.h"

namespace vr::dpview {

template <class F>
void PaneWidget::gesture(F&& work)
{
    DataPaneControl* c = control();
    if (!c) return;
    ui::fireGesture(*c, [&work, c] { work(*c); });
}

PaneWidget::PaneWidget(DataPaneControl& owner, QWidget* parent)
    : QWidget(parent), m_ref(owner.ref()), m_control(&owner), m_vbar(new QScrollBar(Qt::Vertical, this)),
      m_hbar(new QScrollBar(Qt::Horizontal, this)), m_cellView(new QWidget(this)), m_edit(new QLineEdit(m_cellView)),
      m_pickBox(new DropDownBox(m_cellView)), m_typeBox(new DropDownBox(m_cellView)), m_combo(m_pickBox),
      m_spinUp(new QToolButton(m_edit)), m_spinDown(new QToolButton(m_edit)), m_pagesTimer(new QTimer(this))
{
    m_pagesTimer->setSingleShot(true);
    m_pagesTimer->setInterval(0);
    connect(m_pagesTimer, &QTimer::timeout, this, [this] { layPagesOut(); });
    for (QToolButton* b : {m_spinUp, m_spinDown}) {
        b->setArrowType(b == m_spinUp ? Qt::UpArrow : Qt::DownArrow);
        b->setObjectName(b == m_spinUp ? QStringLiteral("spin_up") : QStringLiteral("spin_down"));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->hide();
        connect(b, &QToolButton::clicked, this, [this, b] { spin(b == m_spinUp ? 1 : -1); });
    }
    // The pane is the control's one stop in the window's Tab chain; its editors take the focus from it (or
    // from a click) but are no stops of their own, so that Tab never lands inside the pane from outside.
    setFocusPolicy(Qt::StrongFocus);
    m_edit->setFocusPolicy(Qt::ClickFocus);
    m_vbar->setFocusPolicy(Qt::NoFocus);
    m_hbar->setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_cellView->setGeometry(QRect());
    m_edit->hide();
    m_edit->setFrame(false);
    m_edit->installEventFilter(this);
    // a right click over the cell being edited is the pane's (rbuttondown, its popup menu), not the editor's
    m_edit->setContextMenuPolicy(Qt::PreventContextMenu);
    // A drop-down cell that takes typed text has a box of its own, never the list-only box made editable:
    // the key that chooses in one cell's list may move the cell, and the box still handling that key would
    // pass it on to a line edit made for the next cell.
    m_typeBox->setEditable(true);
    for (DropDownBox* box : {m_pickBox, m_typeBox}) {
        box->setFocusPolicy(Qt::ClickFocus);
        box->hide();
        box->installEventFilter(this);
        box->setContextMenuPolicy(Qt::PreventContextMenu);
        box->setPopupOpener([this] { return openDropPane(); });
        connect(box, &QComboBox::textActivated, this, [this](const QString& text) {
            if (m_syncing) return;
            gesture([&text](DataPaneControl& c) {
                ui::PeerAccess::userEdited(c, ui::bytes(text));
                if (!c.isDestroyed()) c.AcceptText();
            });
        });
    }
    // What the user types into an editable drop-down raises editchanged, as in a plain edit.
    m_comboTyped = m_typeBox->lineEdit();
    // the engine completes what is typed (type-ahead); the box's own completion would show text the engine
    // does not hold
    m_comboTyped->setCompleter(nullptr);
    connect(m_comboTyped, &QLineEdit::textEdited, this, [this](const QString& t) {
        gesture([&t](DataPaneControl& c) { ui::PeerAccess::userEdited(c, ui::bytes(t)); });
    });
    m_comboTyped->setContextMenuPolicy(Qt::PreventContextMenu);
    m_comboTyped->setFocusPolicy(Qt::ClickFocus);
    m_comboTyped->installEventFilter(this);
    connect(m_vbar, &QScrollBar::valueChanged, this, [this](int v) {
        if (m_syncing || !control()) return;
        if (control()->inPreview()) {
            scrollPreview(m_previewX, v);
            return;
        }
        // a move down shows at least the next row at the top, a move up the prior one; the thumb at the end
        // of its track shows the end, however far the rows measured since the range was set moved it
        const long y = v > 0 && v == m_vbar->maximum() ? control()->maxScrollY(0) : v;
        control()->setScroll(control()->scrollX(), y, y > control()->scrollY());
        sync();
    });
    connect(m_hbar, &QScrollBar::valueChanged, this, [this](int v) {
        if (m_syncing || !control()) return;
        if (control()->inPreview()) {
            scrollPreview(v, m_previewY);
            return;
        }
        control()->setScroll(v, control()->scrollY());
        sync();
    });
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString&) {
        gesture([typed = ui::typedText(*m_edit)](DataPaneControl& c) { ui::PeerAccess::userEdited(c, typed); });
    });
}

QComboBox* PaneWidget::dropDown() const { return m_combo; }

QWidget* PaneWidget::dropPane() const { return m_dropPane; }

bool PaneWidget::openDropPane()
{
    DataPaneControl* c = control();
    if (!c || c->pane().queryMode()) return false;
    dp::DataPane& pane = c->pane();
    const int column = pane.getColumn();
    if (column < 1) return false;
    const dp::ColumnSpec& spec = pane.data().columns()[static_cast<size_t>(column - 1)];
    if (spec.editStyle != "dddw") return false;
    dp::DataPane* child = pane.getChild(spec.name);
    const int oi = pane.model().columnObjectIndex(spec.name);
    if (!child || oi < 0) return false;
    const auto& attrs = pane.model().objects()[static_cast<size_t>(oi)].attrs;
    // the width is a percent of the column's; the lines count detail rows (0: all, up to ten)
    const long percent = std::clamp(dp::roundedNumberOr(attrs.get("dddw.percentwidth", "100"), 100), 1L, 1000L);
    const int lines = static_cast<int>(std::clamp(dp::roundedNumberOr(attrs.get("dddw.lines", "0"), 0), 0L, 1000L));
    const bool scrollBar = dp::parseYesNo(attrs.get("dddw.vscrollbar", "no")).value_or("no") == "yes";
    // the child's row whose data value the cell holds is highlighted first
    const std::string dataCol = spec.dddwDataColumn.empty() ? spec.name : spec.dddwDataColumn;
    const auto current = pane.getItemString(pane.getRow(), spec.name);
    long start = 0;
    for (long r = 1; !current.isNull() && r <= child->rowCount() && start == 0; ++r)
        if (auto v = child->getItemString(r, dataCol); !v.isNull() && *v == *current) start = r;
    // made on first use, so a pane without a dddw column carries no popup
    if (!m_dropPane) m_dropPane = new DropPanePopup(this);
    const QRect cell(m_combo->mapToGlobal(QPoint(0, 0)), m_combo->size());
    m_dropPane->open(*child, cell, static_cast<int>(m_combo->width() * percent / 100), lines, scrollBar, start,
                     [this](long row) { chooseDropRow(row); });
    return true;
}

void PaneWidget::chooseDropRow(long row)
{
    DataPaneControl* c = control();
    if (!c) return;
    dp::DataPane& pane = c->pane();
    const int column = pane.getColumn();
    if (column < 1) return;
    const dp::ColumnSpec& spec = pane.data().columns()[static_cast<size_t>(column - 1)];
    dp::DataPane* child = pane.getChild(spec.name);
    if (!child || row < 1 || row > child->rowCount()) return;
    const std::string dataCol = spec.dddwDataColumn.empty() ? spec.name : spec.dddwDataColumn;
    const std::string shownCol = spec.dddwDisplayColumn.empty() ? dataCol : spec.dddwDisplayColumn;
    const std::string shown = child->getItemString(row, shownCol).valueOr("");
    // the same path as a choice from the list: the display value is typed into the cell and accepted
    const QPointer<PaneWidget> self(this);
    gesture([&shown](DataPaneControl& pc) {
        ui::PeerAccess::userEdited(pc, shown);
        if (!pc.isDestroyed()) pc.AcceptText();
    });
    if (on(self)) sync();
    if (on(self)) m_combo->setFocus();
}

DataPaneControl* PaneWidget::control() const { return m_ref && !m_ref->isDestroyed() ? m_control : nullptr; }

double PaneWidget::scaleX() const { return control() ? control()->pixelsPerUnit(true) : 1; }

double PaneWidget::scaleY() const { return control() ? control()->pixelsPerUnit(false) : 1; }

namespace {

// A control whose VScrollBar or HScrollBar is off never shows that bar; unset counts as on.
bool barAllowed(const DataPaneControl& c, const char* name)
{
    const Value v = c.getProperty(name);
    return v.isNull() || v.toBool();
}

// How far a step of the bar across goes, in the pane's pixels at 100%.
constexpr double kLineAcrossPixels = 20;

// The preview: the grey between and around its pages, and how far a line of the wheel, an arrow key or a
// bar's arrow moves it (pixels of the paper at its size).
constexpr double kPageGap = 10;
constexpr double kPreviewLine = 20;
// The breadth of the preview's rulers.
constexpr double kRuler = 18;

}  // namespace

int PaneWidget::barThickness() const { return m_barThickness > 0 ? m_barThickness : m_vbar->sizeHint().width(); }

PaneWidget::Bars PaneWidget::bars() const
{
    Bars shown;
    DataPaneControl* c = control();
    if (!c) return shown;
    const bool downAllowed = barAllowed(*c, "vscrollbar"), acrossAllowed = barAllowed(*c, "hscrollbar");
    if (c->inPreview()) {
        // the sheet of pages higher or wider than what shows of it beside the rulers
        const PreviewSheet sheet = previewSheet();
        const int bar = barThickness();
        for (int pass = 0; pass < 2; ++pass) {
            shown.down = downAllowed && sheet.height() > height() - sheet.ruler - (shown.across ? bar : 0);
            shown.across = acrossAllowed && sheet.width() > width() - sheet.ruler - (shown.down ? bar : 0);
        }
        return shown;
    }
    const long body = c->scrollingHeight(), widest = c->contentWidth();
    const int bar = barThickness();
    // A bar shown takes room from the other direction, so that the other may then be needed: decided twice,
    // which settles it (a bar once needed stays needed).
    for (int pass = 0; pass < 2; ++pass) {
        const long visible = c->bodyHeightIn(height() - (shown.across ? bar : 0));
        shown.down = downAllowed && visible > 0 && body > visible;
        shown.across = acrossAllowed && widest > unitsX(width() - (shown.down ? bar : 0));
    }
    return shown;
}

void PaneWidget::layoutBars(const Bars& shown)
{
    const int bar = barThickness();
    m_vbar->setGeometry(width() - bar, 0, bar, std::max(0, height() - (shown.across ? bar : 0)));
    m_hbar->setGeometry(0, height() - bar, std::max(0, width() - (shown.down ? bar : 0)), bar);
    m_vbar->setVisible(shown.down);
    m_hbar->setVisible(shown.across);
}

long PaneWidget::lineAcross() const
{
    DataPaneControl* c = control();
    return c ? std::max(1L, c->unitsOfPixels(kLineAcrossPixels * c->screenFactor(), true)) : 1;
}

int PaneWidget::paneHeight() const { return std::max(0, height() - (m_bars.across ? barThickness() : 0)); }

int PaneWidget::paneWidth() const { return std::max(0, width() - (m_bars.down ? barThickness() : 0)); }

long PaneWidget::unitsX(double px) const { return control() ? control()->unitsOfPixels(px, true) : static_cast<long>(std::floor(px)); }
long PaneWidget::unitsY(double px) const { return control() ? control()->unitsOfPixels(px, false) : static_cast<long>(std::floor(px)); }

void PaneWidget::sync()
{
    DataPaneControl* c = control();
    if (!c) return;
    m_syncing = true;
    // the style's bar breadth, asked once a change
    m_barThickness = 0;
    m_barThickness = barThickness();
    // the bars once for the change: where one comes or goes, the body's room changes and the scroll with it
    if (const Bars shown = bars(); shown.down != m_bars.down || shown.across != m_bars.across) {
        m_bars = shown;
        if (!c->inPreview()) c->setScroll(c->scrollX(), c->scrollY());
    }
    layoutBars(m_bars);
    const long visible = c->visibleBodyHeight();
    m_vbar->setRange(0, static_cast<int>(std::min<long>(c->maxScrollY(), 2147483647L)));
    m_vbar->setPageStep(static_cast<int>(std::max(1L, visible)));
    const dp::Band* detail = c->pane().model().band("detail");
    m_vbar->setSingleStep(static_cast<int>(std::max(1L, detail ? dp::roundedNumberOr(detail->attrs.get("height", "1"), 1) : 1)));
    m_vbar->setValue(static_cast<int>(c->scrollY()));
    if (c->inPreview()) {
        // a page set from elsewhere (the preview switched on, a script's ScrollNextPage) comes into view
        // at the view's top-left; the scroll stays within the sheet. Where the pages moved (a stretch made
        // or ended), the view finds the page of the row it showed.
        const dp::PaneLayout& layout = c->pageLayout();
        if (c->previewPage() == m_previewPage && layout.nearMoves() != m_nearMoves && m_previewRow > 0) {
            if (const long page = layout.pageNearOfRow(m_previewRow); page >= 0 && page != m_previewPage) {
                m_previewY += (page - m_previewPage) * (previewSheet().pageHeight + kPageGap);
                m_previewPage = page;
                c->previewScrolledTo(page, c->PageAcross());
            }
        }
        if (const long page = c->previewPage(); page != m_previewPage) reachPreview(previewSheet().pageTop(page));
        else reachPreview(m_previewY);
        const PreviewSheet sheet = previewSheet();
        if (const long page = c->previewPage(); page != m_previewPage) {
            m_previewY = sheet.pageTop(page) - kPageGap;
            m_previewPage = page;
        }
        if (const long across = c->PageAcross(); across != m_previewAcross) {
            m_previewX = sheet.pageLeft(across - 1) - kPageGap;
            m_previewAcross = across;
        }
        notePreviewRow();
        const double viewW = std::max(1.0, width() - sheet.ruler - (m_bars.down ? barThickness() : 0));
        const double viewH = std::max(1.0, height() - sheet.ruler - (m_bars.across ? barThickness() : 0));
        const double maxX = std::max(0.0, sheet.width() - viewW), maxY = std::max(0.0, sheet.height() - viewH);
        m_previewX = std::clamp(m_previewX, 0.0, maxX);
        m_previewY = std::clamp(m_previewY, 0.0, maxY);
        auto pixels = [](double v) { return static_cast<int>(std::min(std::ceil(v), 2147483647.0)); };
        m_vbar->setRange(0, pixels(maxY));
        m_vbar->setPageStep(pixels(viewH));
        m_vbar->setSingleStep(pixels(kPreviewLine));
        m_vbar->setValue(pixels(m_previewY));
        m_hbar->setRange(0, pixels(maxX));
        m_hbar->setPageStep(pixels(viewW));
        m_hbar->setSingleStep(pixels(kPreviewLine));
        m_hbar->setValue(pixels(m_previewX));
    } else {
        m_previewPage = m_previewAcross = -1;
        const long across = unitsX(paneWidth());
        m_hbar->setRange(0, static_cast<int>(std::min(std::max(0L, c->contentWidth() - across), 2147483647L)));
        m_hbar->setSingleStep(static_cast<int>(std::min(lineAcross(), 2147483647L)));
        m_hbar->setPageStep(static_cast<int>(std::clamp(across, 1L, 2147483647L)));
        m_hbar->setValue(static_cast<int>(c->scrollX()));
    }
    placeEditor();
    m_syncing = false;
    update();
}

void PaneWidget::placeEditor()
{
    // The focus stays in the pane whichever editor shows: it goes to the shown one, or to the pane itself
    // when none shows, so that SetFocus, a click and the keys always reach the pane.
    const bool hadFocus = holdsFocus();
    m_shown = showEditor();
    if (!hadFocus) return;
    // never left on an editor just hidden, where the keys would edit a cell no longer current
    if (QWidget* to = m_shown ? m_shown.data() : this; QApplication::focusWidget() != to) to->setFocus(Qt::OtherFocusReason);
}

bool PaneWidget::holdsFocus() const
{
    QWidget* focused = QApplication::focusWidget();
    return focused && (focused == this || isAncestorOf(focused));
}

void PaneWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();  // the current cell's frame shows only while the pane holds the focus
}

void PaneWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // the pane, or something it lies in, was enabled or disabled: the editor follows
    if (event->type() == QEvent::EnabledChange && control()) placeEditor();
}

void PaneWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_dropPane) m_dropPane->forget();
}

void PaneWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
    if (!m_leaving && m_shown && m_shown->isVisible()) m_shown->setFocus(event->reason());
}

QWidget* PaneWidget::showEditor()
{
    if (m_dropPane) m_dropPane->forget();
    QWidget* shown = dressedEditor();
    // the others hide; the one that shows stays shown, with the focus it holds, while it follows the change
    for (QWidget* editor : {static_cast<QWidget*>(m_edit), static_cast<QWidget*>(m_pickBox), static_cast<QWidget*>(m_typeBox)})
        if (editor != shown && !editor->isHidden()) editor->hide();
    if (!shown) m_cellView->setGeometry(QRect());
    return shown;
}

QWidget* PaneWidget::dressedEditor()
{
    DataPaneControl* c = control();
    dp::DataPane& pane = c->pane();
    const long row = pane.getRow();
    const int column = pane.getColumn();
    // A disabled pane (or one in something disabled) shows no editor a person could click into.
    if (!isEnabled()) return nullptr;
    if (c->inPreview() || column < 1 || (row < 1 && !pane.queryMode())) return nullptr;
    // a cell that takes no input keeps its drawn value and the current-cell frame; no edit covers it
    if (!c->currentCellTakesInput()) return nullptr;
    const dp::ColumnSpec& spec = pane.data().columns()[static_cast<size_t>(column - 1)];
    const int oi = pane.model().columnObjectIndex(spec.name);
    if (oi < 0) return nullptr;
    const auto& attrs = pane.model().objects()[static_cast<size_t>(oi)].attrs;
    if (spec.editStyle == "checkbox" || spec.editStyle == "radiobuttons") return nullptr;  // clicks and Space edit them
    if (attrs.get("band", "detail") != "detail") return nullptr;  // the edit control sits in the row's detail band
    const dp::PaneLayout& layout = c->screenLayout();
    const long top = pane.queryMode() ? (row - 1) * dp::roundedNumberOr(pane.model().band("detail") ? pane.model().band("detail")->attrs.get("height", "0") : "0", 0)
                                      : layout.yOfRow(row);
    if (top < 0) return nullptr;
    const double y = (layout.headerHeight() + top - c->scrollY() + dp::roundedNumberOr(attrs.get("y", "0"), 0)) * scaleY();
    const double x = (dp::roundedNumberOr(attrs.get("x", "0"), 0) - c->scrollX()) * scaleX();
    const QRect r(static_cast<int>(x), static_cast<int>(y), static_cast<int>(dp::roundedNumberOr(attrs.get("width", "0"), 0) * scaleX()),
                  static_cast<int>(dp::roundedNumberOr(attrs.get("height", "0"), 0) * scaleY()));
    // The editor shows the cell's text as the cell draws it, in its font at the pane's zoom, in every pane
    // whether it holds the focus or not; the query grid draws its criteria in the pane's own font.
    QFont cellFont = font();
    if (!pane.queryMode()) {
        cellFont = objectFont(pane, static_cast<size_t>(oi), spec.name, row);
        if (cellFont.pixelSize() > 0)
            cellFont.setPixelSize(std::max(1, static_cast<int>(std::lround(cellFont.pixelSize() * c->screenFactor()))));
    }
    const QString text = ui::qstr(pane.getText());
    const bool dropDown = !pane.queryMode() && (spec.editStyle == "ddlb" || spec.editStyle == "dddw");
    if (dropDown) {
        QStringList items;
        if (spec.editStyle == "ddlb") {
            for (const auto& e : spec.codeTable) items << ui::qstr(e.display);
        } else if (dp::DataPane* child = pane.getChild(spec.name)) {
            const std::string shown = spec.dddwDisplayColumn.empty() ? spec.name : spec.dddwDisplayColumn;
            for (long r2 = 1; r2 <= child->rowCount(); ++r2)
                items << ui::qstr(child->getItemString(r2, shown).valueOr(""));
        }
        const bool editable = dp::parseYesNo(attrs.get(spec.editStyle + ".allowedit", "no")).value_or("no") == "yes";
        m_combo = editable ? m_typeBox : m_pickBox;
        m_combo->blockSignals(true);
        m_combo->clear();
        m_combo->addItems(items);
        // the cell's own value, or none chosen when the list lacks it (never the first item in its place)
        // (an editable box whose chosen item differed from its text would choose that item on losing the focus)
        m_combo->setCurrentIndex(m_combo->findText(text));
        if (editable) m_combo->setEditText(text);
        // letters typed at the list choose by what was typed in this cell only
        if (const std::pair<long, int> at{row, column}; at != m_comboCell) {
            m_comboCell = at;
            m_combo->view()->keyboardSearch(QString());
        }
        if (QLineEdit* typed = m_combo->lineEdit()) showSelection(*typed);
        m_combo->blockSignals(false);
        m_combo->setFont(cellFont);
        placeOverCell(*m_combo, dressEditor(*m_combo, m_combo->lineEdit(), static_cast<size_t>(oi), row, r));
        return m_combo;
    }
    // the editor takes only what the cell's edit mask allows while the person types
    ui::followMask(*m_edit, pane.queryMode() ? std::string() : pane.data().typingMask(column), text,
                   pane.data().numberMask(column));
    m_edit->setFont(cellFont);
    const bool spins = c->currentCellSpins();
    const int spinWidth = spins ? std::max(10, r.height() * 2 / 3) : 0;
    m_edit->setTextMargins(0, 0, spinWidth, 0);
    m_spinUp->setVisible(spins);
    m_spinDown->setVisible(spins);
    if (spins) {
        m_spinUp->setGeometry(r.width() - spinWidth, 0, spinWidth, std::max(1, r.height() / 2));
        m_spinDown->setGeometry(r.width() - spinWidth, r.height() / 2, spinWidth, std::max(1, r.height() - r.height() / 2));
    }
    showSelection(*m_edit);
    placeOverCell(*m_edit, dressEditor(*m_edit, m_edit, static_cast<size_t>(oi), row, r));
    return m_edit;
}

QRect PaneWidget::dressEditor(QWidget& editor, QLineEdit* typed, size_t index, long row, const QRect& cell) const
{
    DataPaneControl* c = control();
    dp::DataPane& pane = c->pane();
    // the query grid draws its criteria as a plain edit shows them
    if (pane.queryMode()) {
        if (editor.palette() != QPalette()) editor.setPalette(QPalette());
        if (typed) typed->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return cell;
    }
    const ObjectLook look = objectLook(pane, index, pane.model().objects()[index].name, row);
    // a cell without a ground of its own shows the row's behind its text
    const QColor ground = look.ground.value_or(bandGround(pane.model(), "detail").value_or(Qt::white));
    QPalette colours = palette();
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) colours.setColor(role, look.text);
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window}) colours.setColor(role, ground);
    // set only when it changes: each setting goes down to every widget inside the editor
    if (editor.palette() != colours) editor.setPalette(colours);
    // a drop-down's list keeps the pane's own colours
    if (auto* box = qobject_cast<QComboBox*>(&editor); box && box->view()->palette() != palette()) box->view()->setPalette(palette());
    if (typed) typed->setAlignment(look.alignment | Qt::AlignVCenter);
    // a box is drawn on the cell's edge, the line of an underlined cell just below it
    if (look.border <= 0 || look.border == 4) return cell;
    const int line = std::max(1, static_cast<int>(std::lround(c->screenFactor())));
    return cell.adjusted(line, line, -line, -line);
}

void PaneWidget::placeOverCell(QWidget& editor, const QRect& cell)
{
    // A cell out of view leaves the editor shown in an empty view: nothing of it is seen, yet it keeps the
    // focus and the keys, and what was typed is there when the cell comes back.
    const QRect seen = cell & bodyRect();
    m_cellView->setGeometry(seen.isEmpty() ? QRect() : seen);
    editor.setGeometry(cell.translated(-m_cellView->pos()));
    editor.show();
}

QRect PaneWidget::bodyRect() const
{
    DataPaneControl* c = control();
    if (!c) return QRect();
    const dp::PaneLayout& layout = c->screenLayout();
    const int top = static_cast<int>(layout.headerHeight() * scaleY());
    // the query grid draws no footer
    const int footer = c->pane().queryMode() ? 0 : static_cast<int>(layout.footerHeight() * scaleY());
    const int bottom = std::max(top, paneHeight() - footer);
    const int right = m_vbar->isHidden() ? width() : m_vbar->x();
    return QRect(0, top, std::max(0, right), bottom - top);
}

void PaneWidget::showSelection(QLineEdit& edit) const
{
    // the engine's selection is the one on screen, so the next key replaces it; only in the pane the keys
    // go to, as only there a caret shows: another pane's editor shows its text alone
    const dp::DataPane& pane = control()->pane();
    const int start = static_cast<int>(pane.selectedStart() - 1), length = static_cast<int>(pane.selectedLength());
    if (length > 0 && holdsFocus()) edit.setSelection(start, length);
    else edit.setCursorPosition(start);
}

void PaneWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    DataPaneControl* c = control();
    if (!c) return;
    {
        const dp::DataPane::Drawing drawing(c->pane());
        paintPane(p);
    }
    if (c->pane().pagesWanted() && !m_pagesTimer->isActive()) m_pagesTimer->start();
}

void PaneWidget::layPagesOut()
{
    DataPaneControl* c = control();
    if (!c || !c->pane().pagesWanted()) return;
    const bool known = c->pane().layWantedPages();
    if (!known) m_pagesTimer->start();
    if (c->inPreview() && (known || c->pageLayout().nearMoves() != m_nearMoves)) sync();
    else if (known) update();
}

void PaneWidget::paintPane(QPainter& p)
{
    DataPaneControl* c = control();
    if (c->inPreview()) {
        paintPreview(p);
        return;
    }
    p.fillRect(rect(), Qt::white);
    const double z = c->screenFactor();
    p.scale(z, z);
    if (c->pane().queryMode()) {
        paintQueryGrid(*c, p, QSizeF(width() / z, height() / z));
        return;
    }
    PanePainter painter(c->pane(), p, true, [c](const std::string& name) { return c->nestedReport(name); });
    painter.setFocused(holdsFocus());
    // the layout first: where it moved the row the view stands on, the view's place follows
    const dp::PaneLayout& layout = c->screenLayout();
    painter.paintScreen(layout, c->scrollX(), c->scrollY(), QSizeF(width() / z, paneHeight() / z));
    // the corner between the two bars is neither's: the window's colour, as beside any pair of bars
    if (m_vbar->isVisible() && m_hbar->isVisible()) {
        p.resetTransform();
        p.fillRect(QRect(m_hbar->geometry().right() + 1, m_vbar->geometry().bottom() + 1, m_vbar->width(), m_hbar->height()),
                   palette().color(QPalette::Window));
    }
}

double PaneWidget::PreviewSheet::width() const { return kPageGap + pagesAcross * (pageWidth + kPageGap); }
double PaneWidget::PreviewSheet::height() const { return kPageGap + pagesDown * (pageHeight + kPageGap); }
double PaneWidget::PreviewSheet::pageLeft(long across) const { return kPageGap + across * (pageWidth + kPageGap); }
double PaneWidget::PreviewSheet::pageTop(long page) const { return kPageGap + page * (pageHeight + kPageGap); }

PaneWidget::PreviewSheet PaneWidget::previewSheet() const
{
    PreviewSheet sheet;
    DataPaneControl* c = control();
    if (!c) return sheet;
    const dp::PaneModel& m = c->pane().model();
    const dp::PageSetup setup = dp::pageSetupOf(m);
    // The paper shows at its size; the preview zoom scales the report on it (paintPage), as it prints.
    sheet.pageWidth = setup.widthInches * 96;
    sheet.pageHeight = setup.heightInches * 96;
    sheet.ruler = dp::parseYesNo(m.pane().get("print.preview.rulers", "no")).value_or("no") == "yes" ? kRuler : 0;
    const dp::PaneLayout& layout = c->pageLayout();
    sheet.pagesDown = std::max(1L, layout.pagesNear());
    sheet.pagesAcross = std::max(1L, static_cast<long>(c->PageCountAcross()));
    return sheet;
}

void PaneWidget::reachPreview(double y) const
{
    DataPaneControl* c = control();
    if (!c) return;
    const double page = dp::pageSetupOf(c->pane().model()).heightInches * 96 + kPageGap;
    const auto at = [&](double v) { return static_cast<size_t>(std::clamp(v / page, 0.0, 1e9)); };
    // the pages in view, and the next: a page far down is laid out with those around it alone
    for (size_t i = at(y); i <= at(y + height()) + 1; ++i)
        if (!c->pageLayout().pageNear(i).layout) break;
}

void PaneWidget::notePreviewRow()
{
    DataPaneControl* c = control();
    const dp::PaneLayout& layout = c->pageLayout();
    const dp::PaneLayout::NearPage shown = layout.pageNear(static_cast<size_t>(std::max(0L, c->previewPage())));
    const dp::LayoutPage* page = shown.get();
    // the row kept while the page still holds it: a stretch laid out again from further up moves its pages'
    // edges, not the rows shown
    if (!page || m_previewRow < page->firstRow || m_previewRow > page->lastRow) m_previewRow = page ? page->firstRow : 0;
    m_nearMoves = layout.nearMoves();
}

void PaneWidget::scrollPreview(double x, double y)
{
    DataPaneControl* c = control();
    if (!c) return;
    PreviewSheet sheet = previewSheet();
    const double viewW = std::max(1.0, width() - sheet.ruler - (m_bars.down ? barThickness() : 0));
    const double viewH = std::max(1.0, height() - sheet.ruler - (m_bars.across ? barThickness() : 0));
    // the end of a sheet that estimates the pages left shows the last page, laid out from the last rows
    if (y >= sheet.height() - viewH && c->pageLayout().pagesLeft()) {
        c->pageLayout().lastPageNear();
        sheet = previewSheet();
        y = sheet.height();
    }
    m_previewX = std::clamp(x, 0.0, std::max(0.0, sheet.width() - viewW));
    m_previewY = std::clamp(y, 0.0, std::max(0.0, sheet.height() - viewH));
    // the page at the middle of the view is the one shown
    const auto at = [](double middle, double page, long count) {
        return std::clamp(static_cast<long>(std::floor((middle - kPageGap / 2) / (page + kPageGap))), 0L, count - 1);
    };
    m_previewPage = at(m_previewY + viewH / 2, sheet.pageHeight, sheet.pagesDown);
    m_previewAcross = at(m_previewX + viewW / 2, sheet.pageWidth, sheet.pagesAcross) + 1;
    c->previewScrolledTo(m_previewPage, m_previewAcross);
    notePreviewRow();
    sync();
}

bool PaneWidget::previewKey(int key, bool ctrl)
{
    const PreviewSheet sheet = previewSheet();
    const double viewH = std::max(1.0, height() - sheet.ruler - (m_bars.across ? barThickness() : 0));
    double x = m_previewX, y = m_previewY;
    switch (key) {
    case Qt::Key_Up: y -= kPreviewLine; break;
    case Qt::Key_Down: y += kPreviewLine; break;
    case Qt::Key_Left: x -= kPreviewLine; break;
    case Qt::Key_Right: x += kPreviewLine; break;
    case Qt::Key_PageUp: y -= viewH; break;
    case Qt::Key_PageDown: y += viewH; break;
    // the start and the end of the current page; with Ctrl, of the first and the last page
    case Qt::Key_Home: y = ctrl ? 0 : sheet.pageTop(m_previewPage) - kPageGap; break;
    case Qt::Key_End: y = (ctrl ? sheet.height() : sheet.pageTop(m_previewPage) + sheet.pageHeight + kPageGap) - viewH; break;
    default: return false;
    }
    scrollPreview(x, y);
    return true;
}

void PaneWidget::paintPreview(QPainter& p)
{
    DataPaneControl* c = control();
    p.fillRect(rect(), QColor(128, 128, 128));
    const dp::PageSetup setup = dp::pageSetupOf(c->pane().model());
    const PreviewSheet sheet = previewSheet();
    const double ruler = sheet.ruler;
    const QRectF view(ruler, ruler, std::max(0.0, (m_vbar->isVisible() ? m_vbar->x() : width()) - ruler),
                      std::max(0.0, (m_hbar->isVisible() ? m_hbar->y() : height()) - ruler));
    // the pages the view shows, each where it lies on the sheet
    const auto range = [](double from, double length, double page, long count) {
        const auto index = [&](double at) { return std::clamp(static_cast<long>(std::floor(at / (page + kPageGap))), 0L, count - 1); };
        return std::pair{index(from), index(from + length)};
    };
    const auto [firstPage, lastPage] = range(m_previewY, view.height(), sheet.pageHeight, sheet.pagesDown);
    const auto [firstAcross, lastAcross] = range(m_previewX, view.width(), sheet.pageWidth, sheet.pagesAcross);
    const auto pageX = [&](long across) { return ruler + sheet.pageLeft(across) - m_previewX; };
    const auto pageY = [&](long page) { return ruler + sheet.pageTop(page) - m_previewY; };
    p.save();
    p.setClipRect(view);
    for (long page = firstPage; page <= lastPage; ++page) {
        // held while drawn: a page number a band reads lays the pages out from the top, which ends the stretch
        const dp::PaneLayout::NearPage shown = c->pageLayout().pageNear(static_cast<size_t>(page));
        for (long across = firstAcross; across <= lastAcross; ++across) {
            const QPointF origin(pageX(across), pageY(page));
            p.fillRect(QRectF(origin, QSizeF(sheet.pageWidth, sheet.pageHeight)), Qt::white);
            if (!shown.layout) continue;
            p.save();
            p.translate(origin);
            PanePainter painter(c->pane(), p, false, [c](const std::string& name) { return c->nestedReport(name); });
            painter.paintPage(*shown.layout, shown.page, setup, across);
            p.restore();
        }
    }
    p.restore();
    // pages drawn from a stretch that a page number read has ended are drawn again from the pages laid out
    if (c->pageLayout().nearMoves() != m_nearMoves) {
        const QPointer<PaneWidget> self(this);
        QMetaObject::invokeMethod(this, [self] { if (on(self)) self->sync(); }, Qt::QueuedConnection);
    }
    if (ruler > 0) {
        // each ruler measures the pages beside it in inches from their own edge, a tick a quarter inch
        const QColor ground(240, 240, 240);
        p.fillRect(QRectF(0, 0, width(), ruler), ground);
        p.fillRect(QRectF(0, 0, ruler, height()), ground);
        QFont small = font();
        small.setPixelSize(9);
        p.setFont(small);
        p.setPen(Qt::black);
        p.save();
        p.setClipRect(QRectF(ruler, 0, view.width(), ruler));
        for (long across = firstAcross; across <= lastAcross; ++across) {
            for (int i = 0; i * 24 <= sheet.pageWidth; ++i) {
                const double x = pageX(across) + i * 24, tick = i % 4 == 0 ? ruler : ruler / 3;
                p.drawLine(QPointF(x, ruler - tick), QPointF(x, ruler));
                if (i % 4 == 0 && i > 0) p.drawText(QPointF(x + 2, 10), QString::number(i / 4));
            }
        }
        p.restore();
        p.save();
        p.setClipRect(QRectF(0, ruler, ruler, view.height()));
        for (long page = firstPage; page <= lastPage; ++page) {
            for (int i = 0; i * 24 <= sheet.pageHeight; ++i) {
                const double y = pageY(page) + i * 24, tick = i % 4 == 0 ? ruler : ruler / 3;
                p.drawLine(QPointF(ruler - tick, y), QPointF(ruler, y));
                if (i % 4 == 0 && i > 0) p.drawText(QPointF(2, y + 11), QString::number(i / 4));
            }
        }
        p.restore();
    }
    // the corner between the two bars is neither's
    if (m_vbar->isVisible() && m_hbar->isVisible())
        p.fillRect(QRect(m_hbar->geometry().right() + 1, m_vbar->geometry().bottom() + 1, m_vbar->width(), m_hbar->height()),
                   palette().color(QPalette::Window));
}

void PaneWidget::mousePressEvent(QMouseEvent* event)
{
    DataPaneControl* c = control();
    if (!c || c->inPreview()) return;
    const QPointF pos = event->position();
    const QPointer<PaneWidget> self(this);
    if (c->pane().queryMode()) {
        if (event->button() == Qt::LeftButton) {
            const QueryCell cell = queryCellAt(*c, unitsX(pos.x()), unitsY(pos.y()));
            gesture([&cell](DataPaneControl& pc) { enterQueryCell(pc, cell); });
        }
        if (on(self)) {
            sync();
            if (!holdsFocus()) setFocus(Qt::MouseFocusReason);
        }
        return;
    }
    // grid columns resize by their header's right edge
    if (event->button() == Qt::LeftButton) {
        m_resizing = headingEdgeAt(pos);
        if (!m_resizing.empty()) return;
    }
    const long x = unitsX(pos.x()), y = unitsY(pos.y());
    const bool right = event->button() == Qt::RightButton;
    gesture([x, y, right](DataPaneControl& pc) { pc.mousePress(x, y, right, false); });
    if (on(self)) {
        sync();
        if (!holdsFocus()) setFocus(Qt::MouseFocusReason);
    }
}

void PaneWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // a right double-click is two right clicks: its second press raises rbuttondown again
    if (event->button() == Qt::RightButton) {
        mousePressEvent(event);
        return;
    }
    const long x = unitsX(event->position().x()), y = unitsY(event->position().y());
    gesture([x, y](DataPaneControl& c) { c.mousePress(x, y, false, true); });
}

std::string PaneWidget::headingEdgeAt(const QPointF& pos) const
{
    DataPaneControl* c = control();
    if (!c || c->inPreview() || c->pane().queryMode()) return "";
    const dp::PaneModel& m = c->pane().model();
    if (dp::roundedNumberOr(m.pane().get("processing", "0"), 0) != 1 || unitsY(pos.y()) >= c->screenLayout().headerHeight()) return "";
    for (const dp::PaneObject& o : m.objects()) {
        if (o.attrs.get("band") != "header" || o.name.empty()) continue;
        const double right = (dp::roundedNumberOr(o.attrs.get("x", "0"), 0) + dp::roundedNumberOr(o.attrs.get("width", "0"), 0) - c->scrollX()) * scaleX();
        if (std::abs(pos.x() - right) <= 3) return o.name;
    }
    return "";
}

void PaneWidget::dragHeadingEdge(double toX)
{
    DataPaneControl* c = control();
    const dp::PaneModel& m = c->pane().model();
    const int oi = m.objectIndex(m_resizing);
    if (oi < 0) return;
    auto number = [](const dp::PaneObject& o, const char* a) { return dp::roundedNumberOr(o.attrs.get(a, "0"), 0); };
    const dp::PaneObject& heading = m.objects()[static_cast<size_t>(oi)];
    const long x = number(heading, "x"), width = number(heading, "width");
    const long w = std::max(1L, unitsX(toX) + c->scrollX() - x);
    if (w == width) return;
    std::string text = m_resizing + ".width='" + std::to_string(w) + "'";
    // the header text "<col>_t" carries its column along
    std::string column;
    if (m_resizing.size() > 2 && m_resizing.ends_with("_t") && m.objectIndex(m_resizing.substr(0, m_resizing.size() - 2)) >= 0) {
        column = m_resizing.substr(0, m_resizing.size() - 2);
        text += " " + column + ".width='" + std::to_string(w) + "'";
    }
    // what stands after the edge, in every band, moves along with it: the next columns are neither covered
    // by a widened one nor left apart from a narrowed one
    const long edge = x + width, by = w - width;
    for (const dp::PaneObject& o : m.objects()) {
        if (o.name.empty() || o.name == m_resizing || o.name == column) continue;
        if (o.kind == "line") {
            if (std::min(number(o, "x1"), number(o, "x2")) < edge) continue;
            text += " " + o.name + ".x1='" + std::to_string(number(o, "x1") + by) + "' " + o.name + ".x2='" + std::to_string(number(o, "x2") + by) + "'";
        } else if (o.attrs.contains("x") && number(o, "x") >= edge) {
            text += " " + o.name + ".x='" + std::to_string(number(o, "x") + by) + "'";
        }
    }
    c->Modify(text);
}

void PaneWidget::mouseMoveEvent(QMouseEvent* event)
{
    DataPaneControl* c = control();
    if (!c) return;
    if (!m_resizing.empty()) {
        dragHeadingEdge(event->position().x());
        return;
    }
    // the pointer shows where a grid column's heading can be dragged wider or narrower
    const bool edge = !event->buttons() && !headingEdgeAt(event->position()).empty();
    if (edge != testAttribute(Qt::WA_SetCursor)) {
        if (edge) setCursor(Qt::SplitHCursor);
        else unsetCursor();
    }
    c->pointerAt(unitsX(event->position().x()), unitsY(event->position().y()));
}

void PaneWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_resizing.empty()) {
        m_resizing.clear();
        if (headingEdgeAt(event->position()).empty()) unsetCursor();
        return;
    }
    // a press a modal window ended: the person let go of nothing here, and no lbuttonup is raised
    if (ui::endingHeldPress()) return;
    const long x = unitsX(event->position().x()), y = unitsY(event->position().y());
    const bool right = event->button() == Qt::RightButton;
    gesture([x, y, right](DataPaneControl& c) { c.mouseRelease(x, y, right); });
}

void PaneWidget::spin(int steps)
{
    const QPointer<PaneWidget> self(this);
    bool spun = false;
    gesture([&spun, steps](DataPaneControl& c) { spun = c.spinCurrentCell(steps); });
    if (spun && on(self)) sync();
}

const dp::ColumnSpec* PaneWidget::currentEditable(const char* style) const
{
    DataPaneControl* c = control();
    if (!c || c->pane().queryMode() || c->pane().getRow() < 1 || !c->currentCellTakesInput()) return nullptr;
    const int col = c->pane().getColumn();
    if (col < 1) return nullptr;
    const dp::ColumnSpec& spec = c->pane().data().columns()[static_cast<size_t>(col - 1)];
    return spec.editStyle == style ? &spec : nullptr;
}

bool PaneWidget::chooseRadio(int key)
{
    DataPaneControl* c = control();
    const dp::ColumnSpec* spec = currentEditable("radiobuttons");
    if (!spec || spec->codeTable.empty()) return false;
    dp::DataPane& pane = c->pane();
    // Up and Down choose only among choices laid out in one row; else they move the row
    const int oi = pane.model().columnObjectIndex(spec->name);
    const long across = oi < 0 ? 1 : std::max(1L, dp::roundedNumberOr(pane.model().objects()[static_cast<size_t>(oi)].attrs.get("radiobuttons.columns", "1"), 1));
    const bool upDown = key == Qt::Key_Up || key == Qt::Key_Down;
    if (upDown && static_cast<long>(spec->codeTable.size()) > across) return false;
    const auto value = pane.getItemString(pane.getRow(), spec->name);
    const auto& table = spec->codeTable;
    const auto at = std::find_if(table.begin(), table.end(), [&](const dp::CodeEntry& e) { return !value.isNull() && e.data == *value; });
    const bool back = key == Qt::Key_Left || key == Qt::Key_Up;
    // none chosen yet: the first choice either way
    size_t pick = 0;
    if (at != table.end()) {
        const size_t i = static_cast<size_t>(at - table.begin());
        if (back ? i == 0 : i + 1 == table.size()) return true;  // at the end: the key does nothing more
        pick = back ? i - 1 : i + 1;
    }
    pane.setText(table[pick].display);
    gesture([](DataPaneControl& pc) { pc.AcceptText(); });
    return true;
}

bool PaneWidget::handleKey(QKeyEvent* event)
{
    DataPaneControl* c = control();
    if (!c) return false;
    const int key = event->key();
    const bool alt = event->modifiers() & Qt::AltModifier, ctrl = event->modifiers() & Qt::ControlModifier;
    // Alt+Down and Alt+Up open a drop-down cell's list, as F4 does
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && alt && m_combo->isVisible()) {
        m_combo->showPopup();
        return true;
    }
    // the preview scrolls by the arrows, the page keys, Home and End
    if (c->inPreview() && !alt && previewKey(key, ctrl)) return true;
    // a spinning cell takes Up and Down for its spin, not for the row
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && c->currentCellSpins()) {
        spin(key == Qt::Key_Up ? 1 : -1);
        return true;
    }
    // the arrows in a radio-button cell choose the neighbouring value
    const QPointer<PaneWidget> self(this);
    if ((key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) && !alt && !ctrl && chooseRadio(key)) {
        if (on(self)) sync();
        return true;
    }
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Tab moves between the cells that take input; past the last one, or in a list that takes none, it
        // goes on to the window's next control as from any other control
        const bool forward = key == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
        bool moved = false;
        gesture([&moved, forward](DataPaneControl& pc) { moved = pc.takesInput() && pc.tabToColumn(forward); });
        if (moved) break;
        if (on(self)) leave(forward);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // a list that takes no input leaves Enter to its window (the default button)
        if (!c->takesInput()) return false;
        gesture([](DataPaneControl& pc) { pc.AcceptText(); });
        break;
    case Qt::Key_Down:
    case Qt::Key_Up:
        gesture([down = key == Qt::Key_Down](DataPaneControl& pc) {
            dp::DataPane& pane = pc.pane();
            if (down && pane.queryMode()) {
                queryRowDown(pc);
                return;
            }
            // accepting runs itemchanged, whose script may destroy the control
            if (!pc.acceptToLeave() || pc.isDestroyed()) return;
            if (down && pane.getRow() < pane.rowCount()) pc.SetRow(static_cast<int32_t>(pane.getRow() + 1));
            if (!down && pane.getRow() > 1) pc.SetRow(static_cast<int32_t>(pane.getRow() - 1));
        });
        break;
    case Qt::Key_Home:
    case Qt::Key_End: {
        // Ctrl+Home and Ctrl+End go to the first and the last row and show it; without Ctrl the keys are the edit's
        if (!ctrl || c->pane().queryMode()) return false;
        const long to = key == Qt::Key_Home ? 1 : c->pane().rowCount();
        if (to < 1) break;
        gesture([to](DataPaneControl& pc) {
            if (to != pc.pane().getRow() && pc.acceptToLeave() && !pc.isDestroyed()) pc.SetRow(static_cast<int32_t>(to));
            if (!pc.isDestroyed() && pc.pane().getRow() == to) pc.ScrollToRow(static_cast<int32_t>(to));
        });
        break;
    }
    case Qt::Key_PageDown: c->ScrollNextPage(); break;
    case Qt::Key_PageUp: c->ScrollPriorPage(); break;
    case Qt::Key_Space: {
        const dp::ColumnSpec* spec = currentEditable("checkbox");
        if (!spec) return false;
        auto v = c->pane().getItemString(c->pane().getRow(), spec->name);
        c->pane().setText(!v.isNull() && *v == spec->checkOn ? spec->checkOff : spec->checkOn);
        gesture([](DataPaneControl& pc) { pc.AcceptText(); });
        break;
    }
    default: return false;
    }
    if (on(self)) sync();
    return true;
}

bool PaneWidget::isEditor(QObject* watched) const
{
    return watched == m_edit || watched == m_pickBox || watched == m_typeBox || watched == m_comboTyped;
}

bool PaneWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (!isEditor(watched)) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        // the engine's selection shows again with the focus, before the edit's own handling of it (one the
        // person made, kept while the window was inactive, stays)
        if (auto* typed = watched == m_combo ? m_combo->lineEdit() : qobject_cast<QLineEdit*>(watched); typed && !typed->hasSelectedText())
            showSelection(*typed);
        update();  // the current cell's frame follows the focus in and out of the pane
        return false;
    case QEvent::FocusOut:
        update();
        return false;
    case QEvent::Wheel: {
        // The wheel over the cell being edited scrolls the rows as beside it: a drop-down's box would step
        // through its list and store the value it reached, a value nobody chose.
        auto* turn = static_cast<QWheelEvent*>(event);
        QWheelEvent mapped(QPointF(static_cast<QWidget*>(watched)->mapTo(this, turn->position().toPoint())), turn->globalPosition(),
                           turn->pixelDelta(), turn->angleDelta(), turn->buttons(), turn->modifiers(), turn->phase(),
                           turn->inverted(), turn->source());
        wheelEvent(&mapped);
        return true;
    }
    case QEvent::KeyPress: {
        // the editable drop-down's line edit passes its keys on to the drop-down, which sees them here
        if (watched == m_comboTyped) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space) return false;  // a space is text in an edit
        return handleKey(key);
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        // A click on the cell being edited is a click on the pane: its events first, then the editor
        // places the caret or opens its list. The right button is the pane's alone.
        auto* me = static_cast<QMouseEvent*>(event);
        const QPointF at = static_cast<QWidget*>(watched)->mapTo(this, me->position().toPoint());
        QMouseEvent mapped(me->type(), at, me->globalPosition(), me->button(), me->buttons(), me->modifiers());
        QPointer<QObject> alive = watched;
        if (me->type() == QEvent::MouseButtonPress) mousePressEvent(&mapped);
        else if (me->type() == QEvent::MouseButtonRelease) mouseReleaseEvent(&mapped);
        else mouseDoubleClickEvent(&mapped);
        return !alive || me->button() != Qt::LeftButton || !static_cast<QWidget*>(watched)->isVisible();
    }
    default: return false;
    }
}

void PaneWidget::leave(bool forward)
{
    // the window's focus chain runs from the pane's own widget, its stop in the chain
    m_leaving = true;
    setFocus(Qt::TabFocusReason);
    QWidget::focusNextPrevChild(forward);
    m_leaving = false;
    // nowhere else to go: the focus stays in the pane
    if (hasFocus() && m_shown && m_shown->isVisible()) m_shown->setFocus(Qt::TabFocusReason);
}

void PaneWidget::keyPressEvent(QKeyEvent* event)
{
    if (handleKey(event)) return;
    // A key the editor leaves comes back up to the pane on its way to the window: it goes on up from here.
    if (m_forwarding) {
        event->ignore();
        return;
    }
    // text typed at the control goes to its edit control, and what the editor leaves on to the window
    QWidget* editor = m_combo->isVisible() ? static_cast<QWidget*>(m_combo) : m_edit->isVisible() ? m_edit : nullptr;
    if (!editor) {
        QWidget::keyPressEvent(event);
        return;
    }
    m_forwarding = true;
    QPointer<PaneWidget> alive = this;
    QApplication::sendEvent(editor, event);
    if (alive) m_forwarding = false;
    // delivered, and passed up to the window when the editor left it: not to be passed up twice
    event->accept();
}

bool PaneWidget::focusNextPrevChild(bool) { return false; }

namespace {

// The whole lines a wheel's turn makes, a notch (120 eighths of a degree) the platform's number of lines; a
// fine wheel or a touchpad sends parts of a notch, kept in `rest` until they make a whole line (a turn back
// starts again). Positive lines go back (up, or left).
int wheelLines(int& rest, int delta)
{
    const int turn = delta * QApplication::wheelScrollLines();
    if ((turn < 0) != (rest < 0)) rest = 0;
    rest += turn;
    const int lines = rest / 120;
    rest -= lines * 120;
    return lines;
}

}  // namespace

void PaneWidget::wheelEvent(QWheelEvent* event)
{
    DataPaneControl* c = control();
    if (!c) return;
    // down a row a line; across (a tilted wheel, a touchpad's sideways swipe) a step of the bar across a line
    const QPoint delta = event->angleDelta();
    const int lines = delta.y() ? wheelLines(m_wheelRest, delta.y()) : 0;
    const int steps = delta.x() ? wheelLines(m_wheelRestAcross, delta.x()) : 0;
    if (c->inPreview()) {
        // the preview's sheet of pages moves a line's stretch a line, from page to page
        scrollPreview(m_previewX - steps * kPreviewLine, m_previewY - lines * kPreviewLine);
        return;
    }
    if (lines > 0) c->measureAbove(lines);
    long y = c->scrollY();
    for (int i = 0; i < std::abs(lines); ++i) y = lines < 0 ? c->nextBandTop(y) : c->priorBandTop(y);
    const long x = c->scrollX() - steps * lineAcross();
    c->setScroll(std::max(0L, x), std::max(0L, y));
    sync();
}

void PaneWidget::resizeEvent(QResizeEvent*)
{
    DataPaneControl* c = control();
    if (!c) return;
    // a pane grown shows more: the scroll stays within what is left to scroll, both ways
    c->setScroll(c->scrollX(), c->scrollY());
    sync();
}

}  // namespace vr::dpview
