// The standard controls on a shown window: each finds its window through tab pages and user objects, and
// reports focus (a real focus change) only while micro-help is on; the group box does neither.
#include "controls/u_cb.h"
#include "controls/u_cbx.h"
#include "controls/u_gb.h"
#include "controls/u_lb.h"
#include "controls/u_p.h"
#include "controls/u_rb.h"
#include "controls/u_st.h"
#include "controls_fixture.h"
#include "runtime/ui/tab.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/user_object.h"
#include "runtime/ui/peer_access.h"

// A command button whose window lookup a descendant overrides.
class ctl_u_cb_elsewhere : public u_cb {
    VR_CLASS(ctl_u_cb_elsewhere, u_cb)
public:
    // The override ignores the button's real parents and answers whatever iw_other holds, with 1
    // for success. It hands the window back through the reference argument, as the inherited
    // lookup does.
    Integer of_getparentwindow(vr::Ref<vr::Window>& aw_parent) override
    {
        aw_parent = iw_other;
        return 1;
    }
    // Set this before getfocus runs: the lookup returns 1 even while it is unset, and the caller
    // then gets a null window with a success code.
    vr::Ref<vr::Window> iw_other;
};

// Three positions are tried: directly on the window, deep inside a tab page, and without a parent.
// The return code and the reference argument are checked separately, because a caller may rely on
// either.
TEST_F(ControlsTest, ControlsFindTheFirstWindowAboveThemOrNone)
{
    auto cb = window->addControl<u_cb>("cb_ok");
    // The chain built here is window, uo_box, tab_1, tabpage_1, cb_nested, so the lookup for
    // cb_nested has to climb past three parents that are not windows.
    auto uo = window->addControl<vr::UserObject>("uo_box");
    auto tab = uo->addControl<vr::Tab>("tab_1");
    auto page = tab->addControl<vr::UserObject>("tabpage_1");
    auto nested = page->addControl<u_cb>("cb_nested");
    vr::Ref<vr::Window> found;
    EXPECT_EQ(num(cb->of_getparentwindow(found)), 1);
    EXPECT_TRUE(found.sameAs(window));
    // Cleared so that the window found for cb_ok cannot pass for the result of the second lookup.
    found = nullptr;
    EXPECT_EQ(num(nested->of_getparentwindow(found)), 1);
    EXPECT_TRUE(found.sameAs(window));

    auto loose = vr::create<u_cb>();
    // Filled with a valid window on purpose: the check for an empty reference below then proves
    // that a failed lookup clears the argument and does not merely leave it alone.
    found = window;
    EXPECT_EQ(num(loose->of_getparentwindow(found)), -1);
    EXPECT_FALSE(found);
    // By name too, with the window written back.
    std::vector<vr::Value> args{vr::Value(vr::Ref<vr::Window>())};
    EXPECT_EQ(nested->Dynamic("of_getparentwindow", args).toInt64(), 1);
    vr::destroy(loose);
}

// The same four controls get the focus twice, first with the switch as the fixture leaves it and
// then switched on. The window's is_focused list collects the names reported to it, so an empty
// list means that no report was made.
TEST_F(ControlsTest, FocusIsReportedOnlyWhileMicroHelpIsOn)
{
    auto cb = window->addControl<u_cb>("cb_ok");
    auto cbx = window->addControl<u_cbx>("cbx_flag");
    auto rb = window->addControl<u_rb>("rb_one");
    auto lb = window->addControl<u_lb>("lb_list");
    cbx->setY(120);
    rb->setY(220);
    lb->setY(320);
    show();
    // A marker value. It is read back further down to show that getfocus passes the message
    // object's ReturnValue on as its own result.
    message->ReturnValue = 7;
    for (auto c : {vr::Ref<vr::Control>(cb), vr::Ref<vr::Control>(cbx), vr::Ref<vr::Control>(rb), vr::Ref<vr::Control>(lb)}) {
        ASSERT_TRUE(vr::uitest::focus(*c));
        // Lets pending events run before the focus moves on, so that the getfocus of one control
        // is handled before the next one is asked for.
        vr::processUiEvents();
    }
    EXPECT_TRUE(window->is_focused.empty());
    // TriggerEvent answers 1 for an event that ran, whatever the script returned; the call by name
    // on the next line gives the script's own value.
    EXPECT_EQ(cbx->TriggerEvent("getfocus"), 1);
    EXPECT_EQ(cbx->Dynamic("getfocus").toInt64(), 7);  // the message object's answer, unchanged

    app->ib_microhelp = true;
    // The first loop left the focus on lb_list. Starting with cbx_flag and ending with cb_ok makes
    // every step a move to a different control, so each has a focus change to report.
    for (auto c : {vr::Ref<vr::Control>(cbx), vr::Ref<vr::Control>(rb), vr::Ref<vr::Control>(lb), vr::Ref<vr::Control>(cb)}) {
        ASSERT_TRUE(vr::uitest::focus(*c));
        vr::processUiEvents();
    }
    // Comparing the whole list checks the order as well, and that no control reported twice.
    EXPECT_EQ(window->is_focused, (std::vector<std::string>{"cbx_flag", "rb_one", "lb_list", "cb_ok"}));

    // A NULL switch is off.
    window->is_focused.clear();
    app->ib_microhelp = vr::types::Boolean();
    cbx->TriggerEvent("getfocus");
    EXPECT_TRUE(window->is_focused.empty());
}

// The button sits on one window while its lookup names another, so the place where the report
// arrives tells whether getfocus goes through the overridable lookup or through the real parent.
TEST_F(ControlsTest, FocusReportFollowsAnOverriddenLookupAndSkipsWindowsWithoutTheEvent)
{
    app->ib_microhelp = true;
    auto plain = vr::create<ctl_w_plain>();
    auto cb = plain->addControl<ctl_u_cb_elsewhere>("cb_x");
    cb->iw_other = window;
    EXPECT_EQ(cb->TriggerEvent("getfocus"), 1);
    EXPECT_EQ(window->is_focused, (std::vector<std::string>{"cb_x"}));

    auto st = plain->addControl<u_st>("st_label");
    EXPECT_EQ(st->TriggerEvent("getfocus"), 1);  // the plain window has no such event: nothing, no error
    auto gb = window->addControl<u_gb>("gb_frame");
    // The group box gives -1 where the label above gives 1: it has no getfocus script to run. The
    // lookup called by name comes back as null for a like reason.
    EXPECT_EQ(gb->TriggerEvent("getfocus"), -1);
    EXPECT_TRUE(gb->Dynamic("of_getparentwindow").isNull());
    // The plain window was created by this test and not by the fixture, so it is destroyed here.
    vr::destroy(plain);
}

// The controls are created without a window, so the values read are those the classes set on
// themselves, untouched by any layout or parent.
TEST_F(ControlsTest, StoredValuesOfTheSimpleControls)
{
    auto cb = vr::create<u_cb>();
    auto st = vr::create<u_st>();
    auto p = vr::create<u_p>();
    EXPECT_EQ(cb->width(), 353);
    EXPECT_EQ(cb->height(), 93);
    EXPECT_EQ(cb->text(), "none");
    EXPECT_EQ(cb->faceName(), "MS Sans Serif");
    EXPECT_EQ(cb->textSize(), -8);
    EXPECT_FALSE(st->enabled());
    EXPECT_EQ(st->backColor(), 80263581);
    EXPECT_EQ(p->width(), 161);
    EXPECT_NE(p->text(), "none");
    // The three references have different types; converting them to Ref of Object gives the braced
    // list the single element type it needs.
    for (auto o : {vr::Ref<vr::Object>(cb), vr::Ref<vr::Object>(st), vr::Ref<vr::Object>(p)}) vr::destroy(o);
}

// With multi-select off, the three operations must answer 0 and change nothing. With it on, they
// return a number of selected items, and the calls below build on one another's selection.
TEST_F(ControlsTest, ListBoxSelectionOperationsNeedMultiSelect)
{
    auto lb = window->addControl<u_lb>("lb_list");
    for (const char* t : {"one", "two", "three", "four", "five"}) lb->AddItem(t);
    vr::Array<n_cst_itemattrib> records;
    // A record is put in beforehand so that the refused call can be seen to leave the array as it
    // was, neither emptied nor extended.
    records[1].ref().is_itemtext = "kept";
    lb->SelectItem(2);
    EXPECT_EQ(num(lb->of_getselected(records)), 0);
    EXPECT_EQ(num(lb->zeb_selectall()), 0);
    EXPECT_EQ(num(lb->zeb_invertselection()), 0);
    EXPECT_EQ(records.upperBound(), 1);
    // The item chosen with SelectItem is still the one selected, so neither the refused select-all
    // nor the refused inversion had an effect.
    EXPECT_EQ(lb->TotalSelected(), 1);

    lb->setMultiSelect(true);
    show();
    // The user picks the second and the fourth item.
    lb->SetState(2, false);
    // One flag per item in list order. The vector counts from 0 and the list from 1, so the flags
    // at 1 and 3 select items 2 and 4.
    vr::ui::PeerAccess::userSetStates(*lb, std::vector<bool>{false, true, false, true, false});
    // Gives the array five blank records, more than the two selected items need, to show what
    // happens to the surplus.
    for (int i = 1; i <= 5; ++i) records[i].ref() = n_cst_itemattrib{};
    records[5].ref().is_itemtext = "old";
    // The returned count tells how many records are current. The array keeps its upper bound of 5,
    // so a caller that loops to upperBound would also read stale records.
    EXPECT_EQ(num(lb->of_getselected(records)), 2);
    EXPECT_EQ(records.upperBound(), 5);
    EXPECT_EQ(records.at(1).ii_index, 2);
    EXPECT_EQ(records.at(1).is_itemtext, "two");
    EXPECT_EQ(records.at(2).ii_index, 4);
    EXPECT_EQ(records.at(5).is_itemtext, "old");  // beyond the answer: untouched
    // This inversion turns the selection 2, 4 into 1, 3, 5. The 1 says that the event ran; it is
    // not the count, which would be 3.
    EXPECT_EQ(lb->TriggerEvent("zeb_invertselection"), 1);
    // Called directly, the event returns the new number of selected items: 1, 3, 5 becomes 2, 4
    // and gives 2, and the next call turns it back and gives 3.
    EXPECT_EQ(num(lb->zeb_invertselection()), 2);
    EXPECT_EQ(num(lb->zeb_invertselection()), 3);
    EXPECT_EQ(lb->State(1), 1);
    EXPECT_EQ(lb->State(2), 0);
    EXPECT_EQ(num(lb->zeb_selectall()), 5);
    EXPECT_EQ(lb->TotalSelected(), 5);
    vr::Array<n_cst_itemattrib> empty;
    // An array without any records is extended to fit the answer.
    EXPECT_EQ(num(lb->of_getselected(empty)), 5);
    EXPECT_EQ(empty.upperBound(), 5);
}

VR_DEFINE(ctl_u_cb_elsewhere)
