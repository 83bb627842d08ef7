// A sheet's close over a linked tree spread across sheets asks only for what no sheet still open answers
// for, its No drops exactly that, and its Yes writes a detail's rows only with the master rows they belong
// to: the staff, their notes (linked by the staff's id) and the remarks on the notes (linked by the note's
// id), each level in a sheet of its own or the root and the remarks in one sheet with the notes in another.
// Each case is taken first without rights, on both databases, the database read by a second connection.
#include <string>
#include <vector>

#include "tests/scanner/shared_sheets.h"

namespace scannertest::sharedrows {

// The third sheet, of a class of its own so that the rights' rows reach it alone.
class w_sharethird : public w_sharesheet {
    VR_CLASS(w_sharethird, w_sharesheet)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Remarks"));
    }
};

// A sheet on two DataPanes: dw_1 above, dw_2 below it.
class w_sharepair : public w_sharesheet {
    VR_CLASS(w_sharepair, w_sharesheet)
public:
    vr::Ref<u_dw_shared> dw_2;

protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Staff and Remarks"));
        dw_1->Resize(1850, 300);
        dw_2 = addControl<u_dw_shared>("dw_2");
        dw_2->Move(20, 340);
        dw_2->Resize(1850, 340);
    }
};

namespace {

// The question names the window to save first.
const char* const kMastersUnsavedWords =
    "The changes in this window belong to a new row of the window \"Staff\", which is not saved yet. Save that "
    "window first.\r\n\r\nClose without saving changes?";
constexpr int32_t kRow3Y = kRow2Y + 72, kRow4Y = kRow3Y + 72;

class LinkedCloses : public RemarksSharedRows {
public:
    // The tables made anew, the remarks too: two on Moss's first note ("Early"), one on Tate's.
    void fillAll()
    {
        fillTables();
        ASSERT_FALSE(HasFatalFailure());
        remarks->make({"CREATE TABLE shared_remarks (id integer PRIMARY KEY, staff_id integer, name varchar(30))",
                       "INSERT INTO shared_remarks VALUES (1, 1, 'Brief'), (2, 2, 'Long'), (3, 1, 'Fine')"});
    }
    // The notes table made anew with a foreign key on the staff, which the panes' connection checks (SQLite
    // checks them only where a connection asks), or without one.
    void notesWithForeignKey(bool on)
    {
        if (!isPostgres()) {
            ASSERT_EQ(staff->tr->executeImmediate(on ? "PRAGMA foreign_keys = ON" : "PRAGMA foreign_keys = OFF"), 0);
        }
        if (!on) {
            notes->make(staffsheets::notesRows("shared_notes"));
            return;
        }
        notes->make({"CREATE TABLE shared_notes (id integer PRIMARY KEY, staff_id integer REFERENCES shared_staff (id), "
                     "name varchar(30))",
                     staffsheets::notesRows("shared_notes")[1]});
    }
    // The remarks pane linked as a detail of the notes pane, itself linked to the staff pane
    // (staffsheets::linkNotesToStaff), and the tree retrieved again: the remarks on Moss's first note.
    void linkRemarks(const vr::Ref<u_dw>& staffPane, const vr::Ref<u_dw>& notesPane, const vr::Ref<u_dw>& remarksPane)
    {
        staffsheets::linkNotesToStaff(staffPane, notesPane, "shared_staff", "shared_notes", staff->tr);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(remarksPane->Create(staffsheets::notesSyntax("shared_remarks")), 1);
        ASSERT_EQ(*remarksPane->of_setlinkage(true), 1);
        ASSERT_EQ(*staffsheets::linkageOf(remarksPane)->of_linkto(notesPane), 1);
        ASSERT_EQ(*staffsheets::linkageOf(remarksPane)->of_setarguments(std::string("id"), std::string("staff_id")), 1);
        ASSERT_EQ(*staffsheets::linkageOf(staffPane)->of_settransobject(staff->tr), 1);
        ASSERT_EQ(*staffsheets::linkageOf(staffPane)->of_retrieve(), 1);
        vr::uitest::settle();
        ASSERT_EQ(remarksPane->RowCount(), 2) << "the remarks on Moss's first note";
    }
    // A script for a sheet's button that adds a row with the id `id` to `pane` through the framework's
    // addrow (a linked detail's key taken from its master's current row) and makes it current.
    static std::function<void(w_sharebare&)> addRow(vr::Ref<u_dw_shared> pane, int32_t id)
    {
        return [pane, id](w_sharebare&) {
            if (!pane.isValid()) return;
            const int32_t row = pane->zeb_addrow();
            pane->SetItem(row, "id", vr::Value(id));
            pane->ScrollToRow(row);
            pane->SetRow(row);
        };
    }

};

// The staff sheet holds the root of the tree, the copy its notes: the person clicks the staff sheet's New
// (staff member 4) and types "Nova", clicks the notes' New (the linkage gives the note staff member 4) and
// types "Hello", closes the notes by their close box answering Y, then the staff sheet answering N. The notes'
// close tells them the note belongs to a new row of the staff sheet that is not saved, and Y closes without
// saving; so neither the note nor the staff member reaches the database, with or without a foreign key. With
// the notes' Save closed by the rights the close says so first, and Y does the same.
TEST_P(LinkedCloses, ADetailsCloseWritesNoRowWhoseMasterRowIsUnsaved)
{
    for (bool foreignKey : {false, true}) {
        for (Closure c : {Closure::None, Closure::SaveD}) {
            SCOPED_TRACE(std::string(foreignKey ? "with a foreign key, " : "without a foreign key, ") + nameOf(c));
            fillAll();
            ASSERT_FALSE(HasFatalFailure());
            if (foreignKey) notesWithForeignKey(true);
            openSheets("w_sharesheet", "w_sharecopy");
            ASSERT_FALSE(HasFatalFailure());
            staffsheets::linkNotesToStaff(sheet->dw_1, copy->dw_1, "shared_staff", "shared_notes", staff->tr);
            ASSERT_FALSE(HasFatalFailure());
            closeOn(c);
            ASSERT_FALSE(HasFatalFailure());

            sheet->scriptRun("&New", addRow(sheet->dw_1, 4));
            ASSERT_TRUE(vr::uitest::click(*sheet->cb_run));
            vr::uitest::settle();
            staffsheets::typeName(*sheet, kRow4Y, "Nova");
            ASSERT_FALSE(HasFatalFailure());
            copy->scriptRun("&New", addRow(copy->dw_1, 10));
            ASSERT_TRUE(vr::uitest::click(*copy->cb_run));
            vr::uitest::settle();
            staffsheets::typeName(*copy, kRow1Y, "Hello");
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(copy->dw_1->GetItemNumber(1, "staff_id").valueOr(0), 4) << "the note is on the new staff member";

            // The sheets and the question as the person sees them, grabbed once.
            const bool shot = !foreignKey && c == Closure::None && !isPostgres();
            if (shot) {
                EXPECT_TRUE(vr::uitest::grabWindow(*frame, shotPath("linked_closes_new_master_row")));
            }
            const vrtest::SeenBox asked = vrtest::answerTheBoxByKey([&] { EXPECT_TRUE(vr::uitest::closeByUser(*copy)); }, Qt::Key_Y,
                                                                    shot ? "linked_closes_master_unsaved_box" : "");
            EXPECT_EQ(asked.count, 1);
            EXPECT_EQ(asked.text, c == Closure::None ? kMastersUnsavedWords : kSaveClosedWords);
            EXPECT_TRUE(vr::uitest::waitFor([&] { return !copy.isValid(); })) << "Y closes the notes";
            EXPECT_EQ(closeByBox(*sheet, Qt::Key_N), std::vector<std::string>{kSaveChanges});
            EXPECT_TRUE(vr::uitest::waitFor([&] { return !sheet.isValid(); })) << "N closes the staff";
            EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
            EXPECT_EQ(notes->names(), "Early,Late,Kind") << "no note of a staff member who is not there";
            closeAll();
            // The next case's staff table is made anew: no foreign key may hold it.
            if (foreignKey) notesWithForeignKey(false);
        }
    }
}

// The tree staff -> notes -> remarks over three sheets, "8888" typed over a remark. The notes' close asks
// nothing, since the remark is the remarks sheet's, still open, and closes (a Ctrl+S on the staff sheet
// afterwards writes nothing: the tree no longer reaches the remark); the remarks' close asks for it and Y
// writes it. With a change of the notes' own, their close asks for that one alone: Y writes the note and not
// the remark, whose sheet asks for it in turn, N dropping it. With the remarks' Save closed by the rights
// their close offers to close without saving, and Y writes nothing.
TEST_P(LinkedCloses, AMiddleSheetsCloseAsksOnlyForItsOwnChanges)
{
    const struct {
        Closure remarksClosure;
        bool noteTyped;
        bool saveStaffBetween;
        int notesAnswer, remarksAnswer;
        const char *notesAfter, *remarksAfter;
    } cases[] = {
        {Closure::None, false, false, Qt::Key_Y, Qt::Key_Y, "Early,Late,Kind", "8888,Long,Fine"},
        {Closure::None, false, true, Qt::Key_Y, Qt::Key_Y, "Early,Late,Kind", "8888,Long,Fine"},
        {Closure::None, true, false, Qt::Key_Y, Qt::Key_N, "Zed,Late,Kind", "Brief,Long,Fine"},
        {Closure::SaveD, false, false, Qt::Key_Y, Qt::Key_Y, "Early,Late,Kind", "Brief,Long,Fine"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(nameOf(k.remarksClosure)) + (k.noteTyped ? ", a note typed too" : "") +
                     (k.saveStaffBetween ? ", Ctrl+S on the staff between the closes" : ""));
        fillAll();
        ASSERT_FALSE(HasFatalFailure());
        openSheets("w_sharesheet", "w_sharecopy", "w_sharethird");
        ASSERT_FALSE(HasFatalFailure());
        linkRemarks(sheet->dw_1, copy->dw_1, third->dw_1);
        ASSERT_FALSE(HasFatalFailure());
        closeOn(k.remarksClosure, third);
        ASSERT_FALSE(HasFatalFailure());
        staffsheets::typeName(*third, kRow1Y, "8888");
        if (k.noteTyped) staffsheets::typeName(*copy, kRow1Y, "Zed");
        ASSERT_FALSE(HasFatalFailure());
        if (k.noteTyped && !isPostgres()) {
            EXPECT_TRUE(vr::uitest::grabWindow(*frame, shotPath("linked_closes_three_sheets")));
        }

        const std::vector<std::string> notesAsked = closeByBox(*copy, k.notesAnswer);
        EXPECT_EQ(notesAsked, k.noteTyped ? std::vector<std::string>{kSaveChanges} : std::vector<std::string>{});
        EXPECT_TRUE(vr::uitest::waitFor([&] { return !copy.isValid(); })) << "the notes close";
        EXPECT_EQ(notes->names(), k.notesAfter);
        EXPECT_EQ(remarks->names(), "Brief,Long,Fine") << "the notes' close writes no remark";
        if (k.saveStaffBetween) {
            activate(*sheet);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{});
            EXPECT_EQ(remarks->names(), "Brief,Long,Fine");
        }
        ASSERT_TRUE(third.isValid());
        EXPECT_EQ(third->dw_1->ModifiedCount(), 1) << "the remark is still pending";
        const bool closed = k.remarksClosure != Closure::None;
        EXPECT_EQ(closeByBox(*third, k.remarksAnswer), std::vector<std::string>{closed ? kSaveClosedWords : kSaveChanges});
        EXPECT_TRUE(vr::uitest::waitFor([&] { return !third.isValid(); })) << "the remarks close";
        EXPECT_EQ(remarks->names(), k.remarksAfter);
        EXPECT_EQ(notes->names(), k.notesAfter);
        closeAll();
    }
}

// The tree's root (the staff) and its grand-detail (the remarks) in one sheet, the notes between them in
// another. The person clicks the first sheet's New (a remark on Moss's first note) and types "Nova", then
// closes that sheet: one question, and Y writes the remark once (twice would break its key), not the notes'
// rows. With that sheet's Save closed by the rights the close offers to close without saving instead.
TEST_P(LinkedCloses, ARootAndItsGrandDetailInOneSheetAskAndWriteOnce)
{
    for (Closure c : {Closure::None, Closure::SaveD}) {
        SCOPED_TRACE(nameOf(c));
        fillAll();
        ASSERT_FALSE(HasFatalFailure());
        openSheets("w_sharepair", "w_sharecopy");
        ASSERT_FALSE(HasFatalFailure());
        vr::Ref<w_sharepair> pair = sheet.as<w_sharepair>();
        linkRemarks(pair->dw_1, copy->dw_1, pair->dw_2);
        ASSERT_FALSE(HasFatalFailure());
        closeOn(c, sheet);
        ASSERT_FALSE(HasFatalFailure());
        sheet->scriptRun("&New", addRow(pair->dw_2, 10));
        ASSERT_TRUE(vr::uitest::click(*sheet->cb_run));
        vr::uitest::settle();
        staffsheets::typeNameIn(*pair, *pair->dw_2, kRow3Y, "Nova");
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(pair->dw_2->GetItemNumber(3, "staff_id").valueOr(0), 1) << "the remark is on Moss's first note";

        const bool closed = c != Closure::None;
        EXPECT_EQ(closeByBox(*sheet, Qt::Key_Y), std::vector<std::string>{closed ? kSaveClosedWords : kSaveChanges});
        EXPECT_TRUE(vr::uitest::waitFor([&] { return !sheet.isValid(); })) << "Y closes the sheet";
        EXPECT_EQ(remarks->names(), closed ? "Brief,Long,Fine" : "Brief,Long,Fine,Nova");
        EXPECT_EQ(notes->names(), "Early,Late,Kind");
        closeAll();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, LinkedCloses, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace scannertest::sharedrows

VR_DEFINE(scannertest::sharedrows::w_sharethird, scannertest::sharedrows::w_sharepair)
