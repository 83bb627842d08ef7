// The menus on the real frame, sheets and application manager: the debug message of a message nobody
// received, the Window drop-down reading the frame's sheet manager, and the toolbars of the frame with and
// without a sheet, with Customize Toolbars on a frame that has none.
#include "frame/w_toolbars.h"
#include "menus/m_master.h"
#include "seams_fixture.h"

VR_DEFINE(seams_test::w_seamframe, seams_test::w_seamsheet, seams_test::w_seamplain)

// The system font library keeps a cache for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

namespace seams_test {
namespace {

using Names = std::vector<std::string>;

TEST_F(SeamsTest, AMessageNobodyReceivedIsReportedWhileTheDebugServiceIsOn)
{
    // A window of no framework class has no router: the menu's message reaches nobody.
    vr::Ref<vr::Window> plain;
    ASSERT_EQ(vr::Open(plain, "w_seamplain"), 1);
    vr::uitest::settle();

    ASSERT_TRUE(vr::uitest::chooseMenuItem(*itemOf(plain, "m_sort")));
    EXPECT_TRUE(vr::responder().shown().empty()) << "debug service off: nothing shown";

    ASSERT_EQ(*app->of_setdebug(true), 1);
    vr::responder().answerMessageBox(1);
    ASSERT_TRUE(vr::uitest::chooseMenuItem(*itemOf(plain, "m_sort")));
    ASSERT_EQ(vr::responder().shown().size(), 1u);
    EXPECT_EQ(vr::responder().shown()[0].text, "Message zeb_sortdlg was not received.");
    EXPECT_EQ(vr::responder().shown()[0].title, "Brindleforge Foundation Class Library");
}

TEST_F(SeamsTest, TheWindowDropDownReadsTheFramesSheetManager)
{
    openFrame(2);
    openDropDown(*frame, "&Window");
    EXPECT_EQ(itemOf(sheets[1], "m_undoarrange")->text(), "&Undo");
    EXPECT_FALSE(itemOf(sheets[1], "m_undoarrange")->enabled()) << "nothing arranged yet";
    EXPECT_TRUE(itemOf(sheets[1], "m_cascade")->enabled());

    // Cascade from the sheet's menu goes through the frame to its sheet manager, which records it.
    ASSERT_TRUE(vr::uitest::chooseMenuItem(*itemOf(sheets[1], "m_cascade")));
    openDropDown(*frame, "&Window");
    EXPECT_EQ(itemOf(sheets[1], "m_undoarrange")->text(), "&Undo Cascade");
    EXPECT_TRUE(itemOf(sheets[1], "m_undoarrange")->enabled());

}

TEST_F(SeamsTest, TheFrameShowsNoToolbarOfItsOwnOnlyTheSheets)
{
    openFrame(0);
    EXPECT_TRUE(frame->toolbarIndexes().empty());
    EXPECT_EQ(toolbarButtons(*frame), Names{});
    screenshot(*frame, "seams_frame_without_sheet");

    openSheet();
    vr::uitest::settle();
    EXPECT_TRUE(frame->toolbarIndexes().empty()) << "the frame menu's hidden items carry no button";
    EXPECT_EQ(toolbarButtons(*frame), (Names{"Sort", "Filter", "New", "Open", "Save", "|", "Print", "Print Preview", "|",
                                             "Cut", "Copy", "Paste", "|", "Undo", "|", "Find", "Replace", "/"}));
    screenshot(*frame, "seams_frame_with_sheet");

    // Hiding an item takes its button away; showing it brings the button back.
    itemOf(sheets[0], "m_sort")->setVisible(false);
    vr::uitest::settle();
    EXPECT_EQ(toolbarButtons(*frame).front(), "Filter");
    itemOf(sheets[0], "m_sort")->setVisible(true);
    vr::uitest::settle();
    EXPECT_EQ(toolbarButtons(*frame).front(), "Sort");

    ASSERT_EQ(vr::Close(sheets[0]), 1);
    vr::uitest::settle();
    EXPECT_EQ(toolbarButtons(*frame), Names{});
}

TEST_F(SeamsTest, CustomizeToolbarsOnAFrameWithoutToolbarsListsNoneAndLeavesOnlyCancel)
{
    openFrame(0);
    vr::responder().answerResponseWindow([this](vr::Window& w) {
        auto& d = dynamic_cast<zeb_w_toolbars&>(w);
        EXPECT_EQ(d.toolbars().upperBound(), 0);
        EXPECT_EQ(d.dw_toolbars->RowCount(), 0);
        for (vr::Control* c : {static_cast<vr::Control*>(d.cb_ok.get()), static_cast<vr::Control*>(d.cbx_text.get()),
                               static_cast<vr::Control*>(d.cbx_tips.get()), static_cast<vr::Control*>(d.cb_apply.get()),
                               static_cast<vr::Control*>(d.rb_top.get()), static_cast<vr::Control*>(d.rb_floating.get()),
                               static_cast<vr::Control*>(d.dw_toolbars.get())})
            EXPECT_FALSE(c->enabled()) << c->ClassName();
        EXPECT_TRUE(d.cb_cancel->enabled());
        screenshot(d, "seams_customize_toolbars_none");
        vr::uitest::click(*d.cb_cancel);
    }, "w_toolbars");
    EXPECT_EQ(*frame.as<w_frame>()->zeb_toolbars(), 0);
}

}  // namespace
}  // namespace seams_test
