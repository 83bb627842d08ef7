// The framework's windows that are not resizable, as a person meets them on a desktop that draws its own
// boxes on every window: each opened as the person or the program opens it, in its own loop, gives the
// desktop one size (its least and its most) and shows no minimize or maximize box; a drag of its corner
// leaves its size, and the desktop's maximize or minimize leaves it as it was. The message window, whose
// border is resizable, is sized by a drag but still takes neither state. Find and Replace open over their
// frame wherever it stands, whole on the screen; the DataPane's own sort and filter dialogs over the window
// whose pane they serve.
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "app/n_cst_error.h"
#include "dwservices/sort/n_cst_dwsrv_sort.h"
#include "runtime/ui/units.h"
#include "seams_fixture.h"

namespace seams_test {
namespace {

QWidget* shownOf(const vr::Window& w)
{
    return vr::ui::PeerAccess::peer(w) ? vr::ui::PeerAccess::peer(w)->widget() : nullptr;
}

std::string rectText(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" + std::to_string(r.height());
}

vr::Ref<vr::Window> openDialogOf(const std::string& className)
{
    for (auto& w : vr::openWindows())
        if (w->ClassName() == className) return w;
    return {};
}

class FixedWindows : public SeamsTest {
protected:
    void SetUp() override
    {
        SeamsTest::SetUp();
        openFrame(0);
        ASSERT_EQ(vr::OpenSheet(staff, "w_staff", frame), 1);
        dw = staff.as<w_staff>()->dw_1;
        ASSERT_EQ(dw->Create(R"dp(release 5; datapane(units=0 processing=1 color=16777215)
header(height=72) detail(height=72) footer(height=0) summary(height=0)
table(column=(type=char(30) name=name dbname="staff.name"))
text(name=name_t band=header text="Full Name" x=9 y=4 width=500 height=64)
column(name=name band=detail id=1 x=9 y=4 width=500 height=64 tabsequence=10)
)dp"),
                  1);
        ASSERT_EQ(dw->ImportString("Moss 1\nMoss 2\nMoss 3\n"), 3);
        dw->ResetUpdate();
        for (auto on : {&zeb_u_dw::of_setfind, &zeb_u_dw::of_setsort, &zeb_u_dw::of_setfilter}) ASSERT_EQ(int(*((*dw).*on)(true)), 1);
        vr::uitest::settle();
    }

    // What a person can do to the shown window through its border and the boxes a desktop draws.
    static void checkFrame(vr::Window& w, bool resizable)
    {
        QWidget* shown = shownOf(w);
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(shown->windowHandle(), nullptr);
        const QSize size = shown->size();
        EXPECT_EQ(shown->windowType(), Qt::Dialog);
        EXPECT_FALSE(shown->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(shown->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        if (!resizable) {
            EXPECT_EQ(shown->windowHandle()->minimumSize(), size) << "its least size is its size";
            EXPECT_EQ(shown->windowHandle()->maximumSize(), size) << "its most size is its size";
        }
        // a drag of its corner inwards
        const QSize dragged(size.width() * 3 / 5, size.height() / 2);
        ASSERT_TRUE(vr::uitest::resizeByUser(w, dragged.width(), dragged.height()));
        EXPECT_EQ(shown->size(), resizable ? dragged : size);
        ASSERT_TRUE(vr::uitest::resizeByUser(w, size.width(), size.height()));
        // the desktop's maximize and minimize boxes
        ASSERT_TRUE(vr::uitest::maximizeByUser(w));
        EXPECT_TRUE(vr::uitest::waitFor([&] { return !shown->isMaximized() && shown->size() == size; }))
            << "maximized to " << rectText(shown->geometry());
        ASSERT_TRUE(vr::uitest::minimizeByUser(w));
        EXPECT_TRUE(vr::uitest::waitFor([&] { return !shown->isMinimized(); }));
        vr::uitest::settle();
        EXPECT_EQ(w.windowState(), vr::WindowState::Normal);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->size(), size);
    }

    vr::Ref<vr::Window> staff;
    vr::Ref<u_dw> dw;
};

TEST_F(FixedWindows, EachDialogKeepsItsSizeAndTakesNoStateFromTheDesktopsBoxes)
{
    ASSERT_EQ(int(*app->of_seterror(true)), 1);
    ASSERT_EQ(int(*app->inv_error->of_setstyle(int16_t(1))), 1);
    ASSERT_EQ(int(*dw->inv_sort->of_setstyle(int16_t(2))), 1);
    struct Case {
        const char* name;
        const char* dialog;
        std::function<void()> open;  // as the person or the program opens it
        bool resizable;
        bool modal;
        int closeKey = Qt::Key_Escape;  // a modal one's
    };
    auto keys = [this](int title, int item) {
        return [this, title, item] {
            ASSERT_TRUE(vr::uitest::pressKey(*dw, title, Qt::AltModifier));
            ASSERT_TRUE(vr::uitest::pressKey(item));
        };
    };
    const Case cases[] = {
        {"logon", "w_logon", [this] { app->of_logondlg(); }, false, true},
        {"about", "w_about", keys(Qt::Key_H, Qt::Key_A), false, true, Qt::Key_Return},
        {"customize toolbars", "w_toolbars", keys(Qt::Key_T, Qt::Key_C), false, true},
        {"sort, a response window", "w_sortsingle", keys(Qt::Key_V, Qt::Key_S), false, true},
        {"message window", "w_message",
         [this] { app->inv_error->of_message(std::string("Staff"), std::string("The rows are saved.")); }, true, true,
         Qt::Key_Return},
        {"find", "w_find", [this] { ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_F, Qt::ControlModifier)); }, false,
         false},
        {"replace", "w_replace", [this] { ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_H, Qt::ControlModifier)); },
         false, false},
    };
    vr::responder().setScripted(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(vr::uitest::focus(*dw));
        vr::uitest::settle();
        if (c.modal) {
            bool ran = false;
            vr::uitest::whenModal([&](vr::Window& d) {
                ran = true;
                EXPECT_EQ(d.ClassName(), c.dialog);
                checkFrame(d, c.resizable);
                ASSERT_TRUE(vr::uitest::pressKey(c.closeKey));
            });
            c.open();
            EXPECT_TRUE(vr::uitest::modalStepsDone());
            EXPECT_TRUE(ran);
        } else {
            c.open();
            vr::uitest::settle();
            vr::Ref<vr::Window> d = openDialogOf(c.dialog);
            ASSERT_TRUE(d.isValid()) << c.dialog << " did not open";
            checkFrame(*d, c.resizable);
            ASSERT_TRUE(vr::uitest::closeByUser(*d));
            vr::uitest::settle();
            EXPECT_FALSE(d.isValid() && d->isOpen());
        }
    }
    vr::responder().setScripted(true);
}

// Find and Replace count their place from their frame's top-left wherever the person moved the frame, and
// are moved in no more than it takes to stand whole on its screen.
TEST_F(FixedWindows, FindAndReplaceOpenOverTheirFrameAtEachSideOfTheScreen)
{
    QWidget* frameShown = shownOf(*frame);
    ASSERT_NE(frameShown, nullptr);
    const QRect room = frameShown->screen()->availableGeometry();
    const QSize frameSize = frameShown->frameGeometry().size();
    const struct {
        const char* where;
        QPoint at;
    } sides[] = {
        {"left", QPoint(room.left(), 200)},
        {"right", QPoint(room.right() + 1 - frameSize.width(), 200)},
        {"top", QPoint(400, room.top())},
        {"bottom right", QPoint(room.right() + 1 - frameSize.width(), room.bottom() + 1 - frameSize.height())},
    };
    const struct {
        int key;  // with Ctrl
        const char* dialog;
        int32_t x, y;  // its place, units
    } dialogs[] = {{Qt::Key_F, "w_find", 385, 561}, {Qt::Key_H, "w_replace", 427, 548}};
    for (const auto& side : sides) {
        for (const auto& d : dialogs) {
            SCOPED_TRACE(std::string(d.dialog) + " with the frame at the " + side.where);
            ASSERT_TRUE(vr::uitest::moveByUser(*frame, side.at.x(), side.at.y()));
            const QRect over = frameShown->frameGeometry();
            ASSERT_EQ(over.topLeft(), side.at);
            ASSERT_TRUE(vr::uitest::pressKey(*dw, d.key, Qt::ControlModifier));
            vr::uitest::settle();
            vr::Ref<vr::Window> dialog = openDialogOf(d.dialog);
            ASSERT_TRUE(dialog.isValid()) << d.dialog << " did not open";
            QWidget* shown = shownOf(*dialog);
            ASSERT_NE(shown, nullptr);
            const QRect f = shown->frameGeometry();
            const QPoint asked = side.at + QPoint(vr::UnitsToPixels(d.x, vr::UnitAxis::Horizontal), vr::UnitsToPixels(d.y, vr::UnitAxis::Vertical));
            EXPECT_EQ(f.topLeft(), QPoint(std::min(asked.x(), room.right() + 1 - f.width()), std::min(asked.y(), room.bottom() + 1 - f.height())))
                << rectText(f) << " over the frame at " << rectText(over);
            EXPECT_TRUE(room.contains(f)) << rectText(f);
            EXPECT_TRUE(over.intersects(f)) << "over its frame";
            ASSERT_TRUE(vr::uitest::closeByUser(*dialog));
            vr::uitest::settle();
        }
    }
}

// The same on two screens side by side (the two-screen run of this program): over a frame on either screen,
// whole on the screen the frame mostly stands on.
TEST_F(FixedWindows, FindAndReplaceOpenOnTheScreenOfTheirFrame)
{
    if (QGuiApplication::screens().size() != 2) GTEST_SKIP() << "runs on the two-screen layout (vr_seams_tests_two_screens)";
    QScreen* left = QGuiApplication::screenAt(QPoint(0, 0));
    QScreen* right = QGuiApplication::screenAt(QPoint(1600, 0));
    ASSERT_TRUE(left && right);
    QWidget* frameShown = shownOf(*frame);
    ASSERT_NE(frameShown, nullptr);
    const QSize frameSize = frameShown->frameGeometry().size();
    const struct {
        const char* where;
        QPoint at;
        QScreen* on;
    } places[] = {
        {"on the right screen", QPoint(1620, 40), right},
        {"at the left screen's right edge", QPoint(1600 - frameSize.width(), 40), left},
        // the frame mostly on the right screen, where its place would put the dialog mostly on the left one
        {"across both screens, mostly on the right one", QPoint(1600 - frameSize.width() * 2 / 5, 40), right},
    };
    for (const auto& p : places) {
        for (const auto& d : {std::pair{Qt::Key_F, "w_find"}, std::pair{Qt::Key_H, "w_replace"}}) {
            SCOPED_TRACE(std::string(d.second) + " with the frame " + p.where);
            ASSERT_TRUE(vr::uitest::moveByUser(*frame, p.at.x(), p.at.y()));
            ASSERT_TRUE(vr::uitest::pressKey(*dw, d.first, Qt::ControlModifier));
            vr::uitest::settle();
            vr::Ref<vr::Window> dialog = openDialogOf(d.second);
            ASSERT_TRUE(dialog.isValid());
            QWidget* shown = shownOf(*dialog);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->screen(), p.on);
            EXPECT_TRUE(p.on->availableGeometry().contains(shown->frameGeometry())) << rectText(shown->frameGeometry());
            EXPECT_TRUE(frameShown->frameGeometry().intersects(shown->frameGeometry())) << "over its frame";
            ASSERT_TRUE(vr::uitest::closeByUser(*dialog));
            vr::uitest::settle();
        }
    }
}

// The DataPane's own sort and filter dialogs (the services' style 0) open over the window whose pane they
// serve, as its own: centred over it wherever it stands, whole on its screen.
TEST_F(FixedWindows, TheEnginesSortAndFilterDialogsOpenOverTheirWindow)
{
    ASSERT_EQ(int(*dw->inv_sort->of_setstyle(int16_t(0))), 1);
    dw->inv_filter->Dynamic("of_setstyle", {vr::Value(int16_t(0))});
    QWidget* frameShown = shownOf(*frame);
    ASSERT_NE(frameShown, nullptr);
    const QRect room = frameShown->screen()->availableGeometry();
    ASSERT_TRUE(vr::uitest::moveByUser(*frame, room.right() + 1 - frameShown->frameGeometry().width(), room.top()));
    const QRect over = frameShown->frameGeometry();
    for (const auto& c : {std::pair{Qt::Key_S, "datapane_sort"}, std::pair{Qt::Key_T, "datapane_filter"}}) {
        SCOPED_TRACE(c.second);
        bool seen = false;
        QTimer looker;
        QObject::connect(&looker, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (seen || !d || !d->isVisible() || d->objectName() != c.second) return;
            seen = true;
            const QRect f = d->frameGeometry();
            EXPECT_TRUE(over.contains(f.center())) << rectText(f) << " over " << rectText(over);
            EXPECT_TRUE(room.contains(f)) << rectText(f);
            EXPECT_EQ(d->windowHandle()->transientParent(), frameShown->windowHandle());
            // the desktop's minimize leaves it shown
            d->setWindowState(Qt::WindowMinimized);
            EXPECT_TRUE(vr::uitest::waitFor([&] { return !d->isMinimized(); }));
            vr::uitest::pressKey(Qt::Key_Escape);
        });
        looker.start(20);
        ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_V, Qt::AltModifier));
        ASSERT_TRUE(vr::uitest::pressKey(c.first));
        looker.stop();
        EXPECT_TRUE(seen) << c.second << " never showed";
        vr::uitest::settle();
    }
}

}  // namespace
}  // namespace seams_test
