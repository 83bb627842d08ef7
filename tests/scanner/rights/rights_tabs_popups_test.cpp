// The rights on a tab page and on controls with a popup menu, tried by a person's keys and clicks with the
// real security object: a page the rights hide has no tab that a click or a key could choose, and a control
// they disable or hide opens no popup, nor acts on the choice of one whose control they denied meanwhile.
#include <QApplication>
#include <memory>
#include <QTabBar>
#include <QTabWidget>
#include <Qt>

#include "app/n_cst_appmanager.h"
#include "app/n_msg.h"
#include "controls/u_lv.h"
#include "controls/u_sle.h"
#include "runtime/core/application.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/tab.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/user_object.h"
#include "scanner/u_security.h"
#include "tests/support/app_session.h"
#include "tests/scanner/clerk_rights_fixture.h"
#include "windows/w_main.h"

namespace scannertest {

// A tab control that records each selectionchanged.
class tab_recording : public vr::Tab {
    VR_CLASS(tab_recording, vr::Tab)
public:
    std::vector<std::string> changes;
    void selectionchanged(int16_t oldIndex, int16_t newIndex)
    {
        changes.push_back(std::to_string(oldIndex) + "->" + std::to_string(newIndex));
    }
    VR_EVENT(selectionchanged)
};

// A framework window: a tab control with the pages General (a name to type) and Payroll (a salary), a list
// view of stock with two columns, and an edit.
class w_tabs_lv : public w_main {
    VR_CLASS(w_tabs_lv, w_main)
public:
    vr::Ref<tab_recording> tab_1;
    vr::Ref<vr::UserObject> tabpage_1, tabpage_2;
    vr::Ref<u_sle> sle_name, sle_salary, sle_1;
    vr::Ref<u_lv> lv_1;

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Staff"));
        setWidth(2400);
        setHeight(1300);
        tab_1 = addControl<tab_recording>("tab_1");
        tab_1->Move(20, 20);
        tab_1->Resize(1100, 700);
        tabpage_1 = tab_1->addControl<vr::UserObject>("tabpage_1");
        tabpage_1->setText("&General");
        sle_name = tabpage_1->addControl<u_sle>("sle_name");
        sle_name->Move(40, 40);
        sle_name->Resize(600, 88);
        tabpage_2 = tab_1->addControl<vr::UserObject>("tabpage_2");
        tabpage_2->setText("&Payroll");
        sle_salary = tabpage_2->addControl<u_sle>("sle_salary");
        sle_salary->setText("5100");
        sle_salary->Move(40, 40);
        sle_salary->Resize(600, 88);
        lv_1 = addControl<u_lv>("lv_1");
        lv_1->Move(1200, 20);
        lv_1->Resize(1100, 700);
        lv_1->AddColumn("Item", 0, 600);
        lv_1->AddColumn("Qty", 0, 300);
        for (const char* label : {"pear\t3", "apple\t9", "fig\t1"}) {
            vr::ListViewItem item;
            item.Label = label;
            lv_1->AddItem(item);
        }
        lv_1->setView(3);
        sle_1 = addControl<u_sle>("sle_1");
        sle_1->setText("note");
        sle_1->Move(20, 800);
        sle_1->Resize(600, 88);
    }
};

namespace {

class RightsTabsPopupsTest : public ClerkRightsTest {
protected:
    // The clerks' only right on the window ("" none), then the window opened.
    vr::Ref<w_tabs_lv> openWith(const std::string& control, const std::string& status)
    {
        tr->executeImmediate("DELETE FROM security_info");
        if (!control.empty()) {
            EXPECT_EQ(tr->execute("INSERT INTO security_info VALUES ('app', 'w_tabs_lv', ?, 'clerks', ?)",
                                  {vr::Value(control), vr::Value(status)}),
                      0)
                << tr->SQLErrText;
        }
        tr->commit();
        vr::Ref<w_tabs_lv> w = vr::create<w_tabs_lv>();
        EXPECT_EQ(vr::openWindow(w), 1);
        vr::uitest::settle();
        return w;
    }
    // Ann's rights, a clerk's, read afresh and set on the open window.
    void applyRights(const vr::Ref<w_tabs_lv>& w, bool any)
    {
        vr::Ref<u_security> sec = vr::create<u_security>();
        EXPECT_EQ(*sec->of_initsecurity(tr, "app", "ann", ""), 1);
        EXPECT_EQ(*sec->of_setsecurity(vr::Ref<vr::Window>(w)), any);
        vr::destroy(sec);
        vr::uitest::settle();
    }
};

QTabWidget* tabsOf(vr::Tab& tab)
{
    return qobject_cast<QTabWidget*>(vr::ui::PeerAccess::peer(tab)->widget());
}

std::vector<std::string> tabTexts(vr::Tab& tab)
{
    std::vector<std::string> out;
    QTabWidget* tabs = tabsOf(tab);
    for (int i = 0; i < tabs->count(); ++i) out.push_back(tabs->tabText(i).toStdString() + (tabs->isTabEnabled(i) ? "" : " (greyed)"));
    return out;
}

// The centre of the tab with this caption, in the tab control's units.
std::pair<int32_t, int32_t> tabPoint(vr::Tab& tab, const char* caption)
{
    QTabWidget* tabs = tabsOf(tab);
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) != QString::fromUtf8(caption)) continue;
        const QPoint c = tabs->tabBar()->mapTo(tabs, tabs->tabBar()->tabRect(i).center());
        return {vr::PixelsToUnits(c.x(), vr::UnitAxis::Horizontal), vr::PixelsToUnits(c.y(), vr::UnitAxis::Vertical)};
    }
    ADD_FAILURE() << "no tab " << caption;
    return {0, 0};
}

// Every road from General to Payroll, tried without rights (each reaches Payroll) and with the clerks' right
// hiding Payroll (it has no tab; nothing selects it) or disabling it (its tab greyed; nothing selects it).
TEST_P(RightsTabsPopupsTest, APageTheRightsHideOrDisableIsChosenByNoGesture)
{
    if (isPostgres()) GTEST_SKIP() << "the roads do not depend on where the rights are kept";
    // Where Payroll's tab stands before the rights come: the spot a person clicks.
    std::pair<int32_t, int32_t> payrollAt;
    {
        vr::Ref<w_tabs_lv> w = openWith("", "");
        payrollAt = tabPoint(*w->tab_1, "&Payroll");
        vr::destroy(w);
    }
    struct Road {
        const char* name;
        std::function<bool(w_tabs_lv&)> gesture;
    } roads[] = {
        {"click on the tab", [&](w_tabs_lv& w) { return vr::uitest::click(*w.tab_1, payrollAt.first, payrollAt.second); }},
        {"Ctrl+Tab", [](w_tabs_lv& w) { return vr::uitest::pressKey(*w.sle_name, Qt::Key_Tab, Qt::ControlModifier); }},
        {"Ctrl+Shift+Tab",
         [](w_tabs_lv& w) { return vr::uitest::pressKey(*w.sle_name, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier); }},
        {"Alt+P", [](w_tabs_lv& w) { return vr::uitest::focus(*w.sle_name) && vr::uitest::pressKey(w, Qt::Key_P, Qt::AltModifier); }},
    };
    const struct {
        const char* status;
        std::vector<std::string> tabs;
    } rights[] = {{"", {"&General", "&Payroll"}}, {"I", {"&General"}}, {"D", {"&General", "&Payroll (greyed)"}}};
    for (const auto& r : rights) {
        SCOPED_TRACE(*r.status ? std::string("tab_1.tabpage_2 ") + r.status : std::string("no rights"));
        vr::Ref<w_tabs_lv> w = openWith(*r.status ? "tab_1.tabpage_2" : "", r.status);
        applyRights(w, *r.status != 0);
        tab_recording& tab = *w->tab_1;
        EXPECT_EQ(tabTexts(tab), r.tabs);
        if (*r.status == 'I') {
            EXPECT_TRUE(vr::uitest::grabWindow(*w, shotPath("rights_tab_page_hidden")));
        }
        const bool reaches = !*r.status;
        for (const Road& road : roads) {
            SCOPED_TRACE(road.name);
            tab.changes.clear();
            ASSERT_TRUE(road.gesture(*w));
            vr::uitest::settle();
            EXPECT_EQ(tab.selectedTab(), reaches ? 2 : 1);
            EXPECT_EQ(tab.changes, reaches ? std::vector<std::string>{"1->2"} : std::vector<std::string>{});
            EXPECT_EQ(tabsOf(tab)->currentWidget()->isAncestorOf(vr::ui::PeerAccess::peer(*w->sle_salary)->widget()), reaches);
            if (reaches) {
                EXPECT_EQ(tab.SelectTab(1), 1);
            }
        }
        if (*r.status == 'I') {
            // A program's own Visible does not lift what the rights hid: the page still has no tab.
            w->tabpage_2->setEnabled(true);
            w->tabpage_2->setVisible(true);
            vr::uitest::settle();
            EXPECT_EQ(tabTexts(tab), (std::vector<std::string>{"&General"}));
            // Rights applied again that open the page bring its tab back in its place, and the roads reach it.
            ASSERT_EQ(tr->executeImmediate("UPDATE security_info SET status = 'E'"), 0) << tr->SQLErrText;
            tr->commit();
            applyRights(w, true);
            EXPECT_EQ(tabTexts(tab), (std::vector<std::string>{"&General", "&Payroll"}));
            EXPECT_TRUE(vr::uitest::grabWindow(*w, shotPath("rights_tab_page_shown_again")));
            tab.changes.clear();
            ASSERT_TRUE(vr::uitest::pressKey(*w->sle_name, Qt::Key_Tab, Qt::ControlModifier));
            EXPECT_EQ(tab.changes, std::vector<std::string>{"1->2"});
        }
        vr::destroy(w);
        vr::uitest::settle();
    }
}

// The list view's and the edit's popup menus, each opened by a right click and chosen by keys: without rights
// the view menu's Details and "by Item" change the view and sort the items, and the edit menu opens; with the
// control disabled or hidden by the rights a right click where it stands opens nothing (a popup shown then
// would be the responder's, which has no answer for it: a failure). Rights that come while the view menu is
// up leave its choice without effect.
TEST_P(RightsTabsPopupsTest, AControlTheRightsDeniedOpensNoPopupAndTakesNoPopupCommand)
{
    if (isPostgres()) GTEST_SKIP() << "the roads do not depend on where the rights are kept";
    struct Choice {
        const char* name;
        std::vector<int> keys;
        std::string view, items;  // after the choice
    } choices[] = {{"View, Details", {Qt::Key_V, Qt::Key_D}, "1", "pear,apple,fig"},
                   {"Arrange Icons, by Item", {Qt::Key_I, Qt::Key_Return}, "3", "apple,fig,pear"}};
    auto shown = [](u_lv& lv) {
        std::string out = std::to_string(lv.view()) + " ";
        vr::ListViewItem item;
        for (int32_t i = 1; lv.GetItem(i, item) == 1; ++i) out += (i > 1 ? "," : "") + vr::ListView::columnText(item.Label, 1);
        return out;
    };
    // The popup's step: the keys pressed while it is up, after what `before` does.
    auto keysInPopup = [](const std::vector<int>& keys, std::function<void()> before) {
        auto opened = std::make_shared<bool>(false);
        vr::uitest::whenPopup([opened, keys, before] {
            *opened = true;
            if (before) before();
            for (int key : keys) vr::uitest::pressKey(key);
        });
        return opened;
    };
    for (const char* status : {"", "D", "I"}) {
        SCOPED_TRACE(*status ? std::string("lv_1 and sle_1 ") + status : std::string("no rights"));
        const bool reaches = !*status;
        for (const Choice& choice : choices) {
            SCOPED_TRACE(choice.name);
            vr::Ref<w_tabs_lv> w = openWith(*status ? "lv_1" : "", status);
            if (*status) {
                ASSERT_EQ(tr->execute("INSERT INTO security_info VALUES ('app', 'w_tabs_lv', 'sle_1', 'clerks', ?)", {vr::Value(status)}), 0);
                tr->commit();
            }
            applyRights(w, !reaches);
            u_lv& lv = *w->lv_1;
            // A denied control's popup would come to the scripting responder, which answers none.
            vr::responder().setScripted(!reaches);
            std::shared_ptr<bool> opened = reaches ? keysInPopup(choice.keys, nullptr) : nullptr;
            // Where the list view stands, clear of its items; a hidden one leaves the spot to the window.
            EXPECT_EQ(vr::uitest::rightClick(lv, 100, 500), reaches);
            vr::uitest::settle();
            if (*status == 'D' && choice.keys[0] == Qt::Key_V) {
                EXPECT_TRUE(vr::uitest::grabWindow(*w, shotPath("rights_list_view_disabled")));
            }
            if (opened) {
                EXPECT_TRUE(*opened);
            }
            EXPECT_EQ(shown(lv), reaches ? choice.view + " " + choice.items : "3 pear,apple,fig");
            // The edit's menu: it opens (and is closed by Escape) only without rights.
            std::shared_ptr<bool> editOpened = reaches ? keysInPopup({Qt::Key_Escape}, nullptr) : nullptr;
            EXPECT_EQ(vr::uitest::rightClick(*w->sle_1, 20, 20), reaches);
            vr::uitest::settle();
            if (editOpened) {
                EXPECT_TRUE(*editOpened);
            }
            EXPECT_TRUE(vr::responder().shown().empty());
            vr::responder().reset();
            vr::responder().setScripted(true);
            vr::destroy(w);
            vr::uitest::settle();
        }
    }
    // The clerks' "D" on the list view comes while its menu is up: the choice made then changes nothing.
    vr::responder().setScripted(false);
    for (const Choice& choice : choices) {
        SCOPED_TRACE(std::string("the rights while the menu is up, ") + choice.name);
        vr::Ref<w_tabs_lv> w = openWith("lv_1", "D");
        u_lv& lv = *w->lv_1;
        auto opened = keysInPopup(choice.keys, [this, w] { applyRights(w, true); });
        EXPECT_TRUE(vr::uitest::rightClick(lv, 100, 500));
        vr::uitest::settle();
        EXPECT_TRUE(*opened);
        EXPECT_FALSE(lv.enabled());
        EXPECT_EQ(shown(lv), "3 pear,apple,fig");
        vr::destroy(w);
        vr::uitest::settle();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RightsTabsPopupsTest, ::testing::Values("SQLite"), backendName);

}  // namespace
}  // namespace scannertest

VR_DEFINE(scannertest::tab_recording, scannertest::w_tabs_lv)
