// No road writes a detail row before its master row is in the database or written by the same save: the
// staff sheet holds the root of a linked tree, the copy its notes (and a third sheet the remarks on the notes,
// or a pane sharing the notes' rows). A new note on a new staff member waits for that member: the notes'
// close names the window to save first, a master's No that leaves the note without its member says so, and
// the note's own close then says it cannot be saved; a save through a pane sharing the notes' rows writes
// nothing either, while the staff sheet's save writes both. Each case is taken on both databases, the
// database read by a second connection.
#include <QPointer>

#include <optional>
#include <string>
#include <vector>

#include "tests/scanner/shared_sheets.h"

namespace scannertest::sharedrows {

// The third sheet of the tree, of a class of its own.
class w_sharelevel3 : public w_sharesheet {
    VR_CLASS(w_sharelevel3, w_sharesheet)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Remarks"));
    }
};

namespace {

constexpr int32_t kMemberRowY = kRow2Y + 2 * 72;

const char* const kSaveStaffFirst =
    "The changes in this window belong to a new row of the window \"Staff\", which is not saved yet. Save that window first.";
const char* const kSaveNotesFirst =
    "The changes in this window belong to a new row of the window \"Staff Copy\", which is not saved yet. Save that window "
    "first.";
const char* const kMasterDropped =
    "The changes in this window belong to a new row of another window that was closed or dropped without saving it, so "
    "they cannot be saved.";
const char* const kDetailsLeft = "New rows of another window belong to the new rows not saved here: they cannot be saved either.";
const std::string kCloseWithout = "\r\n\r\nClose without saving changes?";

class MastersFirst : public RemarksSharedRows {
public:
    // The staff sheet, the notes in the copy linked to it, and with `level3` the remarks in a third sheet
    // linked to the notes.
    void openTree(bool level3)
    {
        fillTables();
        ASSERT_FALSE(HasFatalFailure());
        remarks->make({"CREATE TABLE shared_remarks (id integer PRIMARY KEY, staff_id integer, name varchar(30))",
                       "INSERT INTO shared_remarks VALUES (1, 1, 'Brief')"});
        openSheets("w_sharesheet", "w_sharecopy", level3 ? "w_sharelevel3" : "w_sharecopy");
        ASSERT_FALSE(HasFatalFailure());
        staffsheets::linkNotesToStaff(sheet->dw_1, copy->dw_1, "shared_staff", "shared_notes", staff->tr);
        ASSERT_FALSE(HasFatalFailure());
        if (!level3) return;
        ASSERT_EQ(third->dw_1->Create(staffsheets::notesSyntax("shared_remarks")), 1);
        ASSERT_EQ(*third->dw_1->of_setlinkage(true), 1);
        ASSERT_EQ(*staffsheets::linkageOf(third->dw_1)->of_linkto(copy->dw_1), 1);
        ASSERT_EQ(*staffsheets::linkageOf(third->dw_1)->of_setarguments(std::string("id"), std::string("staff_id")), 1);
        ASSERT_EQ(*staffsheets::linkageOf(sheet->dw_1)->of_settransobject(staff->tr), 1);
        ASSERT_EQ(*staffsheets::linkageOf(sheet->dw_1)->of_retrieve(), 1);
        vr::uitest::settle();
    }
    // The sheet's New (its button): a row added to `pane` through the framework's addrow (a detail's key
    // taken from its master's current row), its id `id` unless the database is to give it, made current.
    void clickNew(w_sharebare& w, vr::Ref<u_dw_shared> pane, std::optional<int32_t> id)
    {
        w.scriptRun("&New", [pane, id](w_sharebare&) {
            const int32_t row = pane->zeb_addrow();
            if (id) pane->SetItem(row, "id", vr::Value(*id));
            pane->ScrollToRow(row);
            pane->SetRow(row);
        });
        ASSERT_TRUE(vr::uitest::click(*w.cb_run));
        vr::uitest::settle();
    }
    // New staff member (4 "Nova", or one whose key the database gives) and a new note 10 "Hello" on them.
    void newMemberAndNote(bool keyGiven)
    {
        clickNew(*sheet, sheet->dw_1, keyGiven ? std::nullopt : std::optional<int32_t>(4));
        ASSERT_FALSE(HasFatalFailure());
        staffsheets::typeName(*sheet, kMemberRowY, "Nova");
        ASSERT_FALSE(HasFatalFailure());
        clickNew(*copy, copy->dw_1, 10);
        ASSERT_FALSE(HasFatalFailure());
        staffsheets::typeName(*copy, kRow1Y, "Hello");
        ASSERT_FALSE(HasFatalFailure());
        if (keyGiven) {
            EXPECT_TRUE(copy->dw_1->GetItemNumber(1, "staff_id").isNull()) << "the note holds the key the database has not given";
        } else {
            EXPECT_EQ(copy->dw_1->GetItemNumber(1, "staff_id").valueOr(0), 4);
        }
    }

};

// The staff sheet's close answered N after a new member and a note on them: it says the note is left without
// its member; the notes' close then says the note cannot be saved, and Y closes without writing it. By the
// close boxes one after the other, or the frame's close box in one gesture.
TEST_P(MastersFirst, AMastersNoLeavesItsDetailsNewRowsUnwritten)
{
    for (bool framesClose : {false, true}) {
        SCOPED_TRACE(framesClose ? "the frame's close box" : "the close boxes");
        openTree(false);
        ASSERT_FALSE(HasFatalFailure());
        newMemberAndNote(false);
        ASSERT_FALSE(HasFatalFailure());
        std::vector<std::string> seen;
        if (framesClose) {
            // The frame closes the sheet active last first.
            activate(*sheet);
            ASSERT_FALSE(HasFatalFailure());
            seen = vrtest::answerBoxesByKeys([&] { EXPECT_TRUE(vr::uitest::closeByUser(*frame)); }, {Qt::Key_N, Qt::Key_Return, Qt::Key_Y});
            EXPECT_TRUE(vr::uitest::waitFor([&] { return !frame.isValid(); }));
        } else {
            seen = vrtest::answerBoxesByKeys([&] { EXPECT_TRUE(vr::uitest::closeByUser(*sheet)); }, {Qt::Key_N, Qt::Key_Return});
            EXPECT_TRUE(vr::uitest::waitFor([&] { return !sheet.isValid(); }));
            ASSERT_TRUE(copy.isValid());
            EXPECT_EQ(copy->dw_1->ModifiedCount(), 1) << "the note is the notes sheet's, still pending";
            for (const std::string& s :
                 vrtest::answerBoxesByKeys([&] { EXPECT_TRUE(vr::uitest::closeByUser(*copy)); }, {Qt::Key_Y}))
                seen.push_back(s);
            EXPECT_TRUE(vr::uitest::waitFor([&] { return !copy.isValid(); }));
        }
        EXPECT_EQ(seen, (std::vector<std::string>{kSaveChanges, kDetailsLeft, kMasterDropped + kCloseWithout}));
        EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
        EXPECT_EQ(notes->names(), "Early,Late,Kind") << "no note of a staff member who is not there";
        closeAll();
        frame = {};
    }
}

// The notes' close while their new note's member is unsaved in the staff sheet names that sheet, whatever
// the member's key (4, or one the database is to give: NULL in the note), and writes nothing; two levels
// deep, a new remark on the new note names the notes sheet. A pane of another sheet sharing the notes' rows,
// saved by Ctrl+S or by a script's Update, writes nothing and says why; Ctrl+S on the staff sheet then writes
// the member and the note in one save, master first.
TEST_P(MastersFirst, NoRoadWritesANewDetailRowBeforeItsMasterRow)
{
    enum class Road { NotesClose, RemarksClose, SharingPaneCtrlS, SharingPaneUpdate };
    const char* const roadNames[] = {"the notes' close", "the remarks' close, two levels deep", "Ctrl+S on a pane sharing the notes",
                                     "a script's Update on a pane sharing the notes"};
    const struct {
        Road road;
        bool keyGiven;
    } cases[] = {
        {Road::NotesClose, false},       {Road::NotesClose, true},       {Road::RemarksClose, false},
        {Road::SharingPaneCtrlS, false}, {Road::SharingPaneUpdate, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(roadNames[static_cast<int>(k.road)]) + (k.keyGiven ? ", the key the database gives" : ", key 4"));
        const bool level3 = k.road == Road::RemarksClose;
        openTree(level3);
        ASSERT_FALSE(HasFatalFailure());
        newMemberAndNote(k.keyGiven);
        ASSERT_FALSE(HasFatalFailure());
        switch (k.road) {
        case Road::NotesClose: {
            // The question as the person reads it, grabbed once.
            const bool shot = !k.keyGiven && !isPostgres();
            if (shot) {
                EXPECT_TRUE(vr::uitest::grabWindow(*frame, shotPath("masters_first_sheets")));
            }
            const vrtest::SeenBox box = vrtest::answerTheBoxByKey([&] { EXPECT_TRUE(vr::uitest::closeByUser(*copy)); }, Qt::Key_Y,
                                                                  shot ? "masters_first_notes_close_box" : "");
            EXPECT_EQ(box.count, 1);
            EXPECT_EQ(box.text, kSaveStaffFirst + kCloseWithout);
            EXPECT_TRUE(vr::uitest::waitFor([&] { return !copy.isValid(); }));
            EXPECT_EQ(notes->names(), "Early,Late,Kind");
            break;
        }
        case Road::RemarksClose: {
            clickNew(*third, third->dw_1, 20);
            ASSERT_FALSE(HasFatalFailure());
            staffsheets::typeName(*third, kRow1Y, "Fine");
            ASSERT_FALSE(HasFatalFailure());
            const std::vector<std::string> seen =
                vrtest::answerBoxesByKeys([&] { EXPECT_TRUE(vr::uitest::closeByUser(*third)); }, {Qt::Key_Y});
            EXPECT_EQ(seen, std::vector<std::string>{kSaveNotesFirst + kCloseWithout});
            EXPECT_TRUE(vr::uitest::waitFor([&] { return !third.isValid(); }));
            EXPECT_EQ(remarks->names(), "Brief");
            break;
        }
        case Road::SharingPaneCtrlS:
        case Road::SharingPaneUpdate: {
            // The third sheet's pane shows the notes' rows.
            ASSERT_EQ(third->dw_1->Create(staffsheets::notesSyntax("shared_notes")), 1);
            ASSERT_EQ(*third->dw_1->of_settransobject(staff->tr), 1);
            ASSERT_EQ(copy->dw_1->ShareData(*third->dw_1), 1);
            vr::uitest::settle();
            activate(*third);
            ASSERT_FALSE(HasFatalFailure());
            std::vector<std::string> seen;
            if (k.road == Road::SharingPaneCtrlS) {
                seen = saveByKeys(*third);
                EXPECT_EQ(seen, std::vector<std::string>{kSaveStaffFirst});
            } else {
                int32_t answer = 0;
                third->scriptRun("&Update", [&](w_sharebare& w) { answer = w.dw_1->Update(); });
                seen = vrtest::answerBoxesByKeys([&] { EXPECT_TRUE(vr::uitest::click(*third->cb_run)); }, {Qt::Key_Return});
                EXPECT_EQ(answer, -1);
                EXPECT_EQ(seen, std::vector<std::string>{vr::dp::kMasterRowsFirstText});
            }
            EXPECT_EQ(notes->names(), "Early,Late,Kind");
            activate(*sheet);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{}) << "the staff sheet's save writes the member first";
            EXPECT_EQ(staff->names(), "Moss,Tate,Lund,Nova");
            EXPECT_EQ(notes->names(), "Early,Late,Kind,Hello");
            break;
        }
        }
        EXPECT_EQ(staff->names().find("Nova") != std::string::npos, k.road == Road::SharingPaneCtrlS || k.road == Road::SharingPaneUpdate);
        closeAll();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, MastersFirst, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace scannertest::sharedrows

VR_DEFINE(scannertest::sharedrows::w_sharelevel3)
