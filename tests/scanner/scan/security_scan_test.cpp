// The security object's scan of created windows against the security tables: keys by path, menu order,
// type names and descriptions, rescans that keep, add and delete, a window that cannot be read or created,
// a key met twice, long keys and descriptions, and the application row.
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/library/library_classes.h"
#include "runtime/library/library_functions.h"
#include "scanner/u_security.h"
#include "tests/scanner/scanner_fixture.h"

namespace scannertest {
namespace {

// A fixture library: one window with a menu, every container kind and a DataPane whose object has a
// column, a computed field and a text.
std::string fixtureLibrary(const std::string& extraControl, bool withEdit, const std::string& extraEntries = "")
{
    // The fragment brings its own trailing comma, so leaving it out still gives valid JSON.
    // extraControl and extraEntries follow the last element of their arrays, so each has to begin
    // with a comma instead.
    std::string edit = withEdit ? R"J({ "name": "SLE_Name", "kind": "singlelineedit", "tag": "microhelp=Customer name;x=1" },)J" : "";
    // Names are in mixed case on purpose: W_Fix is looked up as w_fix, and CB_OK, SLE_Name and the
    // column ID must come out in the table as cb_ok, sle_name and id.
    return R"J({ "format": "vrelmont-library", "version": 1, "entries": [
  { "kind": "window", "name": "W_Fix", "ancestor": "window", "modified": "2024-01-02 03:04:05", "comment": "fixture",
    "menuName": "m_fix",
    "controls": [
      { "name": "CB_OK", "kind": "commandbutton", "text": "&OK" },
      )J" + edit + R"J(
      { "name": "st_blank", "kind": "statictext", "text": " " },
      { "name": "lb_list", "kind": "listbox", "text": "shown", "tag": "a tag without the keyword" },
      { "name": "p_logo", "kind": "picture", "pictureName": "logo.bmp" },
      { "name": "ln_1", "kind": "line" },
      { "name": "mdi_1", "kind": "mdiclient" },
      { "name": "uo_a", "kind": "userobject", "text": "", "tag": "microhelp=Outer",
        "controls": [ { "name": "uo_b", "kind": "userobject", "controls": [ { "name": "cb_x", "kind": "commandbutton", "text": "X" } ] } ] },
      { "name": "tab_1", "kind": "tab", "tag": "microhelp=Tabs",
        "pages": [ { "name": "tabpage_1", "text": "First", "controls": [
            { "name": "dw_1", "kind": "datapane", "dataObject": "d_fix", "title": "Fixture data" } ] } ] },
      { "name": "dw_2", "kind": "datapane", "dataObject": "d_missing", "tag": "microhelp=No object" })J" + extraControl + R"J(
    ] },
  { "kind": "menu", "name": "m_fix", "ancestor": "menu", "modified": "2024-01-02 03:04:05",
    "items": [ { "name": "m_a", "text": "&A" },
               { "name": "m_b", "text": "&B", "items": [ { "name": "m_b1", "text": "B&1" }, { "name": "m_b2", "text": "B&2" } ] },
               { "name": "m_c", "text": "&C" } ] },
  { "kind": "datapane", "name": "d_fix", "modified": "2024-01-02 03:04:05", "syntax": [
    "release 5;", "datapane(units=0)", "header(height=80)", "detail(height=84)",
    "table(column=(type=long key=yes name=ID dbname=\"fix.id\") column=(type=char(20) name=label dbname=\"fix.label\")",
    " retrieve=\"SELECT id, label FROM fix\")",
    "text(band=header text=\"Id\" x=\"1\" y=\"1\" height=\"60\" width=\"200\" name=id_t)",
    "column(band=detail id=1 x=\"1\" y=\"1\" height=\"60\" width=\"200\" name=ID)",
    "column(band=detail id=2 x=\"210\" y=\"1\" height=\"60\" width=\"200\" name=label)",
    "compute(band=detail expression=\"id * 2\" x=\"420\" y=\"1\" height=\"60\" width=\"200\" name=twice)" ] })J" +
           extraEntries + R"J(
] })J";
}

// Runs each test against a library file written for it. The order matters: useFixture writes the
// file and sets the library list, prepared binds a new security object to the connection tr and
// that file, and scan then creates one window, has it scanned and destroys it.
class SecurityScanTest : public ScannerTest {
protected:
    // Calling it again within a test replaces the library under the same path, which is how a
    // changed application is simulated. ASSERT_EQ needs a function returning void, and its failure
    // leaves only this helper, so the calling test goes on.
    void useFixture(const std::string& extra = "", bool withEdit = true, const std::string& extraEntries = "")
    {
        writeFile(host("apps/fix/fix.bfl"), fixtureLibrary(extra, withEdit, extraEntries));
        ASSERT_EQ(vr::SetLibraryList("c:\\apps\\fix\\fix.bfl"), 0);
    }
    // Uses EXPECT_EQ because a function that returns a value cannot use ASSERT_EQ; the object is
    // handed back even if its start failed. The default name has capitals so that the tests can
    // see it recorded as fixapp.
    vr::Ref<u_security> prepared(const std::string& app = "FixApp")
    {
        vr::Ref<u_security> sec = vr::create<u_security>();
        vr::Array<std::string> libs;
        // Runtime arrays count from 1, so the first library goes into element 1.
        libs[1] = "c:\\apps\\fix\\fix.bfl";
        EXPECT_EQ(*sec->of_initscanprocess(tr, app, libs), 1);
        return sec;
    }
    // Returns the scan's own code: 1 when the window was recorded, -1 when it could not be
    // created, read or written, -2 when the database refused the COMMIT.
    int scan(const vr::Ref<u_security>& sec, const std::string& window)
    {
        vr::Ref<vr::Window> w = vr::library::LibraryClasses::instance().createWindow(window);
        int rc = *sec->of_scanwindow(w);
        // The window belongs to the caller, not to the scan. The check covers a name for which no
        // window was created.
        if (vr::IsValid(w)) vr::destroy(w);
        return rc;
    }
};

// Each row reads control|type|description. A microhelp value in the tag ends at the semicolon, so
// "microhelp=Customer name;x=1" gives "Customer name"; a tag without the keyword is taken whole
// and wins over the text, as lb_list shows. Nested controls are keyed by their path, menu items by
// their bare name. The MDI client, the text id_t and the computed field twice give no row, and
// dw_2 has no column rows because d_missing does not exist.
const std::vector<std::string> kFirstScan = [] {
    std::vector<std::string> v = {
    "cb_ok|CommandButton|&OK",
    "dw_2|DataPane|No object",
    "lb_list|ListBox|a tag without the keyword",
    "ln_1|Line|",
    "m_a|MenuItem|&A",
    "m_b|MenuItem|&B",
    "m_b1|MenuItem|B&1",
    "m_b2|MenuItem|B&2",
    "m_c|MenuItem|&C",
    "m_fix|MenuItem|Top Level Menu Object",
    "p_logo|Picture|logo.bmp",
    "sle_name|SingleLineEdit|Customer name",
    "st_blank|StaticText| ",
    "tab_1|Tab|Tabs",
    "tab_1.tabpage_1|TabPage|First",
    "tab_1.tabpage_1.dw_1|DataPane|Fixture data",
    "tab_1.tabpage_1.dw_1.id|Column|fix.id : long",
    "tab_1.tabpage_1.dw_1.label|Column|fix.label : char(20)",
    "uo_a|UserObject|Outer",
    "uo_a.uo_b|UserObject|",
    "uo_a.uo_b.cb_x|CommandButton|X",
    };
    // The list above is written for reading, not in byte order: '.' sorts before '|', so
    // "tab_1.tabpage_1|" comes ahead of "tab_1|". Sorting here lets the tests compare whole
    // vectors with what templateRows returns.
    std::sort(v.begin(), v.end());
    return v;
}();

// The application is prepared as FixApp and expected in lower case, both as key and as
// description, in security_apps as well as in every template row.
TEST_P(SecurityScanTest, FirstScanRecordsEveryObjectByPathAndTheApplication)
{
    useFixture();
    auto sec = prepared();
    EXPECT_EQ(scan(sec, "w_fix"), 1);
    EXPECT_EQ(templateRows("w_fix"), kFirstScan);
    EXPECT_EQ(rows("SELECT application, description FROM security_apps"), std::vector<std::string>{"fixapp|fixapp"});
    EXPECT_EQ(rows("SELECT DISTINCT application FROM security_template"), std::vector<std::string>{"fixapp"});
}

TEST_P(SecurityScanTest, RescanKeepsAddsAndDeletesOnlyThatWindowsRows)
{
    useFixture();
    auto sec = prepared();
    ASSERT_EQ(scan(sec, "w_fix"), 1);
    // Rows of another window and another application are never touched.
    tr->executeImmediate("INSERT INTO security_template VALUES ('fixapp', 'w_other', 'cb_keep', 'CommandButton', 'kept')");
    tr->executeImmediate("INSERT INTO security_template VALUES ('otherapp', 'w_fix', 'sle_name', 'SingleLineEdit', 'kept')");
    // A recorded row whose description changed stays as it was recorded.
    tr->executeImmediate("UPDATE security_template SET description = 'old text' WHERE control = 'cb_ok'");
    // The scan works on this same connection, so the hand-made changes are committed first;
    // otherwise they would share the scan's transaction and its outcome.
    tr->commit();
    // The library changes: the edit goes, a button comes.
    useFixture(R"J(, { "name": "cb_new", "kind": "commandbutton", "text": "New" })J", false);
    // A new security object has to find the earlier rows in the table, with nothing carried over
    // from the first object.
    auto again = prepared();
    EXPECT_EQ(scan(again, "w_fix"), 1);
    std::vector<std::string> expected = kFirstScan;
    // This lookup and the next need the exact strings of kFirstScan, since std::find would
    // otherwise return end(), which may be neither erased nor dereferenced. Change the list and
    // these lines together.
    expected.erase(std::find(expected.begin(), expected.end(), "sle_name|SingleLineEdit|Customer name"));
    *std::find(expected.begin(), expected.end(), "cb_ok|CommandButton|&OK") = "cb_ok|CommandButton|old text";
    expected.push_back("cb_new|CommandButton|New");
    std::sort(expected.begin(), expected.end());
    // The application is given here because otherapp also has a row for w_fix, which would
    // otherwise appear in the result.
    EXPECT_EQ(templateRows("w_fix", "fixapp"), expected);
    EXPECT_EQ(templateRows("w_other"), std::vector<std::string>{"cb_keep|CommandButton|kept"});
    EXPECT_EQ(rows("SELECT control FROM security_template WHERE application = 'otherapp'"), std::vector<std::string>{"sle_name"});
    // A third scan of the unchanged window changes nothing.
    EXPECT_EQ(scan(again, "w_fix"), 1);
    EXPECT_EQ(templateRows("w_fix", "fixapp"), expected);
}

TEST_P(SecurityScanTest, MenuItemsAreMetRootFirstThenLastItemFirst)
{
    useFixture();
    auto sec = prepared();
    // Record the order in which rows are added: the serial order of the inserts follows the order of meeting.
    vr::Ref<vr::Window> w = vr::library::LibraryClasses::instance().createWindow("w_fix");
    ASSERT_TRUE(vr::IsValid(w));
    // The menu root has no text of its own in the library. The scan puts the fixed text on the
    // live menu, which is why it is checked before and after on the same window.
    EXPECT_EQ(w->MenuID()->text(), "");
    ASSERT_EQ(*sec->of_scanwindow(w), 1);
    EXPECT_EQ(w->MenuID()->text(), "Top Level Menu Object");
    vr::destroy(w);
    std::vector<std::string> menu;
    // The working set after the commit holds the added rows in the order met.
    for (int32_t row = 1; row <= sec->ids_updates->RowCount(); ++row) {
        std::string c = *sec->ids_updates->GetItemString(row, "control");
        // rfind with position 0 matches only at the start, so this keeps the menu items and drops
        // the window's controls; mdi_1 would not match either.
        if (c.rfind("m_", 0) == 0) menu.push_back(c);
    }
    // Siblings come last to first, and a drop-down follows its parent at once: after m_c comes
    // m_b, then its items m_b2 and m_b1, and only then m_a.
    EXPECT_EQ(menu, (std::vector<std::string>{"m_fix", "m_c", "m_b", "m_b2", "m_b1", "m_a"}));
}

// A descendant menu that gives an inherited item its own text: the item shows that text and the scan records
// it, at the top level and in a drop-down; the items it leaves alone keep the ancestor's.
TEST_P(SecurityScanTest, ADescendantMenusOwnTextOfAnInheritedItemIsShownAndRecorded)
{
    useFixture("", true, R"J(,
  { "kind": "window", "name": "w_fix2", "ancestor": "window", "modified": "2024-01-02 03:04:05", "menuName": "m_fix2" },
  { "kind": "menu", "name": "m_fix2", "ancestor": "m_fix", "modified": "2024-01-02 03:04:05",
    "items": [ { "name": "m_b", "items": [ { "name": "m_b1", "text": "Own &1" } ] }, { "name": "m_c", "text": "Own &C" } ] })J");
    auto sec = prepared();
    vr::Ref<vr::Window> w = vr::library::LibraryClasses::instance().createWindow("w_fix2");
    ASSERT_TRUE(vr::IsValid(w));
    // Looking at the live menu before the scan separates the two causes of a wrong row: an item
    // built with the wrong text fails here, an item recorded wrongly fails below.
    EXPECT_EQ(w->MenuID()->findItemDeep("m_b1")->text(), "Own &1");
    EXPECT_EQ(w->MenuID()->findItemDeep("m_c")->text(), "Own &C");
    EXPECT_EQ(w->MenuID()->findItemDeep("m_b2")->text(), "B&2");
    ASSERT_EQ(*sec->of_scanwindow(w), 1);
    vr::destroy(w);
    // The root is recorded under the descendant's name m_fix2, not the ancestor's, while m_a and
    // m_b2 come from m_fix although m_fix2 does not mention them.
    EXPECT_EQ(templateRows("w_fix2"),
              (std::vector<std::string>{"m_a|MenuItem|&A", "m_b1|MenuItem|Own &1", "m_b2|MenuItem|B&2", "m_b|MenuItem|&B",
                                        "m_c|MenuItem|Own &C", "m_fix2|MenuItem|Top Level Menu Object"}));
}

// A descendant window whose DataPane controls name other DataPane objects: each control shows the object its
// window names and the scan records that object's columns, in a tab page and at the top; the ancestor
// window's own controls keep the ancestor's objects.
TEST_P(SecurityScanTest, ADescendantsDataPaneThatNamesAnotherObjectShowsItAndItsColumnsAreRecorded)
{
    useFixture("", false, R"J(,
  { "kind": "window", "name": "w_fix3", "ancestor": "w_fix", "modified": "2024-01-02 03:04:05",
    "controls": [ { "name": "tab_1", "pages": [ { "name": "tabpage_1", "controls": [ { "name": "dw_1", "dataObject": "d_other" } ] } ] },
                  { "name": "dw_2", "dataObject": "d_fix" } ] },
  { "kind": "datapane", "name": "d_other", "modified": "2024-01-02 03:04:05", "syntax": [
    "release 5;", "datapane(units=0)", "detail(height=84)",
    "table(column=(type=char(8) key=yes name=code dbname=\"other.code\") column=(type=number name=amount dbname=\"other.amount\")",
    " retrieve=\"SELECT code, amount FROM other\")",
    "column(band=detail id=1 x=\"1\" y=\"1\" height=\"60\" width=\"200\" name=code)",
    "column(band=detail id=2 x=\"210\" y=\"1\" height=\"60\" width=\"200\" name=amount)" ] })J");
    // The object each DataPane control of a window shows, by its path.
    auto shown = [](const vr::Ref<vr::Window>& w, std::initializer_list<const char*> path) -> std::string {
        // The first name is looked up in the window and each later one in the control found before
        // it. A step that finds nothing ends the walk, and the result is then "none".
        vr::Ref<vr::Control> c = w->findControl(*path.begin());
        for (auto it = path.begin() + 1; c.isValid() && it != path.end(); ++it) c = c->findControl(*it);
        auto* dw = dynamic_cast<vr::DataPaneControl*>(c.get());
        return dw ? dw->dataObject() + ":" + dw->Describe("#1.name") : std::string("none");
    };
    // Both windows are built from the same library, so an object name set for the descendant that
    // leaked into the ancestor's definition would show up in the second pass.
    for (const char* window : {"w_fix3", "w_fix"}) {
        SCOPED_TRACE(window);
        vr::Ref<vr::Window> w = vr::library::LibraryClasses::instance().createWindow(window);
        ASSERT_TRUE(vr::IsValid(w));
        // Column 1 tells which object is really loaded: d_other gives code and d_fix gives ID. For
        // the missing object dataObject() keeps the name, but Describe answers "!".
        const bool descendant = std::string(window) == "w_fix3";
        EXPECT_EQ(shown(w, {"tab_1", "tabpage_1", "dw_1"}), descendant ? "d_other:code" : "d_fix:ID");
        EXPECT_EQ(shown(w, {"dw_2"}), descendant ? "d_fix:ID" : "d_missing:!");
        vr::destroy(w);
    }
    auto sec = prepared();
    EXPECT_EQ(scan(sec, "w_fix3"), 1) << sec->lastScanProblem();
    std::vector<std::string> panes;
    for (const std::string& r : templateRows("w_fix3"))
        if (r.find("dw_") != std::string::npos) panes.push_back(r);
    // Only the object name is overridden. The descriptions "No object" and "Fixture data" still
    // come from the tag and title of the ancestor's controls, even though dw_2 now has an object
    // with columns.
    EXPECT_EQ(panes, (std::vector<std::string>{"dw_2.id|Column|fix.id : long", "dw_2.label|Column|fix.label : char(20)",
                                               "dw_2|DataPane|No object", "tab_1.tabpage_1.dw_1.amount|Column|other.amount : number",
                                               "tab_1.tabpage_1.dw_1.code|Column|other.code : char(8)",
                                               "tab_1.tabpage_1.dw_1|DataPane|Fixture data"}));
}

// The menu item's type and text are the ones kept, so the menu must be met before the window's
// controls. The second scan uses the same security object and must neither add the button's row
// nor fail on the duplicate key.
TEST_P(SecurityScanTest, KeyMetTwiceIsRecordedOnceAndRescanStaysClean)
{
    // A control named like a menu item.
    useFixture(R"J(, { "name": "m_a", "kind": "commandbutton", "text": "Same name" })J");
    auto sec = prepared();
    EXPECT_EQ(scan(sec, "w_fix"), 1);
    EXPECT_EQ(rows("SELECT object_type, description FROM security_template WHERE control = 'm_a'"),
              std::vector<std::string>{"MenuItem|&A"});
    EXPECT_EQ(scan(sec, "w_fix"), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM security_template WHERE control = 'm_a'"), std::vector<std::string>{"1"});
}

// A window whose COMMIT the database refuses is named by that refusal first, then by the keys it left out.
TEST_P(SecurityScanTest, ARefusedCommitIsNamedBeforeTheKeysLeftOut)
{
    if (!isPostgres()) GTEST_SKIP() << "a constraint checked at COMMIT is the server's";
    // The outer key has 40 characters and fits; the inner one has 40 + 1 + 40 = 81 and exceeds the
    // limit of 64.
    const std::string longName(40, 'u');
    useFixture(R"J(, { "name": ")J" + longName + R"J(", "kind": "userobject", "controls": [ { "name": ")J" + longName +
               R"J(", "kind": "multilineedit", "text": "inner" } ] })J");
    // The allowed-window table stays empty, so every template row breaks the foreign key. Because
    // the constraint is deferred, the inserts themselves succeed and the error first appears at
    // COMMIT, which is the path under test.
    for (const char* sql : {"DROP TABLE IF EXISTS vr_allowed_window", "CREATE TABLE vr_allowed_window (\"window\" varchar(64) PRIMARY KEY)",
                            "ALTER TABLE security_template ADD CONSTRAINT vr_refused_at_commit FOREIGN KEY (\"window\") "
                            "REFERENCES vr_allowed_window (\"window\") DEFERRABLE INITIALLY DEFERRED"})
        ASSERT_EQ(tr->executeImmediate(sql), 0) << sql << ": " << tr->SQLErrText;
    ASSERT_EQ(tr->commit(), 0) << tr->SQLErrText;
    auto sec = prepared();
    EXPECT_EQ(scan(sec, "w_fix"), -2);
    const std::string why = sec->lastScanProblem();
    // The leading "; " is what joins a further problem to the first. The server's wording in
    // between is not fixed here, so the test compares only the start and the end of the message.
    const std::string leftOut = "; \"" + longName + "." + longName + "\" has a name longer than 64 characters and was not recorded";
    EXPECT_EQ(why.rfind("its changes could not be committed: SQLSTATE 23503: ", 0), 0u) << why;
    // Without this check the subtraction below would wrap around for a short message, and substr
    // would throw.
    ASSERT_GT(why.size(), leftOut.size()) << why;
    EXPECT_EQ(why.substr(why.size() - leftOut.size()), leftOut) << why;
    EXPECT_TRUE(rows("SELECT control FROM security_template").empty());
    // The constraint goes first because PostgreSQL refuses to drop a table that a foreign key
    // still refers to.
    tr->executeImmediate("ALTER TABLE security_template DROP CONSTRAINT vr_refused_at_commit");
    tr->executeImmediate("DROP TABLE vr_allowed_window");
    tr->commit();
}

TEST_P(SecurityScanTest, LongKeysAreLeftOutAndReportedLongDescriptionsCutAtWholeCharacters)
{
    std::string longName(40, 'u');
    // The single-byte "a" shifts the two-byte characters to odd offsets, so a cut at 254 bytes
    // would split one. The expected cut is 254 characters: 1 + 2 * 253 = 507 bytes.
    std::string accents = "a";
    for (int i = 0; i < 300; ++i) accents += "\xC3\xA9";  // é, two bytes each
    std::string nested = R"J(, { "name": ")J" + longName + R"J(", "kind": "userobject", "controls": [ { "name": ")J" + longName +
                         R"J(", "kind": "multilineedit", "text": "inner" } ] })J" +
                         R"J(, { "name": "mle_tabbed", "kind": "multilineedit", "text": "one\ttwo\r\nthree" })J" +
                         R"J(, { "name": "mle_accents", "kind": "multilineedit", "text": ")J" + accents + R"J(" })J" +
                         R"J(, { "name": "mle_long", "kind": "multilineedit", "text": ")J" + std::string(300, 'd') + R"J(" })J";
    useFixture(nested);
    auto sec = prepared();
    // A key left out does not make the window fail: the scan still returns 1, and only
    // lastScanProblem tells of it.
    EXPECT_EQ(scan(sec, "w_fix"), 1);
    EXPECT_EQ(sec->lastScanProblem(),
              "\"" + longName + "." + longName + "\" has a name longer than 64 characters and was not recorded");
    EXPECT_EQ(rows("SELECT control FROM security_template WHERE control LIKE 'uuu%'"), std::vector<std::string>{longName});
    // Descriptions keep the 254 characters their column holds, however many bytes they take.
    const struct {
        const char* control;
        std::string description;
    } kCases[] = {
        {"mle_tabbed", "one\ttwo\r\nthree"},
        {"mle_accents", accents.substr(0, 1 + 2 * 253)},
        {"mle_long", std::string(254, 'd')},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(rows(std::string("SELECT description FROM security_template WHERE control = '") + c.control + "'"),
                  std::vector<std::string>{c.description})
            << c.control;
}

// The application column holds 32 characters, however many bytes they take.
TEST_P(SecurityScanTest, AnApplicationNameLongerThanItsColumnIsRefusedBeforeAnythingIsWritten)
{
    useFixture();
    auto repeat = [](const std::string& c, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += c;
        return s;
    };
    // Both names have 32 characters, but umlauts takes 64 bytes, so a limit counted in bytes would
    // refuse it.
    const std::string fits(32, 'a'), umlauts = repeat("\xC3\xA4", 32);  // ä, two bytes each
    for (const std::string& name : {fits, umlauts}) {
        auto sec = prepared(name);
        EXPECT_EQ(scan(sec, "w_fix"), 1) << sec->lastScanProblem();
        EXPECT_EQ(scan(sec, "w_fix"), 1) << "a rescan finds the rows written: " << sec->lastScanProblem();
    }
    // Names that share their first 32 characters with one recorded.
    vr::Array<std::string> libs;
    libs[1] = "c:\\apps\\fix\\fix.bfl";
    for (const std::string& name : {fits + "b", fits + "cc", umlauts + "\xC3\xA4"}) {
        // Created by hand because prepared expects the start to succeed, and here it must return
        // -2.
        vr::Ref<u_security> longer = vr::create<u_security>();
        EXPECT_EQ(*longer->of_initscanprocess(tr, name, libs), -2);
        EXPECT_EQ(longer->lastScanProblem(),
                  "the application name \"" + name + "\" is longer than 32 characters, the most the security tables hold");
        EXPECT_NE(scan(longer, "w_fix"), 1);
        vr::destroy(longer);
    }
    // Exactly the two names that fit: a refused name cut to 32 characters would have coincided
    // with one of them, so the refusal has to come before any write.
    const std::vector<std::string> recorded{fits, umlauts};
    EXPECT_EQ(rows("SELECT application FROM security_apps ORDER BY application"), recorded);
    EXPECT_EQ(rows("SELECT DISTINCT application FROM security_template ORDER BY application"), recorded);
}

TEST_P(SecurityScanTest, AWindowThatCannotBeCreatedOrReadWritesAndDeletesNothing)
{
    useFixture();
    auto sec = prepared();
    ASSERT_EQ(scan(sec, "w_fix"), 1);
    auto before = templateRows("w_fix");
    // An empty reference stands for a window that could not be created.
    EXPECT_EQ(*sec->of_scanwindow(vr::Ref<vr::Window>()), -1);
    EXPECT_EQ(sec->lastScanProblem(), "it could not be created");
    // The table cannot be read: the scan writes nothing rather than taking every object for new.
    tr->executeImmediate("ALTER TABLE security_template RENAME TO security_template_away");
    tr->commit();
    EXPECT_EQ(scan(sec, "w_fix"), -1);
    // The database's own reason comes with it (a SQLSTATE leads PostgreSQL's texts only).
    EXPECT_EQ(sec->lastScanProblem().rfind(isPostgres() ? "its recorded rows could not be read: SQLSTATE "
                                                        : "its recorded rows could not be read: no such table: ",
                                           0),
              0u)
        << sec->lastScanProblem();
    // Both databases name the missing table in their message, so this check holds for either.
    EXPECT_NE(sec->lastScanProblem().find("security_template"), std::string::npos) << sec->lastScanProblem();
    tr->executeImmediate("ALTER TABLE security_template_away RENAME TO security_template");
    tr->commit();
    EXPECT_EQ(templateRows("w_fix"), before);
}

TEST_P(SecurityScanTest, UnconnectedTransactionIsRefusedAndFailedWindowResendsTheApplicationRow)
{
    useFixture();
    vr::Ref<u_security> sec = vr::create<u_security>();
    vr::Ref<vr::Transaction> idle = vr::create<vr::Transaction>();
    EXPECT_EQ(*sec->of_initscanprocess(idle, "x", vr::Array<std::string>()), -1);
    EXPECT_FALSE(sec->ib_initscanning);
    // A refused start must leave the object as it was: not scanning, and with no DataPane object
    // set on its working set.
    EXPECT_EQ(sec->ids_updates->dataObject(), "");
    auto ready = prepared("NewApp");
    // The first window fails (no such table), so the application row is sent again with the next one.
    tr->executeImmediate("ALTER TABLE security_template RENAME TO security_template_away");
    tr->commit();
    EXPECT_EQ(scan(ready, "w_fix"), -1);
    // Preparing alone does not write the application row. It goes out with a window, so when that
    // window fails the row is missing too and has to be sent again.
    EXPECT_TRUE(rows("SELECT application FROM security_apps").empty());
    tr->executeImmediate("ALTER TABLE security_template_away RENAME TO security_template");
    tr->commit();
    EXPECT_EQ(scan(ready, "w_fix"), 1);
    EXPECT_EQ(rows("SELECT application, description FROM security_apps"), std::vector<std::string>{"newapp|newapp"});
}

TEST_P(SecurityScanTest, SampleApplicationScansEveryWindowOfItsLibraries)
{
    // The library list spans three files so that the windows can find what they use from the
    // others, while only orders.bfl is handed to the security object.
    const std::string list = "c:\\apps\\orders\\orders.bfl,c:\\apps\\orders\\ordcommon.bfl,c:\\apps\\framework\\bfbase.bfl";
    ASSERT_EQ(vr::SetLibraryList(list), 0);
    vr::Ref<u_security> sec = vr::create<u_security>();
    vr::Array<std::string> libs;
    libs[1] = "c:\\apps\\orders\\orders.bfl";
    ASSERT_EQ(*sec->of_initscanprocess(tr, "orders", libs), 1);
    for (const char* w : {"w_orders_frame", "w_order_entry", "w_order_options", "w_order_dashboard", "w_customer_list",
                          "w_customer_detail"}) {
        SCOPED_TRACE(w);
        EXPECT_EQ(scan(sec, w), 1) << sec->lastScanProblem();
        EXPECT_FALSE(templateRows(w).empty());
    }
    // Every type name stored is one of the vocabulary.
    for (const std::string& t : rows("SELECT DISTINCT object_type FROM security_template"))
        EXPECT_NE(t, "Unknown") << "an object of a kind the scan does not know";
}

// Runs every test above once per database; the ones that depend on server behaviour ask
// isPostgres() and skip or adapt.
INSTANTIATE_TEST_SUITE_P(Backends, SecurityScanTest, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace scannertest
