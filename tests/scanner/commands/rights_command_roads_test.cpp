// The rights on the roads that send a sheet's command by name beside the person's own gesture on it: a
// button of the frame's toolbar runs no command the sheet's own rows close (its item disabled or hidden, or
// the drop-down above it disabled), nor does a script that sends it by name; and a sheet whose rights could
// not be read saves nothing as it closes, with or without a menu of its own, whichever way it is closed.
// Each road is taken first without rights.
#include <Qt>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dwcontrol/u_dw.h"
#include "dwservices/find/w_find.h"
#include "frame/w_frame.h"
#include "runtime/core/application.h"
#include "runtime/ui/ui_testing.h"
#include "scanner/u_security.h"
#include "tests/scanner/clerk_rights_fixture.h"
#include "tests/support/seen_box.h"
#include "windows/n_cst_menu.h"
#include "windows/w_main.h"

namespace scannertest::commandroads {

// The staff's ids and names.
const char* kStaff = R"dp(release 5; datapane(units=0 processing=1 color=16777215)
header(height=72) detail(height=72)
table(column=(type=long name=id dbname="road_staff.id" key=yes update=yes)
 column=(type=char(30) name=name dbname="road_staff.name" update=yes)
 retrieve="SELECT id, name FROM road_staff ORDER BY id" update="road_staff" updatewhere=0 updatekeyinplace=no)
text(name=id_t band=header text="Id" x=9 y=4 width=200 height=64)
text(name=name_t band=header text="Full Name" x=220 y=4 width=600 height=64)
column(name=id band=detail id=1 x=9 y=4 width=200 height=64 tabsequence=0)
column(name=name band=detail id=2 x=220 y=4 width=600 height=64 tabsequence=10)
)dp";

// Where Tate's name is in the pane (units).
constexpr int32_t kTateX = 400, kTateY = 180;

// A framework DataPane whose print, clipboard, undo and dialog commands only note that they came: they would
// print or open dialogs, and which of them came is what the tests ask. Save, Print Preview and Find run as
// they are.
class u_dw_roads : public u_dw {
    VR_CLASS(u_dw_roads, u_dw)
public:
    std::vector<std::string> took;
    integer_t zeb_printimmediate() override { return note("zeb_printimmediate"); }
    integer_t zeb_undo() override { return note("zeb_undo"); }
    integer_t zeb_cut() override { return note("zeb_cut"); }
    integer_t zeb_copy() override { return note("zeb_copy"); }
    integer_t zeb_paste() override { return note("zeb_paste"); }
    void zeb_replacedlg() override { note("zeb_replacedlg"); }
    integer_t zeb_sortdlg() override { return note("zeb_sortdlg"); }
    integer_t zeb_filterdlg() override { return note("zeb_filterdlg"); }

private:
    integer_t note(const char* command)
    {
        took.push_back(command);
        return int16_t{1};
    }
};

// The framework's frame with the master menu, whose toolbar shows beside the active sheet's; it notes each
// command its router is asked, which it is only when the active sheet did not take it.
class w_roadframe : public w_frame {
    VR_CLASS(w_roadframe, w_frame)
public:
    std::vector<std::string> asked;
    Integer zeb_messagerouter(const String& as_message) override
    {
        asked.push_back(as_message.valueOr(std::string()));
        return Super::zeb_messagerouter(as_message);
    }

protected:
    void onCreated() override
    {
        Super::onCreated();
        EXPECT_EQ(setMenuName("m_master"), 1);
        setTitle(std::string("Vrelmont Utility"));
        setWidth(4000);
        setHeight(2200);
    }
};

// A sheet of the framework's main window on the staff, without a menu of its own: the frame's menu serves it.
class w_roadbare : public w_main {
    VR_CLASS(w_roadbare, w_main)
public:
    vr::Ref<u_dw_roads> dw_1;

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Staff"));
        setWidth(2400);
        setHeight(1100);
        dw_1 = addControl<u_dw_roads>("dw_1");
        dw_1->Move(20, 20);
        dw_1->Resize(1850, 750);
    }
};

// The same sheet with the master menu and its toolbar.
class w_roadsheet : public w_roadbare {
    VR_CLASS(w_roadsheet, w_roadbare)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setMenuName("m_master");
    }
};

namespace {

// The staff table on the test's backend; what the pane saved is read by another connection.
class RoadStaff : public OwnTable {
public:
    explicit RoadStaff(std::string backend) : OwnTable(std::move(backend), "road_staff.db", "road_staff") {}
    void fill()
    {
        make({"CREATE TABLE road_staff (id integer PRIMARY KEY, name varchar(30))",
              "INSERT INTO road_staff VALUES (1, 'Moss'), (2, 'Tate'), (3, 'Lund')"});
    }
};

std::string shotPath(const std::string& name)
{
    std::filesystem::create_directories(VR_SCREENSHOT_DIR);
    return std::string(VR_SCREENSHOT_DIR) + "/" + name + ".png";
}

const char* const kSaveClosedWords = "You may not save changes in this window.\r\n\r\nClose without saving changes?";

// A closure of the sheet's rows: "" none, else the status on the item, or on the drop-down above it.
struct Closure {
    const char* what;
    const char* status;
    bool dropdown;
};
const Closure kClosures[] = {
    {"no rights", "", false},
    {"the item D", "D", false},
    {"the item I", "I", false},
    {"the drop-down above it D", "D", true},
};

class RightsCommandRoads : public ClerkRightsTest {
public:
    void SetUp() override
    {
        ClerkRightsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        staff = std::make_unique<RoadStaff>(GetParam());
    }
    void TearDown() override
    {
        vr::uitest::endWindowsTest();
        staff.reset();
        ClerkRightsTest::TearDown();
    }

    // The frame, and on it the staff sheet (of class `sheetClass`) on its rows as the active sheet.
    void openFrameAndSheet(const char* sheetClass)
    {
        staff->fill();
        frame = vr::create<w_roadframe>();
        ASSERT_EQ(vr::openWindow(frame), 1);
        vr::Ref<vr::Window> w;
        ASSERT_EQ(vr::OpenSheet(w, sheetClass, frame), 1);
        sheet = w.as<w_roadbare>();
        ASSERT_TRUE(sheet.isValid());
        u_dw& dw = *sheet->dw_1;
        EXPECT_EQ(dw.Create(kStaff), 1);
        EXPECT_EQ(*dw.of_settransobject(staff->tr), 1);
        EXPECT_EQ(dw.Retrieve(), 3);
        EXPECT_EQ(*dw.of_setprintpreview(true), 1);
        EXPECT_EQ(*dw.of_setfind(true), 1);
        vr::uitest::settle();
        EXPECT_EQ(frame->GetActiveSheet().get(), sheet.get());
    }
    // The clerks' row of that status on the sheet's item (or on the drop-down above it), read and set with
    // Ann's rights; nothing for no rights.
    void closeOnTheSheet(const Closure& c, const char* item, const char* dropdown)
    {
        tr->executeImmediate("DELETE FROM security_info");
        if (!*c.status) {
            tr->commit();
            return;
        }
        ASSERT_EQ(tr->execute("INSERT INTO security_info VALUES ('app', 'w_roadsheet', ?, 'clerks', ?)",
                              {vr::Value(std::string(c.dropdown ? dropdown : item)), vr::Value(std::string(c.status))}),
                  0)
            << tr->SQLErrText;
        tr->commit();
        setAnnsRights(sheet, "", "", true);
        ASSERT_TRUE(sheet.isValid());
        EXPECT_TRUE(sheet->MenuID()->findItemDeep(item)->disabledByRights()) << "the sheet's own item is closed";
    }
    // A click on Tate's name, Ctrl+A and Zed typed over it, and Tab: a change pending in the pane.
    void renameTate()
    {
        ASSERT_TRUE(vr::uitest::click(*sheet->dw_1, kTateX, kTateY));
        ASSERT_TRUE(vr::uitest::pressKey(*sheet, Qt::Key_A, Qt::ControlModifier));
        ASSERT_TRUE(vr::uitest::typeText(*sheet->dw_1, "Zed"));
        ASSERT_TRUE(vr::uitest::pressKey(*sheet, Qt::Key_Tab));
        vr::uitest::settle();
        ASSERT_EQ(sheet->dw_1->GetItemString(2, "name").valueOr(""), "Zed");
    }
    bool frameAsked(const std::string& command) const
    {
        return frame.isValid() && std::find(frame->asked.begin(), frame->asked.end(), command) != frame->asked.end();
    }
    static bool findWindowOpen()
    {
        for (const vr::Ref<vr::Window>& w : vr::openWindows())
            if (w.as<w_find>().isValid()) return true;
        return false;
    }
    bool previewOn() const
    {
        vr::Ref<vr::NonVisualObject> lnv = sheet->dw_1->inv_printpreview;
        return lnv.isValid() && lnv->Dynamic("of_getenabled").toBool();
    }
    // The frame's toolbar button of the item clicked, once the sheet's own rows closed it as `c` says; the
    // command's effect (true when it ran) once it ran or the frame was asked for it in the sheet's place.
    void clickTheFramesButton(const Closure& c, const char* item, const char* dropdown, const char* command,
                              const std::function<bool()>& ran, bool changePending = false, const std::string& shot = "")
    {
        openFrameAndSheet("w_roadsheet");
        if (HasFatalFailure()) return;
        if (changePending) {
            renameTate();
        } else {
            ASSERT_TRUE(vr::uitest::click(*sheet->dw_1, kTateX, kTateY));
        }
        closeOnTheSheet(c, item, dropdown);
        if (HasFatalFailure()) return;
        if (!shot.empty()) {
            EXPECT_TRUE(vr::uitest::grabWindow(*frame, shotPath(shot)));
        }
        ASSERT_TRUE(vr::uitest::clickToolbarButton(*frame->MenuID()->findItemDeep(item))) << "the frame's button is open";
        EXPECT_TRUE(vr::uitest::waitFor([&] { return ran() || frameAsked(command); })) << "the click came to nothing";
        vr::uitest::settle();
        const bool closed = *c.status;
        EXPECT_EQ(ran(), !closed);
        EXPECT_EQ(frameAsked(command), closed) << "the frame is asked only for what the sheet did not take";
    }
    void closeAll()
    {
        for (const vr::Ref<vr::Window>& w : vr::openWindows())
            if (w.as<w_find>().isValid()) vr::destroy(w);
        if (sheet.isValid()) vr::destroy(sheet);
        if (frame.isValid()) vr::destroy(frame);
        vr::uitest::settle();
    }

    std::unique_ptr<RoadStaff> staff;
    vr::Ref<w_roadframe> frame;
    vr::Ref<w_roadbare> sheet;
};

// Save, Print Preview and Find by the frame's toolbar buttons with the active sheet's own item (or its
// drop-down) closed by the clerks' row: without rights each runs on the sheet (the change reaches the
// database, the pane previews, the find window opens); with the row, none does, and the frame, asked in
// the sheet's place, runs none of them on the sheet's pane either.
TEST_P(RightsCommandRoads, TheFramesButtonsRunNoCommandTheSheetsRowsClose)
{
    const struct {
        const char *item, *dropdown, *command;
        std::function<bool(RightsCommandRoads&)> ran;
        bool changePending;
    } commands[] = {
        {"m_save", "m_file", "zeb_save", [](RightsCommandRoads& t) { return t.staff->names() == "Moss,Zed,Lund"; }, true},
        {"m_printpreview", "m_file", "zeb_printpreview", [](RightsCommandRoads& t) { return t.previewOn(); }, false},
        {"m_find", "m_edit", "zeb_finddlg", [](RightsCommandRoads&) { return findWindowOpen(); }, false},
    };
    for (const auto& cmd : commands) {
        for (const Closure& c : kClosures) {
            SCOPED_TRACE(std::string(cmd.item) + ", " + c.what);
            const bool shot = std::string(cmd.item) == "m_save" && std::string(c.status) == "D" && !c.dropdown && !isPostgres();
            clickTheFramesButton(c, cmd.item, cmd.dropdown, cmd.command, [&] { return cmd.ran(*this); }, cmd.changePending,
                                 shot ? "rights_sheet_save_closed_frame_button" : "");
            if (std::string(cmd.item) == "m_save") {
                EXPECT_EQ(staff->names(), *c.status ? "Moss,Tate,Lund" : "Moss,Zed,Lund");
            }
            closeAll();
        }
    }
}

// The frame's other buttons that send a command to the sheet's pane, each with the sheet's item (or its
// drop-down) closed by the clerks' row: without rights the pane takes the command, with the row it does not.
TEST_P(RightsCommandRoads, TheFramesOtherButtonsReachNoPaneOfTheSheetTheRowsClose)
{
    if (isPostgres()) GTEST_SKIP() << "the buttons do not depend on where the rights are kept";
    const struct {
        const char *item, *dropdown, *command;
    } commands[] = {
        {"m_printimmediate", "m_file", "zeb_printimmediate"}, {"m_undo", "m_edit", "zeb_undo"},
        {"m_cut", "m_edit", "zeb_cut"},          {"m_copy", "m_edit", "zeb_copy"},
        {"m_paste", "m_edit", "zeb_paste"},      {"m_replace", "m_edit", "zeb_replacedlg"},
        {"m_sort", "m_view", "zeb_sortdlg"},     {"m_filter", "m_view", "zeb_filterdlg"},
    };
    for (const auto& cmd : commands) {
        for (const Closure& c : kClosures) {
            SCOPED_TRACE(std::string(cmd.item) + ", " + c.what);
            clickTheFramesButton(c, cmd.item, cmd.dropdown, cmd.command, [&] {
                return sheet.isValid() && sheet->dw_1->took == std::vector<std::string>{cmd.command};
            });
            if (sheet.isValid() && *c.status) {
                EXPECT_TRUE(sheet->dw_1->took.empty());
            }
            closeAll();
        }
    }
}

// A script sending Save by name, to the sheet's router (in capitals) or through the menu service's event for
// the active sheet: without rights it saves; with the sheet's Save closed by the clerks' row, neither road
// runs it.
TEST_P(RightsCommandRoads, AScriptSendingACommandByNameRunsNothingTheRowsClose)
{
    for (const Closure& c : {kClosures[0], kClosures[1]}) {
        for (const char* road : {"the router", "the menu service"}) {
            SCOPED_TRACE(std::string(road) + ", " + c.what);
            openFrameAndSheet("w_roadsheet");
            ASSERT_FALSE(HasFatalFailure());
            renameTate();
            closeOnTheSheet(c, "m_save", "m_file");
            const bool closed = *c.status;
            if (std::string(road) == "the router") {
                // Names of events are not case-sensitive, nor is the rights' answer for them.
                EXPECT_EQ(sheet->Dynamic("zeb_messagerouter", {vr::Value(std::string("ZEB_Save"))}).toInt64(), closed ? 0 : 1);
            } else {
                n_cst_menu lnv_menu;
                EXPECT_EQ(*lnv_menu.of_triggerevent(frame->MenuID(), std::string("zeb_save")), closed ? -1 : 1);
            }
            EXPECT_EQ(staff->names(), closed ? "Moss,Tate,Lund" : "Moss,Zed,Lund");
            closeAll();
        }
    }
}

// A sheet with a change pending, closed by every road while its rights could not be read (-6), or while the
// frame's rows close the frame's Save that a sheet without a menu answers to: the question offers to close
// without saving, Y closes, and the database keeps what it held. Without rights it asks to save, and Y saves.
TEST_P(RightsCommandRoads, ASheetTheRightsClosedSavesNothingWhenItCloses)
{
    auto sheetsCloseBox = [](RightsCommandRoads& t) { return vr::uitest::closeByUser(*t.sheet); };
    auto framesFileClose = [](RightsCommandRoads& t) { return vr::uitest::clickMenuItem(*t.frame->MenuID()->findItemDeep("m_close")); };
    auto framesCloseBox = [](RightsCommandRoads& t) { return vr::uitest::closeByUser(*t.frame); };
    enum class Rights { None, Unreadable, FramesSaveClosed };
    const struct {
        const char* sheetClass;
        const char* road;
        std::function<bool(RightsCommandRoads&)> gesture;
    } roads[] = {
        {"w_roadbare", "the sheet's close box", sheetsCloseBox},
        {"w_roadbare", "the frame's File > Close", framesFileClose},
        {"w_roadbare", "the frame's close box", framesCloseBox},
        {"w_roadsheet", "the sheet's close box", sheetsCloseBox},
        {"w_roadsheet", "the frame's close box", framesCloseBox},
    };
    for (const auto& r : roads) {
        const bool bare = std::string(r.sheetClass) == "w_roadbare";
        for (Rights rights : {Rights::None, Rights::Unreadable, Rights::FramesSaveClosed}) {
            if (rights == Rights::FramesSaveClosed && (!bare || std::string(r.road) != "the sheet's close box")) continue;
            const char* what = rights == Rights::None ? "no rights" : rights == Rights::Unreadable ? "rights unreadable" : "the frame's Save closed";
            SCOPED_TRACE(std::string(r.sheetClass) + ", " + r.road + ", " + what);
            openFrameAndSheet(r.sheetClass);
            ASSERT_FALSE(HasFatalFailure());
            renameTate();
            if (rights == Rights::Unreadable) {
                setAnnsRights(sheet, "security_groupings", "", false);
                ASSERT_TRUE(sheet.isValid());
                EXPECT_TRUE(sheet->disabledByRights()) << "the sheet is closed as a whole";
            }
            if (rights == Rights::FramesSaveClosed) {
                ASSERT_EQ(tr->executeImmediate("INSERT INTO security_info VALUES ('app', 'w_roadframe', 'm_save', 'clerks', 'D')"), 0)
                    << tr->SQLErrText;
                tr->commit();
                setAnnsRights(frame, "", "", true);
                ASSERT_TRUE(frame->MenuID()->findItemDeep("m_save")->disabledByRights());
                tr->executeImmediate("DELETE FROM security_info");
                tr->commit();
            }
            const bool shot = rights == Rights::Unreadable && bare && std::string(r.road) == "the frame's close box" && !isPostgres();
            if (shot) {
                EXPECT_TRUE(vr::uitest::grabWindow(*frame, shotPath("rights_closed_sheet_frame")));
            }
            const vrtest::SeenBox box =
                vrtest::answerTheBoxByKey([&] { EXPECT_TRUE(r.gesture(*this)); }, Qt::Key_Y, shot ? "rights_closed_sheet_close_question" : "");
            ASSERT_TRUE(box.seen);
            EXPECT_EQ(box.count, 1);
            EXPECT_EQ(box.title, "Vrelmont Utility");
            if (rights == Rights::None) {
                EXPECT_EQ(box.text, "Do you want to save changes?");
                EXPECT_EQ(box.focused, "&Yes");
            } else {
                EXPECT_EQ(box.text, kSaveClosedWords);
                EXPECT_EQ(box.buttons, (std::vector<std::string>{"&Yes", "&No"}));
                EXPECT_EQ(box.focused, "&No");
            }
            EXPECT_TRUE(vr::uitest::waitFor([&] { return !sheet.isValid(); })) << "Y closes the sheet";
            EXPECT_EQ(staff->names(), rights == Rights::None ? "Moss,Zed,Lund" : "Moss,Tate,Lund");
            closeAll();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RightsCommandRoads, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace scannertest::commandroads

VR_DEFINE(scannertest::commandroads::u_dw_roads, scannertest::commandroads::w_roadframe,
          scannertest::commandroads::w_roadbare, scannertest::commandroads::w_roadsheet)
