// The scroll bar control's widget: the toolkit's bar, whose press ends when a modal window opens over it.
// Private.
#pragma once

#include <QScrollBar>

namespace vr::ui {

class ScrollBarWidget : public QScrollBar {
public:
    ScrollBarWidget(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

protected:
    bool event(QEvent* e) override;
};

}  // namespace vr::ui
