// A message box as a person meets it: opened by a gesture, looked at in its own modal loop and answered by a
// key, with nothing scripted. For the tests whose question only shows in the box's real loop.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/ui/modal_responder.h"
#include "runtime/ui/ui_testing.h"
#include "tests/support/test_paths.h"

namespace vrtest {

// What the first box showed: its words, the words of its details part, its buttons and the one that had the
// focus; and how many boxes came.
struct SeenBox {
    bool seen = false;
    int count = 0;
    std::string title, text, details;
    std::vector<std::string> buttons;
    std::string focused;
};

// A press and release of the left button on the box's button, as the window system delivers them.
inline void clickTheBoxButton(QMessageBox& box, QMessageBox::StandardButton which)
{
    QAbstractButton* b = box.button(which);
    ASSERT_NE(b, nullptr);
    const QPointF at = b->rect().center();
    QPointer<QAbstractButton> alive = b;
    QMouseEvent press(QEvent::MouseButtonPress, at, b->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b, &press);
    if (!alive) return;
    QMouseEvent release(QEvent::MouseButtonRelease, at, b->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &release);
}

// What a box on screen shows (grabbed to `png` in the screenshot folder when one is named).
inline void lookAtTheBox(QMessageBox& shown, SeenBox& box, const std::string& png)
{
    box.seen = true;
    box.title = shown.windowTitle().toStdString();
    box.text = shown.text().toStdString();
    box.details = shown.detailedText().toStdString();
    for (QAbstractButton* b : shown.buttons())
        if (b->isVisible()) box.buttons.push_back(b->text().toStdString());
    if (auto* f = qobject_cast<QAbstractButton*>(QApplication::focusWidget())) box.focused = f->text().toStdString();
    if (!png.empty()) {
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        EXPECT_TRUE(shown.grab().save(QString::fromStdString(std::string(VR_SCREENSHOT_DIR) + "/" + png + ".png")));
    }
}

// The message box on screen that has the keyboard, if any.
inline QMessageBox* boxOnScreen()
{
    auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!shown || !shown->isVisible() || QApplication::activeWindow() != shown) return nullptr;
    return shown;
}

// Runs `gesture` with the modal responder's scripting off and `look` called every 20 ms meanwhile, inside
// whatever modal loop the gesture opens, until the gesture and what it posted have run.
inline void whileLooking(const std::function<void()>& gesture, const std::function<void()>& look)
{
    vr::responder().setScripted(false);
    QTimer looker;
    QObject::connect(&looker, &QTimer::timeout, look);
    looker.start(20);
    gesture();
    vr::uitest::settle();
    looker.stop();
    vr::responder().setScripted(true);
}

// A box already answered that is still on screen two seconds on is closed as a failure, so that nothing
// waits for a person.
inline void closeIfItStays(QMessageBox& shown, int& ticks)
{
    if (++ticks <= 100) return;
    ADD_FAILURE() << "a box stayed open: " << shown.text().toStdString();
    shown.reject();
}

// While `gesture` runs, the first message box shown is looked at once it has the keyboard (grabbed to `png`
// in the screenshot folder when one is named) and `answer` answers it, by keys or clicks, while it is on
// screen. A later box is counted, and it or a box that the answer did not close is closed as a failure, so
// that nothing waits for a person.
inline SeenBox answerTheBox(const std::function<void()>& gesture, const std::function<void(QMessageBox&)>& answer,
                            const std::string& png = "")
{
    SeenBox box;
    int ticks = 0;
    const QMessageBox* last = nullptr;
    whileLooking(gesture, [&] {
        QMessageBox* shown = boxOnScreen();
        if (!shown) return;
        if (shown != last) {
            last = shown;
            ++box.count;
            ticks = 0;
        }
        if (box.seen) {
            closeIfItStays(*shown, ticks);
            return;
        }
        lookAtTheBox(*shown, box, png);
        answer(*shown);
    });
    return box;
}

// The box answered by `key` at its focused button.
inline SeenBox answerTheBoxByKey(const std::function<void()>& gesture, int key, const std::string& png = "")
{
    return answerTheBox(gesture, [key](QMessageBox&) { vr::uitest::pressKey(key); }, png);
}

// While `gesture` runs, every message box shown is looked at once it has the keyboard and answered at its
// focused button by the key `keyFor` gives for its place (0 for the first), however many come one after
// another (a frame closing its sheets asks for each): what each showed, in order. A box the key did not close
// is closed as a failure.
inline std::vector<SeenBox> answerEveryBox(const std::function<void()>& gesture, const std::function<int(size_t)>& keyFor)
{
    std::vector<SeenBox> boxes;
    int ticks = 0;
    // Held weakly: the next box may be made where the last one was.
    QPointer<QMessageBox> last;
    whileLooking(gesture, [&] {
        QMessageBox* shown = boxOnScreen();
        if (!shown) return;
        if (shown == last) {
            closeIfItStays(*shown, ticks);
            return;
        }
        last = shown;
        ticks = 0;
        boxes.emplace_back();
        boxes.back().count = static_cast<int>(boxes.size());
        lookAtTheBox(*shown, boxes.back(), "");
        vr::uitest::pressKey(keyFor(boxes.size() - 1));
    });
    return boxes;
}

// Every box answered by `key`.
inline std::vector<SeenBox> answerEveryBoxByKey(const std::function<void()>& gesture, int key)
{
    return answerEveryBox(gesture, [key](size_t) { return key; });
}

// Each box answered by the next of `keys`, by Escape past them: the words of each, in order.
inline std::vector<std::string> answerBoxesByKeys(const std::function<void()>& gesture, std::vector<int> keys)
{
    std::vector<std::string> seen;
    for (const SeenBox& b : answerEveryBox(gesture, [&keys](size_t n) { return n < keys.size() ? keys[n] : int(Qt::Key_Escape); }))
        seen.push_back(b.text);
    return seen;
}

}  // namespace vrtest
