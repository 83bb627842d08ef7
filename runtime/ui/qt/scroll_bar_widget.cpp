// The scroll bar control's widget: a press on an arrow or the track repeats its step while it is held (the
// toolkit's auto-repeat); a modal window opening over the bar, a message box of the event's own script say,
// ends that press as the person's release would, so that one click is one step and nothing more reaches
// the bar behind the modal window. The release itself goes to the modal window, or the toolkit drops it,
// and would never reach the bar to stop the repeat; nor would a thumb dragged there be let go of.
#include "runtime/ui/qt/scroll_bar_widget.h"

#include <QEvent>
#include <QMouseEvent>

namespace vr::ui {

bool ScrollBarWidget::event(QEvent* e)
{
    if (e->type() == QEvent::WindowBlocked) {
        // The toolkit's own end of a press (nothing when none is held): the repeat stops, the thumb is let
        // go. Position already holds the thumb's place, so letting it go raises nothing more.
        const QPointF at = rect().center();
        QMouseEvent release(QEvent::MouseButtonRelease, at, mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        mouseReleaseEvent(&release);
    }
    return QScrollBar::event(e);
}

}  // namespace vr::ui
