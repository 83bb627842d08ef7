// Find and Replace as a person keeps them open between searches over a sheet's grid in the framework's
// frame with the master menu: Ctrl+F (Ctrl+H) opens the dialog, which belongs to the frame and stays above it
// (above it only); a click into the grid leaves it open and shown; the same keys again bring that one dialog
// to the front, where the next keys go, rather than open a second; and it closes with the frame.
#include <QApplication>
#include <QWidget>
#include <QWindow>

#include "dwservices/find/w_find.h"
#include "seams_fixture.h"

namespace seams_test {
namespace {

class FindOverFrame : public SeamsTest {};

QWidget* widgetOf(const vr::Window& w)
{
    return vr::ui::PeerAccess::peer(w) ? vr::ui::PeerAccess::peer(w)->widget() : nullptr;
}

std::vector<vr::Ref<vr::Window>> openOf(const std::string& className)
{
    std::vector<vr::Ref<vr::Window>> out;
    for (auto& w : vr::openWindows())
        if (w->ClassName() == className) out.push_back(w);
    return out;
}

TEST_F(FindOverFrame, FindAndReplaceStayAboveTheFrameBetweenSearchesAndTheirKeysBringThemBack)
{
    const struct {
        int key;  // with Ctrl
        const char* dialog;
    } cases[] = {{Qt::Key_F, "w_find"}, {Qt::Key_H, "w_replace"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        openFrame(0);
        // a sheet whose grid holds six names, with the find service
        auto openStaff = [&](vr::Ref<vr::Window>& sheet) -> vr::Ref<u_dw> {
            EXPECT_EQ(vr::OpenSheet(sheet, "w_staff", frame), 1);
            if (!sheet.isValid()) return {};
            vr::Ref<u_dw> grid = sheet.as<w_staff>()->dw_1;
            EXPECT_EQ(grid->Create(R"dp(release 5; datapane(units=0 processing=1 color=16777215)
header(height=72) detail(height=72) footer(height=0) summary(height=0)
table(column=(type=char(30) name=name dbname="staff.name"))
text(name=name_t band=header text="Full Name" x=9 y=4 width=500 height=64)
column(name=name band=detail id=1 x=9 y=4 width=500 height=64 tabsequence=10)
)dp"),
                      1);
            EXPECT_EQ(grid->ImportString("Moss 1\nMoss 2\nMoss 3\nMoss 4\nMoss 5\nMoss 6\n"), 6);
            grid->ResetUpdate();
            EXPECT_EQ(int(*grid->of_setfind(true)), 1);
            vr::uitest::settle();
            return grid;
        };
        vr::Ref<vr::Window> sheet;
        vr::Ref<u_dw> dw = openStaff(sheet);
        ASSERT_TRUE(dw.isValid());
        QWidget* frameWidget = widgetOf(*frame);
        ASSERT_NE(frameWidget, nullptr);

        ASSERT_TRUE(vr::uitest::pressKey(*dw, c.key, Qt::ControlModifier));
        vr::uitest::settle();
        auto shown = openOf(c.dialog);
        ASSERT_EQ(shown.size(), 1u);
        vr::Ref<vr::Window> dialog = shown[0];
        QWidget* box = widgetOf(*dialog);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->windowHandle(), nullptr);
        // the desktop keeps it above the frame, and above nothing else
        EXPECT_EQ(box->windowType(), Qt::Dialog);
        EXPECT_EQ(box->windowHandle()->transientParent(), frameWidget->windowHandle());
        EXPECT_FALSE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(dialog->ParentWindow().sameAs(sheet));

        // a click on a cell of the grid, as between two searches: the frame is active, the dialog still open
        ASSERT_TRUE(vr::uitest::click(*dw, 100, 72 * 4 + 30));
        vr::uitest::settle();
        EXPECT_EQ(dw->GetRow(), 4);
        EXPECT_EQ(QApplication::activeWindow(), frameWidget);
        EXPECT_TRUE(dialog.isValid() && dialog->isOpen());
        EXPECT_TRUE(box->isVisible());

        // the keys again: that dialog comes to the front, and the next keys go into it
        ASSERT_TRUE(vr::uitest::pressKey(*dw, c.key, Qt::ControlModifier));
        vr::uitest::settle();
        shown = openOf(c.dialog);
        ASSERT_EQ(shown.size(), 1u) << "no second dialog";
        EXPECT_TRUE(shown[0].sameAs(dialog));
        EXPECT_EQ(QApplication::activeWindow(), box);
        vr::uitest::pressKey(Qt::Key_N, Qt::AltModifier);
        for (int key : {Qt::Key_M, Qt::Key_O}) vr::uitest::pressKey(key);
        EXPECT_EQ(vr::uitest::shownText(*dialog->findControl("sle_findwhat")), "mo");

        // the keys in another sheet's grid: the one dialog now searches that grid
        vr::Ref<vr::Window> other;
        vr::Ref<u_dw> otherDw = openStaff(other);
        ASSERT_TRUE(otherDw.isValid());
        ASSERT_TRUE(vr::uitest::pressKey(*otherDw, c.key, Qt::ControlModifier));
        vr::uitest::settle();
        shown = openOf(c.dialog);
        ASSERT_EQ(shown.size(), 1u) << "no second dialog";
        dialog = shown[0];
        EXPECT_TRUE(dialog->ParentWindow().sameAs(other));
        vr::uitest::pressKey(Qt::Key_N, Qt::AltModifier);
        for (int key : {Qt::Key_Space, Qt::Key_3}) vr::uitest::pressKey(key);
        EXPECT_EQ(vr::uitest::shownText(*dialog->findControl("sle_findwhat")), " 3");
        ASSERT_TRUE(vr::uitest::click(*dialog->findControl("cb_findnext")));
        vr::uitest::settle();
        EXPECT_EQ(otherDw->GetRow(), 3) << "found in the grid the keys came from";
        EXPECT_EQ(dw->GetRow(), 4) << "the first grid stays where it was";

        // it goes with the frame
        ASSERT_TRUE(vr::uitest::closeByUser(*frame));
        vr::uitest::settle();
        EXPECT_FALSE(frame.isValid());
        EXPECT_FALSE(dialog.isValid()) << "closed with the frame";
    }
}

}  // namespace
}  // namespace seams_test
