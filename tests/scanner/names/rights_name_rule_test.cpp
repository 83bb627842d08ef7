// The one rule by which the rows of the security tables are found, on both databases: a row is found only by
// names in lower case, in each of its parts (application, window, object and its column part, user, group
// in security_info, security_users and security_groupings), and a row without a status (NULL or empty) closes
// nothing on any kind of object. The rows the scan records, for objects named with capitals, are all found.
// Each effect is seen on the shown window: clicks on the buttons and the menu item, typing into the column.
#include <Qt>

#include <algorithm>
#include <functional>
#include <vector>

#include "runtime/datapane/view/datapane_control.h"
#include "runtime/library/library_classes.h"
#include "runtime/library/library_functions.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/user_object.h"
#include "scanner/u_security.h"
#include "tests/scanner/clerk_rights_fixture.h"

namespace scannertest::namerule {
namespace {

// A window, a control, a menu item and a column named with capitals; the scan records them in lower case.
const char* kLibrary = R"J({ "format": "vrelmont-library", "version": 1, "entries": [
  { "kind": "window", "name": "W_Case", "ancestor": "window", "modified": "2024-01-02 03:04:05", "menuName": "m_case",
    "width": 2000, "height": 1200,
    "controls": [ { "name": "cb_Del", "kind": "commandbutton", "text": "Delete", "x": 20, "y": 20, "width": 400, "height": 100 },
                  { "name": "uo_a", "kind": "userobject", "x": 20, "y": 140, "width": 500, "height": 160,
                    "controls": [ { "name": "cb_x", "kind": "commandbutton", "text": "X", "x": 10, "y": 10, "width": 400, "height": 100 } ] },
                  { "name": "dw_1", "kind": "datapane", "dataObject": "d_case", "x": 20, "y": 320, "width": 1500, "height": 400 } ] },
  { "kind": "menu", "name": "m_case", "ancestor": "menu", "modified": "2024-01-02 03:04:05",
    "items": [ { "name": "m_edit", "text": "Edit", "items": [ { "name": "M_Undo", "text": "Undo" } ] } ] },
  { "kind": "datapane", "name": "d_case", "modified": "2024-01-02 03:04:05", "syntax": [
    "release 5;", "datapane(units=0)", "detail(height=80)",
    "table(column=(type=char(10) name=a dbname=\"t.a\") column=(type=char(10) name=Pay dbname=\"t.pay\") column=(type=char(10) name=c dbname=\"t.c\"))",
    "column(band=detail id=1 x=\"9\" y=\"4\" height=\"64\" width=\"300\" tabsequence=10 name=a)",
    "column(band=detail id=2 x=\"320\" y=\"4\" height=\"64\" width=\"300\" tabsequence=20 name=Pay)",
    "column(band=detail id=3 x=\"630\" y=\"4\" height=\"64\" width=\"300\" tabsequence=30 name=c)" ] }
] })J";

// Where the first row's pay stands in the pane (units).
constexpr int32_t kPayX = 450, kRowY = 36;

// What a person finds of an object: open (shown, takes clicks or typing), disabled (shown, takes none) or
// hidden.
enum State { Open, Disabled, Hidden };

const char* name(State s) { return s == Open ? "open" : s == Disabled ? "disabled" : "hidden"; }

// The window's objects that take rights in these tests.
struct Objects {
    State del = Open;   // the button cb_Del
    State x = Open;     // the button cb_x inside the user object uo_a
    State undo = Open;  // the menu item M_Undo below Edit
    State pay = Open;   // the column Pay of dw_1
};

class RightsNameRule : public ClerkRightsTest {
protected:
    void SetUp() override
    {
        ClerkRightsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        writeFile(host("apps/case/case.bfl"), kLibrary);
        ASSERT_EQ(vr::SetLibraryList("c:\\apps\\case\\case.bfl"), 0);
    }
    // The rows of the fixture and then `statements`, in place of what an earlier case wrote.
    void setRows(const std::vector<std::string>& statements)
    {
        for (const char* sql : {"DELETE FROM security_info", "DELETE FROM security_users WHERE name NOT IN ('ann', 'clerks')",
                                "DELETE FROM security_groupings WHERE NOT (group_name = 'clerks' AND user_name = 'ann')"})
            ASSERT_GE(tr->executeImmediate(sql), 0) << sql << tr->SQLErrText;  // 100: nothing to delete
        for (const std::string& sql : statements) ASSERT_EQ(tr->executeImmediate(sql), 0) << sql << tr->SQLErrText;
        ASSERT_EQ(tr->commit(), 0) << tr->SQLErrText;
    }
    // W_Case shown with one empty row in its pane.
    vr::Ref<vr::Window> openCase()
    {
        vr::Ref<vr::Window> w = vr::library::LibraryClasses::instance().createWindow("W_Case");
        EXPECT_TRUE(vr::IsValid(w));
        if (!vr::IsValid(w)) return w;
        EXPECT_EQ(pane(*w).InsertRow(0), 1);
        EXPECT_EQ(vr::openWindow(w), 1);
        vr::uitest::settle();
        return w;
    }
    static vr::DataPaneControl& pane(vr::Window& w)
    {
        return dynamic_cast<vr::DataPaneControl&>(*w.findControl("dw_1"));
    }
    // Each object as a person finds it: each button and the menu item clicked (their clicks counted), and
    // "zed" typed into the first row's pay after a click on it.
    void expectObjects(vr::Window& w, const Objects& want)
    {
        auto count = [this](vr::GraphicObject& item) {
            vr::Handler counter;
            counter.name = "clicked";
            counter.fn = [this](vr::Object&, std::vector<vr::Value>&) {
                ++clicks;
                return vr::Value(vr::defaultAnswer());
            };
            item.setScript(std::move(counter));
        };
        vr::Ref<vr::Control> del = w.findControl("cb_Del");
        vr::Ref<vr::Control> x = w.findControl("uo_a")->controls().at(0);
        vr::Ref<vr::Menu> undo = w.MenuID()->findItemDeep("M_Undo");
        ASSERT_TRUE(del.isValid() && x.isValid() && undo.isValid());
        const std::pair<const char*, std::function<bool()>> clickables[] = {
            {"cb_Del", [&] { return vr::uitest::click(*del); }},
            {"uo_a.cb_x", [&] { return vr::uitest::click(*x); }},
            {"M_Undo", [&] { return vr::uitest::clickMenuItem(*undo); }},
        };
        vr::GraphicObject* objects[] = {del.get(), x.get(), undo.get()};
        const State states[] = {want.del, want.x, want.undo};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(std::string(clickables[i].first) + " " + name(states[i]));
            count(*objects[i]);
            EXPECT_EQ(objects[i]->visible(), states[i] != Hidden);
            EXPECT_EQ(objects[i]->enabled(), states[i] == Open);
            clicks = 0;
            clickables[i].second();
            vr::uitest::settle();
            EXPECT_EQ(clicks, states[i] == Open ? 1 : 0);
        }
        SCOPED_TRACE(std::string("dw_1.Pay ") + name(want.pay));
        vr::DataPaneControl& dw = pane(w);
        EXPECT_EQ(dw.Describe("pay.visible"), want.pay == Hidden ? "0" : "1");
        ASSERT_TRUE(vr::uitest::click(dw, kPayX, kRowY));
        ASSERT_TRUE(vr::uitest::pressKey(w, Qt::Key_A, Qt::ControlModifier));
        ASSERT_TRUE(vr::uitest::typeText(dw, "zed"));
        ASSERT_TRUE(vr::uitest::pressKey(w, Qt::Key_Tab));
        vr::uitest::settle();
        EXPECT_EQ(dw.GetItemString(1, "pay").valueOr(""), want.pay == Open ? "zed" : "");
    }

    int clicks = 0;  // of the objects expectObjects clicked, counted by their scripts
};

std::string info(const std::string& app, const std::string& window, const std::string& control, const std::string& user,
                 const std::string& status)
{
    return "INSERT INTO security_info VALUES ('" + app + "', '" + window + "', '" + control + "', '" + user + "', " +
           (status == "NULL" ? status : "'" + status + "'") + ")";
}

// The clerks' row on the window's object, with a status.
std::string clerks(const std::string& control, const std::string& status) { return info("app", "w_case", control, "clerks", status); }

// Ann (a member of clerks), Bob (a member of Tellers alone, a group written with capitals in both its
// tables, or of temps alone, a group without a row of its own) or Dan (in no group) identified with a
// default group; each case's rows, then what of_initsecurity answers and how the window's objects are found.
TEST_P(RightsNameRule, ARowIsFoundOnlyInLowerCaseAndARowWithoutAStatusClosesNothing)
{
    const char* tellers[] = {"INSERT INTO security_users VALUES ('Tellers', 'Tellers', 5, 1)",
                             "INSERT INTO security_users VALUES ('bob', 'Bob', 1, 0)",
                             "INSERT INTO security_groupings VALUES ('Tellers', 'bob')"};
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        const char *user, *group;
        int init;
        Objects want;
    } cases[] = {
        {"every part in lower case", {clerks("cb_del", "I"), clerks("uo_a.cb_x", "D"), clerks("m_undo", "I"), clerks("dw_1.pay", "I")},
         "ann", "", 1, {Hidden, Disabled, Hidden, Hidden}},
        {"application App", {info("App", "w_case", "cb_del", "clerks", "I")}, "ann", "", 1, {}},
        {"window W_Case", {info("app", "W_Case", "cb_del", "clerks", "I")}, "ann", "", 1, {}},
        {"object cb_Del and M_Undo", {clerks("cb_Del", "I"), clerks("M_Undo", "I")}, "ann", "", 1, {}},
        {"object uo_A.cb_x", {clerks("uo_A.cb_x", "I")}, "ann", "", 1, {}},
        {"column part dw_1.Pay", {clerks("dw_1.Pay", "I")}, "ann", "", 1, {}},
        {"pane part DW_1.pay", {clerks("DW_1.pay", "I")}, "ann", "", 1, {}},
        {"user Ann", {info("app", "w_case", "cb_del", "Ann", "I")}, "ann", "", 1, {}},
        {"group Clerks in security_info", {info("app", "w_case", "cb_del", "Clerks", "I")}, "ann", "", 1, {}},
        {"Ann a member of Tellers, written with capitals in both its tables",
         {tellers[0], "INSERT INTO security_groupings VALUES ('Tellers', 'ann')", info("app", "w_case", "cb_del", "tellers", "I"),
          info("app", "w_case", "dw_1.pay", "tellers", "I"), info("app", "w_case", "m_undo", "Tellers", "I")},
         "ann", "", 1, {}},
        {"Ann a member of tellers as Ann",
         {"INSERT INTO security_users VALUES ('tellers', 'Tellers', 5, 1)", "INSERT INTO security_groupings VALUES ('tellers', 'Ann')",
          info("app", "w_case", "cb_del", "tellers", "I")},
         "ann", "", 1, {}},
        {"Bob in Tellers alone, no default group",
         {tellers[0], tellers[1], tellers[2], info("app", "w_case", "cb_del", "tellers", "I")}, "bob", "", -5, {}},
        {"Bob in Tellers alone, the default group clerks",
         {tellers[0], tellers[1], tellers[2], info("app", "w_case", "m_undo", "tellers", "I"), clerks("cb_del", "I")},
         "bob", "clerks", 1, {Hidden, Open, Open, Open}},
        {"Bob in temps alone, a group without a security_users row, no default group",
         {tellers[1], "INSERT INTO security_groupings VALUES ('temps', 'bob')", info("app", "w_case", "cb_del", "temps", "I")},
         "bob", "", -5, {}},
        {"Bob in temps alone, a group without a security_users row, the default group clerks",
         {tellers[1], "INSERT INTO security_groupings VALUES ('temps', 'bob')", info("app", "w_case", "m_undo", "temps", "I"),
          clerks("cb_del", "I")},
         "bob", "clerks", 1, {Hidden, Open, Open, Open}},
        {"Dan in no group, the default group temps whose one member is written Eve",
         {"INSERT INTO security_users VALUES ('dan', 'Dan', 1, 0)", "INSERT INTO security_groupings VALUES ('temps', 'Eve')",
          info("app", "w_case", "cb_del", "temps", "I")},
         "dan", "temps", -4, {}},
        {"Dan in no group, the default group temps with members eve and Eve",
         {"INSERT INTO security_users VALUES ('dan', 'Dan', 1, 0)", "INSERT INTO security_groupings VALUES ('temps', 'Eve')",
          "INSERT INTO security_groupings VALUES ('temps', 'eve')", info("app", "w_case", "cb_del", "temps", "I")},
         "dan", "temps", 1, {Hidden, Open, Open, Open}},
        {"Ann a member of bob, an ordinary user (user_type 0) named as her group",
         {"INSERT INTO security_users VALUES ('bob', 'Bob', 1, 0)", "INSERT INTO security_groupings VALUES ('bob', 'ann')",
          info("app", "w_case", "cb_del", "bob", "I")},
         "ann", "", 1, {Hidden, Open, Open, Open}},
        {"no status (NULL) on each kind", {clerks("cb_del", "NULL"), clerks("uo_a.cb_x", "NULL"), clerks("m_undo", "NULL"), clerks("dw_1.pay", "NULL")},
         "ann", "", 1, {}},
        {"an empty status on each kind", {clerks("cb_del", ""), clerks("uo_a.cb_x", ""), clerks("m_undo", ""), clerks("dw_1.pay", "")},
         "ann", "", 1, {}},
        {"an empty status on the pane", {clerks("dw_1", "")}, "ann", "", 1, {}},
        {"a status of one blank on each kind, not an empty one",
         {clerks("cb_del", " "), clerks("uo_a.cb_x", " "), clerks("m_undo", " "), clerks("dw_1.pay", " ")},
         "ann", "", 1, {Open, Open, Open, Disabled}},
        {"Ann's own empty status over the group's closing rows",
         {clerks("cb_del", "I"), clerks("uo_a.cb_x", "D"), clerks("m_undo", "I"), clerks("dw_1.pay", "D"),
          info("app", "w_case", "cb_del", "ann", ""), info("app", "w_case", "uo_a.cb_x", "ann", ""),
          info("app", "w_case", "m_undo", "ann", ""), info("app", "w_case", "dw_1.pay", "ann", "")},
         "ann", "", 1, {Open, Open, Open, Disabled}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setRows(c.rows);
        // An empty status is stored as such, not as NULL.
        const auto empty = std::count_if(c.rows.begin(), c.rows.end(), [](const std::string& sql) { return sql.ends_with("'')"); });
        EXPECT_EQ(rows("SELECT count(*) FROM security_info WHERE status = ''"), std::vector<std::string>{std::to_string(empty)});
        vr::Ref<vr::Window> w = openCase();
        ASSERT_TRUE(vr::IsValid(w));
        vr::Ref<u_security> sec = vr::create<u_security>();
        EXPECT_EQ(*sec->of_initsecurity(tr, "app", c.user, c.group), c.init);
        sec->of_setsecurity(w);  // answers whether the window has rows: the objects below say what they did
        vr::destroy(sec);
        vr::uitest::settle();
        expectObjects(*w, c.want);
        if (std::string(c.what).rfind("Ann's own", 0) == 0) {
            fs::create_directories(VR_SCREENSHOT_DIR);
            EXPECT_TRUE(vr::uitest::grabWindow(*w, std::string(VR_SCREENSHOT_DIR) + "/rights_own_empty_status.png"));
        }
        vr::destroy(w);
        vr::uitest::settle();
    }
}

// W_Case scanned: its names are recorded in lower case, and a clerks' row on each key as recorded closes the
// object it names.
TEST_P(RightsNameRule, EveryRowTheScanRecordsForObjectsNamedWithCapitalsIsFound)
{
    vr::Ref<vr::Window> w = openCase();
    ASSERT_TRUE(vr::IsValid(w));
    vr::Ref<u_security> scanner = vr::create<u_security>();
    vr::Array<std::string> libs;
    libs[1] = "c:\\apps\\case\\case.bfl";
    ASSERT_EQ(*scanner->of_initscanprocess(tr, "App", libs), 1);
    ASSERT_EQ(*scanner->of_scanwindow(w), 1);
    vr::destroy(scanner);
    std::vector<std::string> keys = rows("SELECT application, \"window\", control FROM security_template");
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"app|w_case|cb_del", "app|w_case|dw_1", "app|w_case|dw_1.a", "app|w_case|dw_1.c",
                                              "app|w_case|dw_1.pay", "app|w_case|m_case", "app|w_case|m_edit",
                                              "app|w_case|m_undo", "app|w_case|uo_a", "app|w_case|uo_a.cb_x"}));
    const char* status[][2] = {{"cb_del", "I"}, {"uo_a.cb_x", "D"}, {"m_undo", "I"}, {"dw_1.pay", "I"}};
    std::vector<std::string> statements;
    for (const auto& [control, letter] : status)
        statements.push_back("INSERT INTO security_info SELECT application, \"window\", control, 'clerks', '" + std::string(letter) +
                             "' FROM security_template WHERE control = '" + control + "'");
    setRows(statements);
    vr::Ref<u_security> sec = vr::create<u_security>();
    EXPECT_EQ(*sec->of_initsecurity(tr, "App", "Ann", "Clerks"), 1);
    EXPECT_TRUE(*sec->of_setsecurity(w));
    vr::destroy(sec);
    vr::uitest::settle();
    expectObjects(*w, {Hidden, Disabled, Hidden, Hidden});
    vr::destroy(w);
    vr::uitest::settle();
}

INSTANTIATE_TEST_SUITE_P(Backends, RightsNameRule, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace scannertest::namerule
