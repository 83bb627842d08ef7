// Manual drag and drop: the dragged control, its pointer, and the drop on the control under the mouse.
#include "runtime/ui/qt/drag_tracker.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "runtime/ui/control.h"
#include "runtime/ui/drag.h"
#include "runtime/ui/qt/control_peer.h"
#include "runtime/ui/qt/convert.h"
#include "runtime/ui/qt/held_press.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/peer_access.h"

namespace vr {

namespace {

struct DragState {
    Ref<Control> source;
    // The source of the drop whose dragdrop script runs. The drag is over once its drop is taken (the next
    // click and key reach what they are aimed at, a message box of the script say), and DraggedObject()
    // still answers the source inside that script.
    Ref<Control> dropping;
    bool cursorSet = false;
    // What took the press of the click that dropped: the rest of that click (its release, a double
    // click's second press and its release) comes to it and goes no further.
    QPointer<QObject> endingClick;
    // How far that click has come: its press, its release, the second press of a double click (as the
    // window system delivers it, a press that the toolkit follows with the double click), the double click.
    enum class Ending { Pressed, Released, SecondPress, DoubleClicked } ending = Ending::Pressed;
};

DragState& state()
{
    static DragState s;
    return s;
}

// Drops the running drag on the control under the pointer of the mouse event, at that point.
void dropAtPointer(QObject* receiver, const QMouseEvent& me)
{
    QWidget* under = QApplication::widgetAt(me.globalPosition().toPoint());
    if (!under) under = qobject_cast<QWidget*>(receiver);
    Control* target = ui::controlOfWidget(under);
    // The point goes to the target in its widget's pixels: the target alone knows its own units (a
    // DataPane's may be pixels or thousandths of an inch, at its zoom) and turns the point into them.
    int32_t x = 0, y = 0;
    if (target && ui::PeerAccess::peer(*target) && ui::PeerAccess::peer(*target)->widget()) {
        const QPoint local = ui::PeerAccess::peer(*target)->widget()->mapFromGlobal(me.globalPosition().toPoint());
        x = local.x();
        y = local.y();
    }
    // A drop on a control the person cannot reach (the toolkit finds disabled widgets under the
    // pointer too) only ends the drag, as a drop on no control does.
    if (!target || !ui::fireGesture(*target, [target, x, y] { dropDragged(target, x, y); })) ui::endDrag();
}

QWidget* sourceWidget()
{
    const Ref<Control>& source = state().source;
    return source.isValid() && ui::PeerAccess::peer(*source) ? ui::PeerAccess::peer(*source)->widget() : nullptr;
}

// A drag ends in one of two ways. Begun by a press (a DataPane's clicked), the button is held and its
// release drops. Begun by a whole click (a button's clicked), the next click drops, at its press: the
// press never reaches the control under the pointer, which would act on it first (a pane scrolls a
// partly shown row into view, and the release would then name the row that moved under the pointer),
// and the rest of that click goes nowhere either, the second press and release of a double click
// included. Either way the drag is over once the drop is taken. A modal window that opens over the drag's
// window (a message box of a timer's script) ends the drag, as it ends a press held there: its first click
// and Esc are its own.
class DropWatcher : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type type = e->type();
        if (type == QEvent::WindowBlocked) {
            // handed down from the blocked window to each of its widgets: the drag's source is one of them
            if (QWidget* source = sourceWidget(); source && o == source) ui::endDrag();
            return false;
        }
        const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                           type == QEvent::MouseButtonRelease;
        // the end of a press held when a modal window opened is nobody's drop or click
        if (mouse && ui::endingHeldPress()) return false;
        const bool left = mouse && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
        if (left && state().endingClick && restOfEndingClick(o, *static_cast<QMouseEvent*>(e))) return true;
        if (!state().source.isValid()) return false;
        if (left) {
            // set first: the drop's script may run a modal loop, in which this click's release comes
            if (type != QEvent::MouseButtonRelease) {
                state().endingClick = o;
                state().ending = DragState::Ending::Pressed;
            }
            dropAtPointer(o, *static_cast<QMouseEvent*>(e));
            return true;
        }
        if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            ui::endDrag();
            return true;
        }
        return false;
    }

private:
    // Whether a left button event belongs to the click that dropped, at what took its press: its release,
    // then a double click's second press and its release. The window system's double click comes to the
    // window as a press (marked as the double click's) and then the double click, which the toolkit alone
    // hands on to the widget under the pointer; sent to a widget, it comes as the double click alone.
    // Anything else (a new press anywhere, an event elsewhere: the dropping click's release went to a box
    // its script opened, say) ends that click.
    static bool restOfEndingClick(QObject* o, const QMouseEvent& me)
    {
        using Ending = DragState::Ending;
        DragState& s = state();
        const QEvent::Type type = me.type();
        const bool secondPress = type == QEvent::MouseButtonPress && me.flags().testFlag(Qt::MouseEventCreatedDoubleClick);
        if (s.endingClick == o) {
            if (type == QEvent::MouseButtonRelease && s.ending == Ending::Pressed) {
                s.ending = Ending::Released;
                return true;
            }
            if (secondPress && s.ending == Ending::Released) {
                s.ending = Ending::SecondPress;
                return true;
            }
            if (type == QEvent::MouseButtonDblClick && (s.ending == Ending::Released || s.ending == Ending::SecondPress)) {
                s.ending = Ending::DoubleClicked;
                return true;
            }
            if (type == QEvent::MouseButtonRelease && (s.ending == Ending::SecondPress || s.ending == Ending::DoubleClicked)) {
                s.endingClick = nullptr;
                return true;
            }
        }
        s.endingClick = nullptr;
        return false;
    }
};

DropWatcher* watcher()
{
    static DropWatcher* w = nullptr;
    if (!w && QCoreApplication::instance()) {
        w = new DropWatcher;
        w->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(w);
    }
    return w;
}

}  // namespace

Ref<Control> DraggedObject()
{
    return state().source.isValid() ? state().source : state().dropping;
}

void dropDragged(Control* target, int32_t x, int32_t y)
{
    Ref<Control> source = state().source;
    if (!source.isValid()) return;
    // The drop ends the drag before its script runs: the pointer is the normal one again, and what the
    // script opens (a message box) takes the next click and Esc.
    ui::endDrag();
    if (!target) return;
    Ref<Control> keep = target->refAs<Control>();
    // Inside the script DraggedObject() still answers the source, unless the script ends the drag
    // (Drag(End!)) or begins another. Cleared however the script ends (a halt unwinds through here).
    struct Dropping {
        explicit Dropping(const Ref<Control>& source) : source(source) { state().dropping = source; }
        ~Dropping()
        {
            if (state().dropping.sameAs(source)) state().dropping.reset();
        }
        Ref<Control> source;
    } dropping(source);
    target->TriggerEvent("dragdrop", target->dropArguments(source, x, y));
}

namespace ui {

void beginDrag(Control& source)
{
    ensureUiApplication();
    endDrag();
    state().source = source.refAs<Control>();
    watcher();
    QPixmap icon;
    if (!source.dragIcon().empty()) icon.load(qstr(source.dragIcon()));
    QApplication::setOverrideCursor(icon.isNull() ? QCursor(Qt::DragMoveCursor) : QCursor(icon));
    state().cursorSet = true;
}

void endDrag()
{
    state().source.reset();
    state().dropping.reset();
    if (state().cursorSet) {
        state().cursorSet = false;
        if (QApplication::instance()) QApplication::restoreOverrideCursor();
    }
}

}  // namespace ui
}  // namespace vr
