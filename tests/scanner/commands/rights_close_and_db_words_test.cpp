// The rights on two more roads of a framework window: the close question of a window whose Save they close
// (it saves nothing, whichever way the window is closed), and a database's words about a failing row shown
// to a person from whom the window hides a column (they quote no values, whichever pane sent the row and
// whatever language the server speaks).
#include <Qt>

#include "app/n_cst_appmanager.h"
#include "app/n_msg.h"
#include "controls/u_cb.h"
#include "dwcontrol/u_dw.h"
#include "runtime/core/application.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/platform_dialogs.h"
#include "runtime/ui/tab.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/user_object.h"
#include "scanner/u_security.h"
#include "tests/support/app_session.h"
#include "tests/support/seen_box.h"
#include "tests/scanner/clerk_rights_fixture.h"
#include "windows/w_main.h"

namespace scannertest::rightsclose {
namespace {

// The clerks' staff rows: the secret they may not see comes first in the tab order, the salary they may not
// change last; the id is out of the tab order. An emptied name is NULL.
const char* kClerkStaff = R"dp(release 5; datapane(units=0 processing=1 color=16777215)
header(height=72) detail(height=72)
table(column=(type=long name=id dbname="staff.id" key=yes update=yes)
 column=(type=char(30) name=name dbname="staff.name" update=yes)
 column=(type=char(10) name=salary dbname="staff.salary" update=yes)
 column=(type=char(30) name=secret dbname="staff.secret" update=yes)
 retrieve="SELECT id, name, salary, secret FROM staff ORDER BY id" update="staff" updatewhere=0 updatekeyinplace=no)
text(name=id_t band=header text="Id" x=9 y=4 width=200 height=64)
text(name=name_t band=header text="Full Name" x=220 y=4 width=600 height=64)
text(name=salary_t band=header text="Salary" x=830 y=4 width=300 height=64)
text(name=secret_t band=header text="Secret" x=1140 y=4 width=400 height=64)
column(name=id band=detail id=1 x=9 y=4 width=200 height=64 tabsequence=0)
column(name=name band=detail id=2 x=220 y=4 width=600 height=64 tabsequence=20 edit.nilisnull=yes)
column(name=salary band=detail id=3 x=830 y=4 width=300 height=64 tabsequence=30)
column(name=secret band=detail id=4 x=1140 y=4 width=400 height=64 tabsequence=10)
)dp";

// Where Tate's name is in the pane (units).
constexpr int32_t kTateX = 400, kTateY = 180;

// The staff's ids and names only.
const char* kStaffNames = R"dp(release 5; datapane(units=0 processing=1 color=16777215)
header(height=72) detail(height=72)
table(column=(type=long name=id dbname="staff.id" key=yes update=yes)
 column=(type=char(30) name=name dbname="staff.name" update=yes)
 retrieve="SELECT id, name FROM staff ORDER BY id" update="staff" updatewhere=0 updatekeyinplace=no)
text(name=id_t band=header text="Id" x=9 y=4 width=200 height=64)
text(name=name_t band=header text="Full Name" x=220 y=4 width=600 height=64)
column(name=id band=detail id=1 x=9 y=4 width=200 height=64 tabsequence=0)
column(name=name band=detail id=2 x=220 y=4 width=600 height=64 tabsequence=10)
)dp";

}  // namespace

// A framework DataPane that keeps the words of each database error it is given before its own script runs.
class u_dw_clerk : public u_dw {
    VR_CLASS(u_dw_clerk, u_dw)
public:
    std::vector<std::string> is_sqlerrtexts;
    int32_t dberror(const Long& sqldbcode, const String& sqlerrtext, const String& sqlsyntax, const Long& buffer,
                    const Long& row) override
    {
        is_sqlerrtexts.push_back(sqlerrtext.valueOr(std::string("NULL")));
        return Super::dberror(sqldbcode, sqlerrtext, sqlsyntax, buffer, row);
    }
};

// A framework main window with the master menu and its toolbar, the staff pane and a button.
class w_clerk : public w_main {
    VR_CLASS(w_clerk, w_main)
public:
    vr::Ref<u_dw_clerk> dw_1;
    vr::Ref<u_cb> cb_ok;

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Staff"));
        setWidth(2400);
        setHeight(1100);
        setMenuName("m_master");
        dw_1 = addControl<u_dw_clerk>("dw_1");
        dw_1->Move(20, 20);
        dw_1->Resize(1850, 750);
        cb_ok = addControl<u_cb>("cb_ok");
        cb_ok->setText("OK");
        cb_ok->Move(1950, 20);
        cb_ok->Resize(380, 100);
    }
};

// A window with four panes on the staff table: dw_1 shows the whole row, dw_2 the id and the name only, and
// dw_3 in the user object uo_staff and dw_4 on the tab page tab_1.tabpage_1 the whole row again.
class w_clerks : public w_main {
    VR_CLASS(w_clerks, w_main)
public:
    vr::Ref<u_dw_clerk> dw_1, dw_2, dw_3, dw_4;
    vr::Ref<vr::UserObject> uo_staff, tabpage_1;
    vr::Ref<vr::Tab> tab_1;
    vr::Ref<u_cb> cb_ok;

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Staff"));
        setWidth(4000);
        setHeight(1500);
        setMenuName("m_master");
        dw_1 = addControl<u_dw_clerk>("dw_1");
        dw_1->Move(20, 20);
        dw_1->Resize(1850, 600);
        dw_2 = addControl<u_dw_clerk>("dw_2");
        dw_2->Move(20, 650);
        dw_2->Resize(1850, 600);
        uo_staff = addControl<vr::UserObject>("uo_staff");
        uo_staff->Move(1950, 150);
        uo_staff->Resize(1950, 620);
        dw_3 = uo_staff->addControl<u_dw_clerk>("dw_3");
        dw_3->Move(10, 10);
        dw_3->Resize(1900, 600);
        tab_1 = addControl<vr::Tab>("tab_1");
        tab_1->Move(1950, 800);
        tab_1->Resize(1950, 650);
        tabpage_1 = tab_1->addControl<vr::UserObject>("tabpage_1");
        tabpage_1->setText("Staff");
        dw_4 = tabpage_1->addControl<u_dw_clerk>("dw_4");
        dw_4->Move(10, 10);
        dw_4->Resize(1850, 500);
        cb_ok = addControl<u_cb>("cb_ok");
        cb_ok->setText("OK");
        cb_ok->Move(1950, 20);
        cb_ok->Resize(380, 100);
    }
};

// An MDI frame of nothing but its client area, for the staff window as a sheet.
class w_clerk_frame : public vr::Window {
    VR_CLASS(w_clerk_frame, vr::Window)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setWindowType(vr::WindowType::MDI);
        setTitle(std::string("Frame"));
        setWidth(3000);
        setHeight(1800);
    }
};

namespace {

// The staff table on the test's backend. b is a column the pane does not read.
class ClerkTable : public OwnTable {
public:
    explicit ClerkTable(const std::string& backend) : OwnTable(backend, "clerk_staff.db", "staff") {}
    void fill()
    {
        make({"CREATE TABLE staff (id integer PRIMARY KEY, name varchar(30) NOT NULL CHECK (name <> 'BAD'), "
              "salary varchar(10), secret varchar(30), b varchar(10), UNIQUE (name, secret))",
              "INSERT INTO staff VALUES (1, 'Moss', '5100', 's-one', 'b1'), (2, 'Tate', '5200', 's-two', 'b2'), "
              "(3, 'Moss', '5300', 's-two', 'b3')"});
    }
};

using vrtest::SeenBox;

class RightsCloseAndDbWords : public ClerkRightsTest {
protected:
    std::vector<std::string> clerkRights() const override
    {
        return {"INSERT INTO security_info VALUES ('app', 'w_clerk', 'dw_1.secret', 'clerks', 'I')",
                "INSERT INTO security_info VALUES ('app', 'w_clerk', 'dw_1.salary', 'clerks', 'D')"};
    }
    void TearDown() override
    {
        if (sec.isValid()) vr::destroy(sec);
        ClerkRightsTest::TearDown();
    }

    // Opens the staff window on its rows (as a sheet of `frame` when one is given), Ann's rights set on it when
    // `rights`, and the focus on the button.
    vr::Ref<w_clerk> openClerk(ClerkTable& staff, bool rights, const vr::Ref<vr::Window>& frame = {})
    {
        staff.fill();
        vr::Ref<w_clerk> w = vr::create<w_clerk>();
        u_dw& dw = *w->dw_1;
        EXPECT_EQ(dw.Create(kClerkStaff), 1);
        EXPECT_EQ(*dw.of_settransobject(staff.tr), 1);
        EXPECT_EQ(dw.Retrieve(), 3);
        EXPECT_EQ(frame.isValid() ? vr::openSheet(w, frame) : vr::openWindow(w), 1);
        vr::uitest::settle();
        if (sec.isValid()) vr::destroy(sec);
        sec = vr::create<u_security>();
        EXPECT_EQ(*sec->of_initsecurity(tr, "app", "ann", ""), 1);
        if (rights) {
            EXPECT_TRUE(*sec->of_setsecurity(vr::Ref<vr::Window>(w)));
        }
        EXPECT_TRUE(vr::uitest::click(*w->cb_ok));
        vr::uitest::settle();
        return w;
    }
    // A click on Tate's name, Ctrl+A and `typed` (Delete for "") over it, and Tab.
    static void renameTate(w_clerk& w, const std::string& typed)
    {
        ASSERT_TRUE(vr::uitest::click(*w.dw_1, kTateX, kTateY));
        ASSERT_TRUE(vr::uitest::pressKey(w, Qt::Key_A, Qt::ControlModifier));
        if (typed.empty()) {
            ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Delete));
        } else {
            ASSERT_TRUE(vr::uitest::typeText(*w.dw_1, typed));
        }
        ASSERT_TRUE(vr::uitest::pressKey(w, Qt::Key_Tab));
        vr::uitest::settle();
    }
    static void fileCloseByKeys(w_clerk& w)
    {
        ASSERT_TRUE(vr::uitest::pressKey(w, Qt::Key_F, Qt::AltModifier));
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_C));
    }

    vr::Ref<u_security> sec;
};

const char* const kSaveClosedWords = "You may not save changes in this window.\r\n\r\nClose without saving changes?";

// Ann's own row closes the window's Save. Tate renamed to Zed, File > Close by its keys, the question read in
// its own loop and answered by Enter: without the rights Enter is Yes and saves Zed; with them Ctrl+S saved
// nothing, and the question says why the changes cannot be saved and offers to close without saving or to
// stay: Enter stays, with nothing saved and the change still in the pane.
TEST_P(RightsCloseAndDbWords, TheCloseQuestionSavesNothingWhileTheRightsCloseSave)
{
    if (isPostgres()) GTEST_SKIP() << "the roads do not depend on where the rights are kept";
    ASSERT_EQ(tr->executeImmediate("INSERT INTO security_info VALUES ('app', 'w_clerk', 'm_save', 'ann', 'D')"), 0);
    tr->commit();
    ClerkTable staff(GetParam());
    for (bool rights : {false, true}) {
        SCOPED_TRACE(rights ? "with the rights" : "no rights");
        vr::Ref<w_clerk> w = openClerk(staff, rights);
        ASSERT_TRUE(w.isValid());
        EXPECT_EQ(w->MenuID()->findItemDeep("m_save")->enabled(), !rights);
        renameTate(*w, "Zed");
        if (rights) {
            ASSERT_TRUE(vr::uitest::pressKey(*w, Qt::Key_S, Qt::ControlModifier));
            vr::uitest::settle();
            EXPECT_EQ(staff.names(), "Moss,Tate,Moss") << "Ctrl+S is refused";
        }
        const SeenBox box = vrtest::answerTheBoxByKey([&] { fileCloseByKeys(*w); }, Qt::Key_Return, rights ? "rights_close_save_closed" : "");
        ASSERT_TRUE(box.seen);
        EXPECT_EQ(box.title, "Vrelmont Utility");
        if (!rights) {
            EXPECT_EQ(box.text, "Do you want to save changes?");
            EXPECT_EQ(box.focused, "&Yes");
            EXPECT_FALSE(w.isValid()) << "Yes closes the window";
            EXPECT_EQ(staff.names(), "Moss,Zed,Moss") << "and saves";
            continue;
        }
        EXPECT_EQ(box.text, kSaveClosedWords);
        EXPECT_EQ(box.buttons, (std::vector<std::string>{"&Yes", "&No"}));
        EXPECT_EQ(box.focused, "&No");
        ASSERT_TRUE(w.isValid()) << "No keeps the window open";
        EXPECT_EQ(staff.names(), "Moss,Tate,Moss");
        EXPECT_EQ(w->dw_1->GetItemString(2, "name").valueOr(""), "Zed");
        vr::destroy(w);
    }
}

// Every road that closes the window (its frame's close box closing it as a sheet too) asks the close
// question, answered Yes: without the rights it saves, with them (Save closed by Ann's own row, or with the
// File drop-down by the clerks' row) the window closes and nothing is saved.
TEST_P(RightsCloseAndDbWords, EveryCloseRoadClosesWithoutSavingWhileTheRightsCloseSave)
{
    if (isPostgres()) GTEST_SKIP() << "the roads do not depend on where the rights are kept";
    ClerkTable staff(GetParam());
    auto fileClose = [](w_clerk& w) { return vr::uitest::pressKey(w, Qt::Key_F, Qt::AltModifier) && vr::uitest::pressKey(Qt::Key_C); };
    auto closeClicked = [](w_clerk& w) { return vr::uitest::clickMenuItem(*w.MenuID()->findItemDeep("m_close")); };
    auto closeBox = [](w_clerk& w) { return vr::uitest::closeByUser(w); };
    auto framesCloseBox = [](w_clerk& w) { return vr::uitest::closeByUser(*w.ParentWindow()); };
    struct Case {
        const char* road;
        std::function<bool(w_clerk&)> gesture;
        const char *closed, *by;  // the rights' row: "" for none
    } cases[] = {
        {"Alt+F, C", fileClose, "", ""},          {"Alt+F, C", fileClose, "m_save", "ann"},
        {"File, Close clicked", closeClicked, "", ""}, {"File, Close clicked", closeClicked, "m_save", "ann"},
        {"the close box", closeBox, "", ""},      {"the close box", closeBox, "m_save", "ann"},
        {"the close box", closeBox, "m_file", "clerks"},
        {"the frame's close box", framesCloseBox, "", ""}, {"the frame's close box", framesCloseBox, "m_save", "ann"},
    };
    for (const Case& c : cases) {
        const bool rights = *c.closed;
        SCOPED_TRACE(std::string(c.road) + (rights ? std::string(", ") + c.closed + " closed" : ", no rights"));
        tr->executeImmediate("DELETE FROM security_info WHERE control IN ('m_save', 'm_file')");
        if (rights) {
            ASSERT_EQ(tr->execute("INSERT INTO security_info VALUES ('app', 'w_clerk', ?, ?, 'D')", {vr::Value(c.closed), vr::Value(c.by)}), 0)
                << tr->SQLErrText;
        }
        tr->commit();
        vr::Ref<vr::Window> frame;
        const bool sheet = std::string(c.road) == "the frame's close box";
        if (sheet) {
            frame = vr::create<w_clerk_frame>();
            ASSERT_EQ(vr::openWindow(frame), 1);
        }
        vr::Ref<w_clerk> w = openClerk(staff, rights, frame);
        ASSERT_TRUE(w.isValid());
        renameTate(*w, "Zed");
        vr::responder().reset();
        vr::responder().answerMessageBox(1);
        EXPECT_TRUE(c.gesture(*w));
        vr::uitest::settle();
        ASSERT_EQ(vr::responder().shown().size(), 1u);
        EXPECT_EQ(vr::responder().shown()[0].text, rights ? kSaveClosedWords : "Do you want to save changes?");
        EXPECT_FALSE(w.isValid()) << "Yes closes the window";
        EXPECT_FALSE(frame.isValid()) << "and its frame";
        EXPECT_EQ(staff.names(), rights ? "Moss,Tate,Moss" : "Moss,Zed,Moss");
        vr::responder().reset();
        if (w.isValid()) vr::destroy(w);
        if (frame.isValid()) vr::destroy(frame);
    }
}

// Save switched off by the program, not by the rights: with no rights at all the program disables Save
// itself; or it disables the File drop-down and the clerks' rights (on columns only) then switch Save off
// with it. Either way closing the window with a change pending asks the usual question, and Yes saves.
TEST_P(RightsCloseAndDbWords, ASaveTheProgramSwitchedOffLeavesTheCloseQuestionAsItIs)
{
    if (isPostgres()) GTEST_SKIP() << "the roads do not depend on where the rights are kept";
    ClerkTable staff(GetParam());
    struct Case {
        const char* closed;  // the item the program disables
        bool rights;
        const char* road;
        std::function<bool(w_clerk&)> gesture;
    } cases[] = {
        {"m_save", false, "Alt+F, C",
         [](w_clerk& w) { return vr::uitest::pressKey(w, Qt::Key_F, Qt::AltModifier) && vr::uitest::pressKey(Qt::Key_C); }},
        {"m_file", true, "the close box", [](w_clerk& w) { return vr::uitest::closeByUser(w); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.closed) + " disabled by the program, " + c.road + (c.rights ? ", with the rights" : ", no rights"));
        vr::Ref<w_clerk> w = openClerk(staff, false);
        ASSERT_TRUE(w.isValid());
        w->MenuID()->findItemDeep(c.closed)->setEnabled(false);
        if (c.rights) {
            EXPECT_TRUE(*sec->of_setsecurity(vr::Ref<vr::Window>(w)));
        }
        vr::uitest::settle();
        EXPECT_FALSE(w->MenuID()->findItemDeep("m_save")->enabled());
        renameTate(*w, "Zed");
        vr::responder().reset();
        vr::responder().answerMessageBox(1);
        EXPECT_TRUE(c.gesture(*w));
        vr::uitest::settle();
        ASSERT_EQ(vr::responder().shown().size(), 1u);
        EXPECT_EQ(vr::responder().shown()[0].text, "Do you want to save changes?");
        EXPECT_FALSE(w.isValid()) << "Yes closes the window";
        EXPECT_EQ(staff.names(), "Moss,Zed,Moss") << "and saves";
        vr::responder().reset();
        if (w.isValid()) vr::destroy(w);
    }
}

// Tate renamed so that the database refuses the row (a check, NOT NULL, a unique key over the name and the
// secret) and Ctrl+S: the database's words reach dberror and the box, read in its own loop. Without the
// rights the pane hides nothing and the words come whole, values of the failing row or key included; with
// them the pane hides the secret, and the parts that quote values are left out: the state and the main
// message stay.
TEST_P(RightsCloseAndDbWords, TheDatabasesWordsQuoteNoValueOfAColumnThePaneHides)
{
    if (!isPostgres()) GTEST_SKIP() << "SQLite's messages quote no values";
    ClerkTable staff(GetParam());
    struct Case {
        const char* what;
        const char* typed;
        const char* words;   // the state and the main message
        const char* detail;  // the part that quotes values, behind the client library's label
    } cases[] = {
        {"a check", "BAD", "SQLSTATE = 23514\r\nnew row for relation \"staff\" violates check constraint \"staff_name_check\"",
         "Failing row contains (2, BAD, 5200, s-two, b2)."},
        {"NOT NULL", "", "SQLSTATE = 23502\r\nnull value in column \"name\" of relation \"staff\" violates not-null constraint",
         "Failing row contains (2, null, 5200, s-two, b2)."},
        {"a unique key", "Moss", "SQLSTATE = 23505\r\nduplicate key value violates unique constraint \"staff_name_secret_key\"",
         "Key (name, secret)=(Moss, s-two) already exists."},
    };
    for (const Case& c : cases) {
        for (bool rights : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (rights ? ", with the rights" : ", no rights"));
            vr::Ref<w_clerk> w = openClerk(staff, rights);
            ASSERT_TRUE(w.isValid());
            EXPECT_EQ(w->dw_1->pane().hiddenFromPerson("secret"), rights);
            renameTate(*w, c.typed);
            const bool picture = rights && std::string(c.what) == "a check";
            const SeenBox box = vrtest::answerTheBoxByKey([&] { ASSERT_TRUE(vr::uitest::pressKey(*w, Qt::Key_S, Qt::ControlModifier)); },
                                             Qt::Key_Return, picture ? "rights_db_error_hidden_value" : "");
            ASSERT_TRUE(box.seen);
            EXPECT_EQ(staff.names(), "Moss,Tate,Moss");
            ASSERT_EQ(w->dw_1->is_sqlerrtexts.size(), 1u);
            if (rights) {
                EXPECT_EQ(w->dw_1->is_sqlerrtexts[0], c.words);
            } else {
                EXPECT_TRUE(vr::dbtest::wordsThenDetail(w->dw_1->is_sqlerrtexts[0], c.words, c.detail));
            }
            const std::string shown = box.text + "\n" + box.details;
            EXPECT_NE(shown.find(std::string(c.words).substr(std::string(c.words).find('\n') + 1)), std::string::npos) << shown;
            EXPECT_EQ(shown.find(c.detail) != std::string::npos, !rights) << shown;
            EXPECT_EQ(shown.find("s-two") != std::string::npos, !rights) << shown;
            vr::destroy(w);
        }
    }
}

// The clerks' rights hide the secret of dw_1 only (or the whole of dw_1, or the user object or tab page
// another pane with the secret lies in); Ann renames Tate in dw_2, which has no secret, so that the database
// refuses the row, and saves with Ctrl+S: the database quotes the table's whole row or key, the secret
// included, whichever pane sent it. Without the rights the box reads the whole message; with them, in
// English or with the server answering in German, it reads the state and the main message only. SQLite
// names the constraint and no values: its words come whole either way.
TEST_P(RightsCloseAndDbWords, NoPaneOfAWindowThatHidesAColumnShowsTheDatabasesValues)
{
    ClerkTable staff(GetParam());
    const std::string check = "SQLSTATE = 23514\r\nnew row for relation \"staff\" violates check constraint \"staff_name_check\"";
    struct Case {
        const char* backend;
        const char* what;
        const char* closed;    // what the clerks' rights hide
        const char* language;  // the server's lc_messages
        const char* typed;
        std::string words;   // the state and the main message
        const char* detail;  // the part that quotes values, behind the client library's label
    } cases[] = {
        {"PostgreSQL", "a check", "dw_1.secret", "C", "BAD", check, "Failing row contains (2, BAD, 5200, s-two, b2)."},
        {"PostgreSQL", "a unique key", "dw_1.secret", "C", "Moss",
         "SQLSTATE = 23505\r\nduplicate key value violates unique constraint \"staff_name_secret_key\"",
         "Key (name, secret)=(Moss, s-two) already exists."},
        {"PostgreSQL", "a check in German", "dw_1.secret", "de_DE.UTF-8", "BAD",
         "SQLSTATE = 23514\r\nneue Zeile für Relation »staff« verletzt Check-Constraint »staff_name_check«",
         "Fehlgeschlagene Zeile enthält (2, BAD, 5200, s-two, b2)."},
        {"PostgreSQL", "a check, the whole of dw_1 hidden", "dw_1", "C", "BAD", check,
         "Failing row contains (2, BAD, 5200, s-two, b2)."},
        {"PostgreSQL", "a check, the user object around dw_3 hidden", "uo_staff", "C", "BAD", check,
         "Failing row contains (2, BAD, 5200, s-two, b2)."},
        {"PostgreSQL", "a check, the tab page around dw_4 hidden", "tab_1.tabpage_1", "C", "BAD", check,
         "Failing row contains (2, BAD, 5200, s-two, b2)."},
        {"SQLite", "a check", "dw_1.secret", "", "BAD", "CHECK constraint failed: name <> 'BAD'", ""},
        {"SQLite", "a unique key", "dw_1.secret", "", "Moss", "UNIQUE constraint failed: staff.name, staff.secret", ""},
        {"SQLite", "a check, the user object around dw_3 hidden", "uo_staff", "", "BAD", "CHECK constraint failed: name <> 'BAD'", ""},
        {"SQLite", "a check, the tab page around dw_4 hidden", "tab_1.tabpage_1", "", "BAD", "CHECK constraint failed: name <> 'BAD'", ""},
    };
    for (const Case& c : cases) {
        if (GetParam() != c.backend) continue;
        tr->executeImmediate("DELETE FROM security_info WHERE \"window\" = 'w_clerks'");
        ASSERT_EQ(tr->execute("INSERT INTO security_info VALUES ('app', 'w_clerks', ?, 'clerks', 'I')", {vr::Value(c.closed)}), 0)
            << tr->SQLErrText;
        tr->commit();
        for (bool rights : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (rights ? ", with the rights" : ", no rights"));
            staff.fill();
            if (isPostgres()) {
                ASSERT_EQ(staff.tr->executeImmediate(std::string("SET lc_messages TO '") + c.language + "'"), 0)
                    << "the test server cannot answer in " << c.language << " (scripts/setup-deps.sh makes the locale): "
                    << staff.tr->SQLErrText;
            }
            vr::Ref<w_clerks> w = vr::create<w_clerks>();
            for (const auto& [dw, syntax] : {std::pair{w->dw_1, kClerkStaff}, std::pair{w->dw_2, kStaffNames},
                                             std::pair{w->dw_3, kClerkStaff}, std::pair{w->dw_4, kClerkStaff}}) {
                EXPECT_EQ(dw->Create(syntax), 1);
                EXPECT_EQ(*dw->of_settransobject(staff.tr), 1);
                EXPECT_EQ(dw->Retrieve(), 3);
            }
            ASSERT_EQ(vr::openWindow(w), 1);
            vr::uitest::settle();
            if (sec.isValid()) vr::destroy(sec);
            sec = vr::create<u_security>();
            EXPECT_EQ(*sec->of_initsecurity(tr, "app", "ann", ""), 1);
            if (rights) {
                EXPECT_TRUE(*sec->of_setsecurity(vr::Ref<vr::Window>(w)));
            }
            const std::string closed = c.closed;
            EXPECT_EQ(closed == "dw_1"              ? w->dw_1->hiddenByRights()
                      : closed == "uo_staff"        ? w->uo_staff->hiddenByRights()
                      : closed == "tab_1.tabpage_1" ? w->tabpage_1->hiddenByRights()
                                                    : w->dw_1->pane().hiddenFromPerson("secret"),
                      rights);
            ASSERT_TRUE(vr::uitest::click(*w->cb_ok));
            ASSERT_TRUE(vr::uitest::click(*w->dw_2, kTateX, kTateY));
            ASSERT_TRUE(vr::uitest::pressKey(*w, Qt::Key_A, Qt::ControlModifier));
            ASSERT_TRUE(vr::uitest::typeText(*w->dw_2, c.typed));
            ASSERT_TRUE(vr::uitest::pressKey(*w, Qt::Key_Tab));
            vr::uitest::settle();
            ASSERT_EQ(w->dw_2->GetItemString(2, "name").valueOr(""), c.typed);
            const bool picture = rights && std::string(c.language) == "de_DE.UTF-8";
            const SeenBox box = vrtest::answerTheBoxByKey([&] { ASSERT_TRUE(vr::uitest::pressKey(*w, Qt::Key_S, Qt::ControlModifier)); },
                                             Qt::Key_Return, picture ? "rights_db_words_second_pane" : "");
            ASSERT_TRUE(box.seen);
            EXPECT_EQ(staff.names(), "Moss,Tate,Moss");
            const std::string& words = c.words;
            const std::string main = words.substr(words.find('\n') + 1);
            ASSERT_EQ(w->dw_2->is_sqlerrtexts.size(), 1u);
            if (rights) {
                EXPECT_EQ(w->dw_2->is_sqlerrtexts[0], words);
            } else if (*c.detail) {
                EXPECT_TRUE(vr::dbtest::wordsThenDetail(w->dw_2->is_sqlerrtexts[0], words, c.detail, true));
            } else {
                EXPECT_EQ(w->dw_2->is_sqlerrtexts[0].substr(0, words.size()), words);
            }
            const std::string shown = box.text + "\n" + box.details;
            EXPECT_NE(shown.find(main), std::string::npos) << shown;
            if (*c.detail) {
                EXPECT_EQ(shown.find(c.detail) != std::string::npos, !rights) << shown;
            }
            EXPECT_EQ(shown.find("s-two") != std::string::npos, !rights && isPostgres()) << shown;
            vr::destroy(w);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RightsCloseAndDbWords, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace scannertest::rightsclose

VR_DEFINE(scannertest::rightsclose::u_dw_clerk, scannertest::rightsclose::w_clerk, scannertest::rightsclose::w_clerks,
          scannertest::rightsclose::w_clerk_frame)
