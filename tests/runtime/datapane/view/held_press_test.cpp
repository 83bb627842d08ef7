// A press held on a DataPane's own parts while a timer's script shows a message box: the box ends the press,
// so neither the pane's scroll bars nor the spin of its edit go on stepping inside the box's loop or after
// it closes, whether the person lets go while the box is up or holds on through it, nor does the spin step
// as the box opens. A press on a cell, with either button, that the box ends raises no release.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QScrollBar>
#include <QToolButton>
#include <QWidget>

#include "runtime/datapane/dw_object.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/platform_dialogs.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"
#include "tests/runtime/datapane/view/view_reset.h"
#include "tests/support/held_widget.h"
#include "tests/support/seen_box.h"

using vr::Ref;

namespace heldpresstest {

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
};

// The pane's mouse events, in order.
std::vector<std::string> g_raised;

class dw_noted : public vr::DataPaneControl {
    VR_CLASS(dw_noted, vr::DataPaneControl)
public:
    int32_t lbuttondown(uint32_t, int32_t, int32_t) { return note("lbuttondown"); }
    VR_EVENT(lbuttondown)
    int32_t clicked(int32_t, int32_t, int32_t row, Ref<vr::DwObject>) { return note("clicked " + std::to_string(row)); }
    VR_EVENT(clicked)
    int32_t lbuttonup(uint32_t, int32_t, int32_t) { return note("lbuttonup"); }
    VR_EVENT(lbuttonup)
    int32_t rbuttondown(int32_t, int32_t, int32_t row, Ref<vr::DwObject>) { return note("rbuttondown " + std::to_string(row)); }
    VR_EVENT(rbuttondown)
    int32_t rbuttonup(int32_t, int32_t, int32_t row, Ref<vr::DwObject>) { return note("rbuttonup " + std::to_string(row)); }
    VR_EVENT(rbuttonup)

private:
    int32_t note(const std::string& what)
    {
        g_raised.push_back(what);
        return 0;
    }
};

// Rows of a quantity with a spin and a name wider than the pane, in pixels: the pane scrolls both ways.
const char* kPane = R"dp(release 5; datapane(units=1 color=16777215) header(height=20) detail(height=24)
table(column=(type=long name=qty dbname="qty" update=yes) column=(type=char(20) name=name dbname="name" update=yes))
column(name=qty band=detail x=2 y=2 width=120 height=20 tabsequence=10 editmask.mask="###" editmask.spin=yes editmask.spinrange="0~~999")
column(name=name band=detail x=130 y=2 width=500 height=20 tabsequence=20)
)dp";

// The parts of the pane a press may hold: each steps again and again while held.
enum class Part { DownArrow, RightArrow, SpinUp };

struct Case {
    const char* what;
    Part part;
    bool letGoInTheBox;  // let go while the box is up (the release goes nowhere) and OK clicked; else held
                         // through the box, Esc, and let go after
    const char* png;
};

class HeldPress : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        g_raised.clear();
    }
    void TearDown() override { resetViewRuntime(); }

    // The window with the pane of 60 rows, open, its current cell the quantity of row 1.
    Ref<w_timed_box> openPane(Ref<vr::DataPaneControl>& pane)
    {
        Ref<w_timed_box> window = vr::create<w_timed_box>();
        window->setTitle(std::string("Held press"));
        pane = window->addControl<dw_noted>("dw_held");
        pane->Move(0, 0);
        pane->Resize(vr::PixelsToUnits(300, vr::UnitAxis::Horizontal), vr::PixelsToUnits(200, vr::UnitAxis::Vertical));
        window->Resize(vr::PixelsToUnits(340, vr::UnitAxis::Horizontal), vr::PixelsToUnits(240, vr::UnitAxis::Vertical));
        std::string error;
        EXPECT_EQ(pane->Create(kPane, error), 1) << error;
        std::string rows;
        for (int i = 1; i <= 60; ++i) rows += std::to_string(i) + "\tname " + std::to_string(i) + "\n";
        EXPECT_EQ(pane->ImportString(rows), 60);
        EXPECT_EQ(vr::openWindow(window), 1);
        EXPECT_EQ(pane->SetColumn("qty"), 1);
        pane->SetFocus();
        vr::uitest::settle();
        return window;
    }
};

TEST_F(HeldPress, ABoxATimerOpensEndsAPressHeldOnThePane)
{
    const Case cases[] = {
        {"the down arrow of the pane's bar, let go in the box", Part::DownArrow, true, "datapane_held_arrow_box"},
        {"the down arrow of the pane's bar, held through the box", Part::DownArrow, false, ""},
        {"the right arrow of the pane's bar across, held through the box", Part::RightArrow, false, ""},
        {"the spin's up button in the current cell, let go in the box", Part::SpinUp, true, ""},
        {"the spin's up button in the current cell, held through the box", Part::SpinUp, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<vr::DataPaneControl> pane;
        Ref<w_timed_box> window = openPane(pane);

        // The widget held and the point pressed, in the pane's pixels; what its steps change.
        QWidget* paneWidget = vr::ui::PeerAccess::peer(*pane)->widget();
        QWidget* held = nullptr;
        QPoint at;
        std::function<std::string()> progress;
        if (c.part == Part::SpinUp) {
            auto* up = paneWidget->findChild<QToolButton*>("spin_up");
            ASSERT_TRUE(up && up->isVisible());
            held = up;
            at = up->mapTo(paneWidget, up->rect().center());
            progress = [&pane] { return pane->GetText(); };
        } else {
            const bool across = c.part == Part::RightArrow;
            for (QScrollBar* b : paneWidget->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
                if ((b->orientation() == Qt::Horizontal) == across) held = b;
            ASSERT_TRUE(held && held->isVisible());
            // the arrow at the bar's far end
            at = held->mapTo(paneWidget, across ? QPoint(held->width() - 4, held->height() / 2)
                                                : QPoint(held->width() / 2, held->height() - 4));
            progress = [&pane, across] { return std::to_string(across ? pane->scrollX() : pane->scrollY()); };
        }
        const std::string before = progress();
        int steps = 0, repeats = 0;
        const QMetaObject::Connection counting = vrtest::countSteps(held, steps);
        if (c.part == Part::SpinUp) vrtest::countRepeats(static_cast<QToolButton*>(held), repeats);

        std::string progressInTheBox;
        const vrtest::HeldThroughTheBox seen = vrtest::holdThroughATimersBox(
            *window, held, steps, c.letGoInTheBox,
            [&] {
                return vr::uitest::pressAndHold(*pane, vr::PixelsToUnits(at.x(), vr::UnitAxis::Horizontal),
                                                vr::PixelsToUnits(at.y(), vr::UnitAxis::Vertical));
            },
            [&] { progressInTheBox = progress(); }, c.png);
        const vrtest::SeenBox& box = seen.box;
        const bool heldInTheBox = seen.heldInTheBox;
        const int stepsInTheBox = seen.stepsInTheBox;
        EXPECT_TRUE(box.seen);
        EXPECT_EQ(box.count, 1);
        EXPECT_EQ(box.text, "Time to save your work.");
        EXPECT_FALSE(heldInTheBox) << "the part goes on stepping inside the box's loop";
        vr::uitest::settle();
        EXPECT_FALSE(vrtest::stillHeld(held)) << "the part goes on stepping after the box closed";
        EXPECT_EQ(steps, stepsInTheBox);
        EXPECT_EQ(progress(), progressInTheBox);
        if (c.part != Part::SpinUp) {
            // the press itself took its one step before the box
            EXPECT_NE(progressInTheBox, before);
        } else {
            // the spin stepped while held down only: the end of the press stepped it no more as the box opened
            EXPECT_EQ(std::stol(progress()), std::stol(before) + repeats);
        }
        if (c.png[0]) {
            std::filesystem::create_directories(VR_SCREENSHOT_DIR);
            EXPECT_TRUE(vr::uitest::grabWindow(*window, std::string(VR_SCREENSHOT_DIR) + "/datapane_held_after_box.png"));
        }
        QObject::disconnect(counting);
        vr::destroy(window);
        vr::uitest::settle();
    }
}

// A press held on a cell of the pane, with either button, while a timer's box opens, the person letting go in
// the box: the box ends the press, and the pane's scripts see no release of a button never let go of there.
TEST_F(HeldPress, APressHeldOnACellThatABoxEndsRaisesNoRelease)
{
    const struct {
        const char* what;
        bool right;
        std::vector<std::string> raised;  // by the press, before the box
    } cases[] = {
        {"the left button", false, {"lbuttondown", "clicked 2"}},
        {"the right button", true, {"rbuttondown 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_raised.clear();
        Ref<vr::DataPaneControl> pane;
        Ref<w_timed_box> window = openPane(pane);
        // the name of row 2, below the header
        const int32_t x = vr::PixelsToUnits(200, vr::UnitAxis::Horizontal), y = vr::PixelsToUnits(20 + 24 + 12, vr::UnitAxis::Vertical);
        std::vector<std::string> raisedInTheBox;
        const vrtest::HeldThroughTheBox seen = vrtest::holdThroughATimersBox(
            *window, nullptr, 0, true, [&] { return vr::uitest::pressAndHold(*pane, x, y, c.right); },
            [&] { raisedInTheBox = g_raised; }, "");
        EXPECT_TRUE(seen.box.seen);
        EXPECT_EQ(seen.box.count, 1);
        vr::uitest::settle();
        EXPECT_EQ(raisedInTheBox, c.raised) << "as the box opened";
        EXPECT_EQ(g_raised, c.raised) << "after it";
        vr::destroy(window);
        vr::uitest::settle();
    }
}

}  // namespace heldpresstest

VR_DEFINE(heldpresstest::w_timed_box, heldpresstest::dw_noted)
