// The right to save asked where the save writes: a Save item that sends a command of the application's own
// saves nothing while the rights close it, neither as its sheet closes nor by the frame's Save; and a
// DataPane linked as a detail of a pane in another sheet keeps its changes while its own sheet's rights
// close its save, whichever road saves the other sheet. Each case is taken first without rights, and what
// reached the database is read by a second connection.
#include <Qt>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dwcontrol/u_dw.h"
#include "dwservices/linkage/n_cst_dwsrv_linkage.h"
#include "frame/w_frame.h"
#include "menus/m_master.h"
#include "runtime/ui/ui_testing.h"
#include "tests/scanner/clerk_rights_fixture.h"
#include "tests/scanner/staff_sheets.h"
#include "tests/support/seen_box.h"
#include "windows/w_main.h"

namespace scannertest::saveroads {

using staffsheets::kRow1Y;
using staffsheets::kRow2Y;
using staffsheets::kSaveClosedWords;

const std::string kStaff = staffsheets::staffSyntax("save_staff");

// The master menu with its Save sending a command of the application's own.
class m_ownsave : public m_master {
    VR_CLASS(m_ownsave, m_master)
protected:
    void onCreated() override
    {
        Super::onCreated();
        static const vr::MenuItemRow items[] = {
            {.parent = "m_file", .name = "m_save", .text = "&Save\tCtrl+S", .microHelp = "Save", .shortcut = 256 + 'S',
             .toolbarItemName = "Save!", .toolbarItemText = "Save", .toolbarItemOrder = 25, .event = "ue_save"},
        };
        vr::addMenuItems(*this, items);
    }
};

// A framework DataPane that retrieves its rows when its linkage asks.
class u_dw_saved : public u_dw {
    VR_CLASS(u_dw_saved, u_dw)
public:
    int32_t zeb_retrieve() override { return Retrieve(); }
};

// The framework's frame with the master menu; it notes each command its router is asked, which it is only
// when the active sheet did not take it.
class w_saveframe : public w_frame {
    VR_CLASS(w_saveframe, w_frame)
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
        setWidth(4400);
        setHeight(2200);
    }
};

// A sheet on one DataPane with the master menu.
class w_savesheet : public w_main {
    VR_CLASS(w_savesheet, w_main)
public:
    vr::Ref<u_dw_saved> dw_1;

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Staff"));
        setWidth(2100);
        setHeight(1000);
        setMenuName("m_master");
        dw_1 = addControl<u_dw_saved>("dw_1");
        dw_1->Move(20, 20);
        dw_1->Resize(1850, 650);
    }
};

// The sheet whose Save sends the application's own command, whose event runs the framework's save.
class w_ownsave : public w_savesheet {
    VR_CLASS(w_ownsave, w_savesheet)
public:
    VR_SCRIPT(Integer, ue_save, ()) { return int16_t(TriggerEvent("zeb_save")); }

protected:
    void onCreated() override
    {
        Super::onCreated();
        setMenuName("m_ownsave");
    }
};

// The sheet of the notes.
class w_notesheet : public w_savesheet {
    VR_CLASS(w_notesheet, w_savesheet)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Notes"));
    }
};

namespace {

class SaveTable : public OwnTable {
public:
    SaveTable(std::string backend, std::string table) : OwnTable(std::move(backend), "save_roads.db", std::move(table)) {}
};

// The rights on a sheet: a row of the clerks closing one object, or the rights unreadable (-6).
struct Closure {
    const char* what;
    const char* object;  // nullptr: no rights
    const char* status;
    bool unreadable;
};
const Closure kNoRights{"no rights", nullptr, "", false};

class RightsSaveRoads : public ClerkRightsTest {
public:
    void SetUp() override
    {
        ClerkRightsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        staff = std::make_unique<SaveTable>(GetParam(), "save_staff");
        notes = std::make_unique<SaveTable>(GetParam(), "save_notes");
        fillTables();
        if (HasFatalFailure()) return;
        frame = vr::create<w_saveframe>();
        ASSERT_EQ(vr::openWindow(frame), 1);
    }
    void TearDown() override
    {
        for (vr::Ref<w_savesheet>* w : {&notesheet, &sheet})
            if (w->isValid()) vr::destroy(*w);
        if (frame.isValid()) vr::destroy(frame);
        vr::uitest::settle();
        vr::uitest::endWindowsTest();
        staff.reset();
        notes.reset();
        ClerkRightsTest::TearDown();
    }

    // The tables made anew with their first rows.
    void fillTables()
    {
        staff->make(staffsheets::staffRows("save_staff"));
        notes->make(staffsheets::notesRows("save_notes"));
        tr->executeImmediate("DELETE FROM security_info");
        tr->commit();
    }
    vr::Ref<w_savesheet> openSheet(const char* sheetClass)
    {
        vr::Ref<vr::Window> w;
        EXPECT_EQ(vr::OpenSheet(w, sheetClass, frame), 1);
        vr::uitest::settle();
        return w.as<w_savesheet>();
    }
    // The clerks' rights on the window: the closure's row, set with Ann's rights (read while a table is
    // away for unreadable rights); nothing for no rights.
    void closeOn(const vr::Ref<w_savesheet>& window, const Closure& c)
    {
        if (c.unreadable) {
            setAnnsRights(window, "security_groupings", "", false);
            ASSERT_TRUE(window.isValid());
            EXPECT_TRUE(window->disabledByRights());
            return;
        }
        if (!c.object) return;
        ASSERT_EQ(tr->execute("INSERT INTO security_info VALUES ('app', ?, ?, 'clerks', ?)",
                              {vr::Value(window->ClassName()), vr::Value(std::string(c.object)), vr::Value(std::string(c.status))}),
                  0)
            << tr->SQLErrText;
        tr->commit();
        setAnnsRights(window, "", "", true);
        ASSERT_TRUE(window.isValid());
        EXPECT_TRUE(window->MenuID()->findItemDeep("m_save")->disabledByRights()) << "the sheet's Save is closed";
    }
    bool frameAsked(const std::string& command) const
    {
        return std::find(frame->asked.begin(), frame->asked.end(), command) != frame->asked.end();
    }
    // The text of the note `id` as the notes pane holds it, shown or filtered out (the master row moved).
    std::string noteInPane(int32_t id) const
    {
        u_dw_saved& dw = *notesheet->dw_1;
        for (auto [buffer, count] : {std::pair{vr::dp::Buffer::Primary, dw.RowCount()}, std::pair{vr::dp::Buffer::Filter, dw.FilteredCount()}})
            for (int32_t r = 1; r <= count; ++r)
                if (dw.GetItemNumber(r, "id", buffer).valueOr(0) == id) return dw.GetItemString(r, "name", buffer).valueOr("");
        return "-";
    }
    static vr::Ref<n_cst_dwsrv_linkage> link(const vr::Ref<u_dw_saved>& dw) { return staffsheets::linkageOf(dw); }

    // The staff sheet and beside it the notes sheet, whose pane is linked as a detail of the staff's: it shows
    // Moss's notes. The notes sheet is the active one.
    void openLinkedSheets()
    {
        sheet = openSheet("w_savesheet");
        notesheet = openSheet("w_notesheet");
        ASSERT_TRUE(sheet.isValid() && notesheet.isValid());
        // Side by side, so that a click reaches each.
        sheet->Move(0, 0);
        notesheet->Move(2150, 0);
        staffsheets::linkNotesToStaff(sheet->dw_1, notesheet->dw_1, "save_staff", "save_notes", staff->tr);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(frame->GetActiveSheet().get(), notesheet.get());
    }

    std::unique_ptr<SaveTable> staff, notes;
    vr::Ref<w_saveframe> frame;
    vr::Ref<w_savesheet> sheet, notesheet;
};

// A sheet whose Save sends the application's own command, with a change pending, its Save (or the File
// drop-down above it) closed by the clerks' row: neither its close box nor the frame's Save button writes
// the change. Without rights the close box asks to save and Y saves, and the frame's button saves.
TEST_P(RightsSaveRoads, ASaveItemSendingItsOwnCommandWritesNothingWhileTheRightsCloseIt)
{
    const Closure closures[] = {
        kNoRights,
        {"m_save D", "m_save", "D", false},
        {"m_save I", "m_save", "I", false},
        {"File D", "m_file", "D", false},
    };
    for (const char* road : {"the sheet's close box", "the frame's Save button"}) {
        for (const Closure& c : closures) {
            SCOPED_TRACE(std::string(road) + ", " + c.what);
            fillTables();
            ASSERT_FALSE(HasFatalFailure());
            frame->asked.clear();
            sheet = openSheet("w_ownsave");
            ASSERT_TRUE(sheet.isValid());
            ASSERT_EQ(sheet->dw_1->Create(kStaff), 1);
            ASSERT_EQ(*sheet->dw_1->of_settransobject(staff->tr), 1);
            ASSERT_EQ(sheet->dw_1->Retrieve(), 3);
            staffsheets::typeName(*sheet, kRow2Y, "Zed");
            ASSERT_FALSE(HasFatalFailure());
            closeOn(sheet, c);
            const bool closed = c.object != nullptr;
            if (std::string(road) == "the sheet's close box") {
                const vrtest::SeenBox box = vrtest::answerTheBoxByKey([&] { EXPECT_TRUE(vr::uitest::closeByUser(*sheet)); }, Qt::Key_Y);
                ASSERT_TRUE(box.seen);
                EXPECT_EQ(box.count, 1);
                EXPECT_EQ(box.text, closed ? kSaveClosedWords : "Do you want to save changes?");
                EXPECT_TRUE(vr::uitest::waitFor([&] { return !sheet.isValid(); })) << "Y closes the sheet";
            } else {
                ASSERT_TRUE(vr::uitest::clickToolbarButton(*frame->MenuID()->findItemDeep("m_save")));
                EXPECT_TRUE(vr::uitest::waitFor([&] { return staff->names() == "Moss,Zed,Lund" || frameAsked("zeb_save"); }))
                    << "the click came to nothing";
                vr::uitest::settle();
                EXPECT_EQ(sheet->dw_1->ModifiedCount(), closed ? 1 : 0) << "the change stays pending";
                vr::destroy(sheet);
            }
            EXPECT_EQ(staff->names(), closed ? "Moss,Tate,Lund" : "Moss,Zed,Lund");
        }
    }
}

// The notes pane, linked as a detail of the staff pane of another sheet, with a change typed in it; the notes
// sheet's Save (or its File drop-down) closed by the clerks' row, or its rights unreadable (-6) once the
// change was typed; then a change typed in the staff sheet too. Saving the staff sheet by Ctrl+S, or by a
// script updating the tree through its root, writes nothing, neither of the notes nor of the staff, and the
// changes stay pending: Ctrl+S tells the person they may not save. Without rights both roads save both.
// Closing the staff sheet asks only for the staff's change, with or without rights: the notes sheet, still
// open, answers for the note; Y writes the staff's change alone and the note stays pending in its sheet.
TEST_P(RightsSaveRoads, ALinkedPaneInASheetTheRightsCloseIsNotWrittenBySavingAnother)
{
    const Closure closures[] = {
        kNoRights,
        {"the notes' m_save D", "m_save", "D", false},
        {"the notes' File D", "m_file", "D", false},
        {"the notes' rights unreadable", nullptr, "", true},
    };
    enum class Road { CtrlS, CloseYes, Script };
    for (Road road : {Road::CtrlS, Road::CloseYes, Road::Script}) {
        for (const Closure& c : closures) {
            const char* roadName = road == Road::CtrlS ? "Ctrl+S" : road == Road::CloseYes ? "closed with Y" : "a script";
            SCOPED_TRACE(std::string(roadName) + ", " + c.what);
            fillTables();
            ASSERT_FALSE(HasFatalFailure());
            openLinkedSheets();
            ASSERT_FALSE(HasFatalFailure());
            staffsheets::typeName(*notesheet, kRow1Y, "Zed");
            ASSERT_FALSE(HasFatalFailure());
            closeOn(notesheet, c);
            const bool closed = c.object != nullptr || c.unreadable;
            // The staff sheet made active by a click on its pane, and a change of its own typed there, on the
            // master row the notes follow.
            staffsheets::typeName(*sheet, kRow1Y, "Mona");
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(vr::uitest::waitFor([&] { return frame->GetActiveSheet().get() == sheet.get(); }));
            const bool shot = road == Road::CtrlS && c.object && std::string(c.object) == "m_save" && GetParam() == "SQLite";
            if (shot) {
                EXPECT_TRUE(vr::uitest::grabWindow(*frame, shotPath("rights_linked_save_closed_frame")));
            }
            if (road == Road::Script) {
                EXPECT_EQ(*link(sheet->dw_1)->of_update(true, true), closed ? -1 : 1);
            } else {
                const vrtest::SeenBox box = vrtest::answerTheBoxByKey(
                    [&] {
                        if (road == Road::CtrlS) EXPECT_TRUE(vr::uitest::pressKey(*sheet, Qt::Key_S, Qt::ControlModifier));
                        else EXPECT_TRUE(vr::uitest::closeByUser(*sheet));
                    },
                    road == Road::CtrlS ? Qt::Key_Return : Qt::Key_Y, shot ? "rights_linked_save_closed_box" : "");
                if (road == Road::CtrlS) {
                    EXPECT_EQ(box.seen, closed);
                    if (closed) {
                        EXPECT_EQ(box.text, staffsheets::saveClosedElsewhere("Notes")) << "the words name the window that may not save";
                        EXPECT_EQ(box.buttons, std::vector<std::string>{"OK"});
                    }
                } else {
                    ASSERT_TRUE(box.seen);
                    EXPECT_EQ(box.text, "Do you want to save changes?");
                    EXPECT_TRUE(vr::uitest::waitFor([&] { return !sheet.isValid(); })) << "Y closes the staff sheet";
                }
            }
            // A save of the tree is refused whole: the staff sheet's own change is not written without the
            // notes'. The close writes the staff's change alone.
            const bool refused = closed && road != Road::CloseYes;
            const bool noteWritten = !closed && road != Road::CloseYes;
            EXPECT_EQ(staff->names(), refused ? "Moss,Tate,Lund" : "Mona,Tate,Lund");
            EXPECT_EQ(notes->names(), noteWritten ? "Zed,Late,Kind" : "Early,Late,Kind");
            if (sheet.isValid()) {
                EXPECT_EQ(sheet->dw_1->ModifiedCount(), refused ? 1 : 0) << "the staff's change stays pending";
            }
            ASSERT_TRUE(notesheet.isValid());
            EXPECT_EQ(notesheet->dw_1->ModifiedCount(), noteWritten ? 0 : 1) << "the change stays pending";
            EXPECT_EQ(noteInPane(1), "Zed");
            vr::destroy(notesheet);
            if (sheet.isValid()) vr::destroy(sheet);
            vr::uitest::settle();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RightsSaveRoads, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace scannertest::saveroads

VR_DEFINE(scannertest::saveroads::m_ownsave, scannertest::saveroads::u_dw_saved, scannertest::saveroads::w_saveframe,
          scannertest::saveroads::w_savesheet, scannertest::saveroads::w_ownsave, scannertest::saveroads::w_notesheet)
