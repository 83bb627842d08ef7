// The rights against a person's mouse and keys where the toolkit still hands a closed control its events:
// a drop on a button the rights disable (or inside a user object they disable), clicks on the edit a
// disabled DataPane showed over its current cell, a popup's cascade the rights disable, and scroll bars the
// rights hide or leave as they are. Each road is taken first without rights, to show that it reaches its
// target.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QWidget>
#include <Qt>
#include <memory>

#include "app/n_cst_appmanager.h"
#include "controls/u_cb.h"
#include "dwcontrol/u_dw.h"
#include "runtime/core/application.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/ui/drag.h"
#include "runtime/ui/hscroll_bar.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/tab.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/user_object.h"
#include "runtime/ui/vscroll_bar.h"
#include "scanner/u_security.h"
#include "tests/scanner/clerk_rights_fixture.h"
#include "tests/support/app_session.h"
#include "windows/w_main.h"

namespace scannertest::gestures {

// Its click starts a manual drag of itself.
class cb_take : public u_cb {
    VR_CLASS(cb_take, u_cb)
public:
    void clicked() override { Drag(vr::DragMode::Begin); }
};

// Counts what is dropped on it.
class cb_trash : public u_cb {
    VR_CLASS(cb_trash, u_cb)
public:
    int drops = 0;
    void dragdrop(vr::Ref<vr::Control>) { ++drops; }
    VR_EVENT(dragdrop)
};

// Take, and Trash twice: on the window, and inside the user object uo_bin.
class w_drop : public w_main {
    VR_CLASS(w_drop, w_main)
public:
    vr::Ref<cb_take> cb_take_1;
    vr::Ref<cb_trash> cb_trash_1, cb_bin;
    vr::Ref<vr::UserObject> uo_bin;

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Drop"));
        setWidth(2000);
        setHeight(900);
        cb_take_1 = addControl<cb_take>("cb_take");
        cb_take_1->setText("Take");
        cb_take_1->Move(40, 40);
        cb_take_1->Resize(380, 100);
        cb_trash_1 = addControl<cb_trash>("cb_trash");
        cb_trash_1->setText("Trash");
        cb_trash_1->Move(500, 40);
        cb_trash_1->Resize(380, 100);
        uo_bin = addControl<vr::UserObject>("uo_bin");
        uo_bin->Move(1000, 40);
        uo_bin->Resize(800, 400);
        cb_bin = uo_bin->addControl<cb_trash>("cb_trash");
        cb_bin->setText("Trash");
        cb_bin->Move(40, 40);
        cb_bin->Resize(380, 100);
    }
};

// A framework pane that records its mouse events.
class u_dw_mouse : public u_dw {
    VR_CLASS(u_dw_mouse, u_dw)
public:
    std::vector<std::string> seen;
    int32_t clicked(const Integer& x, const Integer& y, const Long& row, const vr::Ref<vr::DwObject>& dwo) override
    {
        seen.push_back("clicked");
        return Super::clicked(x, y, row, dwo);
    }
    int32_t doubleclicked(int32_t, int32_t, int32_t, vr::Ref<vr::DwObject>)
    {
        seen.push_back("doubleclicked");
        return 0;
    }
    VR_EVENT(doubleclicked)
    int32_t rbuttondown(const Integer& x, const Integer& y, const Long& row, const vr::Ref<vr::DwObject>& dwo) override
    {
        seen.push_back("rbuttondown");
        return Super::rbuttondown(x, y, row, dwo);
    }
    int32_t rbuttonup(const Integer& x, const Integer& y, const Long& row, const vr::Ref<vr::DwObject>& dwo) override
    {
        seen.push_back("rbuttonup");
        return Super::rbuttonup(x, y, row, dwo);
    }
};

// Three staff panes: on the window, inside the user object uo_pane, and on the tab's only page.
class w_panes : public w_main {
    VR_CLASS(w_panes, w_main)
public:
    vr::Ref<u_dw_mouse> dw_1, dw_2, dw_3;
    vr::Ref<vr::UserObject> uo_pane, tabpage_1;
    vr::Ref<vr::Tab> tab_1;

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Staff"));
        setWidth(3000);
        setHeight(1400);
        dw_1 = addControl<u_dw_mouse>("dw_1");
        dw_1->Move(20, 20);
        dw_1->Resize(900, 500);
        uo_pane = addControl<vr::UserObject>("uo_pane");
        uo_pane->Move(1000, 20);
        uo_pane->Resize(950, 560);
        dw_2 = uo_pane->addControl<u_dw_mouse>("dw_2");
        dw_2->Move(10, 10);
        dw_2->Resize(900, 500);
        tab_1 = addControl<vr::Tab>("tab_1");
        tab_1->Move(20, 650);
        tab_1->Resize(1000, 700);
        tabpage_1 = tab_1->addControl<vr::UserObject>("tabpage_1");
        tabpage_1->setText("Staff");
        dw_3 = tabpage_1->addControl<u_dw_mouse>("dw_3");
        dw_3->Move(10, 10);
        dw_3->Resize(900, 500);
    }
};

// Opens the File drop-down of its own menu as a popup where the person right-clicks its background.
class w_popup_file : public w_main {
    VR_CLASS(w_popup_file, w_main)
public:
    int32_t rbuttondown(uint32_t, int16_t x, int16_t y)
    {
        MenuID()->findItem("m_file")->PopMenu(x, y);
        return 0;
    }
    VR_EVENT(rbuttondown)

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Popup"));
        setWidth(1600);
        setHeight(900);
        setMenuName("m_gate_menu");
    }
};

// Records what reached it.
class m_recording : public vr::Menu {
    VR_CLASS(m_recording, vr::Menu)
public:
    std::vector<std::string> seen;
    void selected() { seen.push_back("selected"); }
    VR_EVENT(selected)
    void clicked() { seen.push_back("clicked"); }
    VR_EVENT(clicked)
};

// File: Open, and the cascade More with Deep inside.
class m_gate_menu : public vr::Menu {
    VR_CLASS(m_gate_menu, vr::Menu)
public:
    int32_t constructor() override
    {
        auto file = addItem<vr::Menu>("m_file");
        file->setText("&File");
        file->addItem<m_recording>("m_open")->setText("&Open");
        auto more = file->addItem<m_recording>("m_more");
        more->setText("&More");
        more->addItem<m_recording>("m_deep")->setText("&Deep");
        return 0;
    }
    VR_EVENT(constructor)
};

// Scroll bars that note their line events with the Position their script saw.
class vsb_heard : public vr::VScrollBar {
    VR_CLASS(vsb_heard, vr::VScrollBar)
public:
    std::vector<std::string> heard;
    void linedown() { heard.push_back("linedown " + std::to_string(position())); }
    VR_EVENT(linedown)
};

class hsb_heard : public vr::HScrollBar {
    VR_CLASS(hsb_heard, vr::HScrollBar)
public:
    std::vector<std::string> heard;
    void lineright() { heard.push_back("lineright " + std::to_string(position())); }
    VR_EVENT(lineright)
};

// A vertical and a horizontal bar on the window (vsb_1, hsb_1) and inside the user object uo_bars (vsb_2,
// hsb_2).
class w_bars : public w_main {
    VR_CLASS(w_bars, w_main)
public:
    vr::Ref<vsb_heard> vsb_1, vsb_2;
    vr::Ref<hsb_heard> hsb_1, hsb_2;
    vr::Ref<vr::UserObject> uo_bars;

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Bars"));
        setWidth(2000);
        setHeight(1300);
        vsb_1 = addControl<vsb_heard>("vsb_1");
        vsb_1->Move(1800, 40);
        vsb_1->Resize(73, 500);
        hsb_1 = addControl<hsb_heard>("hsb_1");
        hsb_1->Move(40, 40);
        hsb_1->Resize(1000, 64);
        uo_bars = addControl<vr::UserObject>("uo_bars");
        uo_bars->Move(40, 600);
        uo_bars->Resize(1900, 650);
        vsb_2 = uo_bars->addControl<vsb_heard>("vsb_2");
        vsb_2->Move(1700, 20);
        vsb_2->Resize(73, 500);
        hsb_2 = uo_bars->addControl<hsb_heard>("hsb_2");
        hsb_2->Move(20, 20);
        hsb_2->Resize(1000, 64);
    }
};

namespace {

const char* kStaffPane = R"dp(release 5; datapane(units=0 processing=1 color=16777215)
header(height=72) detail(height=72)
table(column=(type=long name=id dbname="staff.id" key=yes update=yes)
 column=(type=char(30) name=name dbname="staff.name" update=yes)
 retrieve="SELECT id, name FROM staff ORDER BY id" update="staff" updatewhere=0 updatekeyinplace=no)
text(name=id_t band=header text="Id" x=9 y=4 width=200 height=64)
text(name=name_t band=header text="Name" x=220 y=4 width=600 height=64)
column(name=id band=detail id=1 x=9 y=4 width=200 height=64 tabsequence=0)
column(name=name band=detail id=2 x=220 y=4 width=600 height=64 tabsequence=10)
)dp";

// The middle of the first row's name, where the pane's edit stands over its current cell (units).
constexpr int32_t kCellX = 500, kCellY = 108;

class RightsGestures : public ClerkRightsTest {
protected:
    // The clerks' one row on the window ("" for none).
    void clerksRow(const std::string& window, const std::string& control, const std::string& status)
    {
        tr->executeImmediate("DELETE FROM security_info");
        if (!control.empty()) {
            ASSERT_EQ(tr->execute("INSERT INTO security_info VALUES ('app', ?, ?, 'clerks', ?)",
                                  {vr::Value(window), vr::Value(control), vr::Value(status)}),
                      0)
                << tr->SQLErrText;
        }
        tr->commit();
    }
    // Ann's rights, a clerk's, read afresh and set on the open window.
    void applyRights(const vr::Ref<vr::Window>& w, bool any)
    {
        vr::Ref<u_security> sec = vr::create<u_security>();
        EXPECT_EQ(*sec->of_initsecurity(tr, "app", "ann", ""), 1);
        EXPECT_EQ(*sec->of_setsecurity(w), any);
        vr::destroy(sec);
        vr::uitest::settle();
    }
};

// A click on Take starts the drag, a click where Trash stands drops it there: one drop without rights, none
// when the clerks' rights disable Trash or the user object it lies in, and the drag is over either way.
TEST_P(RightsGestures, ADropOnAControlTheRightsCloseRunsNoScript)
{
    const struct {
        const char* closed;  // the clerks' "D" row, "" for none
        bool inBin;          // Trash inside uo_bin
    } cases[] = {{"", false}, {"cb_trash", false}, {"", true}, {"uo_bin", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.inBin ? "uo_bin's Trash, " : "Trash, ") + (*c.closed ? std::string(c.closed) + " D" : "no rights"));
        clerksRow("w_drop", c.closed, "D");
        vr::Ref<w_drop> w = vr::create<w_drop>();
        ASSERT_EQ(vr::openWindow(w), 1);
        vr::uitest::settle();
        applyRights(w, *c.closed != 0);
        cb_trash& trash = c.inBin ? *w->cb_bin : *w->cb_trash_1;
        const bool reaches = !*c.closed;
        EXPECT_EQ(trash.enabledWithParents(), reaches);
        ASSERT_TRUE(vr::uitest::click(*w->cb_take_1));
        ASSERT_TRUE(vr::DraggedObject().sameAs(w->cb_take_1)) << "the click on Take starts the drag";
        vr::uitest::click(trash);
        vr::uitest::settle();
        EXPECT_EQ(trash.drops, reaches ? 1 : 0);
        EXPECT_FALSE(vr::DraggedObject().isValid());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        vr::destroy(w);
        vr::uitest::settle();
    }
}

// The pane's edit over its current cell, clicked, double-clicked and right-clicked: without rights the pane's
// events run and its popup opens (read while it is up); with the clerks' "D" on the pane, on the user object
// it lies in or on the tab page it stands on (and with its rows retrieved after the rights), the pane shows
// no edit, and no event runs nor popup opens (one would come to the scripting responder, which has no answer
// for it).
TEST_P(RightsGestures, TheEditOfAPaneTheRightsDisableTakesNoClick)
{
    tr->executeImmediate("DROP TABLE IF EXISTS staff");
    ASSERT_EQ(tr->executeImmediate("CREATE TABLE staff (id integer PRIMARY KEY, name varchar(30))"), 0) << tr->SQLErrText;
    ASSERT_EQ(tr->executeImmediate("INSERT INTO staff VALUES (1, 'Moss'), (2, 'Tate')"), 0) << tr->SQLErrText;
    tr->commit();
    const struct {
        const char* pane;
        const char* closed;  // the clerks' "D" row, "" for none
        bool retrieveAfter;  // the rows retrieved after the rights
    } cases[] = {
        {"dw_1", "", false},     {"dw_1", "dw_1", false},           {"dw_1", "dw_1", true},
        {"dw_2", "", false},     {"dw_2", "uo_pane", false},        {"dw_3", "", false},
        {"dw_3", "tab_1.tabpage_1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pane) + ", " + (*c.closed ? std::string(c.closed) + " D" : "no rights") +
                     (c.retrieveAfter ? ", retrieved after the rights" : ""));
        clerksRow("w_panes", c.closed, "D");
        vr::Ref<w_panes> w = vr::create<w_panes>();
        u_dw_mouse& dw = *(std::string(c.pane) == "dw_1" ? w->dw_1 : std::string(c.pane) == "dw_2" ? w->dw_2 : w->dw_3);
        ASSERT_EQ(dw.Create(kStaffPane), 1);
        ASSERT_EQ(*dw.of_settransobject(tr), 1);
        if (!c.retrieveAfter) {
            ASSERT_EQ(dw.Retrieve(), 2);
        }
        ASSERT_EQ(vr::openWindow(w), 1);
        vr::uitest::settle();
        applyRights(w, *c.closed != 0);
        if (c.retrieveAfter) {
            ASSERT_EQ(dw.Retrieve(), 2);
            vr::uitest::settle();
        }
        const bool reaches = !*c.closed;
        EXPECT_EQ(dw.reachable(), reaches);
        // The edit over Moss's name shows only on a pane the person may use.
        EXPECT_EQ(vr::uitest::shownText(dw), reaches ? "Moss" : "");
        if (std::string(c.pane) == "dw_1" && !reaches && !c.retrieveAfter) {
            EXPECT_TRUE(vr::uitest::grabWindow(*w, shotPath("rights_pane_disabled_no_edit")));
        }
        vr::uitest::click(dw, kCellX, kCellY);
        vr::uitest::settle();
        EXPECT_EQ(dw.seen, reaches ? std::vector<std::string>{"clicked"} : std::vector<std::string>{});
        dw.seen.clear();
        vr::uitest::doubleClick(dw, kCellX, kCellY);
        vr::uitest::settle();
        EXPECT_EQ(dw.seen, reaches ? (std::vector<std::string>{"clicked", "doubleclicked"}) : std::vector<std::string>{});
        dw.seen.clear();
        // The popup is read while it is up, and closed by Escape.
        vr::responder().setScripted(!reaches);
        auto items = std::make_shared<std::vector<std::string>>();
        if (reaches) {
            vr::uitest::whenPopup([items] {
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    for (QAction* a : menu->actions())
                        if (a->isVisible() && !a->isSeparator()) items->push_back(a->text().toStdString() + (a->isEnabled() ? "" : " (greyed)"));
                }
                vr::uitest::pressKey(Qt::Key_Escape);
            });
        }
        vr::uitest::rightClick(dw, kCellX, kCellY);
        vr::uitest::settle();
        EXPECT_EQ(dw.seen, reaches ? (std::vector<std::string>{"rbuttondown", "rbuttonup"}) : std::vector<std::string>{});
        if (reaches) {
            EXPECT_FALSE(items->empty()) << "the pane's popup opened";
        }
        EXPECT_TRUE(vr::responder().shown().empty());
        vr::responder().reset();
        vr::responder().setScripted(true);
        EXPECT_EQ(dw.RowCount(), 2);
        vr::destroy(w);
        vr::uitest::settle();
    }
    tr->executeImmediate("DROP TABLE staff");
    tr->commit();
}

// A right click on the window pops up its File drop-down; Down to "More" and Right open the cascade, whose
// selected and clicked run: without rights. With the clerks' "D" on m_more the cascade is greyed in the
// popup, the keys open nothing and none of its events runs.
TEST_P(RightsGestures, ACascadeTheRightsDisableDoesNotOpenInAPopup)
{
    for (const char* status : {"", "D"}) {
        SCOPED_TRACE(*status ? "m_more D" : "no rights");
        clerksRow("w_popup_file", *status ? "m_more" : "", status);
        vr::Ref<w_popup_file> w = vr::create<w_popup_file>();
        ASSERT_EQ(vr::openWindow(w), 1);
        vr::uitest::settle();
        applyRights(w, *status != 0);
        const bool reaches = !*status;
        auto more = w->MenuID()->findItemDeep("m_more").as<m_recording>();
        ASSERT_TRUE(more.isValid());
        EXPECT_EQ(more->enabled(), reaches);
        vr::responder().setScripted(false);
        struct Seen {
            std::vector<std::string> items;  // the popup's, greyed marked
            std::string active;              // the item Down reached
            std::vector<std::string> cascade;  // what Right opened, "" when nothing
            bool ran = false;
        };
        auto seen = std::make_shared<Seen>();
        vr::uitest::whenPopup([seen, reaches] {
            seen->ran = true;
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            if (!reaches) {
                EXPECT_TRUE(menu->grab().save(QString::fromStdString(shotPath("rights_popup_cascade_disabled"))));
            }
            for (QAction* a : menu->actions())
                if (a->isVisible()) seen->items.push_back(a->text().toStdString() + (a->isEnabled() ? "" : " (greyed)"));
            vr::uitest::pressKey(Qt::Key_Down);
            vr::uitest::pressKey(Qt::Key_Down);
            if (QAction* a = menu->activeAction()) seen->active = a->text().toStdString();
            vr::uitest::pressKey(Qt::Key_Right);
            if (auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget()); open && open != menu) {
                for (QAction* a : open->actions()) seen->cascade.push_back(a->text().toStdString() + (a->isEnabled() ? "" : " (greyed)"));
            }
            for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i) vr::uitest::pressKey(Qt::Key_Escape);
        });
        ASSERT_TRUE(vr::uitest::rightClick(*w, 800, 500));
        vr::uitest::settle();
        EXPECT_TRUE(seen->ran);
        EXPECT_EQ(seen->items, (std::vector<std::string>{"&Open", reaches ? "&More" : "&More (greyed)"}));
        if (reaches) {
            EXPECT_EQ(seen->active, "&More");
            EXPECT_EQ(seen->cascade, std::vector<std::string>{"&Deep"});
        } else {
            EXPECT_TRUE(seen->cascade.empty());
        }
        EXPECT_EQ(more->seen, reaches ? (std::vector<std::string>{"selected", "clicked"}) : std::vector<std::string>{});
        vr::responder().setScripted(true);
        vr::destroy(w);
        vr::uitest::settle();
    }
}

// A click on a bar's far arrow and its Down or Right key: without rights each raises the bar's event with
// Position moved on. The clerks' "I" on the bar hides it and it takes neither; their "D" on it leaves it as it
// is (a bar has no Enabled of its own), and it takes both; their "D" on the user object it lies in closes it.
TEST_P(RightsGestures, AScrollBarTakesGesturesAsItsRightsLeaveIt)
{
    const struct {
        const char* row;  // the clerks' row: "bar" for the bar's own, "" for none
        const char* status;
        bool inUserObject;
        bool reaches;
    } cases[] = {
        {"", "", false, true}, {"bar", "I", false, false}, {"bar", "D", false, true}, {"uo_bars", "D", true, false},
    };
    for (bool across : {false, true}) {
        for (const auto& c : cases) {
            const std::string name = std::string(across ? "hsb_" : "vsb_") + (c.inUserObject ? "2" : "1");
            const std::string key = std::string(c.row) == "bar" ? name : c.row;
            SCOPED_TRACE(name + ", " + (key.empty() ? std::string("no rights") : key + " " + c.status));
            clerksRow("w_bars", key, c.status);
            vr::Ref<w_bars> w = vr::create<w_bars>();
            ASSERT_EQ(vr::openWindow(w), 1);
            vr::uitest::settle();
            applyRights(w, !key.empty());
            vr::ScrollBarControl& bar = across ? static_cast<vr::ScrollBarControl&>(*(c.inUserObject ? w->hsb_2 : w->hsb_1))
                                               : *(c.inUserObject ? w->vsb_2 : w->vsb_1);
            const std::vector<std::string>& heard = across ? (c.inUserObject ? w->hsb_2 : w->hsb_1)->heard
                                                           : (c.inUserObject ? w->vsb_2 : w->vsb_1)->heard;
            const bool hidden = std::string(c.status) == "I";
            EXPECT_EQ(bar.visible(), !hidden);
            EXPECT_EQ(bar.enabled(), !hidden) << "a \"D\" leaves a bar enabled";
            int32_t x = 0, y = 0;
            ASSERT_TRUE(vr::uitest::scrollBarPart(bar, vr::uitest::ScrollBarPart::LineOn, x, y));
            vr::uitest::click(bar, x, y);
            vr::uitest::settle();
            vr::uitest::pressKey(bar, across ? Qt::Key_Right : Qt::Key_Down);
            vr::uitest::settle();
            const std::string event = across ? "lineright " : "linedown ";
            EXPECT_EQ(heard, c.reaches ? (std::vector<std::string>{event + "1", event + "2"}) : std::vector<std::string>{});
            EXPECT_EQ(bar.position(), c.reaches ? 2 : 0);
            auto* sb = qobject_cast<QScrollBar*>(vr::ui::PeerAccess::peer(bar)->widget());
            ASSERT_NE(sb, nullptr);
            EXPECT_EQ(sb->value(), bar.position()) << "the thumb shows Position";
            vr::destroy(w);
            vr::uitest::settle();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RightsGestures, ::testing::Values("SQLite"), backendName);

}  // namespace
}  // namespace scannertest::gestures

VR_DEFINE(scannertest::gestures::cb_take, scannertest::gestures::cb_trash, scannertest::gestures::w_drop,
          scannertest::gestures::u_dw_mouse, scannertest::gestures::w_panes, scannertest::gestures::w_popup_file,
          scannertest::gestures::m_recording, scannertest::gestures::m_gate_menu)
VR_DEFINE(scannertest::gestures::vsb_heard, scannertest::gestures::hsb_heard, scannertest::gestures::w_bars)
