// Whether the toolkit still holds a press on a widget, and how many steps the press has taken: read at once,
// so that a test shows a repeat stopped without waiting for it to come or not.
#pragma once

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QMetaObject>
#include <QWidget>

namespace vrtest {

// The toolkit's repeat of a scroll bar's step, a member it keeps to itself.
struct SliderRepeat : QAbstractSlider {
    using QAbstractSlider::repeatAction;
};

// A scroll bar repeating its step (an arrow or the track held) or with its thumb held; a button held down
// (an auto-repeating one clicks again and again while it is down).
inline bool stillHeld(QWidget* w)
{
    if (auto* slider = qobject_cast<QAbstractSlider*>(w))
        return (slider->*(&SliderRepeat::repeatAction))() != QAbstractSlider::SliderNoAction || slider->isSliderDown();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->isDown();
    return false;
}

// Counts into `steps` each step the widget takes: a scroll bar's action, a button's click. The connection
// ends with the widget or when disconnected.
inline QMetaObject::Connection countSteps(QWidget* w, int& steps)
{
    if (auto* slider = qobject_cast<QAbstractSlider*>(w))
        return QObject::connect(slider, &QAbstractSlider::actionTriggered, [&steps](int) { ++steps; });
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return QObject::connect(button, &QAbstractButton::clicked, [&steps] { ++steps; });
    return {};
}

}  // namespace vrtest
