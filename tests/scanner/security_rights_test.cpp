// The security object's run-time half: the codes of of_initsecurity, user rights before group rights,
// menus, controls by path and DataPane columns, and rights that fail closed.
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/library/library_classes.h"
#include "runtime/library/library_functions.h"
#include "scanner/u_security.h"
#include "tests/scanner/scanner_fixture.h"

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
    tr->executeImmediate("ALTER TABLE security_info RENAME TO security_info_away");
    tr->commit();
    vr::Ref<vr::Window> w = vr::library::LibraryClasses::instance().createWindow("w_r");
    EXPECT_FALSE(*sec->of_setsecurity(w));
    for (const auto& c : w->controls()) EXPECT_FALSE(c->enabled()) << c->ClassName();
    EXPECT_FALSE(w->MenuID()->findItem("m_edit")->enabled());
    tr->executeImmediate("ALTER TABLE security_info_away RENAME TO security_info");
    tr->commit();
    EXPECT_EQ(*sec->of_initsecurity(tr, "app", "nobody", ""), -3);
    EXPECT_FALSE(sec->ib_initsecurity);
    EXPECT_EQ(sec->is_userid, "");
    vr::destroy(w);
}

INSTANTIATE_TEST_SUITE_P(Backends, SecurityRightsTest, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace scannertest
