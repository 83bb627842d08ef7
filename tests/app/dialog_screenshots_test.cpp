// The dialogs as a user sees them, with real data: the message window (icon, three buttons, Print and the
// open comment area), the logon, the about box and the splash, each saved as a PNG under build/screenshots.
// The message window's pictures are loaded by name from the working folder, as the program loads them.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/w_about.h"
#include "app/w_logon.h"
#include "app/w_message.h"
#include "app/w_splash.h"
#include "runtime/core/dispatch.h"
#include "runtime/core/event_loop.h"
#include "window_fixture.h"

// The font library keeps its configuration cache for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

namespace {

class Screenshots : public WindowFixture {
protected:
    std::filesystem::path previous;
    void SetUp() override
    {
        WindowFixture::SetUp();
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(VR_APP_RESOURCES);
        app->of_setlogo(std::string(VR_APP_RESOURCES) + "/Info.bmp");
        app->of_setversion(std::string("Version 5.0 build 2211"));
        app->of_setcopyright(std::string("Copyright (c) Vrelmont Software. All rights reserved."));
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous);
        WindowFixture::TearDown();
    }
    static std::string shot(const char* name) { return std::string(VR_SCREENSHOT_DIR) + "/" + name; }
};

TEST_F(Screenshots, MessageWindow)
{
    n_cst_errorattrib r;
    r.is_title = std::string("Save Changes");
    r.is_text = std::string("The order 10248 has changed.\r\nDo you want to save the changes before closing?");
    r.ie_icon = vr::Icon::Question;
    r.ie_buttonstyle = vr::Button::YesNoCancel;
    r.ii_default = 1;
    r.ib_print = true;
    r.ib_userinput = true;
    openDriven<n_cst_errorattrib, w_message>("w_message", r, [](w_message& w) {
        vr::uitest::settle();
        EXPECT_TRUE(vr::uitest::grabWindow(w, shot("w_message.png")));
        ASSERT_TRUE(vr::uitest::click(*w.cb_userinput));
        vr::uitest::typeText(*w.mle_userinput, "Checked with the customer.");
        vr::uitest::settle();
        EXPECT_TRUE(vr::uitest::grabWindow(w, shot("w_message_comment.png")));
        w.TriggerEvent("zeb_close");
    });
}

TEST_F(Screenshots, LogonAboutAndSplash)
{
    vr::responder().answerResponseWindow(
        [](vr::Window& win) {
            auto& w = dynamic_cast<w_logon&>(win);
            vr::uitest::typeText(*w.sle_userid, "ann");
            vr::uitest::typeText(*w.sle_password, "secret");
            vr::uitest::settle();
            EXPECT_TRUE(vr::uitest::grabWindow(w, shot("w_logon.png")));
            ASSERT_TRUE(vr::uitest::click(*w.cb_cancel));
        },
        "w_logon");
    app->of_logondlg();

    vr::responder().answerResponseWindow(
        [](vr::Window& w) {
            vr::uitest::settle();
            EXPECT_TRUE(vr::uitest::grabWindow(w, shot("w_about.png")));
            w.TriggerEvent("zeb_default");
        },
        "w_about");
    app->of_about();

    // Inside one dispatch the splash's posted wait stays queued until the picture is taken.
    vr::dispatch([&] {
        app->of_splash(0);
        vr::Ref<vr::Window> splash = vr::findWindowByTitle("Splash");
        ASSERT_TRUE(splash.isValid());
        vr::uitest::settle();
        EXPECT_TRUE(vr::uitest::grabWindow(*splash.checked(), shot("w_splash.png")));
    });
    vr::runPosted();
    EXPECT_FALSE(vr::findWindowByTitle("Splash").isValid());
}

}  // namespace
