// The scroll bar control's widget: a press on an arrow or the track repeats its step while it is held (the
// toolkit's auto-repeat); a modal window opening over the bar, a message box of the event's own script say,
// ends that press as the person's release would, so that one click is one step. The release itself then
// goes to the modal window, or the toolkit drops it, and would never reach the bar to stop the repeat.
#include "runtime/ui/qt/scroll_bar_widget.h"

#include <QEvent>
#include <QMouseEvent>

namespace vr::ui {

bool ScrollBarWidget::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::WindowBlocked: {
        m_blocked = true;
        // The toolkit's own end of a press (nothing when none is held): the repeat stops, the thumb is let
        // go. A thumb let go where Position does not stand yet moves once more, which reaches nothing now.
        const QPointF at = rect().center();
        QMouseEvent release(QEvent::MouseButtonRelease, at, mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        mouseReleaseEvent(&release);
        break;
    }
    case QEvent::WindowUnblocked: m_blocked = false; break;
    default: break;
    }
    return QScrollBar::event(e);
}

}  // namespace vr::ui
