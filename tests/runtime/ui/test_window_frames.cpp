// What the desktop is told of a top-level window and what the window takes from it: a window that is not
// resizable gives the desktop one size, its least and its most, and is a dialog to it; a window shows only the
// boxes its properties give it and takes no state from a box it does not have, which some desktops draw on
// every window (a popup still goes with the window it was opened over); a popup's X and Y count from the
// window it was opened over, and it stands whole on that window's screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <string>

#include "runtime/ui/controls.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/platform_dialogs.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"
#include "tests/support/seen_box.h"

namespace frames_test {

using vr::Ref;

QWidget* widgetOf(const vr::GraphicObject& o)
{
    return vr::ui::PeerAccess::peer(o) ? vr::ui::PeerAccess::peer(o)->widget() : nullptr;
}

int px(int32_t units) { return vr::UnitsToPixels(units, vr::UnitAxis::Horizontal); }
int py(int32_t units) { return vr::UnitsToPixels(units, vr::UnitAxis::Vertical); }

std::string text(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" + std::to_string(r.height());
}

// The window under test, its options set before it opens; Esc presses its Cancel, which closes it.
class w_framed : public vr::Window {
    VR_CLASS(w_framed, vr::Window)
public:
    int32_t constructor() override
    {
        setTitle(std::string("Framed"));
        Move(385, 561);
        setWidth(1839);
        setHeight(553);
        auto cancel = addControl<vr::CommandButton>("cb_cancel");
        cancel->setText("Cancel");
        cancel->setCancelButton(true);
        cancel->Move(40, 40);
        cancel->Resize(350, 100);
        cancel->on("clicked", *this, &w_framed::cancelClicked);
        return 0;
    }
    VR_EVENT(constructor)
    void cancelClicked() { vr::Close(self()); }
};

Ref<vr::Window> g_framed;

// The window a person works in: its button opens g_framed over it.
class w_workspace : public vr::Window {
    VR_CLASS(w_workspace, vr::Window)
public:
    int32_t constructor() override
    {
        setTitle(std::string("Workspace"));
        setWidth(2400);
        setHeight(1200);
        auto open = addControl<vr::CommandButton>("cb_open");
        open->setText("Open");
        open->Move(40, 40);
        open->Resize(350, 100);
        open->on("clicked", *this, &w_workspace::openClicked);
        auto ask = addControl<vr::CommandButton>("cb_ask");
        ask->setText("Ask");
        ask->Move(40, 200);
        ask->Resize(350, 100);
        ask->on("clicked", *this, &w_workspace::askClicked);
        return 0;
    }
    VR_EVENT(constructor)
    void openClicked() { vr::openWindow(g_framed, self()); }
    void askClicked() { vr::MessageBox("Workspace", "Go on?", vr::Icon::Question, vr::Button::YesNo); }
};

class WindowFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        vr::responder().reset();
        vr::responder().setScripted(true);
        vr::responder().setFailureHandler([](const std::string& text) { ADD_FAILURE() << text; });
        ASSERT_EQ(vr::Open(workspace, "w_workspace"), 1);
        vr::uitest::settle();
    }
    void TearDown() override
    {
        g_framed = nullptr;
        vr::uitest::endWindowsTest();
    }

    // Opens g_framed by the workspace's button: a response window runs `step` in its modal loop and is closed
    // by Esc after it; another kind runs it at once.
    void openAndRun(const std::function<void(vr::Window&)>& step)
    {
        vr::CommandButton& open = *workspace->findControl("cb_open").as<vr::CommandButton>().checked();
        if (g_framed->windowType() != vr::WindowType::Response) {
            ASSERT_TRUE(vr::uitest::click(open));
            vr::uitest::settle();
            ASSERT_TRUE(g_framed.isValid() && g_framed->isOpen());
            step(*g_framed);
            return;
        }
        vr::uitest::whenModal([&](vr::Window& w) {
            step(w);
            ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Escape));
        });
        ASSERT_TRUE(vr::uitest::click(open));
        EXPECT_TRUE(vr::uitest::modalStepsDone());
    }

    Ref<vr::Window> workspace;
};

// Each kind of window with its options: the boxes and border the desktop shows and what the person can do
// through them. A window the program asks for again after the desktop left it (a maximize or minimize it
// refused) is normal, at the size it had.
TEST_F(WindowFrames, AWindowTakesFromTheDesktopOnlyWhatItsBoxesAndBorderAllow)
{
    const struct {
        const char* what;
        vr::WindowType type;
        bool resizable, minBox, maxBox;
    } cases[] = {
        {"a dialog: a response window without boxes, not resizable", vr::WindowType::Response, false, false, false},
        {"a popup without boxes, not resizable (as Find)", vr::WindowType::Popup, false, false, false},
        {"a response window without boxes with a resizable border (as the message window)", vr::WindowType::Response, true,
         false, false},
        {"a main window with both boxes, resizable", vr::WindowType::Main, true, true, true},
        {"a main window with both boxes, not resizable", vr::WindowType::Main, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_framed = vr::create<w_framed>();
        g_framed->setWindowType(c.type);
        g_framed->setResizable(c.resizable);
        g_framed->setMinBox(c.minBox);
        g_framed->setMaxBox(c.maxBox);
        const bool mayMaximize = c.maxBox && c.resizable;
        openAndRun([&](vr::Window& w) {
            QWidget* shown = widgetOf(w);
            ASSERT_NE(shown, nullptr);
            ASSERT_NE(shown->windowHandle(), nullptr);
            const QSize size = shown->size();
            EXPECT_EQ(size, QSize(px(1839), py(553)));
            // what the desktop is told
            const bool dialog = c.type != vr::WindowType::Main || !c.resizable;
            EXPECT_EQ(shown->windowType(), dialog ? Qt::Dialog : Qt::Window);
            EXPECT_EQ(shown->windowFlags().testFlag(Qt::WindowMinimizeButtonHint), c.minBox);
            EXPECT_EQ(shown->windowFlags().testFlag(Qt::WindowMaximizeButtonHint), mayMaximize);
            if (c.resizable) {
                EXPECT_NE(shown->windowHandle()->minimumSize(), shown->windowHandle()->maximumSize());
            } else {
                EXPECT_EQ(shown->windowHandle()->minimumSize(), size) << "its least size is its size";
                EXPECT_EQ(shown->windowHandle()->maximumSize(), size) << "its most size is its size";
            }
            // a drag of its corner
            ASSERT_TRUE(vr::uitest::resizeByUser(w, size.width() - 100, size.height() - 60));
            EXPECT_EQ(shown->size(), c.resizable ? QSize(size.width() - 100, size.height() - 60) : size);
            EXPECT_EQ(w.width(), c.resizable ? vr::PixelsToUnits(size.width() - 100, vr::UnitAxis::Horizontal) : 1839);
            ASSERT_TRUE(vr::uitest::resizeByUser(w, size.width(), size.height()));
            // the desktop's maximize, then its minimize of the window the person works in
            ASSERT_TRUE(vr::uitest::maximizeByUser(w));
            vr::uitest::settle();
            if (mayMaximize) {
                EXPECT_TRUE(shown->isMaximized());
                EXPECT_EQ(w.windowState(), vr::WindowState::Maximized);
                w.setWindowState(vr::WindowState::Normal);
            } else {
                EXPECT_TRUE(vr::uitest::waitFor([&] { return !shown->isMaximized() && shown->size() == size; }))
                    << "maximized to " << text(shown->geometry());
                EXPECT_EQ(w.windowState(), vr::WindowState::Normal);
            }
            vr::uitest::settle();
            ASSERT_TRUE(vr::uitest::minimizeByUser(w));
            vr::uitest::settle();
            if (c.minBox) {
                EXPECT_TRUE(shown->isMinimized());
                EXPECT_EQ(w.windowState(), vr::WindowState::Minimized);
                w.setWindowState(vr::WindowState::Normal);
            } else {
                EXPECT_TRUE(vr::uitest::waitFor([&] { return !shown->isMinimized(); }));
                EXPECT_EQ(w.windowState(), vr::WindowState::Normal);
            }
            vr::uitest::settle();
            EXPECT_EQ(shown->size(), size);
            EXPECT_TRUE(shown->isVisible());
        });
        if (g_framed.isValid()) vr::Close(g_framed);
        vr::uitest::settle();
    }
}

// A popup without a minimize box goes with the window it was opened over: the desktop minimizes the two
// together when the person minimizes that window, and when the program does.
TEST_F(WindowFrames, APopupWithoutAMinimizeBoxGoesWithTheWindowItWasOpenedOver)
{
    for (const bool byProgram : {false, true}) {
        SCOPED_TRACE(byProgram ? "the program minimizes the window, the popup active" : "the person minimizes the window");
        g_framed = vr::create<w_framed>();
        g_framed->setWindowType(vr::WindowType::Popup);
        g_framed->setResizable(false);
        g_framed->setMinBox(false);
        g_framed->setMaxBox(false);
        openAndRun([&](vr::Window& popup) {
            QWidget* shown = widgetOf(popup);
            ASSERT_NE(shown, nullptr);
            if (byProgram) {
                EXPECT_EQ(QApplication::activeWindow(), shown);
                workspace->setWindowState(vr::WindowState::Minimized);
            } else {
                workspace->bringToFront();
                vr::uitest::settle();
                ASSERT_TRUE(vr::uitest::minimizeByUser(*workspace));
            }
            // the desktop minimizes the popup with it
            ASSERT_TRUE(vr::uitest::minimizeByUser(popup));
            vr::uitest::settle();
            vr::uitest::pause(50);
            EXPECT_TRUE(shown->isMinimized());
            EXPECT_EQ(popup.windowState(), vr::WindowState::Minimized);
            EXPECT_TRUE(widgetOf(*workspace)->isMinimized());
        });
        workspace->setWindowState(vr::WindowState::Normal);
        if (g_framed.isValid()) vr::Close(g_framed);
        vr::uitest::settle();
    }
}

// The program may maximize a window that is not resizable; back to normal, it has its one size again.
TEST_F(WindowFrames, TheProgramMaximizesAWindowThatIsNotResizableAndItsSizeIsHeldAgainAfter)
{
    g_framed = vr::create<w_framed>();
    g_framed->setResizable(false);
    openAndRun([&](vr::Window& w) {
        QWidget* shown = widgetOf(w);
        ASSERT_NE(shown, nullptr);
        const QSize size = shown->size();
        w.setWindowState(vr::WindowState::Maximized);
        EXPECT_TRUE(vr::uitest::waitFor([&] { return shown->isMaximized() && shown->width() > size.width(); }));
        EXPECT_NE(shown->windowHandle()->maximumSize(), size) << "the desktop may make it larger meanwhile";
        w.setWindowState(vr::WindowState::Normal);
        EXPECT_TRUE(vr::uitest::waitFor([&] { return !shown->isMaximized() && shown->size() == size; }));
        EXPECT_EQ(shown->windowHandle()->maximumSize(), size);
        // made resizable while shown, it is
        w.setResizable(true);
        ASSERT_TRUE(vr::uitest::resizeByUser(w, size.width() + 50, size.height() + 30));
        EXPECT_EQ(shown->size(), QSize(size.width() + 50, size.height() + 30));
    });
}

// A message box the person meets over the window holds the person until it is answered: a desktop's
// maximize or minimize of it leaves it as it was, shown over its window.
TEST_F(WindowFrames, AMessageBoxTakesNoStateFromTheDesktopsBoxes)
{
    bool kept = false;
    const vrtest::SeenBox box = vrtest::answerTheBox(
        [&] { ASSERT_TRUE(vr::uitest::click(*workspace->findControl("cb_ask").as<vr::CommandButton>().checked())); },
        [&](QMessageBox& shown) {
            const QSize size = shown.size();
            EXPECT_FALSE(shown.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
            EXPECT_FALSE(shown.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
            shown.setWindowState(Qt::WindowMaximized);
            const bool normalAgain = vr::uitest::waitFor([&] { return !shown.isMaximized() && shown.size() == size; });
            shown.setWindowState(Qt::WindowMinimized);
            kept = normalAgain && vr::uitest::waitFor([&] { return !shown.isMinimized() && shown.isVisible(); });
            vr::uitest::pressKey(Qt::Key_Escape);
        });
    EXPECT_TRUE(box.seen);
    EXPECT_EQ(box.count, 1);
    EXPECT_TRUE(kept) << "the box stayed maximized or minimized";
}

// A popup's X and Y count from the top-left of the window it was opened over, wherever that stands; the popup
// is moved in no more than it takes to stand whole on that window's screen, its frame included. The person's
// move of it is kept the same way.
TEST_F(WindowFrames, APopupOpensAtItsPlaceOverTheWindowItWasOpenedOverWhollyOnTheScreen)
{
    QWidget* space = widgetOf(*workspace);
    ASSERT_NE(space, nullptr);
    const QRect room = space->screen()->availableGeometry();
    const QSize spaceFrame = space->frameGeometry().size();
    const struct {
        const char* what;
        QPoint at;  // the workspace's frame, pixels
    } cases[] = {
        {"at the screen's top left", room.topLeft()},
        {"at the right edge", QPoint(room.right() + 1 - spaceFrame.width(), 300)},
        {"at the bottom right", QPoint(room.right() + 1 - spaceFrame.width(), room.bottom() + 1 - spaceFrame.height())},
        {"at the bottom left", QPoint(room.left(), room.bottom() + 1 - spaceFrame.height())},
        {"in the middle", QPoint(600, 400)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(vr::uitest::moveByUser(*workspace, c.at.x(), c.at.y()));
        ASSERT_EQ(space->frameGeometry().topLeft(), c.at);
        g_framed = vr::create<w_framed>();
        g_framed->setWindowType(vr::WindowType::Popup);
        openAndRun([&](vr::Window& popup) {
            QWidget* shown = widgetOf(popup);
            ASSERT_NE(shown, nullptr);
            const QRect frame = shown->frameGeometry();
            const QPoint asked = c.at + QPoint(px(385), py(561));
            const QPoint expected(std::min(asked.x(), room.right() + 1 - frame.width()), std::min(asked.y(), room.bottom() + 1 - frame.height()));
            EXPECT_EQ(frame.topLeft(), expected) << text(frame) << " over " << text(space->frameGeometry());
            EXPECT_TRUE(room.contains(frame)) << text(frame);
            EXPECT_EQ(popup.x(), 385);
            EXPECT_EQ(popup.y(), 561);
            // the person moves it: its place is kept from the workspace's top-left
            ASSERT_TRUE(vr::uitest::moveByUser(popup, c.at.x() + 10, c.at.y() + 20));
            EXPECT_EQ(popup.x(), vr::PixelsToUnits(10, vr::UnitAxis::Horizontal));
            EXPECT_EQ(popup.y(), vr::PixelsToUnits(20, vr::UnitAxis::Vertical));
        });
        if (g_framed.isValid()) vr::Close(g_framed);
        vr::uitest::settle();
    }
}

}  // namespace frames_test

VR_DEFINE(frames_test::w_framed)
VR_DEFINE(frames_test::w_workspace)
