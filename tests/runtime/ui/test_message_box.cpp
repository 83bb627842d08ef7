// The platform's message box in its real modal loop, opened by a click whose script asks: whatever the size of
// its text (megabytes of one name, thousands of lines) it opens at once inside the screen's work area with
// its buttons on it, shows the first lines above and the whole text in a part that scrolls, cuts a long
// name in the middle, and its keys (Tab, Enter, Esc) answer as the person pressed them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <set>

#include "runtime/ui/controls.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/platform_dialogs.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"

namespace message_box_test {

using vr::Ref;

const std::string kEllipsis = "\xE2\x80\xA6";

struct Question {
    std::string title;
    std::string text;
    vr::Button buttons = vr::Button::OK;
};
Question g_question;
int g_answer = 0;

// A window whose button asks the question of g_question and keeps the answer.
class w_asker : public vr::Window {
    VR_CLASS(w_asker, vr::Window)
public:
    int32_t constructor() override
    {
        setTitle(std::string("Asker"));
        setWidth(1400);
        setHeight(500);
        auto ask = addControl<vr::CommandButton>("cb_ask");
        ask->setText("&Ask");
        ask->Move(40, 40);
        ask->Resize(350, 100);
        ask->on("clicked", *this, &w_asker::askClicked);
        return 0;
    }
    VR_EVENT(constructor)
    void askClicked() { g_answer = vr::MessageBox(g_question.title, g_question.text, vr::Icon::Exclamation, g_question.buttons); }
};

std::string shotPath(const std::string& name)
{
    std::filesystem::create_directories(VR_SCREENSHOT_DIR);
    return std::string(VR_SCREENSHOT_DIR) + "/" + name + ".png";
}

void clickWidget(QWidget* w)
{
    const QPoint at = w->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// The box lies inside the work area of its screen and every button of it lies inside the box.
void expectOnScreen(QMessageBox& box, const std::string& when)
{
    SCOPED_TRACE(when);
    const QRect work = box.screen()->availableGeometry();
    EXPECT_TRUE(work.contains(box.frameGeometry())) << "box " << box.width() << " x " << box.height() << " at "
                                                    << box.x() << ", " << box.y() << " on " << work.width() << " x "
                                                    << work.height();
    for (QAbstractButton* b : box.buttons()) {
        if (!b->isVisible()) continue;
        const QRect r(b->mapTo(&box, QPoint(0, 0)), b->size());
        EXPECT_TRUE(box.rect().contains(r)) << b->text().toStdString() << " lies outside the box";
    }
}

// The box's own button that shows and hides its details: the one that is not an answer.
QAbstractButton* detailsButton(QMessageBox& box)
{
    for (QAbstractButton* b : box.buttons())
        if (box.standardButton(b) == QMessageBox::NoButton) return b;
    return nullptr;
}

class MessageBoxes : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        vr::responder().reset();
        vr::responder().setScripted(false);
        g_answer = 0;
        ASSERT_EQ(vr::Open(asker, "w_asker"), 1);
        vr::uitest::settle();
    }
    void TearDown() override { vr::uitest::endWindowsTest(); }

    // Clicks Ask; step runs once in the box's own modal loop, with the box on screen, and closes it by keys.
    // A box the step left open is closed (failing), so that nothing hangs. Answers whether a box showed.
    bool ask(const Question& q, const std::function<void(QMessageBox&)>& step)
    {
        g_question = q;
        bool seen = false;
        int ticks = 0;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || QApplication::activeWindow() != box) return;
            if (!seen) {
                seen = true;
                step(*box);
            } else if (++ticks > 100) {
                ADD_FAILURE() << "the box did not close by its keys";
                box->reject();
            }
        });
        watcher.start(20);
        EXPECT_TRUE(vr::uitest::click(*asker->findControl("cb_ask").as<vr::CommandButton>().checked()));
        watcher.stop();
        return seen;
    }

    Ref<vr::Window> asker;
};

TEST_F(MessageBoxes, AnyTextFitsTheWorkAreaWithItsButtonsAndScrollsWhatDoesNotFit)
{
    // A name of megabytes (a Database= value), named twice in one sentence as the logon names it.
    const std::string path = "c:\\" + std::string(5 * 1024 * 1024, 'd') + "\\x.db";
    // Above, each run without a space keeps its first and last 32 bytes; in the details, 140.
    auto cut = [](const std::string& head, size_t d1, size_t d2, const std::string& tail) {
        return head + std::string(d1, 'd') + kEllipsis + std::string(d2, 'd') + tail;
    };
    std::string lines = "These windows were not recorded:";
    for (int i = 1; i <= 3000; ++i) lines += "\r\nw_window_" + std::to_string(i) + " (the window could not be created)";
    std::string shortLines;
    while (shortLines.size() < 5 * 1024 * 1024) shortLines += "row " + std::to_string(shortLines.size()) + " of a long log\n";
    std::string words;
    while (words.size() < 1024 * 1024) words += "word ";
    struct Case {
        const char* what;
        Question question;
        std::string shows;        // in the summary above
        std::string detailsShow;  // in the part that scrolls ("" when there is none)
        const char* png;
    } cases[] = {
        {"a name of 5 MB", {"Connect to DB Error", "The database file " + path + " (" + path + ") could not be found."},
         "The database file " + cut("c:\\", 29, 27, "\\x.db") + " " + cut("(c:\\", 28, 26, "\\x.db)") + " could not be found.",
         "The database file " + cut("c:\\", 137, 135, "\\x.db") + " " + cut("(c:\\", 136, 134, "\\x.db)") + " could not be found.",
         "message_box_5mb_name"},
        {"thousands of lines", {"Select Windows", lines},
         "These windows were not recorded:\r\nw_window_1 (the window could not be created)\r\n", "w_window_3000 (the window",
         "message_box_thousands_of_lines"},
        {"5 MB of short lines", {"Log", shortLines}, "row 0 of a long log\n", "of a long log", nullptr},
        {"one line of a megabyte", {"Words", words}, "word word", kEllipsis, nullptr},
        {"a title of a megabyte", {std::string(1024 * 1024, 't'), "Short."}, "Short.", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(ask(c.question, [&](QMessageBox& box) {
            expectOnScreen(box, "as it opens");
            EXPECT_NE(box.text().toStdString().find(c.shows), std::string::npos) << box.text().toStdString().substr(0, 2000);
            EXPECT_LE(box.windowTitle().size(), 100);
            if (c.png) box.grab().save(QString::fromStdString(shotPath(c.png)));
            QAbstractButton* details = detailsButton(box);
            EXPECT_EQ(details != nullptr, !c.detailsShow.empty()) << "details only for a text that does not fit";
            if (details && !c.detailsShow.empty()) {
                EXPECT_NE(box.detailedText().toStdString().find(c.detailsShow), std::string::npos);
                clickWidget(details);
                vr::uitest::settle();
                expectOnScreen(box, "with its details shown");
                if (c.png) box.grab().save(QString::fromStdString(shotPath(std::string(c.png) + "_details")));
            }
            vr::uitest::pressKey(Qt::Key_Return);
        }));
        EXPECT_EQ(g_answer, 1);
    }
}

// The keys of a box of a few words and of one of thousands of lines (on screen, its details part below).
TEST_F(MessageBoxes, TabEnterAndEscAnswerInTheBoxesLoop)
{
    std::string lines;
    for (int i = 1; i <= 2000; ++i) lines += "line " + std::to_string(i) + "\n";
    for (const std::string& text : {std::string("Save the changes?"), lines}) {
        SCOPED_TRACE(text.size());
        const Question q{"Question", text, vr::Button::YesNoCancel};
        // Enter takes the default button, Yes.
        ask(q, [](QMessageBox& box) {
            expectOnScreen(box, "before the keys");
            vr::uitest::pressKey(Qt::Key_Return);
        });
        EXPECT_EQ(g_answer, 1);
        // Tab moves on to No, and Enter takes the button that has the focus.
        ask(q, [](QMessageBox& box) {
            vr::uitest::pressKey(Qt::Key_Tab);
            auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
            ASSERT_NE(focused, nullptr);
            EXPECT_EQ(box.buttonRole(focused), QMessageBox::NoRole) << focused->text().toStdString();
            vr::uitest::pressKey(Qt::Key_Return);
        });
        EXPECT_EQ(g_answer, 2);
        // Esc cancels.
        ask(q, [](QMessageBox&) { vr::uitest::pressKey(Qt::Key_Escape); });
        EXPECT_EQ(g_answer, 3);
    }
}

TEST(MessageText, LongNamesAndLinesAreCutInTheMiddleAndTheRestKept)
{
    const std::string run(301, 'r');
    const std::string cutRun = std::string(140, 'r') + kEllipsis + std::string(140, 'r');
    std::string umlauts;  // two bytes each: a cut falls between whole characters
    for (int i = 0; i < 200; ++i) umlauts += "\xC3\xA4";
    std::string cutUmlauts;
    for (int i = 0; i < 70; ++i) cutUmlauts += "\xC3\xA4";
    cutUmlauts += kEllipsis + cutUmlauts;
    std::string longLine;
    for (int i = 0; i < 1000; ++i) longLine += "abcd ";  // 5,000 bytes without a long run
    const std::string cutLine = longLine.substr(0, 2000) + kEllipsis + longLine.substr(longLine.size() - 2000);
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"a short text", "A file c:\\a\\b.txt\r\nwas read.", "A file c:\\a\\b.txt\r\nwas read."},
        {"a run of 300 bytes", std::string(300, 'r'), std::string(300, 'r')},
        {"a run of 301 bytes, its line break and spaces kept", "x " + run + "\r\n y", "x " + cutRun + "\r\n y"},
        {"UTF-8 characters", umlauts, cutUmlauts},
        {"a line of 5,000 bytes", longLine + "\nnext", cutLine + "\nnext"},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vr::textForDisplay(c.text), c.shown);
    }
    EXPECT_EQ(vr::lineForDisplay("Title\r\nof\ttwo lines"), "Title  of two lines");
    EXPECT_EQ(vr::lineForDisplay(std::string(100, 't')), std::string(100, 't'));
    EXPECT_EQ(vr::lineForDisplay(std::string(101, 't')), std::string(48, 't') + kEllipsis + std::string(48, 't'));
}

}  // namespace message_box_test

VR_DEFINE(message_box_test::w_asker)
