// Where a top-level window opens, as a person sees it on each screen of the layout the program runs on: the
// whole window, the desktop's frame around it included, on the screen in the device pixels the toolkit
// makes of it at any scale, and on the screen it mostly stands on when there are two.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <string>

#include "runtime/ui/modal_responder.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"

namespace screens_test {

using vr::Ref;

// The test platform draws a frame of 2 device pixels on each side of a window with a title bar.
constexpr int kFrameDevice = 2;

QWidget* widgetOf(const vr::Window& w)
{
    return vr::ui::PeerAccess::peer(w) ? vr::ui::PeerAccess::peer(w)->widget() : nullptr;
}

int32_t across(int px) { return vr::PixelsToUnits(px, vr::UnitAxis::Horizontal); }
int32_t down(int px) { return vr::PixelsToUnits(px, vr::UnitAxis::Vertical); }

// A screen's size in device pixels: its name in the layout files.
QSize deviceSize(const QScreen& screen)
{
    const QStringList wh = screen.name().split('x');
    return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
}

// Where the shown window's frame lies in the screen's device pixels, from the screen's top-left: the toolkit
// makes device pixels of the frame's place and of the window's size by scaling them from the screen's
// origin and rounding, and the frame adds its device pixels around the window.
QRect deviceFrame(QWidget& shown, const QScreen& screen)
{
    const qreal s = screen.devicePixelRatio();
    const QPoint at = shown.pos() - screen.geometry().topLeft();
    const QSize size(qRound(shown.width() * s), qRound(shown.height() * s));
    return QRect(QPoint(qRound(at.x() * s), qRound(at.y() * s)), size.grownBy(QMargins(kFrameDevice, kFrameDevice, kFrameDevice, kFrameDevice)));
}

std::string text(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" + std::to_string(r.height());
}

Ref<vr::Window> openAt(const QRect& asked)
{
    Ref<vr::Window> w = vr::create<vr::Window>();
    w->setTitle(std::string("Placed"));
    w->Move(across(asked.x()), down(asked.y()));
    w->setWidth(across(asked.width()));
    w->setHeight(down(asked.height()));
    EXPECT_EQ(vr::openWindow(w), 1);
    vr::uitest::settle();
    return w;
}

class WindowsOnScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        vr::responder().reset();
        vr::responder().setScripted(true);
        vr::responder().setFailureHandler([](const std::string& text) { ADD_FAILURE() << text; });
    }
    void TearDown() override { vr::uitest::endWindowsTest(); }
};

using TwoScreens = WindowsOnScreens;

// Whatever is asked, the frame lies on the screen in device pixels, and a window larger than the screen
// fills it but for the pixel a rounding may take at each end.
TEST_F(WindowsOnScreens, EveryWindowOpensWhollyOnItsScreenItsFrameIncluded)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        SCOPED_TRACE(screen->name().toStdString() + " at a scale of " + std::to_string(screen->devicePixelRatio()));
        const QSize device = deviceSize(*screen);
        ASSERT_TRUE(device.isValid()) << "a screen of the layout files, named by its size";
        const QRect room = screen->availableGeometry();
        const int slack = 2 * static_cast<int>(std::ceil(screen->devicePixelRatio()));
        const struct {
            const char* what;
            QRect asked;  // pixels
            bool larger;  // than the screen across and down
        } cases[] = {
            {"larger than the screen, at its corner", QRect(room.topLeft(), room.size() + QSize(300, 200)), true},
            {"larger than the screen, beyond its bottom right", QRect(room.topLeft() + QPoint(room.width() / 4, room.height() / 4), room.size() * 2),
             true},
            {"as large as the screen", QRect(room.topLeft(), room.size()), false},
            {"small, past the bottom right", QRect(room.bottomRight() - QPoint(50, 40), QSize(200, 150)), false},
            {"small, above the screen", QRect(room.left() + 20, room.top() - 300, 200, 150), false},
            {"wider only, near the bottom", QRect(room.left() + 10, room.bottom() - 120, room.width() + 50, 100), false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            Ref<vr::Window> w = openAt(c.asked);
            QWidget* shown = widgetOf(*w);
            ASSERT_NE(shown, nullptr);
            ASSERT_EQ(shown->screen()->name().toStdString(), screen->name().toStdString());
            const QMargins frame = shown->windowHandle()->frameMargins();
            ASSERT_EQ(frame.top(), qRound(kFrameDevice / screen->devicePixelRatio())) << "the test platform's frame";
            const QRect f = deviceFrame(*shown, *screen);
            EXPECT_TRUE(QRect(QPoint(), device).contains(f)) << text(f) << " on " << text(QRect(QPoint(), device));
            if (c.larger) {
                EXPECT_GE(f.width(), device.width() - slack) << text(f);
                EXPECT_GE(f.height(), device.height() - slack) << text(f);
            }
            // what the program asked is kept
            EXPECT_EQ(w->x(), across(c.asked.x()));
            EXPECT_EQ(w->width(), across(c.asked.width()));
            EXPECT_EQ(w->height(), down(c.asked.height()));
            vr::Close(w);
        }
    }
}

// Two screens side by side, 1600x1200 and 1024x768 to its right: a window opens on the one it shares the
// most with, moved just enough to stand wholly on it (the nearest screen when it stands on none).
TEST_F(TwoScreens, AWindowOpensOnTheScreenItMostlyStandsOn)
{
    const auto screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2) << "this test runs on the two-screen layout";
    QScreen* left = QGuiApplication::screenAt(QPoint(0, 0));
    QScreen* right = QGuiApplication::screenAt(QPoint(1600, 0));
    ASSERT_TRUE(left && right);
    ASSERT_EQ(left->geometry(), QRect(0, 0, 1600, 1200));
    ASSERT_EQ(right->geometry(), QRect(1600, 0, 1024, 768));
    const int f = kFrameDevice;
    const struct {
        const char* what;
        QRect asked;
        QScreen* on;
        QRect frame;  // where the frame shows, in pixels
    } cases[] = {
        {"on the right one, its foot below that screen", QRect(1700, 617, 400, 340), right,
         QRect(1700, 768 - 340 - 2 * f, 400 + 2 * f, 340 + 2 * f)},
        {"mostly on the left one", QRect(1300, 100, 400, 300), left, QRect(1600 - 400 - 2 * f, 100, 400 + 2 * f, 300 + 2 * f)},
        {"mostly on the right one", QRect(1500, 100, 400, 300), right, QRect(1600, 100, 400 + 2 * f, 300 + 2 * f)},
        {"on neither, right of both", QRect(3000, 100, 400, 300), right, QRect(2624 - 400 - 2 * f, 100, 400 + 2 * f, 300 + 2 * f)},
        {"on neither, below both", QRect(100, 1500, 400, 300), left, QRect(100, 1200 - 300 - 2 * f, 400 + 2 * f, 300 + 2 * f)},
        {"larger than the right one, mostly on it", QRect(1700, 50, 1500, 1000), right, QRect(1600, 0, 1024, 768)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<vr::Window> w = openAt(c.asked);
        QWidget* shown = widgetOf(*w);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->screen()->name().toStdString(), c.on->name().toStdString());
        EXPECT_EQ(text(shown->frameGeometry()), text(c.frame));
        vr::Close(w);
    }
}

// A popup counts its place from the window it was opened over, and stands whole on that window's screen
// however much of it the place would put on the other one.
TEST_F(TwoScreens, APopupOpensOnTheScreenOfTheWindowItWasOpenedOver)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "this test runs on the two-screen layout";
    QScreen* left = QGuiApplication::screenAt(QPoint(0, 0));
    QScreen* right = QGuiApplication::screenAt(QPoint(1600, 0));
    ASSERT_TRUE(left && right);
    const int f = kFrameDevice;
    const struct {
        const char* what;
        QRect owner;   // asked, pixels
        QPoint place;  // the popup's X and Y, pixels from the owner's frame
        QScreen* on;
        QPoint at;     // the popup's frame
    } cases[] = {
        {"over a window at the left screen's right edge, its place past that edge", QRect(1100, 200, 496, 300), QPoint(400, 100), left,
         QPoint(1600 - 300 - 2 * f, 300)},
        {"over a window at the right screen's left edge", QRect(1600, 200, 500, 300), QPoint(84, 140), right, QPoint(1684, 340)},
        {"over a window on the right screen, its place left of that screen", QRect(1610, 100, 500, 300), QPoint(-200, 50), right,
         QPoint(1600, 150)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<vr::Window> owner = openAt(c.owner);
        QWidget* ownerShown = widgetOf(*owner);
        ASSERT_NE(ownerShown, nullptr);
        Ref<vr::Window> popup = vr::create<vr::Window>();
        popup->setWindowType(vr::WindowType::Popup);
        popup->setTitle(std::string("Popup"));
        popup->Move(across(c.place.x()), down(c.place.y()));
        popup->setWidth(across(300));
        popup->setHeight(down(200));
        ASSERT_EQ(vr::openWindow(popup, owner), 1);
        vr::uitest::settle();
        QWidget* shown = widgetOf(*popup);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->screen()->name().toStdString(), c.on->name().toStdString());
        EXPECT_EQ(text(shown->frameGeometry()), text(QRect(c.at, QSize(300 + 2 * f, 200 + 2 * f))))
            << "over " << text(ownerShown->frameGeometry());
        vr::Close(popup);
        vr::Close(owner);
    }
}

}  // namespace screens_test
