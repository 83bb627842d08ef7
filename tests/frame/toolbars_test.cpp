// The toolbar dialog opened from the frame's Customize Toolbars: the listed toolbars, Apply, OK and Cancel
// and what each hands back, the record's switches, and the dialog as the user sees it.
#include "tests/frame/frame_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QToolBar>

#include <map>
#include <set>

#include "frame/w_toolbars.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/qt/peer.h"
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

// A frame that offers only some of the dialog's choices, as a descendant's zeb_pretoolbar decides.
class w_switchframe : public w_appframe {
    VR_CLASS(w_switchframe, w_appframe)
public:
    bool largeButtons = true;
    bool toolTips = true;
    void zeb_pretoolbar(n_cst_toolbarattrib& anv_toolbarattrib) override
    {
        Super::zeb_pretoolbar(anv_toolbarattrib);
        anv_toolbarattrib.ib_largebuttonsenabled = largeButtons;
        anv_toolbarattrib.ib_tooltipsenabled = toolTips;
    }
};

}  // namespace frame_test

VR_DEFINE(frame_test::w_menusheet, frame_test::w_switchframe)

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

// Customize Toolbars as a person uses it: opened from the menu by keys, the sheet toolbar's visible box
// unticked by Space, Apply by Alt+A (the frame's bars are rebuilt while the menu item that opened the dialog
// is still on the stack), closed by Esc; the menu the keys went through lives until the item's script is
// done, and the frame works on.
TEST_F(ToolbarsTest, OpenedByKeysAndAppliedInItsRealLoop)
{
    openFrame({});
    vr::Ref<vr::Window> sheet;
    ASSERT_EQ(vr::OpenSheet(sheet, "w_menusheet", frame), 1);
    vr::uitest::settle();
    const int32_t bar = sheet->toolbarIndexes().front();
    vr::responder().setScripted(false);
    auto* host = qobject_cast<QMainWindow*>(vr::ui::PeerAccess::peer(*frame)->widget());
    QPointer<QMenu> tools;
    bool toolsAliveInLoop = false, appliedInLoop = false, focusInList = false;
    vr::uitest::whenModal([&](vr::Window& w) {
        auto& d = dynamic_cast<zeb_w_toolbars&>(w);
        EXPECT_EQ(d.dw_toolbars->RowCount(), 1);
        EXPECT_EQ(d.dw_toolbars->GetItemString(1, "toolbarvisible").valueOr(""), "Y");
        vr::Ref<vr::Control> f = vr::GetFocus();
        focusInList = f && f->ClassName() == "dw_toolbars";
        screenshot(d, "frame_toolbar_dialog_real_loop");
        vr::uitest::pressKey(*d.dw_toolbars, Qt::Key_Space);
        EXPECT_EQ(d.dw_toolbars->GetItemString(1, "toolbarvisible").valueOr(""), "N");
        EXPECT_TRUE(d.cb_apply->enabled());
        vr::uitest::pressKey(Qt::Key_A, Qt::AltModifier);
        appliedInLoop = vr::uitest::waitFor([&] {
            bool visible = true;
            vr::ToolbarAlignment alignment{};
            std::string title;
            return sheet->GetToolbar(bar, visible, alignment, title) == 1 && !visible;
        });
        toolsAliveInLoop = !tools.isNull();
        screenshot(*frame, "frame_after_toolbar_apply");
        vr::uitest::pressKey(Qt::Key_Escape);
    });
    ASSERT_TRUE(vr::uitest::pressKey(*frame, Qt::Key_T, Qt::AltModifier));
    tools = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_FALSE(tools.isNull()) << "Alt+T opened no menu";
    ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_C));
    EXPECT_TRUE(vr::uitest::modalStepsDone());
    EXPECT_TRUE(focusInList) << "the dialog opens with the focus in the list of toolbars";
    EXPECT_TRUE(appliedInLoop) << "Alt+A (Apply) never hid the sheet's toolbar inside the dialog's loop";
    EXPECT_TRUE(toolsAliveInLoop) << "the menu the keys chose from was deleted inside the dialog's loop";
    vr::uitest::settle();
    EXPECT_TRUE(tools.isNull()) << "the replaced menu was never deleted";
    // The rebuilt bar works by keys as before.
    ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_T, Qt::AltModifier));
    EXPECT_NE(QApplication::activePopupWidget(), nullptr);
    vr::uitest::pressKey(Qt::Key_Escape);
    for (QToolBar* tb : host->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(tb->isHidden()) << tb->windowTitle().toStdString();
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

// Each application check box follows its own switch of the frame's record, whatever the other one says, and a
// box that is offered takes a click; with neither offered the group is greyed too. Opened by the menu keys in
// the dialog's real loop and closed by Esc, which keeps the application's settings.
TEST_F(ToolbarsTest, EachApplicationBoxFollowsItsOwnSwitchOfTheFrame)
{
    vr::Ref<w_switchframe> f = vr::create<w_switchframe>();
    frame = f;
    ASSERT_EQ(vr::openWindow(frame), 1);
    vr::Ref<vr::Window> sheet;
    ASSERT_EQ(vr::OpenSheet(sheet, "w_menusheet", frame), 1);
    vr::uitest::settle();
    vr::responder().setScripted(false);
    vr::globals().application->ToolbarText = false;
    vr::globals().application->ToolbarTips = true;
    struct Case {
        bool largeButtons, toolTips;
        const char* shot;
    };
    const Case cases[] = {
        {false, true, "frame_toolbar_dialog_tips_only"},
        {true, false, "frame_toolbar_dialog_large_buttons_only"},
        {false, false, "frame_toolbar_dialog_no_application_choice"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.shot);
        f->largeButtons = k.largeButtons;
        f->toolTips = k.toolTips;
        bool text = !k.largeButtons, tips = !k.toolTips, group = false, tickedBefore = false, tickedAfter = false;
        vr::uitest::whenModal([&](vr::Window& w) {
            auto& d = dynamic_cast<zeb_w_toolbars&>(w);
            text = d.cbx_text->enabled();
            tips = d.cbx_tips->enabled();
            group = d.gb_app->enabled();
            tickedBefore = vr::isTrue(d.cbx_tips->checked());
            screenshot(d, k.shot);
            vr::uitest::click(*d.cbx_tips);
            tickedAfter = vr::isTrue(d.cbx_tips->checked());
            vr::uitest::pressKey(Qt::Key_Escape);
        });
        ASSERT_TRUE(vr::uitest::pressKey(*frame, Qt::Key_T, Qt::AltModifier));
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_C));
        EXPECT_TRUE(vr::uitest::modalStepsDone());
        EXPECT_EQ(text, k.largeButtons) << "Large Buttons";
        EXPECT_EQ(tips, k.toolTips) << "Show Tooltips";
        EXPECT_EQ(group, k.largeButtons || k.toolTips) << "Application settings";
        EXPECT_TRUE(tickedBefore) << "Show Tooltips does not show the application's setting";
        EXPECT_EQ(tickedAfter, !k.toolTips) << "a click on Show Tooltips " << (k.toolTips ? "was lost" : "changed a box the frame withholds");
        EXPECT_TRUE(vr::globals().application->ToolbarTips) << "Esc applied the click";
    }
}

// The stock pictures (names ending in "!") of the items of a menu and its cascades.
void stockNames(vr::Menu& menu, std::set<std::string>& names)
{
    for (const auto& it : menu.items()) {
        auto item = it.lock();
        if (!item) continue;
        const std::string& name = item->toolbarItemName();
        if (!name.empty() && name.back() == '!') names.insert(name);
        stockNames(*item, names);
    }
}

// Tools > Customize Toolbars by its keys, Large Buttons ticked by its key and Enter, in the dialog's real loop:
// the button of every stock picture the master menu names (shown or hidden) comes at the large size, each
// with a picture of its own.
TEST_F(ToolbarsTest, LargeButtonsShowEveryStockPictureAtTheLargeSize)
{
    openFrame({});
    vr::Ref<vr::Window> sheet;
    ASSERT_EQ(vr::OpenSheet(sheet, "w_menusheet", frame), 1);
    vr::uitest::settle();
    vr::globals().application->ToolbarText = false;
    vr::responder().setScripted(false);
    bool ticked = false;
    vr::uitest::whenModal([&](vr::Window& w) {
        auto& d = dynamic_cast<zeb_w_toolbars&>(w);
        vr::uitest::pressKey(Qt::Key_L, Qt::AltModifier);
        ticked = vr::isTrue(d.cbx_text->checked());
        vr::uitest::pressKey(Qt::Key_Return);
    });
    ASSERT_TRUE(vr::uitest::pressKey(*frame, Qt::Key_T, Qt::AltModifier));
    ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_C));
    EXPECT_TRUE(vr::uitest::modalStepsDone());
    EXPECT_TRUE(ticked) << "Alt+L ticks Large Buttons";
    ASSERT_TRUE(vr::globals().application->ToolbarText);
    vr::uitest::settle();
    screenshot(*frame, "frame_large_buttons");

    std::set<std::string> named;
    stockNames(*sheet->MenuID(), named);
    ASSERT_FALSE(named.empty());
    auto* host = qobject_cast<QMainWindow*>(vr::ui::PeerAccess::peer(*frame)->widget());
    std::map<std::string, QImage> pictures;
    for (QToolBar* tb : host->findChildren<QToolBar*>()) {
        for (QAction* a : tb->actions()) {
            auto* item = reinterpret_cast<vr::Menu*>(a->property("vrItem").value<quintptr>());
            if (!item || !named.count(item->toolbarItemName())) continue;
            const std::string& name = item->toolbarItemName();
            SCOPED_TRACE(name);
            auto size = [](QSizeF s) { return std::to_string(qRound(s.width())) + "x" + std::to_string(qRound(s.height())); };
            EXPECT_EQ(size(tb->iconSize()), "32x32");
            // a picture is never made larger than it comes: one only small stays small
            const QPixmap picture = a->icon().pixmap(QSize(32, 32));
            EXPECT_EQ(size(picture.deviceIndependentSize()), "32x32");
            pictures[name] = picture.toImage().convertToFormat(QImage::Format_ARGB32);
        }
    }
    std::set<std::string> shown;
    for (const auto& [name, picture] : pictures) shown.insert(name);
    EXPECT_EQ(shown, named) << "every stock picture the menu names has its button";
    for (auto a = pictures.begin(); a != pictures.end(); ++a)
        for (auto b = std::next(a); b != pictures.end(); ++b)
            EXPECT_FALSE(a->second == b->second) << a->first << " shows the picture of " << b->first;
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
