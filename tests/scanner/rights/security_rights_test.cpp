// The security object's run-time half: the codes of of_initsecurity, the user's own row before the most
// restrictive of the groups' rows, menus, controls by path and DataPane columns, rights that fail closed, a
// framework window's commands kept away from a DataPane the rights denied after it had the focus, by every
// road a person has, and the current cell and the edit keys kept off the columns the rights close.
#include <QApplication>
#include <Qt>

#include "app/n_cst_appmanager.h"
#include "app/n_msg.h"
#include "controls/u_cb.h"
#include "dwcontrol/u_dw.h"
#include "dwservices/find/w_replace.h"
#include "runtime/core/application.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/library/library_classes.h"
#include "runtime/library/library_functions.h"
#include "runtime/ui/command_item.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/platform_dialogs.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/user_object.h"
#include "scanner/u_security.h"
#include "tests/support/app_session.h"
#include "tests/scanner/scanner_fixture.h"
#include "windows/w_main.h"

namespace scannertest {
namespace {

const char* kLibrary = R"J({ "format": "vrelmont-library", "version": 1, "entries": [
  { "kind": "window", "name": "w_r", "ancestor": "window", "modified": "2024-01-02 03:04:05", "menuName": "m_r",
    "controls": [ { "name": "cb_save", "kind": "commandbutton", "text": "Save" },
                  { "name": "cb_del", "kind": "commandbutton", "text": "Delete" },
                  { "name": "uo_a", "kind": "userobject", "controls": [ { "name": "cb_x", "kind": "commandbutton" } ] },
                  { "name": "ln_1", "kind": "line" },
                  { "name": "dw_1", "kind": "datapane", "dataObject": "d_r" },
                  { "name": "dw_10", "kind": "datapane", "dataObject": "d_r" } ] },
  { "kind": "window", "name": "w_r2", "ancestor": "window", "modified": "2024-01-02 03:04:05",
    "controls": [ { "name": "cb_x", "kind": "commandbutton", "text": "X" } ] },
  { "kind": "menu", "name": "m_r", "ancestor": "menu", "modified": "2024-01-02 03:04:05",
    "items": [ { "name": "m_file", "text": "File", "items": [ { "name": "m_open", "text": "Open" } ] },
               { "name": "m_edit", "text": "Edit", "items": [ { "name": "m_undo", "text": "Undo" } ] } ] },
  { "kind": "datapane", "name": "d_r", "modified": "2024-01-02 03:04:05", "syntax": [
    "release 5;", "datapane(units=0)", "detail(height=84)",
    "table(column=(type=long name=a dbname=\"t.a\") column=(type=long name=b dbname=\"t.b\") column=(type=long name=c dbname=\"t.c\"))",
    "column(band=detail id=1 x=\"1\" y=\"1\" height=\"60\" width=\"200\" tabsequence=10 name=a)",
    "column(band=detail id=2 x=\"210\" y=\"1\" height=\"60\" width=\"200\" tabsequence=20 name=b)",
    "column(band=detail id=3 x=\"420\" y=\"1\" height=\"60\" width=\"200\" tabsequence=30 name=c)" ] }
] })J";

const char* kStaff = R"dp(release 5; datapane(units=0 processing=1 color=16777215)
header(height=72) detail(height=72)
table(column=(type=char(30) name=name dbname="staff.name" update=yes)
 column=(type=long name=id dbname="staff.id" key=yes update=yes)
 retrieve="SELECT name, id FROM staff ORDER BY id" update="staff" updatewhere=0 updatekeyinplace=no)
text(name=name_t band=header text="Full Name" x=9 y=4 width=600 height=64)
text(name=id_t band=header text="Id" x=620 y=4 width=200 height=64)
column(name=name band=detail id=1 x=9 y=4 width=600 height=64 tabsequence=10)
column(name=id band=detail id=2 x=620 y=4 width=200 height=64 tabsequence=20)
)dp";

// Pay rows: a secret the clerks may not see comes first in the tab order, the salary they may not edit last;
// the id is out of the tab order.
const char* kPay = R"dp(release 5; datapane(units=0 processing=1 color=16777215)
header(height=72) detail(height=72)
table(column=(type=long name=id dbname="pay.id" key=yes update=yes)
 column=(type=char(30) name=name dbname="pay.name" update=yes)
 column=(type=char(10) name=salary dbname="pay.salary" update=yes)
 column=(type=char(30) name=secret dbname="pay.secret" update=yes)
 retrieve="SELECT id, name, salary, secret FROM pay ORDER BY id" update="pay" updatewhere=0 updatekeyinplace=no)
text(name=id_t band=header text="Id" x=9 y=4 width=200 height=64)
text(name=name_t band=header text="Full Name" x=220 y=4 width=600 height=64)
text(name=salary_t band=header text="Salary" x=830 y=4 width=300 height=64)
text(name=secret_t band=header text="Secret" x=1140 y=4 width=400 height=64)
column(name=id band=detail id=1 x=9 y=4 width=200 height=64 tabsequence=0)
column(name=name band=detail id=2 x=220 y=4 width=600 height=64 tabsequence=20)
column(name=salary band=detail id=3 x=830 y=4 width=300 height=64 tabsequence=30)
column(name=secret band=detail id=4 x=1140 y=4 width=400 height=64 tabsequence=10)
)dp";

}  // namespace

// A framework main window with the master menu and its toolbar: a u_dw of staff inside a user object, and a
// button to take the focus away from it.
class w_rights : public w_main {
    VR_CLASS(w_rights, w_main)
public:
    vr::Ref<vr::UserObject> uo_1;
    vr::Ref<u_dw> dw_1;
    vr::Ref<u_cb> cb_ok;

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Staff"));
        setWidth(2400);
        setHeight(1100);
        setMenuName("m_master");
        uo_1 = addControl<vr::UserObject>("uo_1");
        uo_1->Move(20, 20);
        uo_1->Resize(1900, 800);
        dw_1 = uo_1->addControl<u_dw>("dw_1");
        dw_1->Resize(1850, 750);
        cb_ok = addControl<u_cb>("cb_ok");
        cb_ok->setText("OK");
        cb_ok->Move(1950, 20);
        cb_ok->Resize(380, 100);
    }
};

// Stands in for the pane's script of one command, so that every command can be chosen without its dialog or
// printout: records that the window's router delivered the command to the pane.
class n_command_probe : public vr::NonVisualObject {
    VR_CLASS(n_command_probe, vr::NonVisualObject)
public:
    std::string is_command;
    std::vector<std::string>* il_received = nullptr;
    void received() { il_received->push_back(is_command); }
};

namespace {

class SecurityRightsTest : public ScannerTest {
protected:
    void SetUp() override
    {
        ScannerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        writeFile(host("apps/r/r.bfl"), kLibrary);
        ASSERT_EQ(vr::SetLibraryList("c:\\apps\\r\\r.bfl"), 0);
        for (const char* sql : {
                 "INSERT INTO security_apps VALUES ('app', 'App')",
                 "INSERT INTO security_users VALUES ('ann', 'Ann', 1, 0)",
                 "INSERT INTO security_users VALUES ('bob', 'Bob', 1, 0)",
                 "INSERT INTO security_users VALUES ('clerks', 'Clerks', 5, 1)",
                 "INSERT INTO security_groupings VALUES ('clerks', 'ann')",
                 "INSERT INTO security_info VALUES ('app', 'w_r', 'cb_save', 'ann', 'E')",
                 "INSERT INTO security_info VALUES ('app', 'w_r', 'cb_save', 'clerks', 'I')",
                 "INSERT INTO security_info VALUES ('app', 'w_r', 'cb_del', 'clerks', 'I')",
                 "INSERT INTO security_info VALUES ('app', 'w_r', 'uo_a.cb_x', 'clerks', 'D')",
                 "INSERT INTO security_info VALUES ('app', 'w_r', 'ln_1', 'clerks', 'I')",
                 "INSERT INTO security_info VALUES ('app', 'w_r', 'm_file', 'clerks', 'D')",
                 "INSERT INTO security_info VALUES ('app', 'w_r', 'dw_1.a', 'clerks', 'D')",
                 "INSERT INTO security_info VALUES ('app', 'w_r', 'dw_1.b', 'clerks', 'I')",
                 "INSERT INTO security_info VALUES ('app', 'w_r', 'dw_1.c', 'clerks', 'E')",
                 "INSERT INTO security_info VALUES ('app', 'w_r', 'dw_1.b', 'ann', 'E')",
                 "INSERT INTO security_info VALUES ('app', 'w_r', 'dw_10.c', 'clerks', 'I')",
             })
            ASSERT_EQ(tr->executeImmediate(sql), 0) << sql << tr->SQLErrText;
        tr->commit();
    }
};

TEST_P(SecurityRightsTest, InitSecurityAnswersItsCodes)
{
    vr::Ref<u_security> sec = vr::create<u_security>();
    struct Case {
        const char *app, *user, *group;
        int code;
    } cases[] = {
        {"APP", "Ann", "", 1}, {"nope", "ann", "", -2}, {"app", "nobody", "", -3},
        {"app", "bob", "", -5}, {"app", "bob", "ghosts", -4}, {"app", "bob", "Clerks", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.app) + "/" + c.user + "/" + c.group);
        EXPECT_EQ(*sec->of_initsecurity(tr, c.app, c.user, c.group), c.code);
        EXPECT_EQ(sec->ib_initsecurity, c.code == 1);
    }
    EXPECT_EQ(*sec->of_initsecurity(vr::create<vr::Transaction>(), "app", "ann", ""), -1);
}

TEST_P(SecurityRightsTest, RightsApplyToMenusControlsAndColumns)
{
    vr::Ref<u_security> sec = vr::create<u_security>();
    vr::Ref<vr::Window> w = vr::library::LibraryClasses::instance().createWindow("w_r");
    ASSERT_TRUE(vr::IsValid(w));
    EXPECT_FALSE(*sec->of_setsecurity(w));  // not initialised: nothing changes
    ASSERT_EQ(*sec->of_initsecurity(tr, "app", "ann", ""), 1);
    ASSERT_TRUE(*sec->of_setsecurity(w));
    auto control = [&](const std::string& name) {
        for (const auto& c : w->controls())
            if (c->ClassName() == name) return c;
        return vr::Ref<vr::Control>();
    };
    EXPECT_TRUE(control("cb_save")->enabled());  // the user's own "E" wins over the group's "I"
    EXPECT_TRUE(control("cb_save")->visible());
    EXPECT_FALSE(control("cb_del")->enabled());
    EXPECT_FALSE(control("cb_del")->visible());
    EXPECT_FALSE(control("uo_a")->controls()[0]->enabled());
    EXPECT_FALSE(control("ln_1")->visible());  // a drawing object is hidden, not a reason to stop
    vr::Ref<vr::Menu> file = w->MenuID()->findItem("m_file");
    EXPECT_FALSE(file->enabled());
    EXPECT_TRUE(file->visible());
    EXPECT_FALSE(file->findItem("m_open")->enabled());  // below a disabled item everything is disabled
    EXPECT_TRUE(w->MenuID()->findItem("m_edit")->enabled());
    auto* dw1 = dynamic_cast<vr::DataPaneControl*>(&*control("dw_1"));
    auto* dw10 = dynamic_cast<vr::DataPaneControl*>(&*control("dw_10"));
    ASSERT_TRUE(dw1 && dw10);
    EXPECT_EQ(dw1->Describe("a.tabsequence"), "0");
    EXPECT_EQ(dw1->Describe("a.visible"), "1");
    EXPECT_EQ(dw1->Describe("b.visible"), "0");  // a column is closed by any row, the user's own "E" opens none
    EXPECT_EQ(dw1->Describe("c.tabsequence"), "30");
    // dw_10's rows belong to dw_10 alone.
    EXPECT_EQ(dw1->Describe("c.visible"), "1");
    EXPECT_EQ(dw10->Describe("c.visible"), "0");
    vr::destroy(w);
}

TEST_P(SecurityRightsTest, RightsThatCannotBeReadLeaveTheWindowDisabledAndAFailedReloadForgetsTheUser)
{
    vr::Ref<u_security> sec = vr::create<u_security>();
    ASSERT_EQ(*sec->of_initsecurity(tr, "app", "ann", ""), 1);
    ASSERT_EQ(tr->executeImmediate("ALTER TABLE security_info RENAME TO security_info_away"), 0) << tr->SQLErrText;
    ASSERT_EQ(tr->commit(), 0) << tr->SQLErrText;
    vr::Ref<vr::Window> w = vr::library::LibraryClasses::instance().createWindow("w_r");
    EXPECT_FALSE(*sec->of_setsecurity(w));
    for (const auto& c : w->controls()) EXPECT_FALSE(c->enabled()) << c->ClassName();
    EXPECT_FALSE(w->MenuID()->findItem("m_edit")->enabled());
    // On PostgreSQL the failed read aborted the transaction: nothing more runs in it until it is rolled back.
    tr->rollback();
    ASSERT_EQ(tr->executeImmediate("ALTER TABLE security_info_away RENAME TO security_info"), 0) << tr->SQLErrText;
    ASSERT_EQ(tr->commit(), 0) << tr->SQLErrText;
    EXPECT_EQ(*sec->of_initsecurity(tr, "app", "nobody", ""), -3);
    EXPECT_FALSE(sec->ib_initsecurity);
    EXPECT_EQ(sec->is_userid, "");
    vr::destroy(w);
}

// of_initsecurity that does not succeed, then of_setsecurity on an opened window. An application, user or
// group that is not there, or a transaction that is not connected, is the caller's to handle: the window is
// left as it made itself (its Delete button disabled by the program, the rest open) and a click on Save
// reaches it, as before any rights. Rights the database would not give (the group memberships unreadable)
// close the window as rights that cannot be loaded do: the click reaches nothing.
TEST_P(SecurityRightsTest, AFailedInitLeavesTheWindowAsItMadeItselfUnlessTheRightsCouldNotBeRead)
{
    vr::ensureUiApplication();
    struct Case {
        const char *app, *user, *group;
        bool connected, unreadable;
        int code;
    } cases[] = {
        {"", "", "", true, false, 0},  // no rights at all
        {"app", "ann", "", false, false, -1},       {"nope", "ann", "", true, false, -2},
        {"app", "nobody", "", true, false, -3},     {"app", "bob", "ghosts", true, false, -4},
        {"app", "bob", "", true, false, -5},        {"app", "ann", "", true, true, -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.app) + "/" + c.user + "/" + c.group + " answers " + std::to_string(c.code));
        vr::Ref<vr::Window> w = vr::library::LibraryClasses::instance().createWindow("w_r");
        ASSERT_TRUE(vr::IsValid(w));
        w->setWidth(1800);
        w->setHeight(1200);
        ASSERT_EQ(vr::openWindow(w), 1);
        vr::Ref<vr::Control> save = w->findControl("cb_save");
        w->findControl("cb_del")->setEnabled(false);
        int clicks = 0;
        vr::Handler counter;
        counter.name = "clicked";
        counter.fn = [&clicks](vr::Object&, std::vector<vr::Value>&) {
            ++clicks;
            return vr::Value(vr::defaultAnswer());
        };
        save->setScript(std::move(counter));
        vr::Ref<u_security> sec = vr::create<u_security>();
        if (c.code != 0) {
            if (c.unreadable) {
                ASSERT_EQ(tr->executeImmediate("ALTER TABLE security_groupings RENAME TO security_groupings_away"), 0) << tr->SQLErrText;
                ASSERT_EQ(tr->commit(), 0) << tr->SQLErrText;
            }
            const vr::Ref<vr::Transaction> trans = c.connected ? tr : vr::create<vr::Transaction>();
            EXPECT_EQ(*sec->of_initsecurity(trans, c.app, c.user, c.group), c.code);
            if (c.unreadable) {
                tr->rollback();  // on PostgreSQL the failed read aborted the transaction
                ASSERT_EQ(tr->executeImmediate("ALTER TABLE security_groupings_away RENAME TO security_groupings"), 0) << tr->SQLErrText;
                ASSERT_EQ(tr->commit(), 0) << tr->SQLErrText;
            }
            EXPECT_FALSE(*sec->of_setsecurity(w));
        }
        vr::uitest::settle();
        const bool closed = c.unreadable;
        EXPECT_EQ(save->enabled(), !closed);
        EXPECT_TRUE(save->visible());
        EXPECT_FALSE(w->findControl("cb_del")->enabled());
        EXPECT_TRUE(w->findControl("cb_del")->visible()) << "the clerks' I is not applied";
        EXPECT_EQ(w->MenuID()->findItem("m_file")->enabled(), !closed);
        EXPECT_EQ(w->MenuID()->findItemDeep("m_undo")->enabled(), !closed);
        EXPECT_EQ(vr::uitest::click(*save), !closed);
        vr::uitest::settle();
        EXPECT_EQ(clicks, closed ? 0 : 1);
        vr::destroy(w);
        vr::destroy(sec);
    }
    vr::uitest::endWindowsTest();
}

// The staff table the window edits, in a database of its own that commits each statement: what a save wrote
// is there for another connection to read.
class StaffTable {
public:
    explicit StaffTable(const fs::path& file)
    {
        tr = vr::create<vr::Transaction>();
        tr->DBMS = "SQLite";
        tr->Database = file.string();
        tr->AutoCommit = true;
        EXPECT_EQ(tr->connect(), 0) << tr->SQLErrText;
    }
    ~StaffTable()
    {
        if (!vr::IsValid(tr)) return;  // the runtime was reset with the windows
        tr->disconnect();
        vr::destroy(tr);
    }
    void fill()
    {
        tr->executeImmediate("DROP TABLE IF EXISTS staff");
        ASSERT_EQ(tr->executeImmediate("CREATE TABLE staff (id integer primary key, name varchar(30))"), 0);
        ASSERT_EQ(tr->executeImmediate("INSERT INTO staff VALUES (1, 'Moss'), (2, 'Abel')"), 0);
    }
    std::string names()
    {
        std::string out;
        auto c = tr->openCursor("SELECT name FROM staff ORDER BY id");
        while (c && c->fetch() == 0) out += (out.empty() ? "" : ",") + c->value(1).toString();
        return out;
    }
    void fillPay()
    {
        tr->executeImmediate("DROP TABLE IF EXISTS pay");
        ASSERT_EQ(tr->executeImmediate("CREATE TABLE pay (id integer primary key, name varchar(30), salary varchar(10), "
                                       "secret varchar(30))"),
                  0);
        ASSERT_EQ(tr->executeImmediate("INSERT INTO pay VALUES (1, 'Moss', '5100', 's-one'), (2, 'Tate', '5200', 's-two')"), 0);
    }
    // "1 Moss 5100 s-one; 2 ..."
    std::string pay()
    {
        std::string out;
        auto c = tr->openCursor("SELECT id, name, salary, secret FROM pay ORDER BY id");
        while (c && c->fetch() == 0) {
            out += out.empty() ? "" : "; ";
            for (int i = 1; i <= 4; ++i) out += (i > 1 ? " " : "") + c->value(i).toString();
        }
        return out;
    }
    vr::Ref<vr::Transaction> tr;
};

vr::Ref<vr::Window> openReplace()
{
    for (auto& w : vr::openWindows())
        if (w->ClassName() == "w_replace") return w;
    return {};
}

// In the open Replace dialog: Moss to M0ss typed, Replace All by its accelerator (its count box answered),
// then Cancel clicked.
void replaceAllMossAndCancel(w_replace& dialog)
{
    vr::uitest::typeText(*dialog.sle_findwhat, "Moss");
    vr::uitest::typeText(*dialog.sle_replace, "M0ss");
    vr::responder().answerMessageBox(1);
    vr::uitest::pressKey(Qt::Key_A, Qt::AltModifier);
    vr::uitest::settle();
    EXPECT_TRUE(vr::uitest::click(*dialog.cb_cancel));
    vr::uitest::settle();
}

// Opens the staff window with its rows and clicks the first name (the pane becomes the window's active one),
// then, unless the focus is to stay there, the button.
vr::Ref<w_rights> openStaff(StaffTable& staff, bool focusInPane = false)
{
    staff.fill();
    vr::Ref<w_rights> w = vr::create<w_rights>();
    u_dw& dw = *w->dw_1;
    EXPECT_EQ(dw.Create(kStaff), 1);
    EXPECT_EQ(*dw.of_settransobject(staff.tr), 1);
    EXPECT_EQ(*dw.of_setfind(true), 1);
    EXPECT_EQ(dw.Retrieve(), 2);
    EXPECT_EQ(vr::openWindow(w), 1);
    vr::uitest::settle();
    EXPECT_TRUE(vr::uitest::click(dw, 200, 100));
    EXPECT_EQ(dw.GetRow(), 1);
    if (!focusInPane) {
        EXPECT_TRUE(vr::uitest::click(*w->cb_ok));
    }
    vr::uitest::settle();
    return w;
}

// How the rights treat the staff window's pane after it had the focus: the control they deny ("" for none:
// they leave the window alone) with its status, and whether the focus stayed in the pane.
struct Denial {
    const char *control, *status;
    bool focusInPane = false;
    bool open() const { return !*control; }
    std::string what() const
    {
        return (open() ? std::string("no rights") : std::string(control) + " " + status) +
               (focusInPane ? ", the focus in the pane" : "");
    }
};
const Denial kDenials[] = {{"", ""}, {"uo_1.dw_1", "D"}, {"uo_1.dw_1", "I"}, {"uo_1", "D"}, {"uo_1", "I"},
                           {"uo_1.dw_1", "D", true}, {"uo_1", "I", true}};

// Keeps the denial's row as the staff window's only one, then opens the window (openStaff).
vr::Ref<w_rights> openStaffDenied(const vr::Ref<vr::Transaction>& tr, StaffTable& staff, const Denial& d)
{
    tr->executeImmediate("DELETE FROM security_info WHERE \"window\" = 'w_rights'");
    if (!d.open()) {
        EXPECT_EQ(tr->execute("INSERT INTO security_info VALUES ('app', 'w_rights', ?, 'clerks', ?)",
                              {vr::Value(d.control), vr::Value(d.status)}),
                  0)
            << tr->SQLErrText;
    }
    tr->commit();
    return openStaff(staff, d.focusInPane);
}

// Ann's rights, a clerk's, set on the open window.
vr::Ref<u_security> applyRights(const vr::Ref<vr::Transaction>& tr, const vr::Ref<w_rights>& w, const Denial& d)
{
    vr::Ref<u_security> sec = vr::create<u_security>();
    EXPECT_EQ(*sec->of_initsecurity(tr, "app", "ann", ""), 1);
    EXPECT_EQ(*sec->of_setsecurity(vr::Ref<vr::Window>(w)), !d.open());
    vr::uitest::settle();
    return sec;
}

// Every road by which a window's command reaches its active DataPane, tried on a pane the rights left alone
// (the road reaches it) and on one they denied, or whose user object they denied, after it had the focus
// (the focus moved on to the button, or still in the pane). Replace All through Ctrl+H and an allowed Ctrl+S
// show what reaches the database.
TEST_P(SecurityRightsTest, WindowCommandsReachNoPaneTheRightsDeniedAfterItHadTheFocus)
{
    if (isPostgres()) GTEST_SKIP() << "the roads do not depend on where the rights are kept";
    vrtest::startFrameworkApplication();
    StaffTable staff(root / "staff.db");
    for (const Denial& d : kDenials) {
        const bool open = d.open();
        SCOPED_TRACE(d.what());
        vr::Ref<w_rights> w = openStaffDenied(tr, staff, d);
        ASSERT_TRUE(w.isValid());
        u_dw& dw = *w->dw_1;
        vr::Ref<u_security> sec = applyRights(tr, w, d);
        if (std::string(d.control) == "uo_1.dw_1" && *d.status == 'D' && !d.focusInPane) {
            const std::string png = std::string(VR_SCREENSHOT_DIR) + "/rights_denied_pane.png";
            fs::create_directories(VR_SCREENSHOT_DIR);
            EXPECT_TRUE(vr::uitest::grabWindow(*w, png));
        }
        vr::Menu& menu = *w->MenuID();
        vr::Menu& replace = *menu.findItemDeep("m_replace");

        // The Replace dialog by the item's shortcut, the menu's keys, a click on the item and its toolbar button.
        struct Road {
            const char* name;
            std::function<bool()> gesture;
        } roads[] = {
            {"Ctrl+H", [&] { return vr::uitest::pressKey(*w, Qt::Key_H, Qt::ControlModifier); }},
            {"Alt+E, R", [&] { return vr::uitest::pressKey(*w, Qt::Key_E, Qt::AltModifier) && vr::uitest::pressKey(Qt::Key_R); }},
            {"Edit, Replace... clicked", [&] { return vr::uitest::clickMenuItem(replace); }},
            {"Replace toolbar button", [&] { return vr::uitest::clickToolbarButton(replace); }},
        };
        for (const Road& road : roads) {
            SCOPED_TRACE(road.name);
            ASSERT_TRUE(road.gesture());
            vr::uitest::settle();
            vr::Ref<vr::Window> dialog = openReplace();
            EXPECT_EQ(dialog.isValid(), open);
            if (dialog.isValid()) vr::destroy(dialog);
            vr::uitest::settle();
        }

        // Paste by its shortcut writes into the current cell.
        vr::Clipboard("Zed");
        const std::string before = dw.GetText();
        ASSERT_TRUE(vr::uitest::pressKey(*w, Qt::Key_V, Qt::ControlModifier));
        EXPECT_EQ(dw.GetText() != before, open) << "Ctrl+V";
        if (open) dw.SetText(before);

        // Replace All of Moss by M0ss, then an allowed save.
        ASSERT_TRUE(vr::uitest::pressKey(*w, Qt::Key_H, Qt::ControlModifier));
        vr::uitest::settle();
        if (auto dialog = openReplace().as<w_replace>()) replaceAllMossAndCancel(*dialog);
        ASSERT_TRUE(vr::uitest::pressKey(*w, Qt::Key_S, Qt::ControlModifier));
        vr::uitest::settle();
        EXPECT_EQ(staff.names(), open ? "M0ss,Abel" : "Moss,Abel");
        vr::destroy(sec);
        vr::destroy(w);
        vr::uitest::settle();
    }
    vr::responder().reset();
    vr::uitest::endWindowsTest();
}

// The command items of a menu a person can choose (shown and enabled, and so is every drop-down above them),
// depth first.
void choosableCommands(const vr::Menu& menu, std::vector<vr::Ref<vr::CommandItem>>& out)
{
    for (const vr::Ref<vr::Menu>& item : menu.items()) {
        if (!item->visible() || !item->enabled()) continue;
        if (auto command = item.as<vr::CommandItem>(); command && !command->command().empty()) out.push_back(command);
        choosableCommands(*item, out);
    }
}

// Every command of the master menu, clicked in its drop-down (and Print by its key too), reaches the
// window's active DataPane while the rights leave it alone, except those the window runs itself (Save, Help);
// none does once the rights denied the pane, or its user object, after it had the focus: not even those
// that change no data (print, page setup, save as, sort and filter dialogs, zoom, copy, the pages).
TEST_P(SecurityRightsTest, NoMenuCommandReachesAnActivePaneTheRightsDenied)
{
    if (isPostgres()) GTEST_SKIP() << "the roads do not depend on where the rights are kept";
    vrtest::startFrameworkApplication();
    StaffTable staff(root / "staff.db");
    for (const Denial& d : kDenials) {
        SCOPED_TRACE(d.what());
        vr::Ref<w_rights> w = openStaffDenied(tr, staff, d);
        ASSERT_TRUE(w.isValid());
        std::vector<vr::Ref<vr::CommandItem>> items;
        choosableCommands(*w->MenuID(), items);
        std::vector<std::string> received, reaching;
        std::vector<vr::Ref<n_command_probe>> probes;
        for (const auto& item : items) {
            const std::string& command = item->command();
            if (command != "zeb_save" && command != "zeb_help" && command != "zeb_close") reaching.push_back(command);
            auto probe = vr::create<n_command_probe>();
            probe->is_command = command;
            probe->il_received = &received;
            w->dw_1->on(command, *probe, &n_command_probe::received);
            probes.push_back(probe);
        }
        ASSERT_GT(reaching.size(), 20u) << "the master menu's commands";
        vr::Ref<u_security> sec = applyRights(tr, w, d);

        for (const auto& item : items) {
            // Close would end the window: it is the window's own, like Save and Help.
            if (item->command() == "zeb_close") continue;
            SCOPED_TRACE(item->ClassName());
            ASSERT_TRUE(vr::uitest::clickMenuItem(*item));
            vr::uitest::settle();
            ASSERT_TRUE(w.isValid());
        }
        ASSERT_TRUE(vr::uitest::pressKey(*w, Qt::Key_P, Qt::ControlModifier));
        vr::uitest::settle();
        if (d.open()) reaching.push_back("zeb_print");
        else reaching.clear();
        EXPECT_EQ(received, reaching);

        vr::destroy(sec);
        vr::destroy(w);
        for (auto& probe : probes) vr::destroy(probe);
        vr::uitest::settle();
    }
    vr::responder().reset();
    vr::uitest::endWindowsTest();
}

// A Replace dialog the person opened while the pane was open to them: Replace All after the rights denied the
// pane writes nothing, and an allowed save leaves the table as it was.
TEST_P(SecurityRightsTest, AReplaceDialogOpenedBeforeTheRightsCameWritesNothingAfter)
{
    if (isPostgres()) GTEST_SKIP() << "the roads do not depend on where the rights are kept";
    vrtest::startFrameworkApplication();
    StaffTable staff(root / "staff.db");
    ASSERT_EQ(tr->executeImmediate("INSERT INTO security_info VALUES ('app', 'w_rights', 'uo_1.dw_1', 'clerks', 'D')"), 0);
    tr->commit();
    for (bool deny : {false, true}) {
        SCOPED_TRACE(deny ? "denied" : "no rights");
        vr::Ref<w_rights> w = openStaff(staff);
        ASSERT_TRUE(w.isValid());
        ASSERT_TRUE(vr::uitest::pressKey(*w, Qt::Key_H, Qt::ControlModifier));
        vr::uitest::settle();
        auto dialog = openReplace().as<w_replace>();
        ASSERT_TRUE(dialog.isValid());
        vr::Ref<u_security> sec = vr::create<u_security>();
        ASSERT_EQ(*sec->of_initsecurity(tr, "app", "ann", ""), 1);
        if (deny) {
            EXPECT_TRUE(*sec->of_setsecurity(vr::Ref<vr::Window>(w)));
        }
        replaceAllMossAndCancel(*dialog);
        ASSERT_TRUE(vr::uitest::pressKey(*w, Qt::Key_S, Qt::ControlModifier));
        vr::uitest::settle();
        EXPECT_EQ(staff.names(), deny ? "Moss,Abel" : "M0ss,Abel");
        vr::destroy(sec);
        vr::destroy(w);
        vr::uitest::settle();
    }
    vr::responder().reset();
    vr::uitest::endWindowsTest();
}

// The pane's own popup, chosen after the rights denied the pane while it was up: Delete reaches the pane
// only while the rights leave it alone.
TEST_P(SecurityRightsTest, APopupCommandChosenAfterThePaneWasDeniedChangesNothing)
{
    if (isPostgres()) GTEST_SKIP() << "the roads do not depend on where the rights are kept";
    vrtest::startFrameworkApplication();
    StaffTable staff(root / "staff.db");
    ASSERT_EQ(tr->executeImmediate("INSERT INTO security_info VALUES ('app', 'w_rights', 'uo_1.dw_1', 'clerks', 'D')"), 0);
    tr->commit();
    for (bool deny : {false, true}) {
        SCOPED_TRACE(deny ? "denied" : "no rights");
        vr::Ref<w_rights> w = openStaff(staff);
        ASSERT_TRUE(w.isValid());
        vr::Ref<u_security> sec = vr::create<u_security>();
        ASSERT_EQ(*sec->of_initsecurity(tr, "app", "ann", ""), 1);
        bool popped = false;
        vr::uitest::whenPopup([&] {
            popped = QApplication::activePopupWidget() != nullptr;
            if (deny) {
                EXPECT_TRUE(*sec->of_setsecurity(vr::Ref<vr::Window>(w)));
            }
            vr::uitest::pressKey(Qt::Key_D);
        });
        vr::responder().setScripted(false);  // the popup shows on the screen
        ASSERT_TRUE(vr::uitest::rightClick(*w->dw_1, 200, 100));
        vr::responder().setScripted(true);
        vr::uitest::settle();
        EXPECT_TRUE(popped);
        EXPECT_EQ(w->dw_1->enabled(), !deny);
        EXPECT_EQ(w->dw_1->RowCount(), deny ? 2 : 1);
        vr::destroy(sec);
        vr::destroy(w);
        vr::uitest::settle();
    }
    vr::responder().reset();
    vr::uitest::endWindowsTest();
}

// Opens the pay window with its rows; `standOn` (x in pane units, 0 for none) is clicked in the first row,
// then the button, so that the pane keeps its current cell without the focus.
vr::Ref<w_rights> openPay(StaffTable& staff, int32_t standOn)
{
    staff.fillPay();
    vr::Ref<w_rights> w = vr::create<w_rights>();
    u_dw& dw = *w->dw_1;
    EXPECT_EQ(dw.Create(kPay), 1);
    EXPECT_EQ(*dw.of_settransobject(staff.tr), 1);
    EXPECT_EQ(dw.Retrieve(), 2);
    EXPECT_EQ(vr::openWindow(w), 1);
    vr::uitest::settle();
    if (standOn > 0) {
        EXPECT_TRUE(vr::uitest::click(dw, standOn, 100));
    }
    EXPECT_TRUE(vr::uitest::click(*w->cb_ok));
    vr::uitest::settle();
    return w;
}

// Ctrl+A then Ctrl+C at the window: what the clipboard holds after ("-" when nothing was copied).
std::string selectAllAndCopy(w_rights& w)
{
    vr::Clipboard("-");
    EXPECT_TRUE(vr::uitest::pressKey(w, Qt::Key_A, Qt::ControlModifier));
    EXPECT_TRUE(vr::uitest::pressKey(w, Qt::Key_C, Qt::ControlModifier));
    vr::uitest::settle();
    return vr::Clipboard();
}

// The current cell on a column the rights close: the secret first in the tab order, or the salary the person
// stood on before the rights came. Shift+Tab into the pane, Ctrl+A and Ctrl+C in each row, then Ctrl+V, Tab and
// Ctrl+S: without the rights they reach the column's values and write into it; with them the current cell has
// moved on to the next column that takes input (the name) and the closed column is neither read nor written.
TEST_P(SecurityRightsTest, TheCurrentCellLeavesTheColumnsTheRightsCloseAndTheEditKeysFollowIt)
{
    if (isPostgres()) GTEST_SKIP() << "the roads do not depend on where the rights are kept";
    vrtest::startFrameworkApplication();
    StaffTable staff(root / "staff.db");
    for (const char* sql : {"INSERT INTO security_info VALUES ('app', 'w_rights', 'uo_1.dw_1.secret', 'clerks', 'I')",
                            "INSERT INTO security_info VALUES ('app', 'w_rights', 'uo_1.dw_1.salary', 'clerks', 'D')"})
        ASSERT_EQ(tr->executeImmediate(sql), 0) << sql << tr->SQLErrText;
    tr->commit();
    struct Case {
        const char* column;
        int32_t standOn;
        const char *row1, *row2, *pasted, *written;
    } cases[] = {
        {"secret first in the tab order", 0, "s-one", "s-two", "HACK", "1 Moss 5100 s-one; 2 Tate 5200 HACK"},
        {"salary stood on before the rights", 900, "5100", "5200", "9999", "1 Moss 5100 s-one; 2 Tate 9999 s-two"},
    };
    for (const Case& c : cases) {
        for (bool rights : {false, true}) {
            SCOPED_TRACE(std::string(c.column) + (rights ? ", with the rights" : ", no rights"));
            vr::Ref<w_rights> w = openPay(staff, c.standOn);
            ASSERT_TRUE(w.isValid());
            vr::Ref<u_security> sec = vr::create<u_security>();
            ASSERT_EQ(*sec->of_initsecurity(tr, "app", "ann", ""), 1);
            if (rights) {
                EXPECT_TRUE(*sec->of_setsecurity(vr::Ref<vr::Window>(w)));
            }
            vr::uitest::settle();
            ASSERT_TRUE(vr::uitest::pressKey(*w, Qt::Key_Backtab, Qt::ShiftModifier));
            vr::uitest::settle();
            EXPECT_TRUE(vr::GetFocus().sameAs(w->dw_1));
            if (rights && c.standOn == 0) {
                const std::string png = std::string(VR_SCREENSHOT_DIR) + "/rights_current_cell_moved.png";
                fs::create_directories(VR_SCREENSHOT_DIR);
                EXPECT_TRUE(vr::uitest::grabWindow(*w, png));
            }
            EXPECT_EQ(selectAllAndCopy(*w), rights ? "Moss" : c.row1);
            ASSERT_TRUE(vr::uitest::pressKey(*w, Qt::Key_Down));
            EXPECT_EQ(selectAllAndCopy(*w), rights ? "Tate" : c.row2);
            vr::Clipboard(c.pasted);
            ASSERT_TRUE(vr::uitest::pressKey(*w, Qt::Key_V, Qt::ControlModifier));
            ASSERT_TRUE(vr::uitest::pressKey(*w, Qt::Key_Tab));
            ASSERT_TRUE(vr::uitest::pressKey(*w, Qt::Key_S, Qt::ControlModifier));
            vr::uitest::settle();
            EXPECT_EQ(staff.pay(), rights ? "1 Moss 5100 s-one; 2 " + std::string(c.pasted) + " 5200 s-two" : c.written);
            vr::destroy(sec);
            vr::destroy(w);
            vr::uitest::settle();
        }
    }
    vr::responder().reset();
    vr::uitest::endWindowsTest();
}

// A cell that takes no typed input while it is current (its column protected in this row): Ctrl+V, Ctrl+X and
// Edit > Clear by the menu's keys change it no more than typing does. Without the protection they reach it.
TEST_P(SecurityRightsTest, PasteCutAndClearChangeNoCellThatTakesNoTypedInput)
{
    if (isPostgres()) GTEST_SKIP() << "the roads do not depend on where the rights are kept";
    vrtest::startFrameworkApplication();
    StaffTable staff(root / "staff.db");
    struct Road {
        const char* name;
        std::function<bool(w_rights&)> keys;
        const char* written;  // row 2's salary after the keys, a Tab and a save, when the cell takes input
    } roads[] = {
        {"Ctrl+V", [](w_rights& w) { return vr::uitest::pressKey(w, Qt::Key_V, Qt::ControlModifier); }, "9999"},
        {"Ctrl+X", [](w_rights& w) { return vr::uitest::pressKey(w, Qt::Key_X, Qt::ControlModifier); }, ""},
        {"Alt+E, A", [](w_rights& w) { return vr::uitest::pressKey(w, Qt::Key_E, Qt::AltModifier) && vr::uitest::pressKey(Qt::Key_A); }, ""},
    };
    for (const Road& road : roads) {
        for (bool isProtected : {false, true}) {
            SCOPED_TRACE(std::string(road.name) + (isProtected ? ", protected in row 2" : ", open"));
            vr::Ref<w_rights> w = openPay(staff, 900);
            ASSERT_TRUE(w.isValid());
            if (isProtected) {
                ASSERT_EQ(w->dw_1->Modify("salary.protect=\"0~tif(id = 2, 1, 0)\""), "");
            }
            ASSERT_TRUE(vr::uitest::pressKey(*w, Qt::Key_Backtab, Qt::ShiftModifier));
            ASSERT_TRUE(vr::uitest::pressKey(*w, Qt::Key_Down));
            vr::uitest::settle();
            ASSERT_EQ(w->dw_1->GetColumnName(), "salary");
            ASSERT_EQ(w->dw_1->GetRow(), 2);
            vr::Clipboard("9999");
            ASSERT_TRUE(road.keys(*w));
            vr::uitest::settle();
            ASSERT_TRUE(vr::uitest::pressKey(*w, Qt::Key_Tab));
            ASSERT_TRUE(vr::uitest::pressKey(*w, Qt::Key_S, Qt::ControlModifier));
            vr::uitest::settle();
            EXPECT_EQ(staff.pay(), "1 Moss 5100 s-one; 2 Tate " + std::string(isProtected ? "5200" : road.written) + " s-two");
            vr::destroy(w);
            vr::uitest::settle();
        }
    }
    vr::responder().reset();
    vr::uitest::endWindowsTest();
}

// A button and a menu item on which the user may have a row of their own and each of two groups has one: the
// user's own row decides, an exception to the groups; without it, whichever group row the database returns
// first, the most restrictive wins. A click on the button and on the item reaches them only when they are open.
TEST_P(SecurityRightsTest, TheUsersOwnRowDecidesAndWithoutItTheMostRestrictiveGroupRowWins)
{
    for (const char* sql : {"INSERT INTO security_users VALUES ('tellers', 'Tellers', 5, 1)",
                            "INSERT INTO security_groupings VALUES ('tellers', 'ann')",
                            "INSERT INTO security_info VALUES ('app', 'w_r2', 'cb_x', 'ann', 'E')",
                            "INSERT INTO security_info VALUES ('app', 'w_r2', 'cb_x', 'clerks', 'I')"})
        ASSERT_EQ(tr->executeImmediate(sql), 0) << sql << tr->SQLErrText;
    vr::ensureUiApplication();
    struct Case {
        const char *own, *clerks, *tellers;  // own "": the user has no row of their own
        bool enabled, visible;
    } cases[] = {
        {"", "E", "D", false, true}, {"", "D", "E", false, true}, {"", "E", "I", false, false},
        {"", "I", "E", false, false}, {"", "D", "I", false, false}, {"", "I", "D", false, false},
        {"", "E", "E", true, true},
        {"E", "I", "I", true, true}, {"E", "D", "I", true, true}, {"D", "E", "E", false, true},
        {"I", "E", "D", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("ann ") + c.own + ", clerks " + c.clerks + ", tellers " + c.tellers);
        tr->executeImmediate("DELETE FROM security_info WHERE control IN ('cb_del', 'm_undo')");
        const std::pair<const char*, const char*> rows[] = {{"ann", c.own}, {"clerks", c.clerks}, {"tellers", c.tellers}};
        for (const auto& [user, status] : rows) {
            if (!*status) continue;
            for (const char* item : {"cb_del", "m_undo"})
                ASSERT_EQ(tr->execute("INSERT INTO security_info VALUES ('app', 'w_r', ?, ?, ?)",
                                      {vr::Value(item), vr::Value(user), vr::Value(status)}),
                          0)
                    << tr->SQLErrText;
        }
        tr->commit();
        vr::Ref<u_security> sec = vr::create<u_security>();
        ASSERT_EQ(*sec->of_initsecurity(tr, "app", "ann", ""), 1);
        vr::Ref<vr::Window> w = vr::library::LibraryClasses::instance().createWindow("w_r");
        ASSERT_TRUE(vr::IsValid(w));
        w->setWidth(1800);  // room on the menu bar for every title
        w->setHeight(1200);
        ASSERT_EQ(vr::openWindow(w), 1);
        ASSERT_TRUE(*sec->of_setsecurity(w));
        int clicks = 0;
        auto countClicks = [&clicks](vr::GraphicObject& item) {
            vr::Handler counter;
            counter.name = "clicked";
            counter.fn = [&clicks](vr::Object&, std::vector<vr::Value>&) {
                ++clicks;
                return vr::Value(vr::defaultAnswer());
            };
            item.setScript(std::move(counter));
        };
        vr::Ref<vr::Control> del = w->findControl("cb_del");
        vr::Ref<vr::Menu> undo = w->MenuID()->findItemDeep("m_undo");
        countClicks(*del);
        countClicks(*undo);
        EXPECT_EQ(del->enabled(), c.enabled);
        EXPECT_EQ(del->visible(), c.visible);
        EXPECT_EQ(undo->enabled(), c.enabled);
        EXPECT_EQ(undo->visible(), c.visible);
        vr::uitest::settle();
        const bool open = c.enabled && c.visible;
        EXPECT_EQ(vr::uitest::click(*del), open);
        vr::uitest::settle();
        EXPECT_EQ(vr::uitest::clickMenuItem(*undo), open);
        vr::uitest::settle();
        EXPECT_EQ(clicks, open ? 2 : 0);
        // Another window's rights switch the cache to that window's rows; the first window's are then served
        // from the cache in their order, the user's own first, and decide as before.
        vr::Ref<vr::Window> other = vr::library::LibraryClasses::instance().createWindow("w_r2");
        ASSERT_TRUE(*sec->of_setsecurity(other));
        EXPECT_TRUE(other->findControl("cb_x")->visible());
        vr::Ref<vr::Window> again = vr::library::LibraryClasses::instance().createWindow("w_r");
        ASSERT_TRUE(*sec->of_setsecurity(again));
        EXPECT_EQ(again->findControl("cb_del")->enabled(), c.enabled);
        EXPECT_EQ(again->findControl("cb_del")->visible(), c.visible);
        vr::destroy(again);
        vr::destroy(other);
        vr::destroy(w);
        vr::destroy(sec);
    }
    vr::uitest::endWindowsTest();
}

INSTANTIATE_TEST_SUITE_P(Backends, SecurityRightsTest, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace scannertest

VR_DEFINE(scannertest::w_rights, scannertest::n_command_probe)
