// Whether the toolkit still holds a press on a widget, and how many steps the press has taken: read at once,
// so that a test shows a repeat stopped without waiting for it to come or not.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QWidget>

#include <functional>
#include <string>

#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"
#include "tests/support/seen_box.h"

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

// Counts into `repeats` the steps an auto-repeating button takes while it is held down. A click that comes
// with the button up is the click of a release over it, no repeat. The connection ends with the button.
inline QMetaObject::Connection countRepeats(QAbstractButton* button, int& repeats)
{
    return QObject::connect(button, &QAbstractButton::clicked, button, [button, &repeats] {
        if (button->isDown()) ++repeats;
    });
}

// What a press held through a timer's box saw: the box, and inside its loop whether the widget still held
// the press and how many steps it had taken.
struct HeldThroughTheBox {
    SeenBox box;
    bool heldInTheBox = true;
    int stepsInTheBox = -1;
};

// A press held on `held` (made by `press`, which answers whether it was made) while the window's timer opens a
// box: inside the box's real modal loop `inTheBox` notes what the test needs, then the person either lets go
// and clicks OK, or holds on, presses Escape and lets go once the box has closed. `steps` is the count
// countSteps keeps. `held` is null for a press on what takes no steps (a pane's cell, a window's background).
inline HeldThroughTheBox holdThroughATimersBox(vr::Window& window, QWidget* held, const int& steps, bool letGoInTheBox,
                                               const std::function<bool()>& press,
                                               const std::function<void()>& inTheBox, const std::string& png)
{
    HeldThroughTheBox seen;
    bool answered = false;
    seen.box = answerTheBox(
        [&] {
            ASSERT_TRUE(press());
            if (held) {
                ASSERT_TRUE(stillHeld(held)) << "the press holds the widget";
            }
            window.Timer(0.001);
            ASSERT_TRUE(vr::uitest::waitFor([&] { return answered && !QApplication::activeModalWidget(); }));
            if (!letGoInTheBox) {
                EXPECT_TRUE(vr::uitest::letGo());
            }
        },
        [&](QMessageBox& shown) {
            seen.heldInTheBox = held && stillHeld(held);
            seen.stepsInTheBox = steps;
            inTheBox();
            answered = true;
            if (!letGoInTheBox) {
                vr::uitest::pressKey(Qt::Key_Escape);
                return;
            }
            EXPECT_TRUE(vr::uitest::letGo());
            clickTheBoxButton(shown, QMessageBox::Ok);
        },
        png);
    return seen;
}

}  // namespace vrtest
