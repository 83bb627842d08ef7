// The toolbar dialog opened from the frame's Customize Toolbars: the listed toolbars, Apply, OK and Cancel
// and what each hands back, the record's switches, and the dialog as the user sees it.
#include "tests/frame/frame_fixture.h"

#include <QKeyEvent>

#include "frame/w_toolbars.h"
#include "runtime/core/message.h"

namespace frame_test {

// A sheet with the master menu, whose buttons make the sheet's toolbar.
class w_menusheet : public w_appsheet {
    VR_CLASS(w_menusheet, w_appsheet)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setMenuName("m_master");
    }
};

}  // namespace frame_test

VR_DEFINE(frame_test::w_menusheet)

namespace frame_test {
namespace {


class ToolbarsTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        vr::globals().application = vr::create<vr::Application>();
    }
    // Opens Customize Toolbars and lets `drive` act on the dialog; answers what the frame's event answered.
    int64_t customize(std::function<void(zeb_w_toolbars&)> drive)
    {
        vr::responder().answerResponseWindow([drive](vr::Window& w) {
            auto& dlg = dynamic_cast<zeb_w_toolbars&>(w);
            drive(dlg);
        }, "w_toolbars");
        return num(theFrame().zeb_toolbars());
    }
};

TEST_F(ToolbarsTest, ListsTheFrameToolbarsAndAppliesChangesOnlyOnApplyOrOk)
{
    openFrame({});
    // The frame menu offers no button; the toolbars listed are the active sheet's.
    EXPECT_TRUE(frame->toolbarIndexes().empty());
    vr::Ref<vr::Window> sheet;
    ASSERT_EQ(vr::OpenSheet(sheet, "w_menusheet", frame), 1);
    vr::uitest::settle();
    ASSERT_FALSE(sheet->toolbarIndexes().empty());
    const int32_t bar = sheet->toolbarIndexes().front();
    std::vector<std::string> names;
    EXPECT_EQ(customize([&](zeb_w_toolbars& d) {
                  for (int32_t k = 1; k <= d.toolbars().upperBound(); ++k) names.push_back(d.toolbars()[k].s_displayname);
                  EXPECT_TRUE(d.rb_top->checked());
                  EXPECT_FALSE(d.cb_apply->enabled());
                  vr::uitest::click(*d.rb_bottom);
                  EXPECT_TRUE(d.cb_apply->enabled());
                  screenshot(d, "frame_toolbar_dialog");
                  vr::uitest::click(*d.cb_cancel);
              }),
              0);
    EXPECT_EQ(names, std::vector<std::string>{"Sheet Toolbar"});
    bool visible = false;
    vr::ToolbarAlignment alignment{};
    std::string title;
    ASSERT_EQ(sheet->GetToolbar(bar, visible, alignment, title), 1);
    EXPECT_EQ(alignment, vr::ToolbarAlignment::Top);  // cancelled: nothing moved

    EXPECT_EQ(customize([&](zeb_w_toolbars& d) {
                  vr::uitest::click(*d.rb_bottom);
                  vr::uitest::click(*d.cbx_text);
                  vr::uitest::click(*d.cb_ok);
              }),
              1);
    ASSERT_EQ(sheet->GetToolbar(bar, visible, alignment, title), 1);
    EXPECT_EQ(alignment, vr::ToolbarAlignment::Bottom);
    EXPECT_TRUE(vr::globals().application->ToolbarText);

    // Closed by the title bar: a cancel.
    EXPECT_EQ(customize([&](zeb_w_toolbars& d) { vr::uitest::closeByUser(d); }), 0);
}

TEST_F(ToolbarsTest, ArrowKeysInThePositionGroupChooseAPositionOpenedByTheMenuKeys)
{
    openFrame({});
    vr::Ref<vr::Window> sheet;
    ASSERT_EQ(vr::OpenSheet(sheet, "w_menusheet", frame), 1);
    vr::uitest::settle();
    const int32_t bar = sheet->toolbarIndexes().front();
    bool topBefore = false, applyBefore = true, top = true, bottom = false, apply = false;
    vr::uitest::whenModal([&](vr::Window& w) {
        auto& d = dynamic_cast<zeb_w_toolbars&>(w);
        topBefore = d.rb_top->checked();
        applyBefore = d.cb_apply->enabled();
        vr::uitest::click(*d.rb_top);
        vr::uitest::pressKey(Qt::Key_Down);
        top = d.rb_top->checked();
        bottom = d.rb_bottom->checked();
        apply = d.cb_apply->enabled();
        screenshot(d, "frame_toolbar_dialog_arrow");
        vr::uitest::pressKey(Qt::Key_Return);
    });
    ASSERT_TRUE(vr::uitest::pressKey(*frame, Qt::Key_T, Qt::AltModifier));
    vr::uitest::pressKey(Qt::Key_C);
    EXPECT_TRUE(vr::uitest::modalStepsDone());
    EXPECT_TRUE(topBefore);
    EXPECT_FALSE(applyBefore);
    EXPECT_FALSE(top);
    EXPECT_TRUE(bottom);
    EXPECT_TRUE(apply);
    bool visible = false;
    vr::ToolbarAlignment alignment{};
    std::string title;
    ASSERT_EQ(sheet->GetToolbar(bar, visible, alignment, title), 1);
    EXPECT_EQ(alignment, vr::ToolbarAlignment::Bottom) << "Enter is OK, which applies the position chosen";
}

TEST_F(ToolbarsTest, WithoutToolbarsOnlyCancelIsLeft)
{
    openFrame({});
    vr::Ref<vr::Window> dlg;
    vr::responder().answerResponseWindow([](vr::Window& w) {
        auto& d = dynamic_cast<zeb_w_toolbars&>(w);
        EXPECT_FALSE(d.cb_ok->enabled());
        EXPECT_FALSE(d.dw_toolbars->enabled());
        EXPECT_TRUE(d.cb_cancel->enabled());
        vr::uitest::click(*d.cb_cancel);
    });
    vr::Ref<n_cst_toolbarattrib> rec = vr::create<n_cst_toolbarattrib>();  // no owner
    ASSERT_EQ(vr::OpenWithParm(dlg, vr::Value(vr::Ref<vr::Object>(rec)), "w_toolbars"), 1);
    vr::destroy(rec);
}

}  // namespace
}  // namespace frame_test
