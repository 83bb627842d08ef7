// A press held on a widget ends when a modal window opens over it. The window system's release then goes to
// the modal window, or the toolkit drops it, and never reaches the widget pressed: an arrow of a scroll bar
// (a DataPane's own, or the scroll bar control) would go on stepping behind the modal window and after it,
// an auto-repeating button would go on clicking, a thumb, a column's edge or a selection would stay held.
// One watch on the whole application ends any of them: the widget that took the last press gets, when its
// window is blocked, a release away from where it was pressed, as if the person had moved off and let go.
// The modal window that opens is mostly a message box of a script the press itself or a timer runs.
#include "runtime/ui/qt/held_press.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace vr::ui {

namespace {

bool g_ending = false;
// The widgets that claimed the last press of the left and the right button.
QPointer<QWidget> g_claimed[2];

QPointer<QWidget>* claimOf(Qt::MouseButton button)
{
    return button == Qt::LeftButton ? &g_claimed[0] : button == Qt::RightButton ? &g_claimed[1] : nullptr;
}

class HeldPressEnder : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Seen for each widget the press passes on its way up: the last is the one that took it.
            if (o->isWidgetType()) {
                auto* w = static_cast<QWidget*>(o);
                // a press anywhere else ends a claim; passing on up through the claimant keeps it
                if (QPointer<QWidget>* claim = claimOf(static_cast<QMouseEvent*>(e)->button());
                    claim && *claim && w != claim->data() && !w->isAncestorOf(claim->data()))
                    claim->clear();
                m_widget = static_cast<QWidget*>(o);
                m_button = static_cast<QMouseEvent*>(e)->button();
            }
            break;
        case QEvent::MouseButtonRelease:
            if (o->isWidgetType() && static_cast<QMouseEvent*>(e)->buttons() == Qt::NoButton) m_widget.clear();
            break;
        case QEvent::WindowBlocked:
            // The blocked window hands the event down to every widget in it, the one pressed included.
            if (m_widget && o == m_widget.data()) endPress();
            break;
        default: break;
        }
        return false;
    }

private:
    void endPress()
    {
        QPointer<QWidget> pressed = m_widget;
        m_widget.clear();
        // Outside the widget: a button does not click, a list names no item.
        const QPointF away(-1, -1);
        QMouseEvent release(QEvent::MouseButtonRelease, away, pressed->mapToGlobal(away), m_button, Qt::NoButton,
                            QGuiApplication::keyboardModifiers());
        struct Ending {
            const bool was = g_ending;
            Ending() { g_ending = true; }
            ~Ending() { g_ending = was; }
        } ending;
        QApplication::sendEvent(pressed, &release);
    }

    QPointer<QWidget> m_widget;
    Qt::MouseButton m_button = Qt::NoButton;
};

}  // namespace

void installHeldPressEnder()
{
    // Held weakly: the watch goes with the application it watches, and a later application gets its own.
    static QPointer<HeldPressEnder> ender;
    if (ender || !QCoreApplication::instance()) return;
    ender = new HeldPressEnder;
    ender->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(ender);
}

bool endingHeldPress()
{
    return g_ending;
}

void claimPress(QWidget* widget, Qt::MouseButton button)
{
    if (QPointer<QWidget>* claim = claimOf(button)) *claim = widget;
}

bool holdsPress(const QWidget* widget, Qt::MouseButton button)
{
    const QPointer<QWidget>* claim = claimOf(button);
    return widget && claim && claim->data() == widget;
}

}  // namespace vr::ui
