// The security object's run-time half: the codes of of_initsecurity, the most restrictive of the rows that
// apply, menus, controls by path and DataPane columns, rights that fail closed, and a framework window's
// commands kept away from a DataPane the rights denied after it had the focus, by every road a person has.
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
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/platform_dialogs.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/user_object.h"
#include "scanner/u_security.h"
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
  { "kind": "menu", "name": "m_r", "ancestor": "menu", "modified": "2024-01-02 03:04:05",
    "items": [ { "name": "m_file", "text": "File", "items": [ { "name": "m_open", "text": "Open" } ] },
               { "name": "m_edit", "text": "Edit" } ] },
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
    EXPECT_FALSE(control("cb_save")->enabled());  // the group's "I" wins over the user's own "E"
    EXPECT_FALSE(control("cb_save")->visible());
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
    EXPECT_EQ(dw1->Describe("b.visible"), "0");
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
    vr::Ref<vr::Transaction> tr;
};

// The application a framework window runs in: the message object, the application and its manager; message
// boxes answered by script, any other window a failure.
void startApplication()
{
    vr::ensureUiApplication();
    vr::responder().reset();
    vr::responder().setScripted(true);
    vr::responder().setFailureHandler([](const std::string& what) { ADD_FAILURE() << "unexpected modal: " << what; });
    vr::globals().message = vr::create<n_msg>();
    vr::Ref<vr::Application> application = vr::create<vr::Application>();
    application->DisplayName = "Vrelmont Utility";
    vr::globals().application = application;
    vr::globals().gnv_app = vr::create<n_cst_appmanager>();
}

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

// Every road by which a window's command reaches its active DataPane, tried on a pane the rights left alone
// (the road reaches it) and on one they denied, or whose user object they denied, after it had the focus
// (the focus moved on to the button, or still in the pane). Replace All through Ctrl+H and an allowed Ctrl+S
// show what reaches the database.
TEST_P(SecurityRightsTest, WindowCommandsReachNoPaneTheRightsDeniedAfterItHadTheFocus)
{
    if (isPostgres()) GTEST_SKIP() << "the roads do not depend on where the rights are kept";
    startApplication();
    StaffTable staff(root / "staff.db");
    struct Denial {
        const char *control, *status;
        bool focusInPane = false;
    } denials[] = {{"", ""}, {"uo_1.dw_1", "D"}, {"uo_1.dw_1", "I"}, {"uo_1", "D"}, {"uo_1", "I"},
                   {"uo_1.dw_1", "D", true}, {"uo_1", "I", true}};
    for (const Denial& d : denials) {
        const bool open = !*d.control;
        SCOPED_TRACE((open ? std::string("no rights") : std::string(d.control) + " " + d.status) +
                     (d.focusInPane ? ", the focus in the pane" : ""));
        tr->executeImmediate("DELETE FROM security_info WHERE \"window\" = 'w_rights'");
        if (!open) {
            ASSERT_EQ(tr->execute("INSERT INTO security_info VALUES ('app', 'w_rights', ?, 'clerks', ?)",
                                  {vr::Value(d.control), vr::Value(d.status)}),
                      0)
                << tr->SQLErrText;
        }
        tr->commit();
        vr::Ref<w_rights> w = openStaff(staff, d.focusInPane);
        ASSERT_TRUE(w.isValid());
        u_dw& dw = *w->dw_1;
        vr::Ref<u_security> sec = vr::create<u_security>();
        ASSERT_EQ(*sec->of_initsecurity(tr, "app", "ann", ""), 1);
        EXPECT_EQ(*sec->of_setsecurity(w), !open);
        vr::uitest::settle();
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

// A Replace dialog the person opened while the pane was open to them: Replace All after the rights denied the
// pane writes nothing, and an allowed save leaves the table as it was.
TEST_P(SecurityRightsTest, AReplaceDialogOpenedBeforeTheRightsCameWritesNothingAfter)
{
    if (isPostgres()) GTEST_SKIP() << "the roads do not depend on where the rights are kept";
    startApplication();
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
    startApplication();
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

// Two groups of one user disagree about a button and a menu item: whichever row the database returns first,
// the most restrictive wins, and a click on the button does nothing when it is closed.
TEST_P(SecurityRightsTest, ConflictingRowsOfTwoGroupsGiveTheMostRestrictiveWhateverTheirOrder)
{
    for (const char* sql : {"INSERT INTO security_users VALUES ('tellers', 'Tellers', 5, 1)",
                            "INSERT INTO security_groupings VALUES ('tellers', 'ann')"})
        ASSERT_EQ(tr->executeImmediate(sql), 0) << sql << tr->SQLErrText;
    vr::ensureUiApplication();
    struct Case {
        const char *clerks, *tellers;
        bool enabled, visible;
    } cases[] = {
        {"E", "D", false, true}, {"D", "E", false, true}, {"E", "I", false, false},
        {"I", "E", false, false}, {"D", "I", false, false}, {"I", "D", false, false}, {"E", "E", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("clerks ") + c.clerks + ", tellers " + c.tellers);
        tr->executeImmediate("DELETE FROM security_info WHERE control IN ('cb_del', 'm_edit')");
        for (const char* group : {"clerks", "tellers"}) {
            const std::string status = group == std::string("clerks") ? c.clerks : c.tellers;
            for (const char* item : {"cb_del", "m_edit"})
                ASSERT_EQ(tr->execute("INSERT INTO security_info VALUES ('app', 'w_r', ?, ?, ?)",
                                      {vr::Value(item), vr::Value(group), vr::Value(status)}),
                          0)
                    << tr->SQLErrText;
        }
        tr->commit();
        vr::Ref<u_security> sec = vr::create<u_security>();
        ASSERT_EQ(*sec->of_initsecurity(tr, "app", "ann", ""), 1);
        vr::Ref<vr::Window> w = vr::library::LibraryClasses::instance().createWindow("w_r");
        ASSERT_TRUE(vr::IsValid(w));
        ASSERT_EQ(vr::openWindow(w), 1);
        ASSERT_TRUE(*sec->of_setsecurity(w));
        vr::Ref<vr::Control> del = w->findControl("cb_del");
        int clicks = 0;
        vr::Handler counter;
        counter.name = "clicked";
        counter.fn = [&clicks](vr::Object&, std::vector<vr::Value>&) {
            ++clicks;
            return vr::Value(vr::defaultAnswer());
        };
        del->setScript(std::move(counter));
        EXPECT_EQ(del->enabled(), c.enabled);
        EXPECT_EQ(del->visible(), c.visible);
        vr::Ref<vr::Menu> edit = w->MenuID()->findItem("m_edit");
        EXPECT_EQ(edit->enabled(), c.enabled);
        EXPECT_EQ(edit->visible(), c.visible);
        vr::uitest::settle();
        EXPECT_EQ(vr::uitest::click(*del), c.enabled && c.visible);
        EXPECT_EQ(clicks, c.enabled && c.visible ? 1 : 0);
        vr::destroy(w);
        vr::destroy(sec);
    }
    vr::uitest::endWindowsTest();
}

INSTANTIATE_TEST_SUITE_P(Backends, SecurityRightsTest, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace scannertest

VR_DEFINE(scannertest::w_rights)
