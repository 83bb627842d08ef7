// Arrow keys on radio buttons: within a group (a run in tab order, in one group box) they move round the
// group, skipping disabled buttons, and choose the button they reach with one clicked event; none when the
// focus moving there closed the window.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <map>

#include "runtime/ui/controls.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"

namespace radio_keys_test {

std::map<std::string, int> g_clicks;
std::string g_closesOnFocus;  // the button whose getfocus closes the window

class rb_counted : public vr::RadioButton {
    VR_CLASS(rb_counted, vr::RadioButton)
public:
    void clicked() { ++g_clicks[name()]; }
    VR_EVENT(clicked)
    void getfocus()
    {
        if (name() == g_closesOnFocus) vr::Close(ParentWindow());
    }
    VR_EVENT(getfocus)
};

// Two framed groups (a b c, d e), a check box that ends the run of f, and g alone after it.
class w_radios : public vr::Window {
    VR_CLASS(w_radios, vr::Window)
public:
    int32_t constructor() override
    {
        setTitle(std::string("Radios"));
        setWidth(1600);
        setHeight(1000);
        int32_t tab = 0;
        auto frame = [this](const char* name, int32_t y, int32_t height) {
            auto gb = addControl<vr::GroupBox>(name);
            gb->Move(20, y);
            gb->Resize(700, height);
        };
        auto radio = [&](const char* name, int32_t y) {
            auto rb = addControl<rb_counted>(name);
            rb->setText(name);
            rb->Move(60, y);
            rb->Resize(500, 70);
            rb->setTabOrder(tab += 10);
        };
        frame("gb_1", 10, 340);
        radio("rb_a", 60);
        radio("rb_b", 140);
        radio("rb_c", 220);
        frame("gb_2", 380, 260);
        radio("rb_d", 420);
        radio("rb_e", 500);
        radio("rb_f", 680);
        auto cbx = addControl<vr::CheckBox>("cbx");
        cbx->setText("cbx");
        cbx->Move(800, 680);
        cbx->Resize(500, 70);
        cbx->setTabOrder(tab += 10);
        radio("rb_g", 780);
        return 0;
    }
    VR_EVENT(constructor)
};

class UiRadioKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        g_clicks.clear();
        g_closesOnFocus.clear();
        vr::responder().reset();
        vr::responder().setScripted(true);
        ASSERT_EQ(vr::Open(window, "w_radios"), 1);
        vr::uitest::settle();
    }
    void TearDown() override
    {
        vr::uitest::endWindowsTest();
    }
    vr::RadioButton& rb(const char* name) { return *window->findControl(name).as<vr::RadioButton>().checked(); }

    vr::Ref<vr::Window> window;
};

TEST_F(UiRadioKeys, ArrowsMoveRoundTheGroupAndChooseOnce)
{
    rb("rb_b").setEnabled(false);
    struct Case {
        const char* from;
        int key;
        const char* to;  // "" when the key moves nowhere
    };
    const Case cases[] = {
        {"rb_a", Qt::Key_Down, "rb_c"},   // over the disabled b
        {"rb_c", Qt::Key_Right, "rb_a"},  // round to the first of the group, not into the next group box
        {"rb_a", Qt::Key_Up, "rb_c"},
        {"rb_d", Qt::Key_Down, "rb_e"},
        {"rb_e", Qt::Key_Down, "rb_d"},
        {"rb_d", Qt::Key_Left, "rb_e"},
        {"rb_f", Qt::Key_Down, ""},  // the check box ends its run: a group of one
        {"rb_g", Qt::Key_Up, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " key " + std::to_string(c.key));
        ASSERT_TRUE(vr::uitest::click(rb(c.from)));
        g_clicks.clear();
        ASSERT_TRUE(vr::uitest::pressKey(c.key));
        const std::string to = *c.to ? c.to : c.from;
        EXPECT_EQ(vr::GetFocus().get(), &rb(to.c_str()));
        EXPECT_TRUE(rb(to.c_str()).checked());
        if (*c.to) {
            EXPECT_FALSE(rb(c.from).checked());
            EXPECT_EQ(g_clicks, (std::map<std::string, int>{{to, 1}}));
        } else {
            EXPECT_TRUE(g_clicks.empty());
        }
    }
}

TEST_F(UiRadioKeys, AnArrowOntoAButtonWhoseGetFocusClosesTheWindowChoosesNothing)
{
    ASSERT_TRUE(vr::uitest::click(rb("rb_d")));
    g_clicks.clear();
    g_closesOnFocus = "rb_e";
    const vr::Ref<vr::Window> shown = window;
    ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Down));
    EXPECT_FALSE(shown.isValid());
    EXPECT_TRUE(g_clicks.empty());
}

}  // namespace radio_keys_test

VR_DEFINE(radio_keys_test::rb_counted, radio_keys_test::w_radios)
