// Driving shown windows from tests through their widgets.
#include "runtime/ui/ui_testing.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionSlider>
#include <QStyleOptionTitleBar>
#include <QToolBar>
#include <QWheelEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <exception>
#include <functional>
#include <utility>

#include "runtime/core/dispatch.h"
#include "runtime/core/qt/character_starts.h"
#include "runtime/core/globals.h"
#include "runtime/core/event_loop.h"
#include "runtime/ui/control.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/qt/bridge.h"
#include "runtime/ui/qt/convert.h"
#include "runtime/ui/qt/modal_loops.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"
#include "runtime/ui/peer_access.h"

// Qt's own delivery of a key to the shortcut map, as the window system's key events take it (exported by
// QtGui for its test library).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);
// Qt's entry for the window system's mouse events at a window, delivered at once (exported by QtGui for its
// test library).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global, Qt::MouseButtons state,
                                      Qt::MouseButton button, QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);

namespace vr::uitest {

namespace {

QWidget* widgetOf(const GraphicObject& o)
{
    return ui::PeerAccess::peer(o) ? ui::PeerAccess::peer(o)->widget() : nullptr;
}

// The deepest shown widget at a point of w (the top-level's child lookup skips hidden and mouse-transparent
// widgets), with the point in its own coordinates.
std::pair<QWidget*, QPoint> widgetUnder(QWidget* w, QPoint pos)
{
    QWidget* top = w->window();
    const QPoint inTop = w->mapTo(top, pos);
    QWidget* under = top->childAt(inTop);
    if (!under) under = top;
    return {under, under->mapFrom(top, inTop)};
}

// What a press does to the focus before it is delivered: the first widget from the one under the pointer
// outwards that takes the focus by a click gets it, unless the focus is already there.
void focusByClick(QWidget* w, QPoint pos)
{
    for (QWidget* f = w; f; f = f->parentWidget()) {
        QWidget* proxy = f;
        while (proxy->focusProxy()) proxy = proxy->focusProxy();
        const bool takes = (f->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus &&
                           (proxy == f || (proxy->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus);
        if (f->isEnabled() && f->rect().contains(pos) && takes) {
            f->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (f->isWindow() || proxy->hasFocus()) return;
        pos += f->pos();
    }
}

void activate(QWidget* w)
{
    if (QWidget* top = w->window(); top && QApplication::activeWindow() != top) QApplication::setActiveWindow(top);
}

bool showsText(QWidget* w)
{
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractButton*>(w) ||
           qobject_cast<QLabel*>(w) || qobject_cast<QComboBox*>(w);
}

// The widget that shows the control's text: a control of our own that hands its focus to an edit inside
// it (or shows one over its current cell, as the DataPane does, in a view of the part the cell shows) shows
// the text there: a widget of its own first, else one further in, never one of its popups.
QWidget* editorOf(const GraphicObject& o)
{
    QWidget* w = widgetOf(o);
    while (w && !showsText(w) && w->focusProxy()) w = w->focusProxy();
    if (w && !showsText(w)) {
        for (const Qt::FindChildOption depth : {Qt::FindDirectChildrenOnly, Qt::FindChildrenRecursively})
            for (QWidget* child : w->findChildren<QWidget*>(depth))
                if (showsText(child) && child->isVisible() && child->window() == w->window()) return child;
    }
    return w;
}

void sendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint pos)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

QPoint pointOf(QWidget* w, int32_t xUnits, int32_t yUnits)
{
    return xUnits < 0 && yUnits < 0 ? w->rect().center()
                                    : QPoint(UnitsToPixels(xUnits, UnitAxis::Horizontal), UnitsToPixels(yUnits, UnitAxis::Vertical));
}

bool mouseGesture(QWidget* w, Qt::MouseButton button, bool doubleClick, int32_t xUnits, int32_t yUnits)
{
    if (!w || !w->isVisible()) return false;
    // A disabled control is pressed where it stands all the same, as by a person: the toolkit shows the
    // events to its watchers before its own handlers drop them.
    const bool enabled = w->isEnabled();
    const QPoint at = pointOf(w, xUnits, yUnits);
    activate(w);
    // A button takes a click anywhere on the control, not only on its label and indicator.
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && button == Qt::LeftButton && !doubleClick) {
        focusByClick(b, at);
        if (!qobject_cast<QPushButton*>(b)) {
            b->click();
            return enabled;
        }
        // a push button clicks on the release of a press it took, as the window system delivers them: a
        // press refused on its way (the focus taken back by the control it left) clicks nothing
        QPointer<QAbstractButton> alive = b;
        // the press offered the button the focus: not having it now, the control left took it back
        const bool offered = (b->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus && b->rect().contains(at);
        sendMouse(b, QEvent::MouseButtonPress, button, b->rect().center());
        if (!alive) return enabled;
        const bool refused = offered && QApplication::focusWidget() != b;
        const bool hit = b->isDown();
        sendMouse(b, QEvent::MouseButtonRelease, button, b->rect().center());
        // a face too small for the style's bevel still takes the click
        if (alive && !hit && !refused) b->click();
        return enabled;
    }
    // the press may move the focus and with it what lies under the pointer: each press looks again
    for (int i = 0; i < (doubleClick ? 2 : 1); ++i) {
        auto [target, pos] = widgetUnder(w, at);
        QPointer<QWidget> grabbed = target;
        focusByClick(target, pos);
        if (!grabbed) return enabled;
        sendMouse(grabbed, i == 0 ? QEvent::MouseButtonPress : QEvent::MouseButtonDblClick, button, pos);
        if (grabbed) sendMouse(grabbed, QEvent::MouseButtonRelease, button, pos);
    }
    return enabled;
}

// The focused widget of the application, or of the active window when no window system grants the focus.
// An open popup (a menu) takes the keyboard while it shows.
// A popup menu takes no activation from the window system: once it has closed, the window it opened from is
// the active one still (the test platform makes each popup it shows the active window, once the popup is
// gone as often as not).
void activationBackFromPopup()
{
    QWidget* a = QApplication::activeWindow();
    if (!a || a->isVisible() || a->windowType() != Qt::Popup || !a->parentWidget()) return;
    if (QWidget* from = a->parentWidget()->window(); from->isVisible()) QApplication::setActiveWindow(from);
}

QWidget* keyboardTarget()
{
    // An open popup (a drop-down of the menu bar) takes the keyboard while it is open.
    if (QWidget* popup = QApplication::activePopupWidget()) return popup->focusWidget() ? popup->focusWidget() : popup;
    // A window just hidden may still be the active one until the window system catches up: it takes no keys.
    if (QWidget* f = QApplication::focusWidget(); f && f->isVisible()) return f;
    if (QWidget* a = QApplication::activeWindow(); a && a->isVisible()) return a->focusWidget() ? a->focusWidget() : a;
    return nullptr;
}

bool focusInside(QWidget* w)
{
    QWidget* f = keyboardTarget();
    return f && (f == w || w->isAncestorOf(f));
}

// What a key of the keyboard types, as the window system gives it with the press: a printable key without
// Ctrl or Alt types its character (a letter in lower case unless with Shift); other keys type nothing.
QString typedBy(int key, Qt::KeyboardModifiers mods)
{
    if (key < Qt::Key_Space || key > Qt::Key_AsciiTilde || (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return QString();
    const QChar c(key);
    return QString(c.isLetter() && !(mods & Qt::ShiftModifier) ? c.toLower() : c);
}

// After a key pressed with modifiers the keyboard lets them go, each a key release of its own. The toolkit
// keeps the held modifiers from the key events that come through the window system's road (which a sent
// press takes through its shortcut check, a sent release not): each release goes that road too, or Ctrl or
// Shift would stay held for every later gesture, and a plain click would select as a Ctrl+click does.
void releaseModifiers(const QPointer<QWidget>& fallback, Qt::KeyboardModifiers mods)
{
    static constexpr std::pair<Qt::KeyboardModifier, int> kModifierKeys[] = {
        {Qt::ShiftModifier, Qt::Key_Shift}, {Qt::ControlModifier, Qt::Key_Control},
        {Qt::AltModifier, Qt::Key_Alt}, {Qt::MetaModifier, Qt::Key_Meta}};
    for (const auto& [modifier, key] : kModifierKeys) {
        if (!(mods & modifier)) continue;
        mods &= ~Qt::KeyboardModifiers(modifier);
        QWidget* to = keyboardTarget();
        if (!to) to = fallback;
        if (!to) return;
        QPointer<QWidget> guard = to;
        qt_sendShortcutOverrideEvent(to, 0, key, mods, QString(), false, 1);
        if (!guard) continue;
        QKeyEvent release(QEvent::KeyRelease, key, mods);
        QApplication::sendEvent(guard, &release);
    }
}

// The key's press and release (or the shortcut that takes it); `last` ends as the widget that had it last.
void deliverKey(QPointer<QWidget>& last, int key, Qt::KeyboardModifiers mods, const QString& text)
{
    // As the window system delivers a key: a shortcut of the window (a menu title's or a button's mnemonic,
    // a menu item's shortcut) takes it before the focused widget does.
    if (qt_sendShortcutOverrideEvent(last, 0, key, mods, text, false, 1)) return;
    if (!last) return;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(last, &press);
    // the press may have moved the focus: the release goes where the keyboard now goes
    if (QWidget* to = keyboardTarget()) last = to;
    if (!last) return;
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(last, &release);
}

void sendKey(QWidget* target, int key, Qt::KeyboardModifiers mods, QString text = QString())
{
    if (text.isEmpty()) text = typedBy(key, mods);
    QPointer<QWidget> last = target;
    deliverKey(last, key, mods, text);
    releaseModifiers(last, mods);
}

}  // namespace

bool click(Control& control, int32_t xUnits, int32_t yUnits)
{
    return mouseGesture(widgetOf(control), Qt::LeftButton, false, xUnits, yUnits);
}

bool doubleClick(Control& control, int32_t xUnits, int32_t yUnits)
{
    return mouseGesture(widgetOf(control), Qt::LeftButton, true, xUnits, yUnits);
}

namespace {

// The window system's clock for the mouse events taken on its road: each gesture comes long after the last,
// so that a press makes no double click with an earlier one.
int windowSystemClock()
{
    static int clock = 0;
    clock += 10 * QGuiApplication::styleHints()->mouseDoubleClickInterval();
    return clock;
}

}  // namespace

bool doubleClickThroughWindow(Control& control, int32_t xUnits, int32_t yUnits)
{
    QWidget* w = widgetOf(control);
    if (!w || !w->isVisible()) return false;
    const bool enabled = w->isEnabled();
    activate(w);
    QWidget* top = w->window();
    QPointer<QWindow> window = top->windowHandle();
    if (!window) return false;
    const QPoint local = w->mapTo(top, pointOf(w, xUnits, yUnits));
    const QPointF global = window->mapToGlobal(local);
    // the second press comes within the double click's time of the first
    int clock = windowSystemClock();
    for (const bool press : {true, false, true, false}) {
        // a script the first press or release ran may have closed the window
        if (!window) break;
        clock += 1;
        qt_handleMouseEvent(window, local, global, press ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton,
                            press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, Qt::NoModifier, clock);
    }
    return enabled;
}

namespace {

bool pressThroughWindow(Control& control, Qt::MouseButton button, int32_t xUnits, int32_t yUnits)
{
    QWidget* w = widgetOf(control);
    if (!w || !w->isVisible()) return false;
    const bool enabled = w->isEnabled();
    QWidget* top = w->window();
    QPointer<QWindow> window = top->windowHandle();
    if (!window) return false;
    const QPoint local = w->mapTo(top, pointOf(w, xUnits, yUnits));
    const QPointF global = window->mapToGlobal(local);
    const int clock = windowSystemClock();
    for (const bool press : {true, false}) {
        // a script the press ran may have closed the window
        if (!window) break;
        qt_handleMouseEvent(window, local, global, press ? button : Qt::NoButton, button,
                            press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, Qt::NoModifier, clock + (press ? 0 : 1));
    }
    return enabled;
}

}  // namespace

bool clickThroughWindow(Control& control, int32_t xUnits, int32_t yUnits)
{
    return pressThroughWindow(control, Qt::LeftButton, xUnits, yUnits);
}

bool rightClickThroughWindow(Control& control, int32_t xUnits, int32_t yUnits)
{
    return pressThroughWindow(control, Qt::RightButton, xUnits, yUnits);
}

bool movePointer(Control& control, int32_t xUnits, int32_t yUnits)
{
    QWidget* w = widgetOf(control);
    if (!w || !w->isVisible()) return false;
    QWidget* top = w->window();
    QWindow* window = top->windowHandle();
    if (!window) return false;
    const QPoint local = w->mapTo(top, pointOf(w, xUnits, yUnits));
    qt_handleMouseEvent(window, local, window->mapToGlobal(local), Qt::NoButton, Qt::NoButton, QEvent::MouseMove,
                        Qt::NoModifier, windowSystemClock());
    return true;
}

int pointerShapeAt(Control& control, int32_t xUnits, int32_t yUnits)
{
    if (!movePointer(control, xUnits, yUnits)) return -1;
    settle();
    // a program's pointer (a drag's, the wait shape) shows over whatever lies under it
    if (const QCursor* held = QApplication::overrideCursor()) return held->shape();
    return widgetOf(control)->window()->windowHandle()->cursor().shape();
}

bool rightClick(Control& control, int32_t xUnits, int32_t yUnits)
{
    return mouseGesture(widgetOf(control), Qt::RightButton, false, xUnits, yUnits);
}

bool click(Window& window, int32_t xUnits, int32_t yUnits)
{
    ui::Peer* p = ui::PeerAccess::peer(window);
    return p && mouseGesture(p->childArea(), Qt::LeftButton, false, xUnits, yUnits);
}

bool doubleClick(Window& window, int32_t xUnits, int32_t yUnits)
{
    ui::Peer* p = ui::PeerAccess::peer(window);
    return p && mouseGesture(p->childArea(), Qt::LeftButton, true, xUnits, yUnits);
}

bool rightClick(Window& window, int32_t xUnits, int32_t yUnits)
{
    ui::Peer* p = ui::PeerAccess::peer(window);
    return p && mouseGesture(p->childArea(), Qt::RightButton, false, xUnits, yUnits);
}

bool rightDoubleClick(Control& control, int32_t xUnits, int32_t yUnits)
{
    return mouseGesture(widgetOf(control), Qt::RightButton, true, xUnits, yUnits);
}

bool turnWheelAt(Control& control, int32_t xUnits, int32_t yUnits, int notches, int eighths, bool across)
{
    QWidget* w = widgetOf(control);
    if (!w || !w->isEnabled() || !w->isVisible()) return false;
    activate(w);
    auto [target, pos] = widgetUnder(w, pointOf(w, xUnits, yUnits));
    const QPointF global(target->mapToGlobal(pos));
    // a turn down (or right) is a negative angle, as the window system reports it
    const int turn = -(120 * notches + eighths);
    const QPoint angle = across ? QPoint(turn, 0) : QPoint(0, turn);
    // As the window system's turn is delivered: a widget that leaves it (an edit lying over a pane's cell)
    // passes it on to the widget it lies in, up to its window (the toolkit does so for that turn alone).
    for (QPointer<QWidget> to = target; to;) {
        QWheelEvent e(QPointF(to->mapFromGlobal(global)), global, QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        const bool taken = QApplication::sendEvent(to, &e) && e.isAccepted();
        if (taken || !to || to->isWindow() || to->testAttribute(Qt::WA_NoMousePropagation)) break;
        to = to->parentWidget();
    }
    return true;
}

bool turnWheel(Control& control, int notches, int eighths) { return turnWheelAt(control, -1, -1, notches, eighths); }

namespace {

// The widget pressAndHold pressed, where and with which button, until letGo.
struct Held {
    QPointer<QWidget> widget;
    QPoint at;
    Qt::MouseButton button = Qt::LeftButton;
    bool holding = false;
};

Held& held()
{
    static Held h;
    return h;
}

// Whether a modal window other than w's own window (or one of the windows it lies in) is up: the toolkit
// delivers none of the window system's mouse events to w then.
bool blockedByModal(QWidget* w)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return false;
    for (QWidget* p = w; p; p = p->parentWidget())
        if (p == modal) return false;
    return true;
}

}  // namespace

bool pressAndHold(Control& control, int32_t xUnits, int32_t yUnits, bool rightButton)
{
    QWidget* w = widgetOf(control);
    if (!w || !w->isVisible()) return false;
    const bool enabled = w->isEnabled();
    activate(w);
    auto [target, pos] = widgetUnder(w, pointOf(w, xUnits, yUnits));
    QPointer<QWidget> pressed = target;
    focusByClick(target, pos);
    if (!pressed) return enabled;
    const Qt::MouseButton button = rightButton ? Qt::RightButton : Qt::LeftButton;
    // held before the press: its handling may run a modal loop in which the test lets go
    held() = {pressed, pos, button, true};
    sendMouse(pressed, QEvent::MouseButtonPress, button, pos);
    return enabled;
}

bool letGo()
{
    const Held h = held();
    held() = {};
    if (!h.holding || !h.widget) return false;
    if (!blockedByModal(h.widget)) sendMouse(h.widget, QEvent::MouseButtonRelease, h.button, h.at);
    return true;
}

bool moveHeld(Control& control, int32_t xUnits, int32_t yUnits)
{
    Held& h = held();
    QWidget* w = widgetOf(control);
    if (!h.holding || !h.widget || !w) return false;
    const QPoint global = w->mapToGlobal(pointOf(w, xUnits, yUnits));
    // let go of later where the pointer went
    h.at = h.widget->mapFromGlobal(global);
    QMouseEvent move(QEvent::MouseMove, QPointF(h.at), QPointF(global), Qt::NoButton, h.button, Qt::NoModifier);
    QApplication::sendEvent(h.widget, &move);
    return true;
}

bool releaseOver(Control& target)
{
    QWidget* w = widgetOf(target);
    if (!w) return false;
    sendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, w->rect().center());
    return true;
}

bool drag(Control& source, int32_t fromX, int32_t fromY, Control& target, int32_t toX, int32_t toY)
{
    QWidget* from = widgetOf(source);
    QWidget* to = widgetOf(target);
    if (!from || !to || !from->isVisible() || !to->isVisible()) return false;
    auto pixels = [](QWidget* w, int32_t x, int32_t y) {
        return x < 0 && y < 0 ? w->rect().center() : QPoint(UnitsToPixels(x, UnitAxis::Horizontal), UnitsToPixels(y, UnitAxis::Vertical));
    };
    const QPoint start = pixels(from, fromX, fromY);
    const QPoint begin = from->mapToGlobal(start), end = to->mapToGlobal(pixels(to, toX, toY));
    activate(from);
    auto [pressed, at] = widgetUnder(from, start);
    QPointer<QWidget> held = pressed;
    focusByClick(pressed, at);
    if (!held) return true;
    sendMouse(held, QEvent::MouseButtonPress, Qt::LeftButton, at);
    // the pointer on its way and at its end, the button held; the widget pressed gone meanwhile (a script
    // closed its window) leaves the pointer to whatever lies under it
    for (const QPoint& global : {begin + (end - begin) / 2, end}) {
        if (!held) held = QApplication::widgetAt(global);
        if (!held) return true;
        QMouseEvent move(QEvent::MouseMove, QPointF(held->mapFromGlobal(global)), QPointF(global), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(held, &move);
    }
    if (!held) held = QApplication::widgetAt(end);
    if (held) sendMouse(held, QEvent::MouseButtonRelease, Qt::LeftButton, held->mapFromGlobal(end));
    return true;
}

bool focus(Control& control)
{
    return control.SetFocus() == 1;
}

bool pressKey(int qtKey, int qtModifiers)
{
    activationBackFromPopup();
    // Nothing holds the focus, as between a window closing and the window system activating the next one:
    // the key comes after what the window system has queued.
    if (!keyboardTarget()) settle();
    QWidget* target = keyboardTarget();
    if (!target) return false;
    sendKey(target, qtKey, Qt::KeyboardModifiers(qtModifiers));
    // a key that closed a popup
    activationBackFromPopup();
    return true;
}

bool pressKey(Window& window, int qtKey, int qtModifiers)
{
    QWidget* w = widgetOf(window);
    if (!w || !w->isVisible()) return false;
    activate(w);
    QWidget* top = w->window();
    QWidget* target = top->focusWidget() && top->focusWidget()->isVisible() ? top->focusWidget() : top;
    sendKey(target, qtKey, Qt::KeyboardModifiers(qtModifiers));
    return true;
}

bool pressKey(Control& control, int qtKey, int qtModifiers)
{
    QWidget* w = widgetOf(control);
    if (!w) return false;
    activate(w);
    if (!focusInside(w)) focus(control);
    QWidget* target = focusInside(w) ? keyboardTarget() : w;
    sendKey(target, qtKey, Qt::KeyboardModifiers(qtModifiers));
    return true;
}

bool typeText(Control& control, const std::string& text)
{
    QWidget* w = widgetOf(control);
    if (!w || !w->isEnabled()) return false;
    activate(w);
    if (!focusInside(w)) focus(control);
    // One key per character as a person sees it, as the window system or an input method sends it: a
    // character of several code points (an emoji, a flag, a letter with its combining accent, an emoji
    // sequence) is one key whose text holds them all.
    const QString s = ui::qstr(text);
    const std::vector<bool> starts = characterStarts(s);
    for (qsizetype at = 0, end; at < s.size(); at = end) {
        for (end = at + 1; !starts[static_cast<size_t>(end)];) ++end;
        const QChar ch = s[at];
        const bool pair = ch.isHighSurrogate() && at + 1 < s.size() && s[at + 1].isLowSurrogate();
        const int key = pair ? static_cast<int>(QChar::surrogateToUcs4(s[at], s[at + 1]))
                             : ch.isLetter() ? ch.toUpper().unicode() : ch.unicode();
        QWidget* target = focusInside(w) ? keyboardTarget() : w;
        sendKey(target, key, Qt::NoModifier, s.mid(at, end - at));
    }
    return true;
}

bool commitText(Control& control, const std::string& text)
{
    QWidget* w = widgetOf(control);
    if (!w || !w->isEnabled()) return false;
    activate(w);
    if (!focusInside(w)) focus(control);
    QWidget* target = focusInside(w) ? keyboardTarget() : nullptr;
    if (!target || !target->testAttribute(Qt::WA_InputMethodEnabled)) return false;
    QInputMethodEvent commit;
    commit.setCommitString(ui::qstr(text));
    QApplication::sendEvent(target, &commit);
    return true;
}

namespace {

// The menu-bar host of the item's window (a sheet's menu shows in its frame).
QMainWindow* menuHostOf(Menu& item)
{
    auto window = item.ParentWindow().lock();
    if (window && window->isSheet()) window = window->ParentWindow().lock();
    if (!window || !ui::PeerAccess::peer(*window)) return nullptr;
    return qobject_cast<QMainWindow*>(ui::PeerAccess::peer(*window)->widget());
}

void clickAt(QWidget* w, QPoint pos)
{
    QPointer<QWidget> alive = w;
    sendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, pos);
    if (alive) sendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, pos);
}

// The way down from the menu bar to the item: its drop-down's title, the cascades, the item itself. Two items
// of one caption in two drop-downs (Undo and Window's Undo) are told apart by it.
std::vector<Ref<Menu>> pathFromBar(Menu& item)
{
    std::vector<Ref<Menu>> path;
    for (Menu* m = &item; m && !m->isRoot(); m = m->GetParent().get()) path.insert(path.begin(), m->refAs<Menu>());
    return path;
}

}  // namespace

bool chooseMenuItem(Menu& item)
{
    QMainWindow* host = menuHostOf(item);
    if (!host || !ui::PeerAccess::peer(item)) return false;
    const std::vector<Ref<Menu>> path = pathFromBar(item);
    QList<QAction*> actions = host->menuBar()->actions();
    for (size_t i = 0; i < path.size(); ++i) {
        const QString caption = ui::menuCaption(path[i]->text());
        const auto hit = std::find_if(actions.begin(), actions.end(), [&](QAction* a) { return a->text() == caption; });
        if (hit == actions.end()) return false;
        if (i + 1 == path.size()) {
            (*hit)->trigger();
            return true;
        }
        QMenu* sub = (*hit)->menu<QMenu*>();
        if (!sub) return false;
        actions = sub->actions();
    }
    return false;
}

bool clickMenuItem(Menu& item)
{
    QMainWindow* host = menuHostOf(item);
    if (!host || !host->menuWidget() || !host->menuWidget()->isVisible()) return false;
    auto* bar = qobject_cast<QMenuBar*>(host->menuWidget());
    if (!bar) return false;
    // Opening each step of the way raises its scripts, which may destroy what lies further down: the way is
    // held by reference.
    const std::vector<Ref<Menu>> path = pathFromBar(item);
    if (path.empty()) return false;
    activate(host);
    QWidget* from = bar;
    QList<QAction*> actions = bar->actions();
    for (size_t i = 0; i < path.size(); ++i) {
        auto step = path[i].lock();
        if (!step) return false;
        const QString caption = ui::menuCaption(step->text());
        QAction* hit = nullptr;
        for (QAction* a : actions) {
            if (a->text() == caption && a->isVisible()) hit = a;
            if (hit) break;
        }
        if (!hit) return false;
        const QRect r = from == bar ? bar->actionGeometry(hit) : static_cast<QMenu*>(from)->actionGeometry(hit);
        if (i + 1 == path.size()) {
            if (!hit->isEnabled()) return false;
            clickAt(from, r.center());
            return true;
        }
        QMenu* sub = hit->menu<QMenu*>();
        if (!sub) return false;
        clickAt(from, r.center());
        // A cascade opens a moment after the click on it (a drop-down at once).
        QElapsedTimer waited;
        waited.start();
        settle();
        while (!sub->isVisible() && waited.elapsed() < 5000) {
            QThread::msleep(1);
            settle();
        }
        if (!sub->isVisible()) return false;
        from = sub;
        actions = sub->actions();
    }
    return false;
}

bool clickToolbarButton(Menu& item)
{
    QMainWindow* host = menuHostOf(item);
    if (!host || !ui::PeerAccess::peer(item)) return false;
    // The item's own button: the frame's bar and the active sheet's may both show one of the same text.
    const QVariant own = QVariant::fromValue(reinterpret_cast<quintptr>(&item));
    for (QToolBar* tb : host->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!tb->isVisible()) continue;
        for (QAction* a : tb->actions()) {
            if (a->property("vrItem") != own || !a->isVisible()) continue;
            auto* button = qobject_cast<QAbstractButton*>(tb->widgetForAction(a));
            if (!button || !button->isEnabled()) return false;
            activate(button);
            clickAt(button, button->rect().center());
            return true;
        }
    }
    return false;
}

bool rightClickBars(Window& window)
{
    Window* frame = &window;
    std::shared_ptr<Window> parent;
    if (window.isSheet() && (parent = window.ParentWindow().lock())) frame = parent.get();
    ui::Peer* p = ui::PeerAccess::peer(*frame);
    auto* host = p ? qobject_cast<QMainWindow*>(p->widget()) : nullptr;
    if (!host || !host->isVisible()) return false;
    QWidget* bar = nullptr;
    for (QToolBar* tb : host->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (tb->isVisible() && !tb->isFloating()) {
            bar = tb;
            break;
        }
    if (!bar && host->menuWidget() && host->menuWidget()->isVisible()) bar = host->menuWidget();
    QPointer<QWindow> handle = host->windowHandle();
    if (!bar || !handle) return false;
    // The far end of a bar along its length holds no button and no menu title.
    const QRect r = bar->rect();
    const bool upright = r.height() > r.width();
    const QPoint at = upright ? QPoint(r.center().x(), r.bottom() - 1) : QPoint(r.right() - 1, r.center().y());
    const QPoint local = bar->mapTo(host, at);
    const QPointF global = handle->mapToGlobal(local);
    const int clock = windowSystemClock();
    for (const bool press : {true, false}) {
        if (!handle) break;
        qt_handleMouseEvent(handle, local, global, press ? Qt::RightButton : Qt::NoButton, Qt::RightButton,
                            press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, Qt::NoModifier, clock + (press ? 0 : 1));
    }
    return true;
}

bool closeByUser(Window& window)
{
    QWidget* w = widgetOf(window);
    if (!w) return false;
    w->close();
    return true;
}

namespace {

// A press and release of the left button at a point of a top-level widget, on the window system's road: the
// pointer moves there first.
void clickThroughTop(QWidget* top, const QPoint& local)
{
    activationBackFromPopup();
    QPointer<QWindow> window = top->windowHandle();
    if (!window) return;
    const QPointF global = window->mapToGlobal(local);
    const int clock = windowSystemClock();
    qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::NoButton, QEvent::MouseMove, Qt::NoModifier, clock);
    for (const bool press : {true, false}) {
        if (!window) break;
        qt_handleMouseEvent(window, local, global, press ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton,
                            press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, Qt::NoModifier, clock + (press ? 1 : 2));
    }
}

// A click of a box of a shown sheet's title bar (its minimize, maximize or restore box, or its caption), on
// the window system's road; a maximized sheet's restore box stands at the right end of its frame's menu bar.
// False when the sheet does not show that box.
bool clickSheetBox(Window& sheet, QStyle::SubControl box)
{
    QWidget* w = widgetOf(sheet);
    auto* sub = w && sheet.isSheet() ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
    if (!sub || !sub->isVisible()) return false;
    QWidget* top = sub->window();
    if (sub->isMaximized()) {
        // the sub-window's boxes as its frame's menu bar shows them
        auto* host = qobject_cast<QMainWindow*>(top);
        QWidget* controls = host && host->menuWidget() ? qobject_cast<QMenuBar*>(host->menuWidget())->cornerWidget(Qt::TopRightCorner) : nullptr;
        if (box != QStyle::SC_TitleBarNormalButton || !controls || !controls->isVisible()) return false;
        QStyleOptionComplex opt;
        opt.initFrom(controls);
        opt.subControls = QStyle::SC_All;
        const QRect r = controls->style()->subControlRect(QStyle::CC_MdiControls, &opt, QStyle::SC_MdiNormalButton, controls);
        if (r.isEmpty()) return false;
        clickThroughTop(top, controls->mapTo(top, r.center()));
        return true;
    }
    const Qt::WindowType hint = box == QStyle::SC_TitleBarMinButton   ? Qt::WindowMinimizeButtonHint
                                : box == QStyle::SC_TitleBarMaxButton ? Qt::WindowMaximizeButtonHint
                                                                      : Qt::WindowType(0);
    if (hint && !sub->windowFlags().testFlag(hint)) return false;
    // The title bar as the sub-window lays it out for its style: inside its border, where the style draws one.
    QStyleOptionTitleBar bar;
    bar.initFrom(sub);
    bar.subControls = QStyle::SC_All;
    bar.titleBarFlags = sub->windowFlags();
    bar.titleBarState = sub->windowState();
    bar.text = sub->windowTitle();
    QStyle* style = sub->style();
    const int border = style->styleHint(QStyle::SH_TitleBar_NoBorder, &bar, sub) ? 0 : 4;
    bar.rect = QRect(border, border, sub->width() - 2 * border, style->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub));
    const QRect r = style->subControlRect(QStyle::CC_TitleBar, &bar, box, sub);
    if (r.isEmpty()) return false;
    clickThroughTop(top, sub->mapTo(top, r.center()));
    return true;
}

// The desktop puts a shown top-level window into a state of its own accord (a box it draws on every window,
// a key of its own) and tells the toolkit so.
bool desktopSets(Window& window, Qt::WindowState state)
{
    QWidget* w = widgetOf(window);
    if (!w || window.isSheet() || !w->isVisible()) return false;
    QWidget* top = w->window();
    top->setWindowState((top->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)) | state);
    return true;
}

}  // namespace

bool minimizeByUser(Window& window)
{
    if (!window.isSheet()) return desktopSets(window, Qt::WindowMinimized);
    return clickSheetBox(window, QStyle::SC_TitleBarMinButton);
}

bool maximizeByUser(Window& window)
{
    if (!window.isSheet()) return desktopSets(window, Qt::WindowMaximized);
    return clickSheetBox(window, QStyle::SC_TitleBarMaxButton);
}

bool restoreByUser(Window& sheet)
{
    return sheet.isSheet() && clickSheetBox(sheet, QStyle::SC_TitleBarNormalButton);
}

bool clickSheetTitle(Window& sheet)
{
    QWidget* w = widgetOf(sheet);
    if (!w || !sheet.isSheet()) return false;
    // The desktop makes the frame active with the click, as with a click anywhere in a window.
    activate(w);
    return clickSheetBox(sheet, QStyle::SC_TitleBarLabel);
}

bool resizeByUser(Window& window, int widthPixels, int heightPixels)
{
    QWidget* w = widgetOf(window);
    if (!w) return false;
    // The window system sizes the top-level widget and tells it so, as after a drag of the frame, within the
    // least and most sizes the window gives it.
    w->window()->resize(widthPixels, heightPixels);
    settle();
    return true;
}

bool moveByUser(Window& window, int xPixels, int yPixels)
{
    QWidget* w = widgetOf(window);
    if (!w) return false;
    // The window system places the top-level widget and tells it so, as after a drag of the title bar.
    w->window()->move(xPixels, yPixels);
    settle();
    return true;
}

bool grabWindow(Window& window, const std::string& pngPath)
{
    QWidget* w = widgetOf(window);
    if (!w) return false;
    settle();
    return w->grab().save(ui::qstr(pngPath), "PNG");
}

namespace {

// Where the bar shows the part now, in the bar's pixels; empty when the part has no room.
QRect partOf(QScrollBar* sb, ScrollBarPart part)
{
    // The options the bar paints itself with (the bar's own filler is not public).
    QStyleOptionSlider opt;
    opt.initFrom(sb);
    opt.subControls = QStyle::SC_All;
    opt.orientation = sb->orientation();
    if (sb->orientation() == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
    opt.minimum = sb->minimum();
    opt.maximum = sb->maximum();
    opt.sliderPosition = sb->sliderPosition();
    opt.sliderValue = sb->value();
    opt.singleStep = sb->singleStep();
    opt.pageStep = sb->pageStep();
    opt.upsideDown = sb->orientation() == Qt::Horizontal ? sb->invertedAppearance() != (opt.direction == Qt::RightToLeft)
                                                          : sb->invertedAppearance();
    QStyle::SubControl sc = QStyle::SC_ScrollBarSlider;
    switch (part) {
    case ScrollBarPart::LineBack: sc = QStyle::SC_ScrollBarSubLine; break;
    case ScrollBarPart::LineOn: sc = QStyle::SC_ScrollBarAddLine; break;
    case ScrollBarPart::PageBack: sc = QStyle::SC_ScrollBarSubPage; break;
    case ScrollBarPart::PageOn: sc = QStyle::SC_ScrollBarAddPage; break;
    case ScrollBarPart::Thumb: sc = QStyle::SC_ScrollBarSlider; break;
    }
    return sb->style()->subControlRect(QStyle::CC_ScrollBar, &opt, sc, sb);
}

// The middle of the part in units from the top-left of `from`, the bar itself or the control it lies in.
bool partPoint(QScrollBar* sb, QWidget* from, ScrollBarPart part, int32_t& xUnits, int32_t& yUnits)
{
    const QRect r = partOf(sb, part);
    if (r.isEmpty()) return false;
    const QPoint at = sb->mapTo(from, r.center());
    xUnits = PixelsToUnits(at.x(), UnitAxis::Horizontal);
    yUnits = PixelsToUnits(at.y(), UnitAxis::Vertical);
    return true;
}

}  // namespace

bool scrollBarPart(Control& bar, ScrollBarPart part, int32_t& xUnits, int32_t& yUnits)
{
    auto* sb = qobject_cast<QScrollBar*>(widgetOf(bar));
    return sb && partPoint(sb, sb, part, xUnits, yUnits);
}

bool scrollBarPart(Control& control, bool across, ScrollBarPart part, int32_t& xUnits, int32_t& yUnits)
{
    QWidget* w = widgetOf(control);
    if (!w) return false;
    const Qt::Orientation wanted = across ? Qt::Horizontal : Qt::Vertical;
    for (QScrollBar* sb : w->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
        if (sb->orientation() == wanted && sb->isVisible()) return partPoint(sb, w, part, xUnits, yUnits);
    return false;
}

std::string widgetOnTop(Control& control, int32_t xUnits, int32_t yUnits)
{
    QWidget* w = widgetOf(control);
    if (!w || !w->isVisible()) return "";
    QWidget* under = widgetUnder(w, pointOf(w, xUnits, yUnits)).first;
    if (under == w) return "control";
    return w->isAncestorOf(under) ? under->metaObject()->className() : "";
}

std::string shownText(Control& control)
{
    QWidget* w = editorOf(control);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return ui::bytes(e->text());
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return ui::bytes(e->toPlainText());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return ui::bytes(b->text());
    if (auto* l = qobject_cast<QLabel*>(w)) return ui::bytes(l->text());
    if (auto* c = qobject_cast<QComboBox*>(w)) return ui::bytes(c->currentText());
    return std::string();
}

std::string shownSelectedText(Control& control)
{
    QWidget* w = editorOf(control);
    QLineEdit* edit = qobject_cast<QLineEdit*>(w);
    if (auto* c = qobject_cast<QComboBox*>(w)) edit = c->lineEdit();
    return edit ? ui::bytes(edit->selectedText()) : std::string();
}

std::string drawnText(Control& control, int& caret, int& anchor)
{
    QWidget* w = editorOf(control);
    QLineEdit* edit = qobject_cast<QLineEdit*>(w);
    if (auto* c = qobject_cast<QComboBox*>(w)) edit = c->lineEdit();
    caret = anchor = 0;
    if (!edit) return std::string();
    caret = anchor = edit->cursorPosition();
    if (edit->hasSelectedText()) anchor = caret == edit->selectionStart() ? edit->selectionEnd() : edit->selectionStart();
    return ui::bytes(edit->displayText());
}

void settle()
{
    processUiEvents();
    activationBackFromPopup();
}

void pause(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    do {
        settle();
        QThread::msleep(5);
    } while (clock.elapsed() < milliseconds);
    settle();
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    settle();
    while (!condition()) {
        if (clock.elapsed() >= timeoutMs) return false;
        QThread::msleep(1);
        settle();
    }
    return true;
}

namespace {

using SteadyClock = std::chrono::steady_clock;

struct ModalStep {
    std::function<void(Window&)> step;
    SteadyClock::time_point deadline;
};

struct ModalSteps {
    std::deque<ModalStep> queued;
    int running = 0;  // steps on the stack (a step's window may open another one)
    bool failed = false;
};

ModalSteps& modalSteps()
{
    static ModalSteps s;
    return s;
}

void modalFailure(const std::string& what)
{
    modalSteps().failed = true;
    std::fprintf(stderr, "uitest::whenModal: %s\n", what.c_str());
}

// Closes a response window a step left open (a window that refuses to close is destroyed) and ends its loop.
void closeLeftOpen(const Ref<Window>& ref, const QPointer<QEventLoop>& loop)
{
    if (auto w = ref.lock(); w && w->isOpen()) {
        if (Close(ref) != 1 && ref.isValid()) destroy(Ref<Object>(ref));
    }
    if (loop) loop->quit();
}

// Inside the window's loop: the calls its open posted run first, then the step, as a person acts once the
// window is on screen.
void runStep(const Ref<Window>& ref, const QPointer<QEventLoop>& loop, std::function<void(Window&)> step)
{
    if (dispatchIdle()) runPosted();
    settle();
    auto w = ref.lock();
    if (!w || !w->isOpen()) {
        modalFailure("the response window closed before its step ran");
        if (loop) loop->quit();
        return;
    }
    const std::string name = w->ClassName();
    // The window system makes a window that opens modal the active one.
    if (QWidget* shown = widgetOf(*w)) activate(shown);
    ModalSteps& s = modalSteps();
    ++s.running;
    try {
        step(*w);
    } catch (const std::exception& e) {
        modalFailure("the step for " + name + " threw: " + e.what());
    } catch (...) {
        modalFailure("the step for " + name + " threw");
    }
    --s.running;
    w.reset();
    if (auto still = ref.lock(); still && still->isOpen()) {
        modalFailure("response window " + name + " was still open after its step");
        closeLeftOpen(ref, loop);
    }
}

// The steps waiting for a popup menu: the application's events are watched while one waits, and a menu
// that shows as a window of its own takes the first.
class PopupSteps : public QObject {
public:
    std::deque<std::function<void()>> queued;

    void add(std::function<void()> step)
    {
        if (queued.empty()) qApp->installEventFilter(this);
        queued.push_back(std::move(step));
    }
    void clear()
    {
        queued.clear();
        if (qApp) qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (event->type() != QEvent::Show || !menu || !menu->isWindow() || queued.empty()) return false;
        // Queued behind the show: the toolkit makes the menu the active popup once its show event is done.
        QTimer::singleShot(0, menu, std::move(queued.front()));
        queued.pop_front();
        if (queued.empty()) qApp->removeEventFilter(this);
        return false;
    }
};

PopupSteps& popupSteps()
{
    static PopupSteps s;
    return s;
}

// What the steps dropped since the last endOfTestSteps() left behind: the test that queued them fails on it.
std::string& stepsLeft()
{
    static std::string left;
    return left;
}

void dropQueuedSteps()
{
    std::string& left = stepsLeft();
    const auto note = [&left](const std::string& what) { left += (left.empty() ? "" : "; ") + what; };
    if (const size_t n = popupSteps().queued.size())
        note(std::to_string(n) + " uitest::whenPopup step(s) still queued: no popup opened for them");
    popupSteps().clear();
    ModalSteps& s = modalSteps();
    if (!s.queued.empty())
        note(std::to_string(s.queued.size()) + " uitest::whenModal step(s) still queued: no response window opened "
             "for them, or uitest::modalStepsDone() was not called");
    if (s.failed)
        note("a uitest::whenModal step failed (its reason is on stderr) and uitest::modalStepsDone() was not "
             "called after it");
    s.queued.clear();
    s.failed = false;
}

}  // namespace

void whenPopup(std::function<void()> step)
{
    ensureUiApplication();
    popupSteps().add(std::move(step));
}

void whenModal(std::function<void(Window& dialog)> step, int timeoutMs)
{
    ensureUiApplication();
    modalSteps().queued.push_back({std::move(step), SteadyClock::now() + std::chrono::milliseconds(timeoutMs)});
}

bool modalStepsDone()
{
    ModalSteps& s = modalSteps();
    // A window opened by a posted call (or a timer) may still be on its way.
    while (!s.queued.empty() && SteadyClock::now() < s.queued.front().deadline) {
        settle();
        if (dispatchIdle()) runPosted();
        if (!s.queued.empty()) QThread::msleep(5);
    }
    if (!s.queued.empty()) {
        modalFailure(std::to_string(s.queued.size()) + " step(s) found no response window to drive");
        s.queued.clear();
    }
    const bool done = !s.failed;
    s.failed = false;
    return done;
}

void endWindowsTest()
{
    for (auto& w : openWindows()) destroy(w);
    processUiEvents();
    held() = {};
    responder().setFailureHandler(nullptr);
    responder().reset();
    dropQueuedSteps();
    resetRuntime();
    ensureUiApplication();
    processUiEvents();
}

std::string endOfTestSteps()
{
    dropQueuedSteps();
    return std::exchange(stepsLeft(), std::string());
}

}  // namespace vr::uitest

namespace vr::ui {

bool modalStepWaiting()
{
    return !uitest::modalSteps().queued.empty();
}

void modalLoopStarting(Window& window, QEventLoop& loop)
{
    auto& s = uitest::modalSteps();
    const Ref<Window> ref = window.refAs<Window>();
    const QPointer<QEventLoop> guard = &loop;
    if (!s.queued.empty()) {
        auto step = std::move(s.queued.front().step);
        s.queued.pop_front();
        QTimer::singleShot(0, &loop, [ref, guard, step = std::move(step)] { uitest::runStep(ref, guard, step); });
        return;
    }
    // A window no step waits for, opened while a step drives another: it would wait for input forever.
    if (s.running > 0) {
        QTimer::singleShot(0, &loop, [ref, guard, name = window.ClassName()] {
            uitest::modalFailure("response window " + name + " opened with no step to drive it");
            uitest::closeLeftOpen(ref, guard);
        });
    }
}

}  // namespace vr::ui
