// The framework's windows that are not resizable, as a person meets them on a desktop that draws its own
// boxes on every window: each opened as the person or the program opens it, in its own loop, gives the
// desktop one size (its least and its most) and shows no minimize or maximize box; a drag of its corner
// leaves its size, and the desktop's maximize or minimize leaves it as it was. The message window, whose
// border is resizable, is sized by a drag but still takes neither state.
#include <QWidget>
#include <QWindow>

#include "app/n_cst_error.h"
#include "dwservices/sort/n_cst_dwsrv_sort.h"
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

}  // namespace
}  // namespace seams_test
