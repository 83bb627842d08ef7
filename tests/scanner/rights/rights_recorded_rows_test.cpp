// Every object the scan records takes its rows: a DataPane column whose name is as long as the key lets it
// be, and the rows of a default group that is known by its memberships alone. Each case is taken by keys and
// clicks, first without the rights.
#include <Qt>

#include "app/n_cst_appmanager.h"
#include "controls/u_cb.h"
#include "dwcontrol/u_dw.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/library/library_functions.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/ui_testing.h"
#include "scanner/u_security.h"
#include "tests/scanner/clerk_rights_fixture.h"
#include "tests/support/app_session.h"
#include "windows/w_main.h"

namespace scannertest::recorded {

// A framework DataPane that keeps the words of each database error it is given.
class u_dw_words : public u_dw {
    VR_CLASS(u_dw_words, u_dw)
public:
    std::vector<std::string> is_sqlerrtexts;
    int32_t dberror(const Long& sqldbcode, const String& sqlerrtext, const String& sqlsyntax, const Long& buffer,
                    const Long& row) override
    {
        is_sqlerrtexts.push_back(sqlerrtext.valueOr(std::string("NULL")));
        return Super::dberror(sqldbcode, sqlerrtext, sqlsyntax, buffer, row);
    }
};

// Counts its clicks.
class cb_count : public u_cb {
    VR_CLASS(cb_count, u_cb)
public:
    int clicks = 0;
    void clicked() override { ++clicks; }
};

// A framework main window with the master menu: the staff pane of the DataPane object d_long, and OK.
class w_long : public w_main {
    VR_CLASS(w_long, w_main)
public:
    vr::Ref<u_dw_words> dw_1;
    vr::Ref<cb_count> cb_ok;

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Staff"));
        setWidth(2400);
        setHeight(1100);
        setMenuName("m_master");
        dw_1 = addControl<u_dw_words>("dw_1");
        dw_1->Move(20, 20);
        dw_1->Resize(1850, 750);
        cb_ok = addControl<cb_count>("cb_ok");
        cb_ok->setText("OK");
        cb_ok->Move(1950, 20);
        cb_ok->Resize(380, 100);
    }
};

namespace {

// Where Tate's name and note are in the pane (units).
constexpr int32_t kNameX = 400, kNoteX = 1100, kTateY = 180;

// A column name of `length` characters.
std::string longName(size_t length) { return "remark_" + std::string(length - 7, 'r'); }

std::string jsonText(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The library of d_long: the staff's id, name and note, the note shown under the name `note`.
std::string longLibrary(const std::string& note)
{
    const std::string syntax = R"dp(release 5; datapane(units=0 processing=1 color=16777215)
header(height=72) detail(height=72)
table(column=(type=long name=id dbname="staff.id" key=yes update=yes)
 column=(type=char(30) name=name dbname="staff.name" update=yes)
 column=(type=char(30) name=)dp" + note + R"dp( dbname="staff.note" update=yes)
 retrieve="SELECT id, name, note FROM staff ORDER BY id" update="staff" updatewhere=0 updatekeyinplace=no)
text(name=id_t band=header text="Id" x=9 y=4 width=200 height=64)
text(name=name_t band=header text="Full Name" x=220 y=4 width=600 height=64)
text(name=note_t band=header text="Note" x=830 y=4 width=600 height=64)
column(name=id band=detail id=1 x=9 y=4 width=200 height=64 tabsequence=0)
column(name=name band=detail id=2 x=220 y=4 width=600 height=64 tabsequence=10)
column(name=)dp" + note + R"dp( band=detail id=3 x=830 y=4 width=600 height=64 tabsequence=20)
)dp";
    return R"J({ "format": "vrelmont-library", "version": 1, "entries": [
  { "kind": "datapane", "name": "d_long", "modified": "2024-01-02 03:04:05", "syntax": )J" + jsonText(syntax) + " } ] }";
}

// The staff table on the test's backend.
class StaffTable : public OwnTable {
public:
    explicit StaffTable(const std::string& backend) : OwnTable(backend, "recorded_staff.db", "staff") {}
    void fill()
    {
        make({"CREATE TABLE staff (id integer PRIMARY KEY, name varchar(30) CHECK (name <> 'BAD'), note varchar(30))",
              "INSERT INTO staff VALUES (1, 'Moss', 'n-one'), (2, 'Tate', 'n-two')"});
    }
};

class RightsOfRecordedRows : public ClerkRightsTest {
protected:
    void TearDown() override
    {
        if (sec.isValid()) vr::destroy(sec);
        ClerkRightsTest::TearDown();
    }
    // d_long with its note named `note`, in the library list.
    void useNote(const std::string& note)
    {
        writeFile(host("apps/long/long.bfl"), longLibrary(note));
        ASSERT_EQ(vr::SetLibraryList("c:\\apps\\long\\long.bfl"), 0);
    }
    vr::Ref<w_long> openLong(StaffTable& staff)
    {
        staff.fill();
        vr::Ref<w_long> w = vr::create<w_long>();
        EXPECT_EQ(w->dw_1->setDataObject("d_long"), 1);
        EXPECT_EQ(*w->dw_1->of_settransobject(staff.tr), 1);
        EXPECT_EQ(w->dw_1->Retrieve(), 2);
        EXPECT_EQ(vr::openWindow(w), 1);
        vr::uitest::settle();
        return w;
    }
    // The rights of `user` (with `group` as the default group) set on the open window.
    void applyRights(const vr::Ref<w_long>& w, const std::string& user, const std::string& group)
    {
        if (sec.isValid()) vr::destroy(sec);
        sec = vr::create<u_security>();
        EXPECT_EQ(*sec->of_initsecurity(tr, "app", user, group), 1);
        EXPECT_TRUE(*sec->of_setsecurity(vr::Ref<vr::Window>(w)));
        vr::uitest::settle();
    }
    // A click on Tate's cell in the column at x, Ctrl+A, `typed` and Tab.
    static void typeOverTate(w_long& w, int32_t x, const std::string& typed)
    {
        ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
        ASSERT_TRUE(vr::uitest::click(*w.dw_1, x, kTateY));
        ASSERT_TRUE(vr::uitest::pressKey(w, Qt::Key_A, Qt::ControlModifier));
        ASSERT_TRUE(vr::uitest::typeText(*w.dw_1, typed));
        ASSERT_TRUE(vr::uitest::pressKey(w, Qt::Key_Tab));
        vr::uitest::settle();
    }

    vr::Ref<u_security> sec;
};

// The note's column named with 41 characters, and with 59 ("dw_1." and the name fill the 64 of the key).
// The scan records it; the clerks' row on the key it recorded, "I" or "D", then holds: a click on Tate's
// note, Ctrl+A, typing and Tab change the note without the rights and not with them. "I" hides the note, so
// that on PostgreSQL the words about a row the database refuses (Tate renamed BAD) no longer quote its
// values; "D" hides nothing and the words come whole.
TEST_P(RightsOfRecordedRows, AColumnWhoseNameFillsTheKeyIsRecordedAndTakesItsRow)
{
    StaffTable staff(GetParam());
    const struct {
        size_t length;
        const char* status;
    } cases[] = {{41, "I"}, {41, "D"}, {59, "I"}, {59, "D"}};
    for (const auto& c : cases) {
        const std::string note = longName(c.length);
        useNote(note);
        for (bool rights : {false, true}) {
            SCOPED_TRACE(std::to_string(c.length) + " characters, " + (rights ? std::string(c.status) : "no rights"));
            tr->executeImmediate("DELETE FROM security_info");
            tr->commit();
            vr::Ref<w_long> w = openLong(staff);
            ASSERT_TRUE(w.isValid());
            if (rights) {
                vr::Ref<u_security> scanner = vr::create<u_security>();
                vr::Array<std::string> libs;
                libs[1] = "c:\\apps\\long\\long.bfl";
                ASSERT_EQ(*scanner->of_initscanprocess(tr, "app", libs), 1);
                EXPECT_EQ(*scanner->of_scanwindow(vr::Ref<vr::Window>(w)), 1);
                EXPECT_EQ(scanner->lastScanProblem(), "");
                vr::destroy(scanner);
                std::vector<std::string> columns;
                for (const std::string& row : templateRows("w_long"))
                    if (row.rfind("dw_1.", 0) == 0) columns.push_back(row);
                ASSERT_EQ(columns, (std::vector<std::string>{"dw_1.id|Column|staff.id : long", "dw_1.name|Column|staff.name : char(30)",
                                                             "dw_1." + note + "|Column|staff.note : char(30)"}));
                const std::string key = columns[2].substr(0, columns[2].find('|'));
                EXPECT_EQ(key.size(), c.length + 5);
                ASSERT_EQ(tr->execute("INSERT INTO security_info VALUES ('app', 'w_long', ?, 'clerks', ?)", {vr::Value(key), vr::Value(c.status)}), 0)
                    << tr->SQLErrText;
                tr->commit();
                applyRights(w, "ann", "");
            }
            const bool hides = rights && std::string(c.status) == "I";
            EXPECT_EQ(w->dw_1->Describe(note + ".visible"), hides ? "0" : "1");
            EXPECT_EQ(w->dw_1->Describe(note + ".tabsequence"), rights ? "0" : "20");
            typeOverTate(*w, kNoteX, "zed");
            EXPECT_EQ(w->dw_1->GetItemString(2, note).valueOr("NULL"), rights ? "n-two" : "zed");
            if (hides && c.length == 59) {
                EXPECT_TRUE(vr::uitest::grabWindow(*w, shotPath("rights_long_column_hidden")));
            }
            if (isPostgres()) {
                typeOverTate(*w, kNameX, "BAD");
                ASSERT_EQ(w->dw_1->GetItemString(2, "name").valueOr("NULL"), "BAD");
                vr::responder().reset();
                vr::responder().answerMessageBox(1);
                ASSERT_TRUE(vr::uitest::pressKey(*w, Qt::Key_S, Qt::ControlModifier));
                vr::uitest::settle();
                ASSERT_EQ(w->dw_1->is_sqlerrtexts.size(), 1u);
                const std::string& words = w->dw_1->is_sqlerrtexts[0];
                EXPECT_NE(words.find("violates check constraint \"staff_name_check\""), std::string::npos) << words;
                EXPECT_EQ(words.find("Failing row contains (2, BAD, ") != std::string::npos, !hides) << words;
                ASSERT_EQ(vr::responder().shown().size(), 1u);
                const std::string& shown = vr::responder().shown()[0].text;
                EXPECT_EQ(shown.find("Failing row contains") != std::string::npos, !hides) << shown;
                vr::responder().reset();
            }
            vr::destroy(w);
            vr::uitest::settle();
        }
    }
}

// Dan is in no group; his application names the default group Temps, which has a member but no
// security_users row of its own. of_initsecurity answers 1, and the group's rows then hold for Dan: its "D"
// on OK, whose click runs nothing, or its "I" on the staff's names, which takes no typing.
TEST_P(RightsOfRecordedRows, ADefaultGroupKnownByItsMembersAloneGivesItsRows)
{
    for (const char* sql : {"INSERT INTO security_users VALUES ('dan', 'Dan', 1, 0)", "INSERT INTO security_groupings VALUES ('temps', 'eve')"})
        ASSERT_EQ(tr->executeImmediate(sql), 0) << sql << tr->SQLErrText;
    tr->commit();
    StaffTable staff(GetParam());
    useNote("note");
    const struct {
        const char* control;
        const char* status;
    } cases[] = {{"cb_ok", "D"}, {"dw_1.name", "I"}};
    for (const auto& c : cases) {
        tr->executeImmediate("DELETE FROM security_info");
        ASSERT_EQ(tr->execute("INSERT INTO security_info VALUES ('app', 'w_long', ?, 'temps', ?)", {vr::Value(c.control), vr::Value(c.status)}), 0)
            << tr->SQLErrText;
        tr->commit();
        for (bool rights : {false, true}) {
            SCOPED_TRACE(std::string(c.control) + (rights ? std::string(" ") + c.status : ", no rights"));
            vr::Ref<w_long> w = openLong(staff);
            ASSERT_TRUE(w.isValid());
            if (rights) applyRights(w, "Dan", "Temps");
            if (std::string(c.control) == "cb_ok") {
                EXPECT_EQ(w->cb_ok->enabled(), !rights);
                vr::uitest::click(*w->cb_ok);
                vr::uitest::settle();
                EXPECT_EQ(w->cb_ok->clicks, rights ? 0 : 1);
            } else {
                EXPECT_EQ(w->dw_1->Describe("name.visible"), rights ? "0" : "1");
                typeOverTate(*w, kNameX, "Zed");
                EXPECT_EQ(w->dw_1->GetItemString(2, "name").valueOr("NULL"), rights ? "Tate" : "Zed");
            }
            vr::destroy(w);
            vr::uitest::settle();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RightsOfRecordedRows, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace scannertest::recorded

VR_DEFINE(scannertest::recorded::u_dw_words, scannertest::recorded::cb_count, scannertest::recorded::w_long)
