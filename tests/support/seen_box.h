// A message box as a person meets it: opened by a gesture, looked at in its own modal loop and answered by a
// key, with nothing scripted. For the tests whose question only shows in the box's real loop.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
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

// While `gesture` runs, the first message box shown is looked at once it has the keyboard (grabbed to `png`
// in the screenshot folder when one is named) and answered by `key` at its focused button. A later box is
// counted, and it or a box that does not close by the key is closed as a failure, so that nothing waits for
// a person.
inline SeenBox answerTheBoxByKey(const std::function<void()>& gesture, int key, const std::string& png = "")
{
    vr::responder().setScripted(false);
    SeenBox box;
    int ticks = 0;
    const QMessageBox* last = nullptr;
    QTimer looker;
    QObject::connect(&looker, &QTimer::timeout, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!shown || !shown->isVisible() || QApplication::activeWindow() != shown) return;
        if (shown != last) {
            last = shown;
            ++box.count;
            ticks = 0;
        }
        if (box.seen) {
            if (++ticks > 100) {
                ADD_FAILURE() << "a box stayed open: " << shown->text().toStdString();
                shown->reject();
            }
            return;
        }
        box.seen = true;
        box.title = shown->windowTitle().toStdString();
        box.text = shown->text().toStdString();
        box.details = shown->detailedText().toStdString();
        for (QAbstractButton* b : shown->buttons())
            if (b->isVisible()) box.buttons.push_back(b->text().toStdString());
        if (auto* f = qobject_cast<QAbstractButton*>(QApplication::focusWidget())) box.focused = f->text().toStdString();
        if (!png.empty()) {
            std::filesystem::create_directories(VR_SCREENSHOT_DIR);
            EXPECT_TRUE(shown->grab().save(QString::fromStdString(std::string(VR_SCREENSHOT_DIR) + "/" + png + ".png")));
        }
        vr::uitest::pressKey(key);
    });
    looker.start(20);
    gesture();
    vr::uitest::settle();
    looker.stop();
    vr::responder().setScripted(true);
    return box;
}

}  // namespace vrtest
