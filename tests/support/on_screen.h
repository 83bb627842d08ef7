// What the screen shows of a widget: the pixels its window last drew there, as a person sees them, not drawn
// anew as QWidget::grab draws them; a part the widget did not draw again after a change shows as it was.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QScreen>
#include <QWidget>

namespace vrtest {

inline QImage onScreen(QWidget& widget)
{
    QWidget* top = widget.window();
    const QPoint at = widget.mapTo(top, QPoint(0, 0));
    const QPixmap shown = top->screen()->grabWindow(top->winId(), at.x(), at.y(), widget.width(), widget.height());
    return shown.toImage().convertToFormat(QImage::Format_RGB32);
}

// The same widget drawn anew now, for comparing with what the screen shows.
inline QImage drawnAnew(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace vrtest
