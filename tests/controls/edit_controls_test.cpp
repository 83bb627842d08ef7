// The edit controls and the drop-down list box on a shown window, driven by real focus changes, keys and
// right clicks: auto-select after the focus arrives, the edit popup menu's item states (a password never
// offered to the clipboard), its commands reaching the control, and type-ahead.
#include <QKeyEvent>
#include <QComboBox>
#include "runtime/ui/peer_access.h"
#include "runtime/ui/qt/peer.h"

#include "controls/u_ddlb.h"
#include "controls/u_em.h"
#include "controls/u_mle.h"
#include "controls/u_sle.h"
#include "controls_fixture.h"
#include "runtime/ui/platform_dialogs.h"
#include "runtime/ui/ui_testing.h"

VR_DEFINE(ctl_appmanager, ctl_w_test, ctl_w_plain)

namespace {

// The item states the menu had as it was about to show, read by a descendant's hook.
struct MenuStates {
    bool shown = false;
    bool cut = false, copy = false, paste = false, selectAll = false;
};

MenuStates readStates(const vr::Ref<m_edit>& menu)
{
    MenuStates s;
    s.shown = true;
    s.cut = menu->findItemDeep("m_cut")->enabled();
    s.copy = menu->findItemDeep("m_copy")->enabled();
    s.paste = menu->findItemDeep("m_paste")->enabled();
    s.selectAll = menu->findItemDeep("m_selectall")->enabled();
    return s;
}

}  // namespace

class ctl_u_sle : public u_sle {
    VR_CLASS(ctl_u_sle, u_sle)
public:
    void zeb_prermbmenu(vr::Ref<m_edit>& am_edit) override
    {
        states = readStates(am_edit);
        menu = am_edit;
        if (disablePaste) am_edit->findItemDeep("m_paste")->setItemEnabled(false);
        if (disableSelf) setEnabled(false);  // as the rights may, while the menu is up
    }
    MenuStates states;
    vr::Ref<m_edit> menu;
    bool disablePaste = false;
    bool disableSelf = false;
};

class ctl_u_ddlb : public u_ddlb {
    VR_CLASS(ctl_u_ddlb, u_ddlb)
public:
    void zeb_prermbmenu(vr::Ref<m_edit>& am_edit) override { states = readStates(am_edit); }
    MenuStates states;
};

TEST_F(ControlsTest, AutoSelectRunsAfterTheFocusArrives)
{
    auto sle = window->addControl<u_sle>("sle_user");
    auto mle = window->addControl<u_mle>("mle_notes");
    auto em = window->addControl<u_em>("em_amount");
    mle->setY(100);
    em->setY(400);
    sle->setText("scott");
    mle->setText("two\r\nlines");
    sle->ib_autoselect = true;
    mle->ib_autoselect = true;
    show();
    // Not inside the focus event: posted behind it.
    EXPECT_EQ(num(vr::types::Long(mle->getfocus())), 0);
    EXPECT_EQ(mle->SelectedLength(), 0);
    mle->SelectText(1, 0);
    vr::processUiEvents();
    mle->SelectText(1, 0);
    ASSERT_TRUE(vr::uitest::focus(*mle));
    vr::processUiEvents();
    EXPECT_EQ(mle->SelectedLength(), static_cast<int32_t>(mle->text().size()));
    ASSERT_TRUE(vr::uitest::focus(*sle));
    vr::processUiEvents();
    EXPECT_EQ(sle->SelectedText(), "scott");
    // Without the switch the caret stays where the platform put it.
    em->setText("12");
    ASSERT_TRUE(vr::uitest::focus(*em));
    vr::processUiEvents();
    EXPECT_EQ(em->SelectedLength(), 0);
}

TEST_F(ControlsTest, EditEventsAndUndo)
{
    auto sle = window->addControl<u_sle>("sle_text");
    sle->setText("hello");
    EXPECT_EQ(num(sle->zeb_undo()), 0);  // nothing to undo
    EXPECT_EQ(sle->text(), "hello");
    sle->zeb_selectall();
    EXPECT_EQ(sle->SelectedText(), "hello");
    vr::Clipboard("");
    EXPECT_EQ(sle->Dynamic("zeb_cut").toInt64(), 5);
    EXPECT_EQ(sle->text(), "");
    EXPECT_EQ(vr::Clipboard(), "hello");
    EXPECT_EQ(sle->TriggerEvent("zeb_undo"), 1);
    EXPECT_EQ(sle->text(), "hello");
    EXPECT_EQ(num(sle->zeb_selectall()), 5);

    auto empty = window->addControl<u_sle>("sle_empty");
    EXPECT_EQ(num(empty->zeb_selectall()), 0);
}

TEST_F(ControlsTest, EditMenuItemStatesFollowTheControl)
{
    struct Case {
        const char* name;
        std::string text;
        bool select;
        bool displayOnly;
        bool password;
        std::string clipboard;
        MenuStates want;
    };
    const Case cases[] = {
        {"text, no selection, clipboard", "abc", false, false, false, "x", {true, false, false, true, true}},
        {"selection, empty clipboard", "abc", true, false, false, "", {true, true, true, false, true}},
        {"display-only with selection", "abc", true, true, false, "x", {true, false, true, false, true}},
        {"password with selection", "secret", true, false, true, "x", {true, false, false, true, true}},
        {"empty, empty clipboard", "", false, false, false, "", {true, false, false, false, false}},
    };
    auto sle = window->addControl<ctl_u_sle>("sle_field");
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sle->setPassword(c.password);
        sle->setDisplayOnly(c.displayOnly);
        sle->setText(c.text);
        if (c.select) sle->SelectText(1, static_cast<int32_t>(c.text.size()));
        vr::Clipboard(c.clipboard);
        sle->states = MenuStates{};
        vr::responder().dismissPopMenu();
        ASSERT_TRUE(vr::uitest::rightClick(*sle, 20, 20));
        vr::processUiEvents();
        EXPECT_EQ(sle->states.shown, true);
        EXPECT_EQ(sle->states.cut, c.want.cut);
        EXPECT_EQ(sle->states.copy, c.want.copy);
        EXPECT_EQ(sle->states.paste, c.want.paste);
        EXPECT_EQ(sle->states.selectAll, c.want.selectAll);
        EXPECT_FALSE(sle->menu.isValid());  // destroyed as soon as the popup returned
    }
    // The password is not handed to the clipboard by the routed commands either.
    vr::Clipboard("before");
    sle->setPassword(true);
    sle->setDisplayOnly(false);
    sle->setText("secret");
    sle->zeb_selectall();
    sle->TriggerEvent("zeb_copy");
    sle->TriggerEvent("zeb_cut");
    EXPECT_EQ(vr::Clipboard(), "before");
    EXPECT_EQ(sle->text(), "secret");
}

TEST_F(ControlsTest, EditMenuCommandsReachTheControlAndTheHookCanChangeTheMenu)
{
    auto mle = window->addControl<u_mle>("mle_body");
    auto sle = window->addControl<ctl_u_sle>("sle_other");
    sle->setY(300);
    mle->setText("first\r\nsecond");
    show();
    vr::responder().choosePopMenuItem("m_selectall");
    ASSERT_TRUE(vr::uitest::rightClick(*mle, 10, 10));
    vr::processUiEvents();
    EXPECT_EQ(mle->SelectedLength(), static_cast<int32_t>(mle->text().size()));
    ASSERT_FALSE(vr::responder().shown().empty());
    EXPECT_EQ(vr::responder().shown().back().title, "m_edititem");

    sle->disablePaste = true;
    vr::Clipboard("paste me");
    sle->setText("abc");
    vr::responder().choosePopMenuItem("m_paste");  // refused: the hook disabled it
    vr::responder().setFailureHandler([](const std::string&) {});
    ASSERT_TRUE(vr::uitest::rightClick(*sle, 10, 10));
    vr::processUiEvents();
    EXPECT_EQ(sle->text(), "abc");
    EXPECT_FALSE(vr::responder().failures().empty());

    // The control disabled after its menu came up takes none of the menu's commands.
    sle->disablePaste = false;
    sle->disableSelf = true;
    vr::responder().choosePopMenuItem("m_paste");
    ASSERT_TRUE(vr::uitest::rightClick(*sle, 10, 10));
    vr::processUiEvents();
    EXPECT_FALSE(sle->enabled());
    EXPECT_EQ(sle->text(), "abc");
    sle->disableSelf = false;
    sle->setEnabled(true);

    sle->ib_rmbmenu = false;
    const size_t before = vr::responder().shown().size();
    EXPECT_EQ(sle->Dynamic("rbuttonup", {vr::Value(uint32_t{0}), vr::Value(int16_t{0}), vr::Value(int16_t{0})}).toInt64(), 1);
    EXPECT_EQ(vr::responder().shown().size(), before);
}

TEST_F(ControlsTest, EditControlWithoutAWindowShowsNoMenu)
{
    auto loose = vr::create<ctl_u_sle>();
    EXPECT_EQ(loose->Dynamic("rbuttonup", {vr::Value(uint32_t{0}), vr::Value(int16_t{0}), vr::Value(int16_t{0})}).toInt64(), 1);
    EXPECT_FALSE(loose->states.shown);  // no window: no menu
    vr::destroy(loose);
}

TEST_F(ControlsTest, DropDownTypeAheadCompletesFromTheList)
{
    auto dd = window->addControl<u_ddlb>("ddlb_pick");
    dd->setAllowEdit(true);
    for (const char* t : {"alpha", "beta", "bravo"}) dd->AddItem(t);
    show();
    // Switched off: the typed text stays.
    ASSERT_TRUE(vr::uitest::typeText(*dd, "b"));
    vr::processUiEvents();
    EXPECT_EQ(dd->text(), "b");
    dd->setText("");

    dd->ib_search = true;
    ASSERT_TRUE(vr::uitest::typeText(*dd, "b"));
    vr::processUiEvents();
    EXPECT_EQ(dd->text(), "beta");
    EXPECT_EQ(dd->SelectedText(), "eta");
    ASSERT_TRUE(vr::uitest::typeText(*dd, "r"));
    vr::processUiEvents();
    EXPECT_EQ(dd->text(), "bravo");
    EXPECT_EQ(dd->SelectedText(), "avo");
    ASSERT_TRUE(vr::uitest::typeText(*dd, "x"));
    vr::processUiEvents();
    EXPECT_EQ(dd->text(), "brx");
    EXPECT_EQ(dd->SelectedStart(), 4);
    EXPECT_EQ(dd->SelectedLength(), 0);
    // Deleting never completes, even when the rest matches an item.
    ASSERT_TRUE(vr::uitest::pressKey(*dd, Qt::Key_Backspace));
    vr::processUiEvents();
    EXPECT_EQ(dd->text(), "br");
    // The whole of an item, in another case: the item's own text, caret at the end.
    dd->setText("");
    ASSERT_TRUE(vr::uitest::typeText(*dd, "ALPHA"));
    vr::processUiEvents();
    EXPECT_EQ(dd->text(), "alpha");
    EXPECT_EQ(dd->SelectedStart(), 6);
    EXPECT_EQ(dd->SelectedLength(), 0);
}

TEST_F(ControlsTest, DropDownMenuAndAutoSelectNeedAllowEdit)
{
    auto dd = window->addControl<ctl_u_ddlb>("ddlb_pick");
    dd->AddItem("alpha");
    dd->ib_autoselect = true;
    dd->setText("alpha");
    show();
    ASSERT_TRUE(vr::uitest::rightClick(*dd, 10, 10));
    vr::processUiEvents();
    EXPECT_FALSE(dd->states.shown);
    ASSERT_TRUE(vr::uitest::focus(*dd));
    vr::processUiEvents();
    EXPECT_EQ(dd->SelectedLength(), 0);

    dd->setAllowEdit(true);
    dd->setText("alpha");
    vr::Clipboard("");
    vr::responder().choosePopMenuItem("m_selectall");
    ASSERT_TRUE(vr::uitest::rightClick(*dd, 10, 10));
    vr::processUiEvents();
    EXPECT_TRUE(dd->states.shown);
    EXPECT_FALSE(dd->states.cut);
    EXPECT_FALSE(dd->states.paste);
    EXPECT_TRUE(dd->states.selectAll);
    EXPECT_EQ(dd->SelectedText(), "alpha");  // the drop-down's own zeb_selectall ran
    vr::responder().choosePopMenuItem("m_cut");
    ASSERT_TRUE(vr::uitest::rightClick(*dd, 10, 10));
    vr::processUiEvents();
    EXPECT_EQ(dd->text(), "");
    EXPECT_EQ(vr::Clipboard(), "alpha");
    EXPECT_EQ(dd->TriggerEvent("zeb_undo"), -1);  // no undo on a drop-down list
}

TEST_F(ControlsTest, DropDownEditBoxShowsItsText)
{
    // Text set before the window opens, after it opens, and AllowEdit switched on at run time: the edit box
    // shows the object's text each time.
    auto early = window->addControl<u_ddlb>("ddlb_early");
    early->setAllowEdit(true);
    early->AddItem("alpha");
    early->setText("alpha");
    auto late = window->addControl<u_ddlb>("ddlb_late");
    late->AddItem("alpha");
    show();
    late->setText("typed");
    late->setAllowEdit(true);
    vr::processUiEvents();
    const auto shown = [](vr::Control& c) {
        return qobject_cast<QComboBox*>(vr::ui::PeerAccess::peer(c)->widget())->currentText().toStdString();
    };
    EXPECT_EQ(shown(*early), "alpha");
    EXPECT_EQ(shown(*late), "typed");
    early->setText("beta");
    vr::processUiEvents();
    EXPECT_EQ(shown(*early), "beta");
}

VR_DEFINE(ctl_u_sle, ctl_u_ddlb)
