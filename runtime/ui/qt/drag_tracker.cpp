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
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/peer_access.h"

namespace vr {

namespace {

struct DragState {
    Ref<Control> source;
    bool cursorSet = false;
    // What took the press of the click that dropped: the rest of that click (its release, a double
    // click's second press) comes to it and goes no further.
    QPointer<QObject> endingClick;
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

// A drag ends in one of two ways. Begun by a press (a DataPane's clicked), the button is held and its
// release drops. Begun by a whole click (a button's clicked), the next click drops, at its press: the
// press never reaches the control under the pointer, which would act on it first (a pane scrolls a
// partly shown row into view, and the release would then name the row that moved under the pointer),
// and the rest of that click goes nowhere either.
class DropWatcher : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type type = e->type();
        const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                           type == QEvent::MouseButtonRelease;
        const bool left = mouse && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
        if (left && state().endingClick) {
            if (type != QEvent::MouseButtonPress && state().endingClick == o) {
                if (type == QEvent::MouseButtonRelease) state().endingClick = nullptr;
                return true;
            }
            state().endingClick = nullptr;  // a new click: the dropping click's release went elsewhere
        }
        if (!state().source.isValid()) return false;
        if (left) {
            // set first: the drop's script may run a modal loop, in which this click's release comes
            if (type != QEvent::MouseButtonRelease) state().endingClick = o;
            dropAtPointer(o, *static_cast<QMouseEvent*>(e));
            return true;
        }
        if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            ui::endDrag();
            return true;
        }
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
    return state().source;
}

void dropDragged(Control* target, int32_t x, int32_t y)
{
    Ref<Control> source = state().source;
    if (!source.isValid()) return;
    if (target) {
        Ref<Control> keep = target->refAs<Control>();
        target->TriggerEvent("dragdrop", target->dropArguments(source, x, y));
    }
    // The drop ends the drag on the source.
    if (state().source.sameAs(source)) ui::endDrag();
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
    if (state().cursorSet) {
        state().cursorSet = false;
        if (QApplication::instance()) QApplication::restoreOverrideCursor();
    }
}

}  // namespace ui
}  // namespace vr
