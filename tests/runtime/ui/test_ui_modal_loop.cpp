// Response windows in their real modal loop, opened by a click inside a script: the calls posted before and
// while the window is shown, and its timer, run in the window's loop in the order they were posted while the
// opener waits; a window opened from inside another does the same; a halt in one of those calls stops the
// queue there; and the test helper's failures (a window left open, a window that never opens, a window no
// step drives) are reported without hanging.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <thread>

#include "runtime/core/application.h"
#include "runtime/core/clock.h"
#include "runtime/core/dispatch.h"
#include "runtime/core/globals.h"
#include "runtime/core/timer_service.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"

namespace modal_loop_test {

using vr::Ref;
using Log = std::vector<std::string>;

Log g_log;

std::string shotPath(const std::string& name)
{
    std::filesystem::create_directories(VR_SCREENSHOT_DIR);
    return std::string(VR_SCREENSHOT_DIR) + "/" + name + ".png";
}

// Lets the loop run (a step waiting for a timer) until `done` or a generous while has passed.
template <class F>
void runUntil(F done)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < giveUp) {
        QEventLoop wait;
        QTimer::singleShot(5, &wait, &QEventLoop::quit);
        wait.exec();
    }
}

// A response window with OK and Cancel; the named window class opens from its "Nest" button.
class w_modal_base : public vr::Window {
    VR_CLASS(w_modal_base, vr::Window)
public:
    std::string tag;
    std::string nested;

protected:
    void setUpDialog(const std::string& title)
    {
        setWindowType(vr::WindowType::Response);
        setTitle(title);
        setWidth(1400);
        setHeight(500);
        auto nest = addControl<vr::CommandButton>("cb_nest");
        nest->setText("&Nest");
        nest->Move(40, 40);
        nest->Resize(350, 100);
        nest->on("clicked", *this, &w_modal_base::nestClicked);
        auto cancel = addControl<vr::CommandButton>("cb_cancel");
        cancel->setText("Cancel");
        cancel->Move(440, 40);
        cancel->Resize(350, 100);
        cancel->setCancelButton(true);
        cancel->on("clicked", *this, &w_modal_base::cancelClicked);
    }
    void nestClicked()
    {
        g_log.push_back(tag + " nest clicked");
        PostEvent("ue_note", {vr::Value(tag + " posted before nesting")});
        Ref<vr::Window> inner;
        vr::Open(inner, nested);
        g_log.push_back(tag + " resumed");
    }
    void cancelClicked()
    {
        g_log.push_back(tag + " cancel");
        vr::Close(refAs<vr::Window>());
    }

public:
    void ue_note(const std::string& text) { g_log.push_back(text); }
    VR_EVENT(ue_note)
};

// Its open posts two calls and starts a timer whose first tick posts one more.
class w_modal_outer : public w_modal_base {
    VR_CLASS(w_modal_outer, w_modal_base)
public:
    int32_t constructor() override
    {
        tag = "outer";
        nested = "w_modal_inner";
        setUpDialog("Outer");
        return 0;
    }
    VR_EVENT(constructor)
    void open()
    {
        g_log.push_back("outer open");
        PostEvent("ue_note", {vr::Value(std::string("outer first"))});
        PostEvent("ue_note", {vr::Value(std::string("outer second"))});
        Timer(0.01);
    }
    VR_EVENT(open)
    void timer()
    {
        Timer(0);
        g_log.push_back("outer timer");
        PostEvent("ue_note", {vr::Value(std::string("posted by the timer"))});
    }
    VR_EVENT(timer)
};

// The outer dialog whose open works on past its timer's due time, and past the millisecond the toolkit's
// wake timer may round it up to: the tick is due before the window's loop first runs.
class w_modal_overdue : public w_modal_outer {
    VR_CLASS(w_modal_overdue, w_modal_outer)
public:
    void open()
    {
        w_modal_outer::open();
        const auto due = vr::timers().nextDue();
        ASSERT_TRUE(due.has_value());
        while (vr::microsBetween(*due, vr::clock().now()) < 2'000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    VR_EVENT(open)
};

class w_modal_inner : public w_modal_base {
    VR_CLASS(w_modal_inner, w_modal_base)
public:
    int32_t constructor() override
    {
        tag = "inner";
        nested = "w_modal_inner";
        setUpDialog("Inner");
        return 0;
    }
    VR_EVENT(constructor)
    void open()
    {
        g_log.push_back("inner open");
        PostEvent("ue_note", {vr::Value(std::string("inner first"))});
    }
    VR_EVENT(open)
};

// The opener: its button posts a call, then opens the outer dialog and waits for it.
class w_modal_opener : public vr::Window {
    VR_CLASS(w_modal_opener, vr::Window)
public:
    int32_t constructor() override
    {
        setTitle(std::string("Opener"));
        setWidth(1400);
        setHeight(500);
        auto open = addControl<vr::CommandButton>("cb_open");
        open->setText("&Open");
        open->Move(40, 40);
        open->Resize(350, 100);
        open->on("clicked", *this, &w_modal_opener::openClicked);
        auto halting = addControl<vr::CommandButton>("cb_halting");
        halting->setText("&Halt");
        halting->Move(440, 40);
        halting->Resize(350, 100);
        halting->on("clicked", *this, &w_modal_opener::haltingClicked);
        return 0;
    }
    VR_EVENT(constructor)
    void openClicked()
    {
        g_log.push_back("opener clicked");
        PostEvent("ue_note", {vr::Value(std::string("posted by the opener"))});
        Ref<vr::Window> dialog;
        vr::Open(dialog, "w_modal_outer");
        g_log.push_back("opener resumed");
    }
    // Posts a halt and a call behind it, then waits for the outer dialog (whose open posts two more, and
    // returns once its timer is due).
    void haltingClicked()
    {
        g_log.push_back("opener halting");
        PostEvent("ue_halt");
        PostEvent("ue_note", {vr::Value(std::string("posted behind the halt"))});
        Ref<vr::Window> dialog;
        vr::Open(dialog, "w_modal_overdue");
        g_log.push_back("opener resumed");
    }
    void ue_note(const std::string& text) { g_log.push_back(text); }
    VR_EVENT(ue_note)
    void ue_halt()
    {
        g_log.push_back("halt");
        vr::halt();
    }
    VR_EVENT(ue_halt)
};

class app_modal_loop : public vr::Application {
    VR_CLASS(app_modal_loop, vr::Application)
public:
    void closeEvent() override { g_log.push_back("app close"); }
    VR_EVENT_AS(closeEvent, "close")
    void destroyEvent() override { g_log.push_back("app destroy"); }
    VR_EVENT_AS(destroyEvent, "destroy")
};

class UiModalLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        g_log.clear();
        vr::responder().reset();
        vr::responder().setScripted(true);
        vr::responder().setFailureHandler([](const std::string& text) { ADD_FAILURE() << text; });
        ASSERT_EQ(vr::Open(opener, "w_modal_opener"), 1);
        vr::uitest::settle();
    }
    void TearDown() override
    {
        vr::uitest::endWindowsTest();
    }
    vr::CommandButton& button(vr::Window& w, const char* name)
    {
        return *w.findControl(name).as<vr::CommandButton>().checked();
    }

    Ref<vr::Window> opener;
};

TEST_F(UiModalLoop, PostedCallsAndTimersRunInTheResponseWindowsLoopInPostingOrder)
{
    Log seenByOuter, seenByInner;
    vr::uitest::whenModal([&](vr::Window& outer) {
        EXPECT_EQ(outer.ClassName(), "w_modal_outer");
        EXPECT_TRUE(vr::uitest::grabWindow(outer, shotPath("modal_loop_outer")));
        runUntil([] { return std::find(g_log.begin(), g_log.end(), "posted by the timer") != g_log.end(); });
        seenByOuter = g_log;
        // A window opened from this one: the call posted just before it runs in the inner loop, first.
        vr::uitest::click(button(outer, "cb_nest"));
        vr::uitest::pressKey(Qt::Key_Escape);
    });
    vr::uitest::whenModal([&](vr::Window& inner) {
        EXPECT_EQ(inner.ClassName(), "w_modal_inner");
        seenByInner = g_log;
        vr::uitest::pressKey(Qt::Key_Escape);
    });
    vr::uitest::click(button(*opener, "cb_open"));
    EXPECT_TRUE(vr::uitest::modalStepsDone());

    EXPECT_EQ(seenByOuter, (Log{"opener clicked", "outer open", "posted by the opener", "outer first", "outer second",
                                "outer timer", "posted by the timer"}));
    EXPECT_EQ(seenByInner, (Log{"opener clicked", "outer open", "posted by the opener", "outer first", "outer second",
                                "outer timer", "posted by the timer", "outer nest clicked", "inner open",
                                "outer posted before nesting", "inner first"}));
    EXPECT_EQ(std::vector<std::string>(g_log.begin() + seenByInner.size(), g_log.end()),
              (Log{"inner cancel", "outer resumed", "outer cancel", "opener resumed"}));
}

TEST_F(UiModalLoop, AWindowLeftOpenOrNeverOpenedOrUndrivenIsAFailureAndNothingHangs)
{
    // A step that leaves its window open: the window is closed after it and the opener goes on.
    vr::uitest::whenModal([](vr::Window&) {});
    vr::uitest::click(button(*opener, "cb_open"));
    EXPECT_FALSE(vr::uitest::modalStepsDone());
    EXPECT_EQ(g_log.back(), "opener resumed");
    EXPECT_EQ(vr::openWindows().size(), 1u);
    EXPECT_TRUE(vr::uitest::modalStepsDone()) << "the failure was reported once";

    // A step whose window never opens ends the wait.
    vr::uitest::whenModal([](vr::Window&) { ADD_FAILURE() << "no window opened"; }, 50);
    EXPECT_FALSE(vr::uitest::modalStepsDone());

    // A window opened inside a step with no step left for it (nothing scripts it either) is closed.
    vr::responder().setScripted(false);
    vr::uitest::whenModal([&](vr::Window& outer) {
        vr::uitest::click(button(outer, "cb_nest"));
        EXPECT_EQ(g_log.back(), "outer resumed");
        vr::uitest::pressKey(Qt::Key_Escape);
    });
    vr::uitest::click(button(*opener, "cb_open"));
    EXPECT_FALSE(vr::uitest::modalStepsDone());
    EXPECT_EQ(g_log.back(), "opener resumed");
    EXPECT_EQ(vr::openWindows().size(), 1u);
}

TEST_F(UiModalLoop, AHaltInThePostedCallsOfAResponseWindowsLoopStopsTheQueueThenCloseAndDestroyRun)
{
    vr::globals().application = vr::create<app_modal_loop>();
    vr::responder().setScripted(false);
    const Ref<vr::Window> keep = opener;
    vr::uitest::click(button(*opener, "cb_halting"));
    EXPECT_TRUE(vr::halted());
    EXPECT_EQ(g_log, (Log{"opener halting", "outer open", "halt", "app close", "app destroy"}));
    EXPECT_FALSE(keep.isValid()) << "the windows still open go with the program";
}

}  // namespace modal_loop_test

VR_DEFINE(modal_loop_test::w_modal_base, modal_loop_test::w_modal_outer, modal_loop_test::w_modal_overdue,
          modal_loop_test::w_modal_inner, modal_loop_test::w_modal_opener, modal_loop_test::app_modal_loop)
