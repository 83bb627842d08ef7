// Widgets for every control kind. Each peer places its widget at the control's unit geometry, follows
// property changes (signals blocked, so that the program's changes raise no user events), writes the user's
// changes back to the control and raises its events through the dispatch boundary.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QVBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QShortcutEvent>
#include <QStackedLayout>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <climits>
#include <functional>
#include <map>
#include <unordered_map>

#include "runtime/core/ascii.h"
#include "runtime/core/dispatch.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/custom_control.h"
#include "runtime/ui/edit_mask.h"
#include "runtime/ui/gesture_gate.h"
#include "runtime/ui/list_view.h"
#include "runtime/ui/qt/control_peer.h"
#include "runtime/ui/qt/convert.h"
#include "runtime/ui/qt/held_press.h"
#include "runtime/ui/qt/mask_input.h"
#include "runtime/ui/qt/stock_icons.h"
#include "runtime/ui/qt/custom_widget.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"
#include "runtime/ui/peer_access.h"

namespace vr::ui {

namespace {

// A command or picture button that shows where the focus is: a dotted frame inside its face while it holds
// the focus, however the focus came (a window opening on it, a script's SetFocus, a click or Tab), and
// whether or not it is the default button, whose own outline the style draws alike with or without focus.
class FocusFramedButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // Enter on the button that holds the focus presses that button, as Space does; the window's default
    // button takes Enter only where the focus is on no other button.
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent* event) override
    {
        QPushButton::paintEvent(event);
        if (!hasFocus()) return;
        QStyleOptionButton option;
        initStyleOption(&option);
        const QRect frame = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this).adjusted(2, 1, -3, -2);
        QPainter p(this);
        QPen pen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.drawRect(frame);
    }
};

// A group box drawn as the platform draws one: its frame's top line runs through the middle of the title,
// so that controls placed just below the title stand inside the frame rather than over its top line (the
// style would put the whole title above the frame).
class PlatformGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QFontMetrics fm = fontMetrics();
        // An etched frame: a shadow line with a light line inside it.
        const QRect frame = rect().adjusted(0, fm.height() / 2, -2, -2);
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(frame);
        p.setPen(palette().color(QPalette::Light));
        p.drawRect(frame.translated(1, 1));
        if (title().isEmpty()) return;
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine;
        QRect text = fm.boundingRect(QRect(0, 0, width(), fm.height()), flags, title());
        text.moveTo(8, 0);
        p.fillRect(text.adjusted(-2, 0, 2, 0) & rect(), palette().brush(QPalette::Window));
        style()->drawItemText(&p, text, flags, palette(), isEnabled(), title(), QPalette::WindowText);
    }
};

// A list view's picture: a disabled list view (a picture box) still shows it in its colours.
QIcon listPicture(const std::string& name)
{
    const QIcon icon = stockIcon(name);
    if (icon.isNull()) return icon;
    QIcon shown;
    for (int size : {16, 32}) {
        const QPixmap pm = icon.pixmap(size, size);
        shown.addPixmap(pm, QIcon::Normal);
        shown.addPixmap(pm, QIcon::Disabled);
    }
    return shown;
}

// The scrolling part of a control's widget: the widget itself, or the lists and views it holds.
QList<QAbstractScrollArea*> scrollAreasOf(QWidget* widget)
{
    if (!widget) return {};
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) return {area};
    return widget->findChildren<QAbstractScrollArea*>(Qt::FindDirectChildrenOnly);
}

std::unordered_map<const QWidget*, Control*>& widgetMap()
{
    static std::unordered_map<const QWidget*, Control*> m;
    return m;
}

// The control a window's open script gave the focus before the window was shown, by the window's top-level
// widget: the window's show focuses it instead of the first control of the tab order.
std::map<const QWidget*, QPointer<QWidget>>& pendingFocus()
{
    static std::map<const QWidget*, QPointer<QWidget>> m;
    return m;
}

std::map<std::string, CustomWidgetFactory>& customFactories()
{
    static std::map<std::string, CustomWidgetFactory> m;
    return m;
}

// Draws the drawing objects from their control's properties.
class ShapeWidget : public QWidget {
public:
    ShapeWidget(Control& c, QWidget* parent) : QWidget(parent), m_control(&c)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QPoint origin;  // the widget's top-left in the parent, pixels (lines)
    void detach() { m_control = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_control) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ObjectKind k = m_control->TypeOf();
        if (k == ObjectKind::Line) {
            auto& l = static_cast<Line&>(*m_control);
            QPen pen(qcolor(l.lineColor()).value_or(Qt::black));
            pen.setWidth(std::max(1, UnitsToPixels(l.lineThickness(), UnitAxis::Horizontal)));
            p.setPen(pen);
            const QPoint a(UnitsToPixels(l.beginX(), UnitAxis::Horizontal), UnitsToPixels(l.beginY(), UnitAxis::Vertical));
            const QPoint b(UnitsToPixels(l.endX(), UnitAxis::Horizontal), UnitsToPixels(l.endY(), UnitAxis::Vertical));
            p.drawLine(a - origin, b - origin);
            return;
        }
        auto& s = static_cast<DrawingShape&>(*m_control);
        QPen pen(qcolor(s.lineColor()).value_or(Qt::black));
        const int w = std::max(1, UnitsToPixels(s.lineThickness(), UnitAxis::Horizontal));
        pen.setWidth(w);
        p.setPen(pen);
        if (auto fill = qcolor(s.fillColor())) p.setBrush(*fill);
        const QRect r = rect().adjusted(w / 2, w / 2, -(w + 1) / 2, -(w + 1) / 2);
        if (k == ObjectKind::Oval) p.drawEllipse(r);
        else if (k == ObjectKind::RoundRectangle) p.drawRoundedRect(r, 8, 8);
        else p.drawRect(r);
    }

private:
    Control* m_control;
};

// The list view's two faces: a table for the details view and an icon/list view for the other three. Both
// hold the same items; the View property decides which one shows (and takes the focus).
class ListViewWidget : public QWidget {
public:
    explicit ListViewWidget(QWidget* parent) : QWidget(parent), tree(new QTreeWidget(this)), list(new QListWidget(this))
    {
        m_stack = new QStackedLayout(this);
        m_stack->setContentsMargins(0, 0, 0, 0);
        m_stack->addWidget(tree);
        m_stack->addWidget(list);
        tree->setRootIsDecorated(false);
        list->setEditTriggers(tree->editTriggers());
        setFocusPolicy(Qt::StrongFocus);
    }
    // 0 large icons, 1 details, 2 small icons, 3 list.
    void showView(int32_t view, bool autoArrange)
    {
        QAbstractItemView* v = view == 1 ? static_cast<QAbstractItemView*>(tree) : list;
        if (view != 1) {
            const bool icons = view == 0;
            list->setViewMode(icons ? QListView::IconMode : QListView::ListMode);
            list->setIconSize(icons ? QSize(32, 32) : QSize(16, 16));
            // Small icons fill rows, the list fills columns; both wrap.
            list->setFlow(view == 3 ? QListView::TopToBottom : QListView::LeftToRight);
            list->setWrapping(true);
            list->setMovement(view == 3 ? QListView::Static : QListView::Snap);
            list->setResizeMode(autoArrange || view == 3 ? QListView::Adjust : QListView::Fixed);
        }
        if (m_stack->currentWidget() != v) {
            const bool hadFocus = hasFocus();
            m_stack->setCurrentWidget(v);
            setFocusProxy(v);
            if (hadFocus) v->setFocus(Qt::OtherFocusReason);
        } else if (focusProxy() != v) {
            setFocusProxy(v);
        }
    }
    QAbstractItemView* current() const { return static_cast<QAbstractItemView*>(m_stack->currentWidget()); }
    // The item (1-based) under a point of widget w, 0 on the background.
    int32_t itemAt(QWidget* w, QPoint pos) const
    {
        QAbstractItemView* v = current();
        const QPoint inView = v->viewport()->mapFrom(this, w == this ? pos : w->mapTo(this, pos));
        const QModelIndex index = v->indexAt(inView);
        return index.isValid() ? index.row() + 1 : 0;
    }

    QTreeWidget* tree;
    QListWidget* list;

private:
    QStackedLayout* m_stack;
};

// Watches the whole application for the focus and the right button (defined below).
void watchApplication();

class ControlPeer : public Peer {
public:
    ControlPeer(Control& c, QWidget* area) : m_control(c), m_kind(c.TypeOf())
    {
        watchApplication();
        build(area);
        if (m_widget) {
            widgetMap()[m_widget] = &c;
            // The widget may go with its window's widget before this peer goes.
            QWidget* key = m_widget;
            QObject::connect(m_widget, &QObject::destroyed, [key] { widgetMap().erase(key); });
            m_widget->installEventFilter(&m_filter);
            m_filter.peer = this;
        }
        sync("");
        if (m_widget) m_widget->show();
        if (m_widget && !m_control.visible()) m_widget->hide();
    }

    ~ControlPeer() override
    {
        if (m_widget) {
            if (auto* shape = dynamic_cast<ShapeWidget*>(m_widget.data())) shape->detach();
            widgetMap().erase(m_widget);
            m_widget->removeEventFilter(&m_filter);
            dropTabPage();
            QObject::disconnect(m_widget, nullptr, &m_ctx, nullptr);
            m_widget->hide();
            m_widget->deleteLater();
        }
    }

    QWidget* widget() const override { return m_widget; }
    QWidget* childArea() const override { return m_area ? m_area.data() : m_widget.data(); }

    void controlsChanged() override
    {
        if (m_kind == ObjectKind::Tab) {
            rebuildTabs();
            return;
        }
        for (const auto& c : m_control.controls()) {
            if (auto p = c.lock(); p && !ui::PeerAccess::peer(*p)) realiseControlIn(*p, childArea());
        }
    }

    bool focus() override
    {
        if (!m_widget || !m_widget->isEnabled()) return false;
        // Already in the control (in an inner widget of it, say): moving it would only lose the edit's selection.
        if (QWidget* f = QApplication::focusWidget(); f && (f == m_widget || m_widget->isAncestorOf(f))) return true;
        if (QWidget* top = m_widget->window(); top && !top->isVisible()) {
            pendingFocus()[top] = m_widget;
            return true;
        }
        // Focus events only reach widgets of the active window: make it active now, not when the window
        // system gets round to it.
        if (QWidget* top = m_widget->window(); top && top->isVisible() && QApplication::activeWindow() != top) {
            const QPointer<QObject> alive(&m_ctx);
            QApplication::setActiveWindow(top);
            // The activation raised focus events whose scripts may have destroyed this control.
            if (!alive || !m_widget) return true;
        }
        m_widget->setFocus(Qt::OtherFocusReason);
        return true;
    }

    void restack(bool bottom) override
    {
        if (!m_widget) return;
        if (bottom) m_widget->lower();
        else m_widget->raise();
    }

    void sync(const std::string& p) override;

    // Events from the widget.
    struct Filter : QObject {
        ControlPeer* peer = nullptr;
        bool eventFilter(QObject* o, QEvent* e) override { return peer->filter(o, e); }
    };
    bool filter(QObject* o, QEvent* e);
    // The user let go of the right button over a widget of this control (pos in that widget).
    void userRightReleased(QWidget* at, QPoint pos);
    // A tab control's tabs follow its pages: each visible page has a tab, in page order, greyed while the
    // page is disabled; a hidden page has none, so no click, key or mnemonic reaches it.
    void placeTabs();

private:
    // After a user's label edit both faces show the label the object kept.
    void showLabel(int32_t row)
    {
        auto* box = m_kind == ObjectKind::ListView ? static_cast<ListViewWidget*>(m_widget.data()) : nullptr;
        vr::ListViewItem item;
        if (!box || static_cast<ListView&>(m_control).GetItem(row, item) != 1) return;
        const QString label = qstr(ListView::columnText(item.Label, 1));
        const QSignalBlocker blockTree(box->tree), blockList(box->list);
        if (auto* ti = box->tree->topLevelItem(row - 1); ti && ti->text(0) != label) ti->setText(0, label);
        if (auto* li = box->list->item(row - 1); li && li->text() != label) li->setText(label);
    }
    // A page leaving its tab control takes its tab along.
    void dropTabPage()
    {
        if (m_kind != ObjectKind::UserObject) return;
        QWidget* page = m_widget->parentWidget();
        QWidget* stack = page ? page->parentWidget() : nullptr;
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (!tabs) return;
        // A hidden page has no tab, but its page widget is still the tab control's.
        if (const int i = tabs->indexOf(page); i >= 0) {
            const QSignalBlocker block(tabs);  // the program removed it: no user choice of another page
            tabs->removeTab(i);
        }
        page->deleteLater();
    }
    // The widget a tab page sits in, which the tab control shows under the page's tab; null before it has one.
    static QWidget* pageFrame(const Control& page)
    {
        QWidget* w = ui::PeerAccess::peer(page) ? ui::PeerAccess::peer(page)->widget() : nullptr;
        return w ? w->parentWidget() : nullptr;
    }
    // The tab control's page index (1-based, in Control[]) of a shown tab, and back; 0 / -1 when none. A
    // hidden page has no tab, so tab and page indexes differ: they are only ever mapped through the page's
    // frame, here.
    int32_t pageOfTab(int qtIndex) const
    {
        auto* tabs = qobject_cast<QTabWidget*>(m_widget.data());
        QWidget* page = tabs ? tabs->widget(qtIndex) : nullptr;
        if (!page) return 0;
        const auto& pages = m_control.controls();
        for (size_t i = 0; i < pages.size(); ++i) {
            if (auto p = pages[i].lock(); p && pageFrame(*p) == page) return static_cast<int32_t>(i + 1);
        }
        return 0;
    }
    int tabOfPage(int32_t pageIndex) const
    {
        auto* tabs = qobject_cast<QTabWidget*>(m_widget.data());
        const auto& pages = m_control.controls();
        if (!tabs || pageIndex < 1 || pageIndex > static_cast<int32_t>(pages.size())) return -1;
        auto p = pages[static_cast<size_t>(pageIndex - 1)].lock();
        QWidget* frame = p ? pageFrame(*p) : nullptr;
        return frame ? tabs->indexOf(frame) : -1;
    }
    // Shows the tab control's selected page under its tab.
    void showSelectedTab()
    {
        auto* tabs = qobject_cast<QTabWidget*>(m_widget.data());
        if (!tabs) return;
        const bool was = m_syncing;
        m_syncing = true;
        if (const int i = tabOfPage(static_cast<Tab&>(m_control).selectedTab()); i >= 0) tabs->setCurrentIndex(i);
        m_syncing = was;
    }
    void build(QWidget* area);
    void applyGeometry();
    void applyStyle();
    void syncText();
    void syncItems();
    void syncSelection();
    void syncMask();
    void syncSpin();
    void placeSpin();
    void rebuildTabs();
    // A gesture on the control: nothing when it does not reach the control.
    template <class F>
    void raise(F f)
    {
        Control* c = &m_control;
        fireGesture(*c, [f] { f(); });
    }

    Control& m_control;
    ObjectKind m_kind;
    QObject m_ctx;  // the context of every connection: they end with the peer
    Filter m_filter;
    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_area;
    bool m_syncing = false;
    // A module's widget raises its control's mouse events itself, with the control's own arguments.
    bool m_ownMouse = false;
};

void ControlPeer::build(QWidget* area)
{
    Control& c = m_control;
    switch (m_kind) {
    case ObjectKind::CommandButton:
    case ObjectKind::PictureButton: {
        auto* b = new FocusFramedButton(area);
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, &m_ctx, [this] {
            Control* ctl = &m_control;
            raise([ctl] { ctl->TriggerEvent("clicked"); });
        });
        m_widget = b;
        break;
    }
    case ObjectKind::CheckBox: {
        auto* b = new QCheckBox(area);
        QObject::connect(b, &QCheckBox::clicked, &m_ctx, [this, b] {
            auto* cb = static_cast<CheckBox*>(&m_control);
            const Qt::CheckState st = b->checkState();
            const Value checked = st == Qt::PartiallyChecked ? Value::nullOf(ValueType::Boolean) : Value(st == Qt::Checked);
            raise([cb, checked] {
                ui::PeerAccess::storeFromPeer(*cb, "checked", checked);
                cb->TriggerEvent("clicked");
            });
        });
        m_widget = b;
        break;
    }
    case ObjectKind::RadioButton: {
        auto* b = new QRadioButton(area);
        b->setAutoExclusive(false);
        QObject::connect(b, &QRadioButton::clicked, &m_ctx, [this] {
            auto* rb = static_cast<RadioButton*>(&m_control);
            raise([rb] { ui::PeerAccess::userClick(*rb); });
        });
        m_widget = b;
        break;
    }
    case ObjectKind::StaticText: {
        auto* l = new QLabel(area);
        l->setAutoFillBackground(true);
        // A static text taller than one line breaks its text at words, as the platform's does.
        l->setWordWrap(true);
        m_widget = l;
        break;
    }
    case ObjectKind::GroupBox: {
        // A group box only frames the controls around it: as on the platform, a click on it goes on to the
        // control beneath (one created before it, which stands below it), or to the window.
        auto* gb = new PlatformGroupBox(area);
        gb->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_widget = gb;
        break;
    }
    case ObjectKind::Picture: {
        auto* l = new QLabel(area);
        l->setScaledContents(false);
        m_widget = l;
        break;
    }
    case ObjectKind::SingleLineEdit:
    case ObjectKind::EditMask: {
        auto* e = new QLineEdit(area);
        auto* ec = static_cast<EditControl*>(&c);
        QObject::connect(e, &QLineEdit::textEdited, &m_ctx, [this, e, ec](const QString&) {
            if (m_syncing) return;
            const std::string t = typedText(*e);
            const int pos = e->cursorPosition() + 1;
            raise([ec, t, pos] { ui::PeerAccess::userEdited(*ec, t, pos, 0); });
        });
        QObject::connect(e, &QLineEdit::selectionChanged, &m_ctx, [this, e, ec] {
            if (m_syncing) return;
            if (e->hasSelectedText()) ui::PeerAccess::userSelected(*ec, e->selectionStart() + 1, static_cast<int32_t>(e->selectedText().size()));
            else ui::PeerAccess::userSelected(*ec, e->cursorPosition() + 1, 0);
        });
        QObject::connect(e, &QLineEdit::cursorPositionChanged, &m_ctx, [this, e, ec](int, int now) {
            if (m_syncing || e->hasSelectedText()) return;
            ui::PeerAccess::userSelected(*ec, now + 1, 0);
        });
        m_widget = e;
        break;
    }
    case ObjectKind::MultiLineEdit:
    case ObjectKind::RichTextEdit: {
        auto* e = new QPlainTextEdit(area);
        auto* ec = static_cast<EditControl*>(&c);
        QObject::connect(e, &QPlainTextEdit::textChanged, &m_ctx, [this, e, ec] {
            if (m_syncing) return;
            const std::string t = bytes(e->toPlainText());
            const int pos = e->textCursor().position() + 1;
            raise([ec, t, pos] { ui::PeerAccess::userEdited(*ec, t, pos, 0); });
        });
        m_widget = e;
        break;
    }
    case ObjectKind::DropDownListBox:
    case ObjectKind::DropDownPictureListBox: {
        auto* cb = new QComboBox(area);
        auto* dd = static_cast<DropDownListBox*>(&c);
        QObject::connect(cb, qOverload<int>(&QComboBox::activated), &m_ctx, [this, dd](int index) {
            if (m_syncing) return;
            raise([dd, index] { ui::PeerAccess::userSelected(*dd, index + 1); });
        });
        m_widget = cb;
        break;
    }
    case ObjectKind::ListBox:
    case ObjectKind::PictureListBox: {
        auto* lw = new QListWidget(area);
        auto* lb = static_cast<ListBox*>(&c);
        QObject::connect(lw, &QListWidget::itemSelectionChanged, &m_ctx, [this, lw, lb] {
            if (m_syncing) return;
            if (lb->multiSelect()) {
                std::vector<bool> states(static_cast<size_t>(lw->count()));
                for (int i = 0; i < lw->count(); ++i) states[static_cast<size_t>(i)] = lw->item(i)->isSelected();
                ui::PeerAccess::userSetStates(*lb, states);
                return;
            }
            const int row = lw->currentRow();
            raise([lb, row] { ui::PeerAccess::userSelected(*lb, row + 1); });
        });
        QObject::connect(lw, &QListWidget::itemDoubleClicked, &m_ctx, [this, lw, lb](QListWidgetItem* item) {
            const int row = lw->row(item) + 1;
            raise([lb, row] { lb->TriggerEvent("doubleclicked", {Value(static_cast<int16_t>(row))}); });
        });
        m_widget = lw;
        break;
    }
    case ObjectKind::ListView: {
        auto* box = new ListViewWidget(area);
        auto* lv = static_cast<ListView*>(&c);
        QTreeWidget* tw = box->tree;
        QListWidget* lw = box->list;
        QObject::connect(tw->header(), &QHeaderView::sectionClicked, &m_ctx, [this, lv](int col) {
            raise([lv, col] { ui::PeerAccess::userColumnClicked(*lv, col + 1); });
        });
        QObject::connect(tw, &QTreeWidget::itemClicked, &m_ctx, [this, tw, lv](QTreeWidgetItem* item, int) {
            const int row = tw->indexOfTopLevelItem(item) + 1;
            raise([lv, row] { ui::PeerAccess::userSelected(*lv, row); });
        });
        QObject::connect(lw, &QListWidget::itemClicked, &m_ctx, [this, lw, lv](QListWidgetItem* item) {
            const int row = lw->row(item) + 1;
            raise([lv, row] { ui::PeerAccess::userSelected(*lv, row); });
        });
        QObject::connect(tw, &QTreeWidget::itemDoubleClicked, &m_ctx, [this, tw, lv](QTreeWidgetItem* item, int) {
            const int row = tw->indexOfTopLevelItem(item) + 1;
            raise([lv, row] { ui::PeerAccess::userDoubleClicked(*lv, row); });
        });
        QObject::connect(lw, &QListWidget::itemDoubleClicked, &m_ctx, [this, lw, lv](QListWidgetItem* item) {
            const int row = lw->row(item) + 1;
            raise([lv, row] { ui::PeerAccess::userDoubleClicked(*lv, row); });
        });
        QObject::connect(tw, &QTreeWidget::itemChanged, &m_ctx, [this, tw, lv](QTreeWidgetItem* item, int col) {
            if (m_syncing) return;
            if (col != 0) {
                // Only the label is the user's to edit: a detail column shows the item's own text again.
                vr::ListViewItem kept;
                if (lv->GetItem(tw->indexOfTopLevelItem(item) + 1, kept) == 1) {
                    const QSignalBlocker block(tw);
                    item->setText(col, qstr(ListView::columnText(kept.Label, col + 1)));
                }
                return;
            }
            const int row = tw->indexOfTopLevelItem(item) + 1;
            const std::string label = bytes(item->text(0));
            const QPointer<QObject> alive(&m_ctx);  // the event may close the window
            raise([lv, row, label] { ui::PeerAccess::userEditedLabel(*lv, row, label); });
            if (alive) showLabel(row);
        });
        QObject::connect(lw, &QListWidget::itemChanged, &m_ctx, [this, lw, lv](QListWidgetItem* item) {
            if (m_syncing) return;
            const int row = lw->row(item) + 1;
            const std::string label = bytes(item->text());
            const QPointer<QObject> alive(&m_ctx);  // the event may close the window
            raise([lv, row, label] { ui::PeerAccess::userEditedLabel(*lv, row, label); });
            if (alive) showLabel(row);
        });
        tw->viewport()->installEventFilter(&m_filter);
        lw->viewport()->installEventFilter(&m_filter);
        tw->installEventFilter(&m_filter);
        lw->installEventFilter(&m_filter);
        m_widget = box;
        break;
    }
    case ObjectKind::TreeView: {
        auto* tv = new QTreeWidget(area);
        tv->setHeaderHidden(true);
        m_widget = tv;
        break;
    }
    case ObjectKind::Tab: {
        auto* tabs = new QTabWidget(area);
        auto* tab = static_cast<Tab*>(&c);
        QObject::connect(tabs, &QTabWidget::currentChanged, &m_ctx, [this, tab](int index) {
            if (m_syncing) return;
            const int32_t page = pageOfTab(index);
            const QPointer<QObject> alive(&m_ctx);  // the event may close the window
            if (page > 0) raise([tab, page] { ui::PeerAccess::userSelected(*tab, page); });
            // A choice the tab control refused leaves its page shown.
            if (alive) showSelectedTab();
        });
        m_widget = tabs;
        break;
    }
    case ObjectKind::UserObject: {
        auto* f = new QFrame(area);
        m_widget = f;
        break;
    }
    case ObjectKind::VScrollBar:
    case ObjectKind::HScrollBar: {
        auto* sb = new QScrollBar(m_kind == ObjectKind::VScrollBar ? Qt::Vertical : Qt::Horizontal, area);
        auto* bar = static_cast<ScrollBarControl*>(&c);
        // It takes the focus, for its keys, and shows no popup of the toolkit's own, whose choices would
        // move the thumb past its events.
        sb->setFocusPolicy(Qt::StrongFocus);
        sb->setContextMenuPolicy(Qt::PreventContextMenu);
        sb->setSingleStep(1);
        sb->setPageStep(10);
        // Every gesture on the bar (an arrow, the track, a key, the thumb dragged, the wheel) comes here with
        // the thumb already at its new place and the widget's value not yet changed.
        QObject::connect(sb, &QAbstractSlider::actionTriggered, &m_ctx, [this, sb, bar](int action) {
            using S = ScrollBarControl::Scroll;
            S what;
            switch (action) {
            case QAbstractSlider::SliderSingleStepSub: what = S::LineBack; break;
            case QAbstractSlider::SliderSingleStepAdd: what = S::LineOn; break;
            case QAbstractSlider::SliderPageStepSub: what = S::PageBack; break;
            case QAbstractSlider::SliderPageStepAdd: what = S::PageOn; break;
            case QAbstractSlider::SliderMove:
            case QAbstractSlider::SliderToMinimum:
            case QAbstractSlider::SliderToMaximum: what = S::Moved; break;
            default: return;
            }
            const int32_t to = sb->sliderPosition();
            const QPointer<QObject> alive(&m_ctx);  // the script may destroy the bar or close its window
            raise([bar, what, to] { ui::PeerAccess::userScrolled(*bar, what, to); });
            // The thumb shows Position: where the gesture put it, what the script set, or where it stood when
            // the gesture reached nothing.
            if (alive) sb->setSliderPosition(bar->position());
        });
        m_widget = sb;
        break;
    }
    case ObjectKind::Line:
    case ObjectKind::Rectangle:
    case ObjectKind::Oval:
    case ObjectKind::RoundRectangle: m_widget = new ShapeWidget(c, area); break;
    case ObjectKind::Graph:
    case ObjectKind::OleControl:
    case ObjectKind::OleCustomControl: {
        // Inert placeholders: a framed box with the graph's title.
        auto* l = new QLabel(area);
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
        m_widget = l;
        break;
    }
    default: {
        if (auto* cc = dynamic_cast<CustomControl*>(&c)) {
            auto it = customFactories().find(cc->widgetKey());
            if (it != customFactories().end()) m_widget = it->second(*cc, area);
            m_ownMouse = m_widget != nullptr;
        }
        if (!m_widget) {
            auto* f = new QFrame(area);
            f->setFrameShape(QFrame::StyledPanel);
            m_widget = f;
        }
        break;
    }
    }
    if (m_kind == ObjectKind::Tab) {
        rebuildTabs();
    } else if (m_kind == ObjectKind::UserObject) {
        realiseChildren(c, m_widget);
    }
}

void ControlPeer::rebuildTabs()
{
    auto* tabs = qobject_cast<QTabWidget*>(m_widget);
    if (!tabs) return;
    m_syncing = true;
    for (const auto& c : m_control.controls()) {
        auto page = c.lock();
        if (!page || ui::PeerAccess::peer(*page)) continue;
        // The page's own peer is a plain container filling the tab's page widget; placeTabs gives it its tab.
        auto* pageWidget = new QFrame(tabs);
        pageWidget->hide();
        realiseControlIn(*page, pageWidget);
        auto* layout = new QVBoxLayout(pageWidget);
        layout->setContentsMargins(0, 0, 0, 0);
        if (ui::PeerAccess::peer(*page) && ui::PeerAccess::peer(*page)->widget()) layout->addWidget(ui::PeerAccess::peer(*page)->widget());
    }
    m_syncing = false;
    placeTabs();
}

void ControlPeer::placeTabs()
{
    auto* tabs = qobject_cast<QTabWidget*>(m_widget.data());
    if (!tabs) return;
    m_syncing = true;  // the tabs the program's changes move raise no user choice
    // Moving a tab can move the focus, whose scripts may change the pages or close the window.
    const QPointer<QObject> alive(&m_ctx);
    const std::vector<Ref<Control>> pages = m_control.controls();
    int at = 0;
    for (const auto& c : pages) {
        auto page = c.lock();
        QWidget* frame = page ? pageFrame(*page) : nullptr;
        if (!frame) continue;
        const int now = tabs->indexOf(frame);
        if (!page->visible()) {
            if (now >= 0) tabs->removeTab(now);
            if (!alive) return;
            continue;
        }
        if (now != at) {
            if (now >= 0) tabs->removeTab(now);
            if (!alive) return;
            tabs->insertTab(at, frame, qstr(page->text().empty() ? page->ClassName() : page->text()));
        }
        tabs->setTabEnabled(at, page->enabled());
        if (!alive) return;
        ++at;
    }
    auto& tab = static_cast<Tab&>(m_control);
    if (tab.visiblePageFrom(tab.selectedTab()) != tab.selectedTab()) ui::PeerAccess::selectedPageHidden(tab);
    m_syncing = false;
    showSelectedTab();
}

void ControlPeer::applyGeometry()
{
    if (!m_widget) return;
    if (m_kind == ObjectKind::Line) {
        auto& l = static_cast<Line&>(m_control);
        const int t = std::max(1, UnitsToPixels(l.lineThickness(), UnitAxis::Horizontal));
        const int x1 = UnitsToPixels(l.beginX(), UnitAxis::Horizontal), x2 = UnitsToPixels(l.endX(), UnitAxis::Horizontal);
        const int y1 = UnitsToPixels(l.beginY(), UnitAxis::Vertical), y2 = UnitsToPixels(l.endY(), UnitAxis::Vertical);
        const QRect r = QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)))
                            .adjusted(-t, -t, t, t);
        static_cast<ShapeWidget*>(m_widget.data())->origin = r.topLeft();
        m_widget->setGeometry(r);
        m_widget->update();
        return;
    }
    // A tab page fills its page widget.
    if (m_kind == ObjectKind::UserObject && m_control.hasParent() &&
        m_control.GetParent()->TypeOf() == ObjectKind::Tab) {
        m_widget->setGeometry(m_widget->parentWidget() ? m_widget->parentWidget()->rect() : QRect());
        return;
    }
    int height = std::max(0, UnitsToPixels(m_control.height(), UnitAxis::Vertical));
    // A drop-down list's height includes its dropped list; the closed box keeps its natural height.
    if (qobject_cast<QComboBox*>(m_widget.data())) height = std::min(height, m_widget->sizeHint().height());
    m_widget->setGeometry(UnitsToPixels(m_control.x(), UnitAxis::Horizontal),
                          UnitsToPixels(m_control.y(), UnitAxis::Vertical),
                          std::max(0, UnitsToPixels(m_control.width(), UnitAxis::Horizontal)), height);
}

void ControlPeer::applyStyle()
{
    // A custom control's module styles its own widget.
    if (!m_widget || dynamic_cast<CustomControl*>(&m_control)) return;
    m_widget->setFont(qfont(m_control.faceName(), m_control.textSize(), m_control.weight(),
                            m_control.getProperty("italic").toBool(), m_control.getProperty("underline").toBool()));
    QPalette pal = m_widget->palette();
    // The program's colours are the enabled look. A disabled control keeps the style's greyed text and
    // edit background, so that it looks disabled; a face or window background stays as set.
    auto enabledLook = [&pal](QPalette::ColorRole role, const QColor& c) {
        pal.setColor(QPalette::Active, role, c);
        pal.setColor(QPalette::Inactive, role, c);
    };
    if (auto c = qcolor(m_control.textColor())) {
        enabledLook(QPalette::WindowText, *c);
        enabledLook(QPalette::Text, *c);
        enabledLook(QPalette::ButtonText, *c);
    }
    const bool transparent = !qcolor(m_control.backColor()).has_value();
    if (auto c = qcolor(m_control.backColor())) {
        if (m_kind == ObjectKind::SingleLineEdit || m_kind == ObjectKind::MultiLineEdit ||
            m_kind == ObjectKind::EditMask || m_kind == ObjectKind::ListBox || m_kind == ObjectKind::ListView ||
            m_kind == ObjectKind::DropDownListBox) {
            enabledLook(QPalette::Base, *c);
        } else {
            pal.setColor(QPalette::Window, *c);
            pal.setColor(QPalette::Button, *c);
        }
    }
    m_widget->setPalette(pal);
    // Static texts and user objects (tab pages among them) paint their own background, so that a text on a
    // page shows the same colour as the page around it.
    if (m_kind == ObjectKind::StaticText || m_kind == ObjectKind::UserObject) m_widget->setAutoFillBackground(!transparent);
    if (auto* f = qobject_cast<QFrame*>(m_widget.data()); f && m_kind != ObjectKind::Graph &&
        m_kind != ObjectKind::OleControl && m_kind != ObjectKind::OleCustomControl) {
        // Border styles: 5 lowered, 2 raised-box, 1 box, 0 none (and the plain border flag). The lowered
        // border is the style's sunken frame, drawn on all four sides (a plain sunken panel draws its lower
        // and right edges in the light colour, which vanishes against a light background).
        switch (m_control.borderStyle()) {
        case 5: f->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken); break;
        case 2: f->setFrameStyle(QFrame::Panel | QFrame::Raised); break;
        case 1: f->setFrameStyle(QFrame::Box | QFrame::Plain); break;
        case 6: f->setFrameStyle(QFrame::Box | QFrame::Sunken); break;
        default: break;
        }
    }
}

void ControlPeer::syncText()
{
    const QString t = qstr(m_control.text());
    switch (m_kind) {
    case ObjectKind::CommandButton:
    case ObjectKind::PictureButton: static_cast<QPushButton*>(m_widget.data())->setText(t); break;
    case ObjectKind::CheckBox: static_cast<QCheckBox*>(m_widget.data())->setText(t); break;
    case ObjectKind::RadioButton: static_cast<QRadioButton*>(m_widget.data())->setText(t); break;
    case ObjectKind::StaticText: {
        auto* l = static_cast<QLabel*>(m_widget.data());
        l->setText(t);
        const int32_t a = static_cast<StaticText&>(m_control).alignment();
        l->setAlignment((a == 1 ? Qt::AlignHCenter : a == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        break;
    }
    case ObjectKind::GroupBox: static_cast<QGroupBox*>(m_widget.data())->setTitle(t); break;
    case ObjectKind::SingleLineEdit: {
        auto* e = static_cast<QLineEdit*>(m_widget.data());
        if (e->text() != t) e->setText(t);
        break;
    }
    case ObjectKind::EditMask: {
        const auto& em = static_cast<EditMask&>(m_control);
        followMask(*static_cast<QLineEdit*>(m_widget.data()), em.mask(), t, em.numericMask());
        break;
    }
    case ObjectKind::MultiLineEdit:
    case ObjectKind::RichTextEdit: {
        auto* e = static_cast<QPlainTextEdit*>(m_widget.data());
        QString plain = t;
        plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        if (e->toPlainText() != plain) e->setPlainText(plain);
        break;
    }
    case ObjectKind::DropDownListBox:
    case ObjectKind::DropDownPictureListBox: {
        auto* cb = static_cast<QComboBox*>(m_widget.data());
        if (cb->isEditable()) cb->setEditText(t);
        break;
    }
    case ObjectKind::Graph: static_cast<QLabel*>(m_widget.data())->setText(qstr(static_cast<Graph&>(m_control).title())); break;
    case ObjectKind::OleControl:
    case ObjectKind::OleCustomControl: static_cast<QLabel*>(m_widget.data())->setText(QStringLiteral("OLE")); break;
    default: break;
    }
}

void ControlPeer::syncItems()
{
    if (auto* lw = qobject_cast<QListWidget*>(m_widget.data())) {
        auto& lc = static_cast<ListControl&>(m_control);
        lw->clear();
        for (const auto& i : lc.items()) lw->addItem(qstr(i));
        lw->setSelectionMode(static_cast<ListBox&>(m_control).multiSelect() ? QAbstractItemView::MultiSelection
                                                                            : QAbstractItemView::SingleSelection);
    } else if (auto* cb = qobject_cast<QComboBox*>(m_widget.data())) {
        auto& lc = static_cast<ListControl&>(m_control);
        cb->clear();
        for (const auto& i : lc.items()) cb->addItem(qstr(i));
    } else if (m_kind == ObjectKind::ListView) {
        auto* box = static_cast<ListViewWidget*>(m_widget.data());
        QTreeWidget* tw = box->tree;
        QListWidget* lw = box->list;
        auto& lv = static_cast<ListView&>(m_control);
        const QSignalBlocker blockTree(tw), blockList(lw);
        tw->clear();
        lw->clear();
        const int cols = std::max(1, lv.TotalColumns());
        tw->setColumnCount(cols);
        QStringList headers;
        for (const auto& c : lv.columns()) headers << qstr(c.label);
        tw->setHeaderLabels(headers);
        tw->setHeaderHidden(lv.columns().empty());
        for (int i = 0; i < lv.TotalColumns(); ++i) {
            const auto& col = lv.columns()[static_cast<size_t>(i)];
            tw->setColumnWidth(i, UnitsToPixels(col.width, UnitAxis::Horizontal));
            const Qt::Alignment a = col.alignment == 1 ? Qt::AlignRight : col.alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
            tw->headerItem()->setTextAlignment(i, a | Qt::AlignVCenter);
        }
        const bool large = lv.view() == 0;
        for (const auto& item : lv.items()) {
            auto* ti = new QTreeWidgetItem(tw);
            for (int col = 0; col < cols; ++col) {
                ti->setText(col, qstr(ListView::columnText(item.Label, col + 1)));
                if (col < lv.TotalColumns()) ti->setTextAlignment(col, Qt::Alignment(tw->headerItem()->textAlignment(col)));
            }
            ti->setFlags(ti->flags() | Qt::ItemIsEditable);
            auto* li = new QListWidgetItem(qstr(ListView::columnText(item.Label, 1)), lw);
            li->setFlags(li->flags() | Qt::ItemIsEditable);
            // The large icons show the large pictures; the other views the small ones.
            const auto& pics = large ? lv.largePictures() : lv.smallPictures();
            if (item.PictureIndex >= 1 && item.PictureIndex <= static_cast<int32_t>(pics.size())) {
                const QIcon icon = listPicture(pics[static_cast<size_t>(item.PictureIndex - 1)]);
                ti->setIcon(0, icon);
                li->setIcon(icon);
            }
            ti->setSelected(item.Selected);
            li->setSelected(item.Selected);
        }
        box->showView(lv.view(), lv.autoArrange());
    }
    syncSelection();
}

void ControlPeer::syncMask()
{
    auto* e = static_cast<QLineEdit*>(m_widget.data());
    auto& em = static_cast<EditMask&>(m_control);
    followMask(*e, em.mask(), qstr(em.text()), em.numericMask());
}

void ControlPeer::syncSpin()
{
    auto* e = static_cast<QLineEdit*>(m_widget.data());
    auto* em = static_cast<EditMask*>(&m_control);
    auto* up = e->findChild<QToolButton*>(QStringLiteral("spin_up"), Qt::FindDirectChildrenOnly);
    if (em->spin() && !up) {
        for (int step : {1, -1}) {
            auto* b = new QToolButton(e);
            b->setObjectName(step > 0 ? QStringLiteral("spin_up") : QStringLiteral("spin_down"));
            b->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
            b->setFocusPolicy(Qt::NoFocus);
            b->setAutoRepeat(true);
            QObject::connect(b, &QToolButton::clicked, &m_ctx, [this, em, step] {
                raise([em, step] { ui::PeerAccess::userSpun(*em, step); });
            });
        }
        up = e->findChild<QToolButton*>(QStringLiteral("spin_up"), Qt::FindDirectChildrenOnly);
    }
    if (!up) return;
    auto* down = e->findChild<QToolButton*>(QStringLiteral("spin_down"), Qt::FindDirectChildrenOnly);
    up->setVisible(em->spin());
    down->setVisible(em->spin());
    placeSpin();
}

void ControlPeer::placeSpin()
{
    auto* e = qobject_cast<QLineEdit*>(m_widget.data());
    auto* up = e ? e->findChild<QToolButton*>(QStringLiteral("spin_up"), Qt::FindDirectChildrenOnly) : nullptr;
    auto* down = e ? e->findChild<QToolButton*>(QStringLiteral("spin_down"), Qt::FindDirectChildrenOnly) : nullptr;
    if (!up || !down) return;
    const bool on = static_cast<EditMask&>(m_control).spin();
    const int h = e->height(), w = on ? std::max(10, h * 2 / 3) : 0;
    e->setTextMargins(0, 0, w, 0);
    up->setGeometry(e->width() - w - 1, 1, w, std::max(1, h / 2 - 1));
    down->setGeometry(e->width() - w - 1, h / 2, w, std::max(1, h - h / 2 - 1));
}

void ControlPeer::syncSelection()
{
    if (auto* lw = qobject_cast<QListWidget*>(m_widget.data())) {
        auto& lb = static_cast<ListBox&>(m_control);
        for (int i = 0; i < lw->count(); ++i) lw->item(i)->setSelected(lb.State(i + 1) == 1);
    } else if (auto* cb = qobject_cast<QComboBox*>(m_widget.data())) {
        auto& lc = static_cast<ListControl&>(m_control);
        cb->setCurrentIndex(lc.selectedIndex() - 1);
        if (cb->isEditable()) {
            cb->setEditText(qstr(m_control.text()));
            if (auto* dd = dynamic_cast<DropDownListBox*>(&m_control); dd && cb->lineEdit()) {
                if (dd->SelectedLength() > 0) cb->lineEdit()->setSelection(dd->SelectedStart() - 1, dd->SelectedLength());
                else cb->lineEdit()->setCursorPosition(dd->SelectedStart() - 1);
            }
        }
    } else if (auto* e = qobject_cast<QLineEdit*>(m_widget.data())) {
        auto& ec = static_cast<EditControl&>(m_control);
        if (ec.SelectedLength() > 0) e->setSelection(ec.SelectedStart() - 1, ec.SelectedLength());
        else e->setCursorPosition(ec.SelectedStart() - 1);
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(m_widget.data())) {
        auto& ec = static_cast<EditControl&>(m_control);
        QTextCursor cur = pe->textCursor();
        cur.setPosition(std::min(ec.SelectedStart() - 1, static_cast<int>(pe->toPlainText().size())));
        if (ec.SelectedLength() > 0) {
            cur.setPosition(std::min(ec.SelectedStart() - 1 + ec.SelectedLength(), static_cast<int>(pe->toPlainText().size())),
                            QTextCursor::KeepAnchor);
        }
        pe->setTextCursor(cur);
    }
}

void ControlPeer::sync(const std::string& p)
{
    if (!m_widget) return;
    m_syncing = true;
    const QSignalBlocker block(m_widget);
    const bool all = p.empty();
    if (all || p == "x" || p == "y" || p == "width" || p == "height" || p == "beginx" || p == "beginy" ||
        p == "endx" || p == "endy" || p == "linethickness") {
        applyGeometry();
    }
    // Hiding or disabling the focused widget moves the focus: losefocus and getfocus run at once, and their
    // scripts may destroy this control (and its peer).
    const QPointer<QObject> alive(&m_ctx);
    if (all || p == "visible") m_widget->setVisible(m_control.visible());
    if (!alive) return;
    if (all || p == "enabled") m_widget->setEnabled(m_control.enabled());
    if (!alive) return;
    // A tab page shown, hidden, enabled or disabled gives, takes away or greys its tab.
    if ((p == "visible" || p == "enabled") && m_kind == ObjectKind::UserObject && m_control.hasParent()) {
        if (auto tab = m_control.GetParent().lock(); tab && tab->TypeOf() == ObjectKind::Tab) {
            if (auto* tabPeer = dynamic_cast<ControlPeer*>(ui::PeerAccess::peer(*tab))) tabPeer->placeTabs();
        }
        if (!alive) return;
    }
    if (all || p == "textcolor" || p == "backcolor" || p == "facename" || p == "textsize" || p == "weight" ||
        p == "italic" || p == "underline" || p == "borderstyle" || p == "linecolor" || p == "fillcolor") {
        applyStyle();
        m_widget->update();
    }
    if (all || p == "text" || p == "alignment" || p == "title") {
        syncText();
        // A tab page's caption.
        if (m_kind == ObjectKind::UserObject && m_widget->parentWidget()) {
            QWidget* page = m_widget->parentWidget();
            for (QWidget* up = page->parentWidget(); up; up = up->parentWidget()) {
                if (auto* tabs = qobject_cast<QTabWidget*>(up)) {
                    if (const int i = tabs->indexOf(page); i >= 0 && !m_control.text().empty()) {
                        tabs->setTabText(i, qstr(m_control.text()));
                    }
                    break;
                }
            }
        }
    }
    if (all || p == "checked") {
        if (auto* cb = qobject_cast<QCheckBox*>(m_widget.data())) {
            const Boolean v = static_cast<CheckBox&>(m_control).checked();
            cb->setTristate(static_cast<CheckBox&>(m_control).threeState() || v.isNull());
            cb->setCheckState(v.isNull() ? Qt::PartiallyChecked : v.value() ? Qt::Checked : Qt::Unchecked);
        } else if (auto* rb = qobject_cast<QRadioButton*>(m_widget.data())) {
            rb->setChecked(static_cast<RadioButton&>(m_control).checked());
        }
    }
    if (all || p == "items" || p == "multiselect" || p == "view") syncItems();
    if (p == "autoarrange" && m_kind == ObjectKind::ListView) {
        auto& lv = static_cast<ListView&>(m_control);
        static_cast<ListViewWidget*>(m_widget.data())->showView(lv.view(), lv.autoArrange());
    }
    if (p == "selection" || p == "text") syncSelection();
    if (all || p == "allowedit") {
        if (auto* cb = qobject_cast<QComboBox*>(m_widget.data())) {
            const bool editable = static_cast<DropDownListBox&>(m_control).allowEdit();
            if (cb->isEditable() != editable) {
                cb->setEditable(editable);
                if (editable && cb->lineEdit()) {
                    // The platform's edit box completes nothing by itself and adds no items: what the user
                    // typed stays as typed unless a script completes it.
                    cb->setCompleter(nullptr);
                    cb->setInsertPolicy(QComboBox::NoInsert);
                    auto* dd = static_cast<DropDownListBox*>(&m_control);
                    QLineEdit* le = cb->lineEdit();
                    QObject::connect(le, &QLineEdit::textEdited, &m_ctx, [this, dd, le](const QString& t) {
                        if (m_syncing) return;
                        const std::string s = bytes(t);
                        const int caret = le->cursorPosition() + 1;
                        raise([dd, s, caret] { ui::PeerAccess::userEdited(*dd, s, caret); });
                    });
                    QObject::connect(le, &QLineEdit::selectionChanged, &m_ctx, [this, dd, le] {
                        if (m_syncing) return;
                        if (le->hasSelectedText()) ui::PeerAccess::userSelectedText(*dd, le->selectionStart() + 1, static_cast<int32_t>(le->selectedText().size()));
                        else ui::PeerAccess::userSelectedText(*dd, le->cursorPosition() + 1, 0);
                    });
                    QObject::connect(le, &QLineEdit::cursorPositionChanged, &m_ctx, [this, dd, le](int, int now) {
                        if (m_syncing || le->hasSelectedText()) return;
                        ui::PeerAccess::userSelectedText(*dd, now + 1, 0);
                    });
                }
                // A new edit box starts from the combo box's current item (none before a selection): it
                // shows the object's text and caret instead, also when the text was set before the
                // control was first shown.
                syncSelection();
            }
        }
    }
    if (all || p == "password" || p == "displayonly" || p == "mask" || p == "limit") {
        if (auto* e = qobject_cast<QLineEdit*>(m_widget.data())) {
            auto& ec = static_cast<EditControl&>(m_control);
            e->setEchoMode(ec.password() ? QLineEdit::Password : QLineEdit::Normal);
            if (m_kind == ObjectKind::EditMask && (all || p == "mask")) syncMask();
            e->setReadOnly(ec.displayOnly());
            if (ec.limit() > 0) e->setMaxLength(ec.limit());
        } else if (auto* pe = qobject_cast<QPlainTextEdit*>(m_widget.data())) {
            pe->setReadOnly(static_cast<EditControl&>(m_control).displayOnly());
        }
    }
    if (m_kind == ObjectKind::EditMask && (all || p == "spin")) syncSpin();
    if (all || p == "alignment") {
        // Edits align their text as static texts do: 0 left, 1 centre, 2 right.
        if (auto* e = qobject_cast<QLineEdit*>(m_widget.data())) {
            const int32_t a = static_cast<int32_t>(m_control.getProperty("alignment").toInt64());
            e->setAlignment((a == 1 ? Qt::AlignHCenter : a == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        }
    }
    if (all || p == "vscrollbar") {
        // Without its scroll bar a multi-line edit shows none at all, as on the platform.
        if (auto* pe = qobject_cast<QPlainTextEdit*>(m_widget.data())) {
            pe->setVerticalScrollBarPolicy(m_control.getProperty("vscrollbar").toBool() ? Qt::ScrollBarAlwaysOn
                                                                                        : Qt::ScrollBarAlwaysOff);
        }
    }
    if ((all || p == "border") && m_control.hasProperty("border")) {
        // A scrolling control (edit box, list) drawn without its frame when its Border is off.
        for (QAbstractScrollArea* area : scrollAreasOf(m_widget.data()))
            area->setFrameShape(m_control.getProperty("border").toBool() ? QFrame::StyledPanel : QFrame::NoFrame);
    }
    if ((all || p == "scrolling") && m_control.hasProperty("scrolling") && !m_control.getProperty("scrolling").toBool()) {
        for (QAbstractScrollArea* area : scrollAreasOf(m_widget.data())) {
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
    }
    if (p == "scroll") {
        if (auto* pe = qobject_cast<QPlainTextEdit*>(m_widget.data())) {
            pe->verticalScrollBar()->setValue(static_cast<MultiLineEdit&>(m_control).firstVisibleLine() - 1);
        }
    }
    if (all || p == "picturename" || p == "originalsize") {
        const std::string name = m_control.getProperty("picturename").toString();
        if (auto* b = qobject_cast<QPushButton*>(m_widget.data()); b && m_kind == ObjectKind::PictureButton) {
            b->setIcon(QIcon(qstr(name)));
        } else if (auto* l = qobject_cast<QLabel*>(m_widget.data()); l && m_kind == ObjectKind::Picture) {
            l->setPixmap(name.empty() ? QPixmap() : QPixmap(qstr(name)));
        }
    }
    if (all || p == "default") {
        if (auto* b = qobject_cast<QPushButton*>(m_widget.data())) b->setDefault(static_cast<CommandButton&>(m_control).defaultButton());
    }
    if (all || p == "selectedtab") {
        if (m_kind == ObjectKind::Tab) showSelectedTab();
    }
    if (all || p == "position" || p == "minposition" || p == "maxposition") {
        if (auto* sb = qobject_cast<QScrollBar*>(m_widget.data())) {
            auto& s = static_cast<ScrollBarControl&>(m_control);
            sb->setRange(s.minPosition(), s.maxPosition());
            sb->setValue(s.position());
            // The range holds Position on screen: one outside it (set so, or left there by a range narrowed
            // under it) takes the end of the range the thumb stops at, so that the two always agree.
            if (sb->value() != s.position()) ui::PeerAccess::storeFromPeer(m_control, "position", Value(static_cast<int32_t>(sb->value())));
        }
    }
    m_syncing = false;
}

std::vector<Control*> tabChain(GraphicObject& root);

// The group box among the radio button's siblings whose frame holds it (the smallest), or null.
const GroupBox* enclosingGroupBox(const Control& c)
{
    auto parent = c.GetParent().lock();
    if (!parent) return nullptr;
    const GroupBox* best = nullptr;
    for (const auto& sibling : parent->controls()) {
        auto* gb = dynamic_cast<const GroupBox*>(sibling.lock().get());
        if (!gb || c.x() < gb->x() || c.y() < gb->y() || c.x() >= gb->x() + gb->width() || c.y() >= gb->y() + gb->height())
            continue;
        if (!best || int64_t(gb->width()) * gb->height() < int64_t(best->width()) * best->height()) best = gb;
    }
    return best;
}

// A group of radio buttons is a run of them next to each other in the window's tab order, of one parent and
// in one group box (or none); another control in that order, or another group box, starts another group.
// The next (or previous) enabled, visible one after rb in its group, round the group; null when none.
RadioButton* nextRadioOfGroup(RadioButton& rb, bool forward)
{
    GraphicObject* root = &rb;
    for (auto* c = dynamic_cast<Control*>(root); c && c->hasParent(); c = dynamic_cast<Control*>(root)) {
        GraphicObject* up = c->GetParent().get();
        if (!up) break;
        root = up;
    }
    const std::vector<Control*> chain = tabChain(*root);
    const auto at = std::find(chain.begin(), chain.end(), &rb);
    if (at == chain.end()) return nullptr;
    const auto parent = rb.GetParent().get();
    const GroupBox* box = enclosingGroupBox(rb);
    const auto inGroup = [&](Control* c) {
        return dynamic_cast<RadioButton*>(c) && c->GetParent().get() == parent && enclosingGroupBox(*c) == box;
    };
    auto first = at, last = at;
    while (first != chain.begin() && inGroup(*(first - 1))) --first;
    while (last + 1 != chain.end() && inGroup(*(last + 1))) ++last;
    const auto size = last - first + 1;
    for (auto step = 1; step < size; ++step) {
        const auto offset = ((at - first) + (forward ? step : size - step)) % size;
        Control* c = *(first + offset);
        if (c->visible() && c->enabled() && ui::PeerAccess::peer(*c) && ui::PeerAccess::peer(*c)->widget())
            return static_cast<RadioButton*>(c);
    }
    return nullptr;
}

bool ControlPeer::filter(QObject* o, QEvent* e)
{
    switch (e->type()) {
    case QEvent::FocusIn:
        // An empty string mask takes its first character at its first position.
        if (auto* le = qobject_cast<QLineEdit*>(o); le && o == m_widget && m_kind == ObjectKind::EditMask &&
                                                     !le->inputMask().isEmpty() && m_control.text().empty()) {
            le->setCursorPosition(0);
        }
        break;
    case QEvent::Resize:
        if (o == m_widget && m_kind == ObjectKind::EditMask) placeSpin();
        break;
    case QEvent::KeyPress: {
        // The spin's arrow keys.
        auto* em = o == m_widget && m_kind == ObjectKind::EditMask ? static_cast<EditMask*>(&m_control) : nullptr;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (em && em->spin() && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            const int step = key == Qt::Key_Up ? 1 : -1;
            raise([em, step] { ui::PeerAccess::userSpun(*em, step); });
            return true;
        }
        // A button takes no arrow key: Tab moves the focus between controls, and an arrow that moved it would
        // be lost on the way (the list after the button got the focus but not the key). The window has it.
        const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
        if (arrow && o == m_widget && (m_kind == ObjectKind::CommandButton || m_kind == ObjectKind::PictureButton)) {
            e->ignore();
            return true;
        }
        // An arrow in a group of radio buttons moves to the next one of the group (Down and Right) or the one
        // before (Up and Left), round the group, and chooses it as a click does.
        if (arrow && o == m_widget && m_kind == ObjectKind::RadioButton) {
            if (auto* found = nextRadioOfGroup(static_cast<RadioButton&>(m_control), key == Qt::Key_Down || key == Qt::Key_Right)) {
                // Moving the focus raises losefocus and getfocus, whose scripts may destroy either button.
                const Ref<RadioButton> next = found->refAs<RadioButton>();
                if (ui::PeerAccess::peer(*found)->focus()) {
                    if (auto rb = next.lock()) fireGesture(*rb, [rb] { ui::PeerAccess::userClick(*rb); });
                }
            }
            return true;
        }
        // Left goes towards the start of a bar's range and Right towards its end, on a vertical bar as on a
        // horizontal one (as Up and Down do; the toolkit's scroll bar turns Left and Right round), through
        // the bar's one road to its events.
        const bool bar = m_kind == ObjectKind::HScrollBar || m_kind == ObjectKind::VScrollBar;
        if ((key == Qt::Key_Left || key == Qt::Key_Right) && o == m_widget && bar) {
            if (auto* sb = qobject_cast<QScrollBar*>(m_widget.data()))
                sb->triggerAction(key == Qt::Key_Left ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
            return true;
        }
        break;
    }
    case QEvent::Shortcut: {
        // A button's accelerator (a check box's and a radio button's too) does what a click does, at once and
        // at every press (the toolkit's own animated click runs later, and presses that come quicker than it
        // merge into one): the focus moves to the button, unless the control it leaves keeps it, and the
        // button is clicked.
        const bool clickable = m_kind == ObjectKind::CommandButton || m_kind == ObjectKind::PictureButton ||
                               m_kind == ObjectKind::CheckBox || m_kind == ObjectKind::RadioButton;
        auto* b = o == m_widget && clickable ? qobject_cast<QAbstractButton*>(m_widget.data()) : nullptr;
        if (!b || static_cast<QShortcutEvent*>(e)->isAmbiguous()) break;
        QPointer<QAbstractButton> alive = b;
        const bool takesFocus = b->focusPolicy() != Qt::NoFocus;
        if (takesFocus) b->setFocus(Qt::ShortcutFocusReason);
        if (alive && b->isEnabled() && (!takesFocus || QApplication::focusWidget() == b)) b->click();
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::RightButton && m_kind == ObjectKind::ListView) {
            const int row = static_cast<ListViewWidget*>(m_widget.data())->itemAt(static_cast<QWidget*>(o), me->position().toPoint());
            auto* lv = static_cast<ListView*>(&m_control);
            raise([lv, row] { ui::PeerAccess::userRightPressed(*lv, row); });
        }
        break;
    }
    default: break;
    }
    return false;
}

void ControlPeer::userRightReleased(QWidget* at, QPoint pos)
{
    if (m_ownMouse || !m_widget || (at != m_widget && !m_widget->isAncestorOf(at))) return;
    const QPoint pt = at->mapTo(m_widget, pos);
    const int x = PixelsToUnits(pt.x(), UnitAxis::Horizontal), y = PixelsToUnits(pt.y(), UnitAxis::Vertical);
    Control* c = &m_control;
    raise([c, x, y] { c->TriggerEvent("rbuttonup", {Value(uint32_t{0}), Value(static_cast<int16_t>(x)), Value(static_cast<int16_t>(y))}); });
}

// rbuttonup belongs to the control under the pointer, whichever of its widgets takes the release (a list's
// viewport, an editable drop-down's line), and is raised once: the copies of the release passed on to the
// parent widgets raise nothing more.
struct RightReleaseWatcher : QObject {
    bool raised = false;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        const bool press = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick;
        if ((!press && t != QEvent::MouseButtonRelease) || !o->isWidgetType()) return false;
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::RightButton) return false;
        // the second press of a double-click comes as a double-click, not a press: its release raises too
        if (press) {
            raised = false;
            return false;
        }
        if (raised) return false;
        raised = true;
        // the end of a press a modal window ended is no release of the person's
        if (endingHeldPress()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (Control* c = controlOfWidget(w))
            if (auto* peer = dynamic_cast<ControlPeer*>(ui::PeerAccess::peer(*c))) peer->userRightReleased(w, me->position().toPoint());
        return false;
    }
};

// A click that moved the focus out of a control whose pending input was then refused: the focus is back in
// that control, and the press that was on its way to the widget clicked (a button's press, say) is not
// delivered, so the button neither goes down nor runs its clicked script on the release.
struct RefusedClick : QObject {
    QPointer<QWidget> target;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (!target || (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick) || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (w != target && !target->isAncestorOf(w)) return false;
        target.clear();
        return true;
    }
};

QPointer<RefusedClick> g_refusedClick;  // goes with the application
// Set while the focus is put back into a control to take its pending input: that move raises nothing.
bool g_takingBack = false;

// The focus has gone from `old` (in control `from`, holding pending input) to `now` in another control of the
// same window. The input is taken in with the focus back in `from`, as the keys that leave it would take it,
// so that a message about it shows over the control it is about. Answers false when the focus move was
// refused or redone here, with the events raised by that move; true to raise them for the move as it is.
bool takeInPendingInput(Control& from, QWidget* old, QWidget* now)
{
    const Ref<Window> window = from.ParentWindow();
    if (window.isValid() && window->isClosing()) return true;  // the close query takes the input in
    if (!old->isVisible() || !old->isEnabled()) return true;
    QPointer<QWidget> target = now;
    g_takingBack = true;
    old->setFocus(Qt::OtherFocusReason);
    g_takingBack = false;
    if (QApplication::focusWidget() != old) return true;
    bool go = false;
    fire(from, [&from, &go] { go = from.acceptPendingInput(); });
    if (!go) {
        // a press still to be delivered to the widget clicked is dropped; any later one goes through
        if (target && g_refusedClick) {
            g_refusedClick->target = target;
            QTimer::singleShot(0, g_refusedClick, [] {
                if (g_refusedClick) g_refusedClick->target.clear();
            });
        }
        return false;
    }
    // on where the user was going, now with nothing pending: the focus events of that move follow
    if (target && target->isVisible() && target->isEnabled()) target->setFocus(Qt::OtherFocusReason);
    return false;
}

// getfocus and losefocus belong to the control, not to its widgets: many controls hand the focus to a widget
// inside them (a list view's face, a DataPane's edit or drop-down), so the events are raised when the focus
// comes into a control from outside it and when it leaves, and moves inside one control raise none.
void watchApplication()
{
    static QPointer<QApplication> watched;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || watched == app) return;
    watched = app;
    auto* rightButton = new RightReleaseWatcher;
    rightButton->setParent(app);
    app->installEventFilter(rightButton);
    g_refusedClick = new RefusedClick;
    g_refusedClick->setParent(app);
    app->installEventFilter(g_refusedClick);
    QObject::connect(app, &QApplication::focusChanged, app, [](QWidget* old, QWidget* now) {
        if (g_takingBack) return;
        Control* fromControl = controlOfWidget(old);
        Control* toControl = controlOfWidget(now);
        if (fromControl == toControl) return;
        // Pending input goes in before the focus leaves for another control of the window; a popup, a menu,
        // a message box or another window takes the focus for a while and leaves the input pending.
        if (fromControl && toControl && fromControl->holdsPendingInput() &&
            fromControl->ParentWindow().get() == toControl->ParentWindow().get() &&
            !takeInPendingInput(*fromControl, old, now))
            return;
        // Each script may destroy either control: both are held by reference and looked up again.
        const Ref<Control> from = fromControl ? fromControl->refAs<Control>() : nullptr;
        const Ref<Control> to = toControl ? toControl->refAs<Control>() : nullptr;
        QPointer<QWidget> target = now;
        if (auto f = from.lock()) {
            fire(*f, [f] {
                if (auto* ec = dynamic_cast<EditControl*>(f.get())) ui::PeerAccess::userLeft(*ec);
                if (!f->isDestroyed()) f->TriggerEvent("losefocus");
            });
        }
        if (auto t = to.lock(); t && target && controlOfWidget(target) == t.get()) fire(*t, [t] { t->TriggerEvent("getfocus"); });
    });
}

}  // namespace

void fire(GraphicObject& object, const std::function<void()>& fn)
{
    auto keep = object.ref().lock();
    if (!keep) return;
    // The event may come while a script beneath lets events through (Yield): what it changes is made where
    // the person made it, not by that script.
    const GestureRunning gesture(keep.get());
    dispatch(fn);
}

bool fireGesture(GraphicObject& target, const std::function<void()>& fn, const Menu* shownFrom)
{
    // The toolkit hands a disabled widget its mouse events too (to watchers and to look-ups of the widget
    // under the pointer): a target a person cannot reach gets nothing, whatever brought the gesture here.
    if (!gestureReaches(target, shownFrom)) return false;
    fire(target, fn);
    return true;
}

void realiseControlIn(Control& control, QWidget* area)
{
    if (ui::PeerAccess::peer(control) || !area) return;
    ui::PeerAccess::setPeer(control, std::make_unique<ControlPeer>(control, area));
    if (control.TypeOf() != ObjectKind::Tab && control.TypeOf() != ObjectKind::UserObject) {
        realiseChildren(control, ui::PeerAccess::peer(control)->childArea());
    }
}

void realiseChildren(GraphicObject& parent, QWidget* area)
{
    for (const auto& c : parent.controls()) {
        if (auto p = c.lock(); p && !ui::PeerAccess::peer(*p)) realiseControlIn(*p, area);
    }
    linkAccelerators(parent);
}

namespace {

// The letter of a control's own accelerator in lower case: the property holds the key's character code or
// the letter itself; "" when it has none.
std::string acceleratorLetter(const Control& c)
{
    const Value v = c.getProperty("accelerator");
    if (v.isNull()) return std::string();
    if (v.isNumeric()) {
        const int64_t code = v.toInt64();
        return code > 32 && code < 127 ? vr::lowerAscii(std::string(1, static_cast<char>(code))) : std::string();
    }
    const std::string text = v.toString();
    return text.size() == 1 ? vr::lowerAscii(text) : std::string();
}

// While it watches a static text, the shortcut works only while the text is disabled: an enabled text's own
// mnemonic (its buddy) moves the focus then, and two shortcuts of one key would cancel each other out.
struct LabelWatcher : QObject {
    QShortcut* shortcut = nullptr;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Only the watched text comes here (also while it is destroyed, when it is no longer a label).
        if (e->type() == QEvent::EnabledChange) shortcut->setEnabled(!static_cast<QWidget*>(o)->isEnabled());
        return false;
    }
};

constexpr const char* kAcceleratorName = "vr_accelerator";

// Alt and the letter moves the focus to target, anywhere in its window.
void addAccelerator(QWidget* target, const std::string& letter, QLabel* label)
{
    const QChar key = QChar::fromLatin1(letter[0]).toUpper();
    auto* shortcut = new QShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(key.unicode()))), target);
    shortcut->setObjectName(kAcceleratorName);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, target, [target] {
        if (target->focusPolicy() != Qt::NoFocus) target->setFocus(Qt::ShortcutFocusReason);
    });
    if (!label) return;
    auto* watcher = new LabelWatcher;
    watcher->setParent(shortcut);
    watcher->shortcut = shortcut;
    label->installEventFilter(watcher);
    shortcut->setEnabled(!label->isEnabled());
}

}  // namespace

void linkAccelerators(GraphicObject& parent)
{
    const auto& controls = parent.controls();
    // Linked again when controls are added: the accelerators made before go first.
    for (const auto& c : controls) {
        auto ctl = c.lock();
        QWidget* w = ctl && ui::PeerAccess::peer(*ctl) ? ui::PeerAccess::peer(*ctl)->widget() : nullptr;
        if (!w) continue;
        for (QShortcut* old : w->findChildren<QShortcut*>(kAcceleratorName, Qt::FindDirectChildrenOnly)) delete old;
    }
    std::vector<QWidget*> named;
    // A "&" in a static text gives focus to the control that names that letter as its accelerator, else to
    // the next control in control order that can take it, whether or not the text is enabled.
    for (size_t i = 0; i < controls.size(); ++i) {
        auto label = controls[i].lock();
        if (!label || label->TypeOf() != ObjectKind::StaticText || !ui::PeerAccess::peer(*label)) continue;
        auto* ql = qobject_cast<QLabel*>(ui::PeerAccess::peer(*label)->widget());
        if (!ql || label->text().find('&') == std::string::npos) continue;
        const std::string& text = label->text();
        const size_t amp = text.find('&');
        const std::string letter = amp + 1 < text.size() ? vr::lowerAscii(text.substr(amp + 1, 1)) : std::string();
        QWidget* target = nullptr;
        for (const auto& c : controls) {
            auto other = c.lock();
            if (!other || other.get() == label.get() || letter.empty() || !ui::PeerAccess::peer(*other)) continue;
            if (acceleratorLetter(*other) == letter) target = ui::PeerAccess::peer(*other)->widget();
            if (target) break;
        }
        for (size_t j = i + 1; !target && j < controls.size(); ++j) {
            auto next = controls[j].lock();
            if (!next || !ui::PeerAccess::peer(*next) || !ui::PeerAccess::peer(*next)->widget()) continue;
            const ObjectKind k = next->TypeOf();
            if (k == ObjectKind::StaticText || k == ObjectKind::GroupBox || k == ObjectKind::Line ||
                k == ObjectKind::Rectangle || k == ObjectKind::Oval || k == ObjectKind::RoundRectangle ||
                k == ObjectKind::Picture) {
                continue;
            }
            target = ui::PeerAccess::peer(*next)->widget();
        }
        if (!target) continue;
        ql->setBuddy(target);
        if (letter.size() == 1 && letter[0] > ' ' && static_cast<unsigned char>(letter[0]) < 127) addAccelerator(target, letter, ql);
        named.push_back(target);
    }
    // A control's own accelerator that no static text shows.
    for (const auto& c : controls) {
        auto ctl = c.lock();
        QWidget* w = ctl && ui::PeerAccess::peer(*ctl) ? ui::PeerAccess::peer(*ctl)->widget() : nullptr;
        if (!w || std::find(named.begin(), named.end(), w) != named.end()) continue;
        if (const std::string letter = acceleratorLetter(*ctl); !letter.empty()) addAccelerator(w, letter, nullptr);
    }
}

namespace {
std::vector<Control*> tabChain(GraphicObject& root)
{
    std::vector<Control*> all;
    std::function<void(GraphicObject&)> walk = [&](GraphicObject& parent) {
        for (const auto& c : parent.controls()) {
            auto p = c.lock();
            if (!p) continue;
            all.push_back(p.get());
            walk(*p);
        }
    };
    walk(root);
    std::vector<Control*> chain;
    for (Control* c : all) {
        const bool skipped = c->hasProperty("taborder") && c->tabOrder() == 0;
        if (!skipped && ui::PeerAccess::peer(*c) && ui::PeerAccess::peer(*c)->widget() && ui::PeerAccess::peer(*c)->widget()->focusPolicy() != Qt::NoFocus) chain.push_back(c);
    }
    // Unset tab orders keep creation order, after the numbered ones.
    std::stable_sort(chain.begin(), chain.end(), [](Control* a, Control* b) {
        const int64_t ka = a->hasProperty("taborder") ? a->tabOrder() : INT32_MAX;
        const int64_t kb = b->hasProperty("taborder") ? b->tabOrder() : INT32_MAX;
        return ka < kb;
    });
    return chain;
}
}  // namespace

void applyTabOrder(GraphicObject& window)
{
    std::function<void(GraphicObject&)> skip = [&](GraphicObject& parent) {
        for (const auto& c : parent.controls()) {
            auto p = c.lock();
            if (!p) continue;
            if (p->hasProperty("taborder") && p->tabOrder() == 0 && ui::PeerAccess::peer(*p) && ui::PeerAccess::peer(*p)->widget()) {
                ui::PeerAccess::peer(*p)->widget()->setFocusPolicy(Qt::NoFocus);
            }
            skip(*p);
        }
    };
    skip(window);
    const auto chain = tabChain(window);
    for (size_t i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(ui::PeerAccess::peer(*chain[i - 1])->widget(), ui::PeerAccess::peer(*chain[i])->widget());
    }
}

void focusFirstControl(GraphicObject& window)
{
    if (Peer* peer = ui::PeerAccess::peer(window); peer && peer->widget()) {
        auto it = pendingFocus().find(peer->widget()->window());
        if (it != pendingFocus().end()) {
            QPointer<QWidget> wanted = it->second;
            pendingFocus().erase(it);
            if (wanted && wanted->isEnabled() && wanted->isVisibleTo(wanted->window())) {
                if (Control* c = controlOfWidget(wanted); c && ui::PeerAccess::peer(*c)->focus()) return;
            }
        }
    }
    for (Control* c : tabChain(window)) {
        if (c->visible() && c->enabled() && ui::PeerAccess::peer(*c)->focus()) return;
    }
}

Control* controlOfWidget(QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        if (auto it = widgetMap().find(w); it != widgetMap().end()) return it->second;
    }
    return nullptr;
}

void registerCustomWidgetFactory(const std::string& key, CustomWidgetFactory factory)
{
    customFactories()[key] = std::move(factory);
}

void unregisterCustomWidgetFactory(const std::string& key)
{
    customFactories().erase(key);
}

QWidget* customWidget(const CustomControl& control)
{
    return ui::PeerAccess::peer(control) ? ui::PeerAccess::peer(control)->widget() : nullptr;
}

}  // namespace vr::ui

namespace vr {

Ref<Control> GetFocus()
{
    if (!QApplication::instance()) return nullptr;
    QWidget* focused = QApplication::focusWidget();
    // Without a window manager no window may be active: the active window's own focus child counts.
    if (!focused) {
        if (auto w = activeWindow().lock(); w && ui::PeerAccess::peer(*w) && ui::PeerAccess::peer(*w)->widget()) focused = ui::PeerAccess::peer(*w)->widget()->focusWidget();
    }
    Control* c = ui::controlOfWidget(focused);
    return c ? c->refAs<Control>() : nullptr;
}

}  // namespace vr
