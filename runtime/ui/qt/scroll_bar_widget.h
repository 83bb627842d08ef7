// The scroll bar control's widget: the toolkit's bar, whose press ends when a modal window opens over it.
// Private.
#pragma once

#include <QScrollBar>

namespace vr::ui {

class ScrollBarWidget : public QScrollBar {
public:
    ScrollBarWidget(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

    // A modal window blocks the bar's window: no gesture of the bar reaches its control meanwhile.
    bool blocked() const { return m_blocked; }

protected:
    bool event(QEvent* e) override;

private:
    bool m_blocked = false;
};

}  // namespace vr::ui
