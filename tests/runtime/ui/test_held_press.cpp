// A press held on a control while a timer's script shows a message box: the box ends the press as a release
// away from the control would. A scroll bar's arrow and an edit mask's spin, which repeat their step while
// held, stop stepping inside the box's loop and after it, whether the person lets go while the box is up or
// holds on through it, and the spin steps no more as the box opens. A press the box ends raises no release:
// no rbuttonup of a right press, and no clicked of a command button's left press nor of the window, whose
// background a release the button leaves goes on to. (A command button takes the focus when pressed and
// comes up as the box takes it.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QToolButton>
#include <QWidget>

#include "runtime/ui/controls.h"
#include "runtime/ui/list_box.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/platform_dialogs.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"
#include "tests/support/held_widget.h"
#include "tests/support/seen_box.h"

namespace heldpresstest {

// The events the controls and the window's background raised, in order.
std::vector<std::string> g_raised;

// A window whose timer's script shows a message box, once.
class w_timed_box : public vr::Window {
    VR_CLASS(w_timed_box, vr::Window)
public:
    void timer()
    {
        Timer(0);
        vr::MessageBox("Reminder", "Time to save your work.", vr::Icon::Information, vr::Button::OK);
    }
    VR_EVENT(timer)
    int32_t clicked(uint32_t, int16_t, int16_t)
    {
        g_raised.push_back("window clicked");
        return 0;
    }
    VR_EVENT(clicked)
    int32_t rbuttonup(uint32_t, int16_t, int16_t)
    {
        g_raised.push_back("window rbuttonup");
        return 0;
    }
    VR_EVENT(rbuttonup)
};

// Notes a control's rbuttonup.
int32_t noteRightUp(const vr::Control& c)
{
    g_raised.push_back(c.ClassName() + " rbuttonup");
    return 0;
}

class sle_noted : public vr::SingleLineEdit {
    VR_CLASS(sle_noted, vr::SingleLineEdit)
public:
    int32_t rbuttonup(uint32_t, int16_t, int16_t) { return noteRightUp(*this); }
    VR_EVENT(rbuttonup)
};

class lb_noted : public vr::ListBox {
    VR_CLASS(lb_noted, vr::ListBox)
public:
    int32_t rbuttonup(uint32_t, int16_t, int16_t) { return noteRightUp(*this); }
    VR_EVENT(rbuttonup)
};

class cb_noted : public vr::CommandButton {
    VR_CLASS(cb_noted, vr::CommandButton)
public:
    void clicked() override { g_raised.push_back("cb_save clicked"); }
    VR_EVENT(clicked)
};

class vsb_noted : public vr::VScrollBar {
    VR_CLASS(vsb_noted, vr::VScrollBar)
public:
    void linedown() { g_raised.push_back("linedown " + std::to_string(position())); }
    VR_EVENT(linedown)
};

class em_noted : public vr::EditMask {
    VR_CLASS(em_noted, vr::EditMask)
public:
    int32_t enchange()
    {
        g_raised.push_back("enchange " + text());
        return 0;
    }
    VR_EVENT(enchange)
};

enum class Part { ScrollBarArrow, SpinUp };

class HeldPress : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        g_raised.clear();
    }
    void TearDown() override { vr::uitest::endWindowsTest(); }

    static vr::Ref<w_timed_box> timedWindow()
    {
        vr::Ref<w_timed_box> w = vr::create<w_timed_box>();
        w->setTitle(std::string("Held press"));
        w->setWidth(1600);
        w->setHeight(700);
        return w;
    }
};

TEST_F(HeldPress, ABoxATimerOpensEndsAPressHeldOnAnyControl)
{
    const struct {
        const char* what;
        Part part;
        bool letGoInTheBox;  // let go while the box is up and OK clicked; else held through the box, Esc, and
                             // let go after it, over the control
    } cases[] = {
        {"the scroll bar's down arrow, let go in the box", Part::ScrollBarArrow, true},
        {"the scroll bar's down arrow, held through the box", Part::ScrollBarArrow, false},
        {"the edit mask's spin up, let go in the box", Part::SpinUp, true},
        {"the edit mask's spin up, held through the box", Part::SpinUp, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_raised.clear();
        vr::Ref<w_timed_box> w = timedWindow();
        auto bar = w->addControl<vsb_noted>("vsb_1");
        bar->Move(1400, 40);
        bar->Resize(73, 500);
        auto spin = w->addControl<em_noted>("em_count");
        spin->setMask("###");
        spin->setSpin(true);
        spin->setMinMax("0~900");
        spin->setText("10");
        spin->Move(40, 40);
        spin->Resize(400, 88);
        ASSERT_EQ(vr::openWindow(w), 1);
        vr::uitest::settle();

        // The control pressed, the widget that holds the press and the point pressed in the control's units.
        vr::Control* control = nullptr;
        QWidget* held = nullptr;
        int32_t x = -1, y = -1;
        switch (c.part) {
        case Part::ScrollBarArrow:
            control = bar.get();
            held = vr::ui::PeerAccess::peer(*bar)->widget();
            ASSERT_TRUE(vr::uitest::scrollBarPart(*bar, vr::uitest::ScrollBarPart::LineOn, x, y));
            break;
        case Part::SpinUp: {
            control = spin.get();
            QWidget* edit = vr::ui::PeerAccess::peer(*spin)->widget();
            auto* up = edit->findChild<QToolButton*>("spin_up");
            ASSERT_TRUE(up && up->isVisible());
            held = up;
            const QPoint at = up->mapTo(edit, up->rect().center());
            x = vr::PixelsToUnits(at.x(), vr::UnitAxis::Horizontal);
            y = vr::PixelsToUnits(at.y(), vr::UnitAxis::Vertical);
            break;
        }
        }
        int steps = 0, repeats = 0;
        const QMetaObject::Connection counting = vrtest::countSteps(held, steps);
        if (c.part == Part::SpinUp) vrtest::countRepeats(static_cast<QToolButton*>(held), repeats);

        std::vector<std::string> raisedInTheBox;
        const vrtest::HeldThroughTheBox seen = vrtest::holdThroughATimersBox(
            *w, held, steps, c.letGoInTheBox, [&] { return vr::uitest::pressAndHold(*control, x, y); },
            [&] { raisedInTheBox = g_raised; }, c.part == Part::SpinUp && c.letGoInTheBox ? "held_spin_box" : "");
        const vrtest::SeenBox& box = seen.box;
        const bool heldInTheBox = seen.heldInTheBox;
        const int stepsInTheBox = seen.stepsInTheBox;
        EXPECT_TRUE(box.seen);
        EXPECT_EQ(box.count, 1);
        EXPECT_FALSE(heldInTheBox) << "the control still holds the press inside the box's loop";
        vr::uitest::settle();
        EXPECT_FALSE(vrtest::stillHeld(held)) << "the control still holds the press after the box";
        EXPECT_EQ(steps, stepsInTheBox);
        EXPECT_EQ(g_raised, raisedInTheBox);
        if (c.part == Part::ScrollBarArrow) {
            // the press's own step, before the box
            ASSERT_FALSE(g_raised.empty());
            EXPECT_EQ(g_raised.front(), "linedown 1");
        }
        if (c.part == Part::SpinUp) {
            // the spin stepped while held down only: the end of the press stepped it no more as the box opened
            EXPECT_EQ(std::stoi(spin->text()), 10 + repeats);
        }
        if (c.part == Part::SpinUp && c.letGoInTheBox) {
            std::filesystem::create_directories(VR_SCREENSHOT_DIR);
            EXPECT_TRUE(vr::uitest::grabWindow(*w, std::string(VR_SCREENSHOT_DIR) + "/held_spin_after_box.png"));
        }
        QObject::disconnect(counting);
        vr::destroy(w);
        vr::uitest::settle();
    }
}

// A press held on an ordinary control, on the control's own widget or one inside it (a list's items), while a
// timer's box opens, the person letting go in the box: the box ends the press, and no script sees a release
// of a button never let go of there: no rbuttonup of a right press, and no clicked of a command button's left
// press nor of the window, whose background a release the button leaves (one away from it) goes on to.
TEST_F(HeldPress, APressHeldOnAControlThatABoxEndsRaisesNoRelease)
{
    enum class On { Edit, List, Button };
    const struct {
        const char* what;
        On on;
        bool right;
    } cases[] = {
        {"the right button on the edit", On::Edit, true},
        {"the right button on the list box's items", On::List, true},
        {"the left button on the command button", On::Button, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_raised.clear();
        vr::Ref<w_timed_box> w = timedWindow();
        auto edit = w->addControl<sle_noted>("sle_note");
        edit->Move(40, 40);
        edit->Resize(400, 88);
        auto list = w->addControl<lb_noted>("lb_note");
        list->Move(40, 160);
        list->Resize(400, 300);
        list->AddItem("First");
        list->AddItem("Second");
        auto button = w->addControl<cb_noted>("cb_save");
        button->setText("Save");
        button->Move(500, 40);
        button->Resize(300, 100);
        ASSERT_EQ(vr::openWindow(w), 1);
        vr::uitest::settle();
        vr::Control& pressed = c.on == On::List ? static_cast<vr::Control&>(*list)
                               : c.on == On::Edit ? static_cast<vr::Control&>(*edit)
                                                  : *button;
        const vrtest::HeldThroughTheBox seen = vrtest::holdThroughATimersBox(
            *w, nullptr, 0, true, [&] { return vr::uitest::pressAndHold(pressed, -1, -1, c.right); }, [] {}, "");
        EXPECT_TRUE(seen.box.seen);
        EXPECT_EQ(seen.box.count, 1);
        vr::uitest::settle();
        EXPECT_EQ(g_raised, std::vector<std::string>{});
        vr::destroy(w);
        vr::uitest::settle();
    }
}

}  // namespace heldpresstest

VR_DEFINE(heldpresstest::w_timed_box, heldpresstest::sle_noted, heldpresstest::lb_noted, heldpresstest::cb_noted,
          heldpresstest::vsb_noted, heldpresstest::em_noted)
