// A window's background events (clicked, doubleclicked, rbuttondown, rbuttonup) come from gestures on its
// background alone: a press that begins there and a release that ends there. A left press on a command
// button let go of over an edit or the background clicks neither the button nor the window, and a right
// click on a command button or a check box is that control's. A static text, which has no clicks of its own,
// and a disabled edit, which a person cannot reach, still let them through to the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/ui/controls.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"

namespace windowbackgroundtest {

// What the window's and the controls' scripts saw, in order.
std::vector<std::string> g_seen;

class w_bg_noted : public vr::Window {
    VR_CLASS(w_bg_noted, vr::Window)
public:
    int32_t clicked(uint32_t, int16_t, int16_t) { return note("window clicked"); }
    VR_EVENT(clicked)
    int32_t doubleclicked(uint32_t, int16_t, int16_t) { return note("window doubleclicked"); }
    VR_EVENT(doubleclicked)
    int32_t rbuttondown(uint32_t, int16_t, int16_t) { return note("window rbuttondown"); }
    VR_EVENT(rbuttondown)
    int32_t rbuttonup(uint32_t, int16_t, int16_t) { return note("window rbuttonup"); }
    VR_EVENT(rbuttonup)

private:
    static int32_t note(const char* what)
    {
        g_seen.emplace_back(what);
        return 0;
    }
};

// Notes a control's event.
int32_t noteOf(const vr::Control& c, const char* event)
{
    g_seen.push_back(c.ClassName() + " " + event);
    return 0;
}

class cb_bg_noted : public vr::CommandButton {
    VR_CLASS(cb_bg_noted, vr::CommandButton)
public:
    void clicked() override { noteOf(*this, "clicked"); }
    VR_EVENT(clicked)
    int32_t rbuttonup(uint32_t, int16_t, int16_t) { return noteOf(*this, "rbuttonup"); }
    VR_EVENT(rbuttonup)
};

class cbx_bg_noted : public vr::CheckBox {
    VR_CLASS(cbx_bg_noted, vr::CheckBox)
public:
    int32_t rbuttonup(uint32_t, int16_t, int16_t) { return noteOf(*this, "rbuttonup"); }
    VR_EVENT(rbuttonup)
};

class WindowBackground : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        g_seen.clear();
    }
    void TearDown() override { vr::uitest::endWindowsTest(); }
};

// A point of the background, clear of every control (units).
constexpr int32_t kBackX = 1200, kBackY = 600;

TEST_F(WindowBackground, OnlyGesturesOnTheBackgroundRaiseItsEvents)
{
    vr::Ref<w_bg_noted> w = vr::create<w_bg_noted>();
    w->setTitle(std::string("Background"));
    w->setWidth(1600);
    w->setHeight(900);
    auto place = [](auto control, const char* text, int32_t x, int32_t y, int32_t width, int32_t height) {
        control->setText(text);
        control->Move(x, y);
        control->Resize(width, height);
        return control;
    };
    auto save = place(w->addControl<cb_bg_noted>("cb_save"), "Save", 40, 40, 300, 100);
    auto flag = place(w->addControl<cbx_bg_noted>("cbx_flag"), "Flag", 400, 40, 400, 80);
    auto note = place(w->addControl<vr::SingleLineEdit>("sle_note"), "", 400, 200, 400, 88);
    auto label = place(w->addControl<vr::StaticText>("st_label"), "Label", 400, 360, 400, 80);
    place(w->addControl<vr::SingleLineEdit>("sle_off"), "", 400, 480, 400, 88)->setEnabled(false);
    ASSERT_EQ(vr::openWindow(w), 1);
    vr::uitest::settle();
    std::filesystem::create_directories(VR_SCREENSHOT_DIR);
    EXPECT_TRUE(vr::uitest::grabWindow(*w, std::string(VR_SCREENSHOT_DIR) + "/window_background.png"));

    const struct {
        const char* what;
        std::function<bool()> gesture;
        std::vector<std::string> seen;
    } cases[] = {
        {"a click on the background", [&] { return vr::uitest::click(*w, kBackX, kBackY); }, {"window clicked"}},
        {"a double click on the background", [&] { return vr::uitest::doubleClick(*w, kBackX, kBackY); },
         {"window clicked", "window doubleclicked", "window clicked"}},
        {"a right click on the background", [&] { return vr::uitest::rightClick(*w, kBackX, kBackY); },
         {"window rbuttondown", "window rbuttonup"}},
        {"a click on the button", [&] { return vr::uitest::click(*save); }, {"cb_save clicked"}},
        {"a press on the button let go of over the edit", [&] { return vr::uitest::drag(*save, -1, -1, *note, -1, -1); }, {}},
        // 200 units right of the edit's end: the background
        {"a press on the button let go of over the background", [&] { return vr::uitest::drag(*save, -1, -1, *note, 600, 40); }, {}},
        {"a right click on the button", [&] { return vr::uitest::rightClick(*save, 100, 40); }, {"cb_save rbuttonup"}},
        {"a right click on the check box", [&] { return vr::uitest::rightClick(*flag, 100, 40); }, {"cbx_flag rbuttonup"}},
        {"a click on the static text", [&] { return vr::uitest::click(*label); }, {"window clicked"}},
        {"a press on the static text let go of over the button", [&] { return vr::uitest::drag(*label, -1, -1, *save, -1, -1); }, {}},
        // the middle of the disabled edit
        {"a click on the disabled edit", [&] { return vr::uitest::click(*w, 600, 524); }, {"window clicked"}},
        {"a right click on the disabled edit", [&] { return vr::uitest::rightClick(*w, 600, 524); },
         {"window rbuttondown", "window rbuttonup"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_seen.clear();
        ASSERT_TRUE(c.gesture());
        vr::uitest::settle();
        EXPECT_EQ(g_seen, c.seen);
    }
}

}  // namespace windowbackgroundtest

VR_DEFINE(windowbackgroundtest::w_bg_noted, windowbackgroundtest::cb_bg_noted, windowbackgroundtest::cbx_bg_noted)
