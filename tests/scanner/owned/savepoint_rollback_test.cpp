// The application's own savepoint inside a pane's update, rolled back to: what the update sent after that
// savepoint was set is undone, and those rows stay pending as they were (a new member or note new, a change
// changed, a deleted row deleted and still in the database), while what it sent before stays written. The
// staff sheet holds the root of a linked tree and the notes sheet its notes; the staff sheet's save is one
// transaction on its rows' connection, committed after a good update and rolled back otherwise. A pane's
// sqlpreview sends SAVEPOINT before its first statement and ROLLBACK TO that savepoint before its second. A
// note typed under a new member whose INSERT was undone is not written before the member. Then the next Ctrl+S
// writes exactly what the database lacks. Each case is taken first without rights and then with the rights
// closing the staff sheet's Save once the first save is done: its Ctrl+S does nothing and the database holds
// what the first save left. Every gesture is a key or a click in the framework's frame and master menu, the
// database read by a second connection.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/datapane/datapane.h"
#include "runtime/db/transaction.h"
#include "tests/scanner/shared_sheets.h"

namespace scannertest::sharedrows {

// A framework DataPane whose sqlpreview script the test gives it (is_preview, with the statement's type);
// without one it runs the framework's.
class u_dw_savepoint : public u_dw_shared {
    VR_CLASS(u_dw_savepoint, u_dw_shared)
public:
    std::function<int32_t(vr::SqlPreviewType type)> is_preview;
    int32_t sqlpreview(const Long& request, const Long& sqltype, const String& sqlsyntax, const Long& buffer,
                       const Long& row) override
    {
        if (!is_preview || sqltype.isNull()) return Super::sqlpreview(request, sqltype, sqlsyntax, buffer, row);
        return is_preview(static_cast<vr::SqlPreviewType>(*sqltype));
    }
};

// A sheet on that pane whose save is one transaction on its rows' connection (itr_staff).
class w_savepointsheet : public w_txsheet {
    VR_CLASS(w_savepointsheet, w_txsheet)
public:
    vr::Ref<u_dw_savepoint> idw_savepoint;

protected:
    void onCreated() override
    {
        Super::onCreated();
        idw_savepoint = replacePane<u_dw_savepoint>();
    }
};

class w_savepointnotes : public w_savepointsheet {
    VR_CLASS(w_savepointnotes, w_savepointsheet)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Notes"));
    }
};

// The test's own names, apart from those of the other tests compiled with it.
namespace savepointrollback {
namespace {

using Words = std::vector<std::string>;

using staffsheets::rowY;

enum class Pane { Staff, Notes };
enum class Kind { NewRows, NewRowsWithNote, ChangedRows, DeletedRow };
struct Case {
    const char* name;
    Pane pane;  // whose sqlpreview sets the savepoint and rolls back to it
    Kind kind;
    bool keyGiven;  // the database gives the staff their keys
    // What the first save says and leaves in the database: the staff's names; every note, with its member's.
    Words said;
    const char* staffAfter;
    const char* notesAfter;
    long pendingStaff, pendingNotes;  // the changes pending in each pane after it (deleted rows included)
    // The statements the next save sends: the staff's and the notes'; then what the database holds.
    int staffSent, notesSent;
    const char* staffLast;
    const char* notesLast;
};

const char* const kOldNotes = "1:Moss:Early,2:Tate:Late,3:Moss:Kind";
const char* const kTessNotes = "1:Moss:Early,2:Tess:Late,3:Moss:Kind";

const Case kCases[] = {
    {"the staff's new rows, the application's key", Pane::Staff, Kind::NewRows, false, {}, "Moss,Tate,Lund,Nova2",
     kOldNotes, 1, 0, 1, 0, "Moss,Tate,Lund,Nova,Nova2", kOldNotes},
    // (Nova given the key after Nova2's)
    {"the staff's new rows, the database's key", Pane::Staff, Kind::NewRows, true, {}, "Moss,Tate,Lund,Nova2", kOldNotes,
     1, 0, 1, 0, "Moss,Tate,Lund,Nova2,Nova", kOldNotes},
    // The note waits for its member: the save writes nothing and rolls back.
    {"the staff's new rows and a note on the first, the application's key", Pane::Staff, Kind::NewRowsWithNote, false,
     {vr::dp::kMasterRowsFirstText}, "Moss,Tate,Lund", kOldNotes, 2, 1, 2, 1, "Moss,Tate,Lund,Nova,Nova2",
     "1:Moss:Early,2:Tate:Late,3:Moss:Kind,10:Nova:Hello"},
    {"the staff's new rows and a note on the first, the database's key", Pane::Staff, Kind::NewRowsWithNote, true,
     {vr::dp::kMasterRowsFirstText}, "Moss,Tate,Lund", kOldNotes, 2, 1, 2, 1, "Moss,Tate,Lund,Nova,Nova2",
     "1:Moss:Early,2:Tate:Late,3:Moss:Kind,10:Nova:Hello"},
    {"the staff's changed rows", Pane::Staff, Kind::ChangedRows, false, {}, "Moss,Tess,Lund", kTessNotes, 1, 0, 1, 0,
     "Nova,Tess,Lund", "1:Nova:Early,2:Tess:Late,3:Nova:Kind"},
    {"the staff's deleted row", Pane::Staff, Kind::DeletedRow, false, {}, "Moss,Tess,Lund", kTessNotes, 1, 0, 1, 0,
     "Moss,Tess", kTessNotes},
    {"the notes' new rows on a new member, the application's key", Pane::Notes, Kind::NewRows, false, {},
     "Moss,Tate,Lund,Nova", "1:Moss:Early,2:Tate:Late,3:Moss:Kind,11:Nova:Second", 0, 1, 0, 1, "Moss,Tate,Lund,Nova",
     "1:Moss:Early,2:Tate:Late,3:Moss:Kind,10:Nova:First,11:Nova:Second"},
    {"the notes' new rows on a new member, the database's key", Pane::Notes, Kind::NewRows, true, {},
     "Moss,Tate,Lund,Nova", "1:Moss:Early,2:Tate:Late,3:Moss:Kind,11:Nova:Second", 0, 1, 0, 1, "Moss,Tate,Lund,Nova",
     "1:Moss:Early,2:Tate:Late,3:Moss:Kind,10:Nova:First,11:Nova:Second"},
    {"the notes' changed rows", Pane::Notes, Kind::ChangedRows, false, {}, "Moss,Tate,Lund",
     "1:Moss:Early,2:Tate:Late,3:Moss:Kinder", 0, 1, 0, 1, "Moss,Tate,Lund", "1:Moss:Eager,2:Tate:Late,3:Moss:Kinder"},
    {"the notes' deleted row", Pane::Notes, Kind::DeletedRow, false, {}, "Moss,Tate,Lund",
     "1:Moss:Early,2:Tate:Late,3:Moss:Kinder", 0, 1, 0, 1, "Moss,Tate,Lund", "2:Tate:Late,3:Moss:Kinder"},
};

class SavepointRollback : public RightsSharedRows {
public:
    // The staff sheet and the notes sheet linked to it. With `keyGiven` the database gives a new staff member
    // its key (the staff's pane leaves it out of its INSERT).
    void openTree(bool keyGiven)
    {
        fillTables();
        ASSERT_FALSE(HasFatalFailure());
        if (keyGiven) {
            giveStaffKeys();
            ASSERT_FALSE(HasFatalFailure());
        }
        openLinkedStaff("w_savepointsheet", "w_savepointnotes", keyGiven);
    }
    u_dw_savepoint& paneOf(const vr::Ref<w_sharebare>& w) { return *dynamic_cast<w_savepointsheet&>(*w).idw_savepoint; }
    // The sheet's Delete: the pane's row `row` deleted.
    void deleteRow(w_sharebare& w, int32_t row)
    {
        runOn(w, "&Delete", [row](w_sharebare& s) { EXPECT_EQ(s.dw_1->DeleteRow(row), 1); });
    }
    // The staff sheet made active by a click on the name of its row `row`, whose notes the notes sheet shows.
    void activateOn(int32_t row)
    {
        ASSERT_TRUE(vr::uitest::click(*sheet->dw_1, kNameX, rowY(row)));
        ASSERT_TRUE(vr::uitest::waitFor([&] { return frame->GetActiveSheet().get() == sheet.get(); }));
    }
    // Every note, with the name of its member ("none" where the member is not there).
    std::string allNotes() const
    {
        return stored("SELECT n.id, COALESCE(s.name, 'none'), n.name FROM shared_notes n LEFT JOIN shared_staff s "
                      "ON s.id = n.staff_id ORDER BY n.id");
    }
    long pending(const vr::Ref<w_sharebare>& w) { return w->dw_1->ModifiedCount() + w->dw_1->DeletedCount(); }
    // The case's changes, typed and clicked; the row of the staff sheet to save on.
    int32_t makeChanges(const Case& k)
    {
        auto staffId = [&](int32_t id) { return k.keyGiven ? std::nullopt : std::optional<int32_t>(id); };
        if (k.pane == Pane::Staff) {
            switch (k.kind) {
            case Kind::NewRows:
            case Kind::NewRowsWithNote:
                addRow(*sheet, staffId(4), "Nova");
                addRow(*sheet, staffId(5), "Nova2");
                if (k.kind == Kind::NewRows) return 4;
                activateOn(4);
                addRow(*copy, 10, "Hello");
                return 4;
            case Kind::ChangedRows:
                staffsheets::typeName(*sheet, rowY(1), "Nova");
                staffsheets::typeName(*sheet, rowY(2), "Tess");
                return 1;
            case Kind::DeletedRow:
                deleteRow(*sheet, 3);
                staffsheets::typeName(*sheet, rowY(2), "Tess");
                return 1;
            }
        }
        if (k.kind == Kind::NewRows) {
            addRow(*sheet, staffId(4), "Nova");
            activateOn(4);
            addRow(*copy, 10, "First");
            addRow(*copy, 11, "Second");
            return 4;
        }
        // Moss's notes: Early, then Kind.
        activateOn(1);
        if (k.kind == Kind::DeletedRow) deleteRow(*copy, 1);
        else staffsheets::typeName(*copy, rowY(1), "Eager");
        staffsheets::typeName(*copy, rowY(k.kind == Kind::DeletedRow ? 1 : 2), "Kinder");
        return 1;
    }
};

// The case's changes made, and Ctrl+S on the staff sheet, the case's pane rolling back to its own savepoint
// part-way; then the next Ctrl+S.
TEST_P(SavepointRollback, WhatARollbackToTheApplicationsSavepointUndidStaysPending)
{
    for (const Case& k : kCases) {
        for (Closure c : {Closure::None, Closure::SaveD}) {
            const bool closed = c != Closure::None;
            SCOPED_TRACE(std::string(k.name) + ", " + nameOf(c) + (closed ? " on the staff" : ""));
            openTree(k.keyGiven);
            ASSERT_FALSE(HasFatalFailure());
            const int32_t saveOn = makeChanges(k);
            ASSERT_FALSE(HasFatalFailure());
            // The savepoint set before the pane's first statement, rolled back to before its second.
            int sent = 0;
            vr::Transaction& tr = *staff->tr;
            paneOf(k.pane == Pane::Staff ? sheet : copy).is_preview = [&](vr::SqlPreviewType) {
                ++sent;
                if (sent == 1) {
                    EXPECT_EQ(tr.executeImmediate("SAVEPOINT mine"), 0) << tr.SQLErrText;
                }
                if (sent == 2) {
                    EXPECT_EQ(tr.executeImmediate("ROLLBACK TO SAVEPOINT mine"), 0) << tr.SQLErrText;
                }
                return 0;
            };
            activateOn(saveOn);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(saveByKeys(*sheet), k.said);
            EXPECT_GE(sent, 2);
            EXPECT_EQ(staff->names(), k.staffAfter);
            EXPECT_EQ(allNotes(), k.notesAfter);
            EXPECT_FALSE(tr.inBlock()) << "nothing left open";
            EXPECT_EQ(pending(sheet), k.pendingStaff);
            EXPECT_EQ(pending(copy), k.pendingNotes);
            if (k.pane == Pane::Staff && k.kind != Kind::ChangedRows && k.kind != Kind::DeletedRow) {
                EXPECT_EQ(sheet->dw_1->GetItemString(4, "name").valueOr(""), "Nova");
                EXPECT_EQ(sheet->dw_1->GetItemNumber(4, "id").isNull(), k.keyGiven) << "no key of a row undone";
            }
            if (k.kind == Kind::DeletedRow) {
                EXPECT_EQ((k.pane == Pane::Staff ? sheet : copy)->dw_1->DeletedCount(), 1) << "still to be deleted";
                EXPECT_EQ((k.pane == Pane::Staff ? sheet : copy)->dw_1->RowCount(), k.pane == Pane::Staff ? 2 : 1)
                    << "not shown";
            }
            // The next save, every statement counted.
            closeOn(c, sheet);
            ASSERT_FALSE(HasFatalFailure());
            int staffSent = 0, notesSent = 0;
            paneOf(sheet).is_preview = [&](vr::SqlPreviewType) {
                ++staffSent;
                return 0;
            };
            paneOf(copy).is_preview = [&](vr::SqlPreviewType) {
                ++notesSent;
                return 0;
            };
            activateOn(saveOn);
            ASSERT_FALSE(HasFatalFailure());
            // (a Ctrl+S the rights closed does nothing)
            EXPECT_EQ(saveByKeys(*sheet), Words{});
            if (closed) {
                EXPECT_EQ(staffSent + notesSent, 0);
                EXPECT_EQ(staff->names(), k.staffAfter);
                EXPECT_EQ(allNotes(), k.notesAfter);
            } else {
                EXPECT_EQ(staffSent, k.staffSent);
                EXPECT_EQ(notesSent, k.notesSent);
                EXPECT_EQ(staff->names(), k.staffLast);
                EXPECT_EQ(allNotes(), k.notesLast);
                EXPECT_EQ(pending(sheet) + pending(copy), 0);
            }
            paneOf(sheet).is_preview = nullptr;
            paneOf(copy).is_preview = nullptr;
            closeAll();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SavepointRollback, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace savepointrollback
}  // namespace scannertest::sharedrows

VR_DEFINE(scannertest::sharedrows::u_dw_savepoint)
VR_DEFINE(scannertest::sharedrows::w_savepointsheet)
VR_DEFINE(scannertest::sharedrows::w_savepointnotes)
