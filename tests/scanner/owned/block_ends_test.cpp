// A save's rows follow what the database did with the block that wrote them, wherever the application ends
// that block itself. The staff sheet and the notes linked to it each save in one transaction on their rows'
// connection, as an application does, and the application's own statements end it: a ROLLBACK TO the
// savepoint its begintran set un-writes the staff member the save wrote, so a sheet sharing the notes does not
// write a note of a member who is not there; a COMMIT in the staff pane's updateend keeps the member written,
// so that the save after the note's failure writes the note alone and not the member again; a ROLLBACK in the
// notes' updateend leaves both pending, the COMMIT that follows ending nothing, and the save does not answer
// success; a save committed by a COMMIT the endtran sends itself stays written when a later save rolls back;
// a savepoint named in letters beyond ASCII is the one the database rolls back to; a note's member typed once
// the member's write was committed is the note's own.
// Each case is taken first without rights and then with the rights closing the save of a sheet it goes
// through, on both databases, every gesture a key or a click, the database read by a second connection.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/db/transaction.h"
#include "tests/scanner/shared_sheets.h"

namespace scannertest::sharedrows {

// A sheet whose save is one transaction on its rows' connection (itr_staff), each of its steps the test's to
// give: begun (a block opened where none is, then is_begin), ended by is_end where it is given (else
// committed after a good update and rolled back otherwise), and is_updateend run at the end of its pane's
// update. The save's answer is kept.
class w_endsheet : public w_sharesheet {
    VR_CLASS(w_endsheet, w_sharesheet)
public:
    std::function<void(vr::Transaction&)> is_begin;
    std::function<void(vr::Transaction&, bool updated)> is_end;
    std::function<void(vr::Transaction&)> is_updateend;
    Integer ii_saved;
    Integer zeb_begintran() override
    {
        if (!itr_staff.isValid()) return -1;
        if (!itr_staff->inBlock() && itr_staff->beginWriting({}) != 0) return -1;
        if (is_begin) is_begin(*itr_staff);
        return 1;
    }
    Integer zeb_endtran(const Integer& ai_update_results) override
    {
        if (!itr_staff.isValid()) return -1;
        const bool lb_updated = vr::isTrue(ai_update_results == int16_t(1));
        if (is_end) {
            is_end(*itr_staff, lb_updated);
            return 1;
        }
        if (lb_updated && itr_staff->commit() == 0) return 1;
        itr_staff->rollback();
        return int16_t(lb_updated ? -1 : 1);
    }
    Integer zeb_save() override
    {
        ii_saved = Super::zeb_save();
        return ii_saved;
    }
    virtual void dw_1_updateend(int32_t, int32_t, int32_t)
    {
        if (is_updateend && itr_staff.isValid()) is_updateend(*itr_staff);
    }

protected:
    void onCreated() override
    {
        Super::onCreated();
        dw_1->on("updateend", *this, &w_endsheet::dw_1_updateend);
    }
};
class w_endnotes : public w_endsheet {
    VR_CLASS(w_endnotes, w_endsheet)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Notes"));
    }
};
class w_endnotescopy : public w_endsheet {
    VR_CLASS(w_endnotescopy, w_endsheet)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Notes Copy"));
    }
};

// The test's own names, apart from those of the other tests compiled with it.
namespace blockends {
namespace {

constexpr int32_t kMemberRowY = kRow2Y + 2 * 72;
// Where a note's member stands in the notes pane that shows it (units).
constexpr int32_t kLinkX = 930;
const char* const kDbError = "A database error has occurred.";
const std::string kSaveStaffFirst =
    "The changes in this window belong to a new row of the window \"Staff\", which is not saved yet. Save that window first.";

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

class BlockEnds : public RemarksSharedRows {
public:
    // The staff sheet and the notes sheet linked to it, with a third sheet on the notes' table (sharing
    // nothing yet) when `third`. The notes refuse the name "Bad". With `keyGiven` the database gives a new
    // staff member its key (the staff's pane leaves it out of its INSERT).
    void openTree(bool withThird, bool keyGiven, bool linkTyped = false)
    {
        fillTables();
        ASSERT_FALSE(HasFatalFailure());
        if (keyGiven) {
            giveStaffKeys();
            ASSERT_FALSE(HasFatalFailure());
        }
        notes->make({"CREATE TABLE shared_notes (id integer PRIMARY KEY, staff_id integer, name varchar(30) CHECK (name <> 'Bad'))",
                     staffsheets::notesRows("shared_notes")[1]});
        ASSERT_FALSE(HasFatalFailure());
        openSheets("w_endsheet", "w_endnotes", withThird ? "w_endnotescopy" : nullptr);
        ASSERT_FALSE(HasFatalFailure());
        for (w_sharebare* w : {sheet.get(), copy.get(), third.get()})
            if (w) w->itr_staff = staff->tr;
        std::string notesSyntax = staffsheets::notesSyntax("shared_notes");
        if (linkTyped)
            notesSyntax += "column(name=staff_id band=detail id=2 x=" + std::to_string(kLinkX - 100) +
                           " y=4 width=200 height=64 tabsequence=20)\n";
        createLinked(staffKeyed(keyGiven), notesSyntax);
        ASSERT_FALSE(HasFatalFailure());
        if (withThird) {
            ASSERT_EQ(third->dw_1->Create(staffsheets::notesSyntax("shared_notes")), 1);
            ASSERT_EQ(*third->dw_1->of_settransobject(staff->tr), 1);
        }
        ASSERT_EQ(*staffsheets::linkageOf(sheet->dw_1)->of_settransobject(staff->tr), 1);
        ASSERT_EQ(*staffsheets::linkageOf(sheet->dw_1)->of_retrieve(), 1);
        vr::uitest::settle();
        ASSERT_EQ(sheet->dw_1->RowCount(), 3);
        ASSERT_EQ(copy->dw_1->RowCount(), 2) << "Moss's notes";
    }
    w_endsheet& ends(const vr::Ref<w_sharebare>& w) { return dynamic_cast<w_endsheet&>(*w); }
    // Each sheet's save given the same steps.
    void eachSave(std::function<void(w_endsheet&)> steps)
    {
        for (w_sharebare* w : {sheet.get(), copy.get(), third.get()})
            if (w) steps(dynamic_cast<w_endsheet&>(*w));
    }
    // The sheet's New: a row added to its pane through the framework's addrow (a detail's link taken from its
    // master's current row), its id `id` unless the database is to give it, made current.
    void clickNew(w_sharebare& w, std::optional<int32_t> id)
    {
        runOn(w, "&New", [id](w_sharebare& s) {
            const int32_t row = s.dw_1->zeb_addrow();
            if (id) s.dw_1->SetItem(row, "id", vr::Value(*id));
            s.dw_1->ScrollToRow(row);
            s.dw_1->SetRow(row);
        });
    }
    // New staff member "Nova" (4, or the key the database gives) and on them a new note `id` named `note`.
    void newMemberAndNote(const std::string& note, bool keyGiven)
    {
        clickNew(*sheet, keyGiven ? std::nullopt : std::optional<int32_t>(4));
        ASSERT_FALSE(HasFatalFailure());
        staffsheets::typeName(*sheet, kMemberRowY, "Nova");
        ASSERT_FALSE(HasFatalFailure());
        newNote(10, note);
    }
    void newNote(int32_t id, const std::string& note)
    {
        clickNew(*copy, id);
        ASSERT_FALSE(HasFatalFailure());
        const int32_t row = copy->dw_1->GetRow();
        staffsheets::typeName(*copy, row * 72 + 36, note);
    }
    // The staff sheet made active by a click on Nova, whose notes the notes sheet then shows.
    void activateOnNova()
    {
        ASSERT_TRUE(vr::uitest::click(*sheet->dw_1, kNameX, kMemberRowY));
        ASSERT_TRUE(vr::uitest::waitFor([&] { return frame->GetActiveSheet().get() == sheet.get(); }));
    }
    // The notes of staff members who are there, with the member's name.
    std::string notesWithMembers() const
    {
        return stored("SELECT n.id, n.staff_id, n.name, s.name FROM shared_notes n JOIN shared_staff s ON s.id = n.staff_id "
                      "WHERE n.id >= 10 ORDER BY n.id");
    }
    std::string newNotes() const { return stored("SELECT id, staff_id, name FROM shared_notes WHERE id >= 10 ORDER BY id"); }
    // What the save's failing note says: one box, the database's error.
    void failsOnTheNote(w_sharebare& w)
    {
        const std::vector<std::string> failed = saveByKeys(w);
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_TRUE(startsWith(failed[0], kDbError)) << failed[0];
    }
    // A number a pane holds, as the database's text.
    static std::string numberText(const vr::Nullable<double>& n) { return n.isNull() ? "NULL" : std::to_string(static_cast<int64_t>(*n)); }
    std::string novasKey() const { return numberText(sheet->dw_1->GetItemNumber(4, "id")); }
};

// The staff sheet's begintran sets a savepoint, and its endtran, after the note the database refuses, rolls
// back to it and leaves the block open: Nova, written after the savepoint, is new again and not in the
// database. The note mended, Ctrl+S on a sheet sharing the notes writes nothing and names the staff sheet to
// save first; the staff sheet's save then writes both. With the rights closing that sheet's save, its Ctrl+S
// does nothing and the staff sheet's save, which writes rows it shows, is refused: nothing is written. The
// savepoint's name in letters beyond ASCII, written the same, or quoted and then not.
TEST_P(BlockEnds, ARollbackToASavepointUnwritesWhatFollowedIt)
{
    const struct {
        const char* set;
        const char* name;  // as the ROLLBACK TO names it
        Closure closure;
    } cases[] = {{"s", "s", Closure::None},
                 {"s", "s", Closure::SaveD},
                 {"änderung", "änderung", Closure::None},
                 {"änderung", "änderung", Closure::SaveD},
                 {"\"Änderung\"", "Änderung", Closure::None}};
    for (const auto& sp : cases) {
        const Closure c = sp.closure;
        const bool closed = c != Closure::None;
        SCOPED_TRACE(std::string("SAVEPOINT ") + sp.set + ", " + nameOf(c) + (closed ? " on the sheet sharing the notes" : ""));
        openTree(true, false);
        ASSERT_FALSE(HasFatalFailure());
        eachSave([sp](w_endsheet& w) {
            w.is_begin = [sp](vr::Transaction& t) {
                EXPECT_EQ(t.executeImmediate(std::string("SAVEPOINT ") + sp.set), 0) << t.SQLErrText;
            };
            w.is_end = [sp](vr::Transaction& t, bool updated) {
                EXPECT_EQ(updated ? t.commit() : t.executeImmediate(std::string("ROLLBACK TO SAVEPOINT ") + sp.name), 0)
                    << t.SQLErrText;
            };
        });
        newMemberAndNote("Bad", false);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(copy->dw_1->ShareData(*third->dw_1), 1);
        vr::uitest::settle();
        activateOnNova();
        ASSERT_FALSE(HasFatalFailure());
        failsOnTheNote(*sheet);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(ends(sheet).ii_saved.valueOr(0), -6);
        EXPECT_TRUE(staff->tr->inBlock()) << "the block stays open past its savepoint";
        closeOn(c, third);
        ASSERT_FALSE(HasFatalFailure());
        staffsheets::typeName(*copy, kRow1Y, "Hello");
        ASSERT_FALSE(HasFatalFailure());
        activate(*third);
        ASSERT_FALSE(HasFatalFailure());
        // (a Ctrl+S the rights closed does nothing)
        EXPECT_EQ(saveByKeys(*third), closed ? std::vector<std::string>{} : std::vector<std::string>{kSaveStaffFirst});
        EXPECT_EQ(newNotes(), "");
        EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
        activateOnNova();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(saveByKeys(*sheet), closed ? std::vector<std::string>{staffsheets::saveClosedElsewhere("Notes Copy")}
                                             : std::vector<std::string>{});
        EXPECT_EQ(notesWithMembers(), closed ? "" : "10:4:Hello:Nova");
        EXPECT_EQ(staff->names(), closed ? "Moss,Tate,Lund" : "Moss,Tate,Lund,Nova");
        staff->tr->rollback();
        closeAll();
    }
}

// The staff pane's updateend commits: Nova is in the database before the note the database refuses fails the
// save. Nova stays written, with the key the database gave it: once the note is mended, Ctrl+S on the staff
// sheet writes the note alone, linked to Nova, and nothing is left pending. With the application's key too.
// With the rights closing the notes' save once the first save failed, the staff sheet's save is refused and
// Nova is in the database once: the note mended where the notes may not save is held.
TEST_P(BlockEnds, ACommitInTheMastersUpdateEndKeepsItWritten)
{
    for (bool keyGiven : {false, true}) {
        for (Closure c : {Closure::None, Closure::SaveD}) {
            const bool closed = c != Closure::None;
            SCOPED_TRACE(std::string(keyGiven ? "the database's key, " : "the application's key, ") + nameOf(c) +
                         (closed ? " on the notes" : ""));
            openTree(false, keyGiven);
            ASSERT_FALSE(HasFatalFailure());
            ends(sheet).is_updateend = [](vr::Transaction& t) { EXPECT_EQ(t.executeImmediate("COMMIT"), 0) << t.SQLErrText; };
            newMemberAndNote("Bad", keyGiven);
            ASSERT_FALSE(HasFatalFailure());
            activateOnNova();
            ASSERT_FALSE(HasFatalFailure());
            failsOnTheNote(*sheet);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(staff->names(), "Moss,Tate,Lund,Nova") << "committed by the staff pane's updateend";
            const std::string key = stored("SELECT id FROM shared_staff WHERE name = 'Nova'");
            EXPECT_EQ(novasKey(), key);
            closeOn(c, copy);
            ASSERT_FALSE(HasFatalFailure());
            ends(sheet).is_updateend = nullptr;
            staffsheets::typeName(*copy, kRow1Y, "Hello");
            ASSERT_FALSE(HasFatalFailure());
            activateOnNova();
            ASSERT_FALSE(HasFatalFailure());
            // (the note mended where the notes may not save is held)
            EXPECT_EQ(saveByKeys(*sheet), closed ? std::vector<std::string>{kHeldSaveWords} : std::vector<std::string>{});
            EXPECT_EQ(staff->names(), "Moss,Tate,Lund,Nova") << "written once";
            EXPECT_EQ(notesWithMembers(), closed ? "" : "10:" + key + ":Hello:Nova");
            if (!closed) {
                EXPECT_EQ(ends(sheet).ii_saved.valueOr(0), 1);
                EXPECT_EQ(sheet->dw_1->ModifiedCount() + copy->dw_1->ModifiedCount(), 0);
            }
            closeAll();
        }
    }
}

// The staff pane's updateend commits Nova, and the note the database refuses fails the save: Nova is written
// and the note no longer follows her. Its member typed over (Tate) and its name mended, Ctrl+S on the staff
// sheet writes the note as typed, on Tate, and Nova not again; the next Ctrl+S writes nothing. With the rights
// closing the notes' save once the first save failed, the note typed there is held and nothing is written.
TEST_P(BlockEnds, ANotesMemberTypedAfterTheMemberWasWrittenIsItsOwn)
{
    for (Closure c : {Closure::None, Closure::SaveD}) {
        const bool closed = c != Closure::None;
        SCOPED_TRACE(std::string(nameOf(c)) + (closed ? " on the notes" : ""));
        openTree(false, false, true);
        ASSERT_FALSE(HasFatalFailure());
        ends(sheet).is_updateend = [](vr::Transaction& t) { EXPECT_EQ(t.executeImmediate("COMMIT"), 0) << t.SQLErrText; };
        newMemberAndNote("Bad", false);
        ASSERT_FALSE(HasFatalFailure());
        activateOnNova();
        ASSERT_FALSE(HasFatalFailure());
        failsOnTheNote(*sheet);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(staff->names(), "Moss,Tate,Lund,Nova");
        ends(sheet).is_updateend = nullptr;
        closeOn(c, copy);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(vr::uitest::click(*copy->dw_1, kLinkX, kRow1Y));
        ASSERT_TRUE(vr::uitest::pressKey(*copy, Qt::Key_A, Qt::ControlModifier));
        ASSERT_TRUE(vr::uitest::typeText(*copy->dw_1, "2"));
        ASSERT_TRUE(vr::uitest::pressKey(*copy, Qt::Key_Tab));
        vr::uitest::settle();
        ASSERT_EQ(copy->dw_1->GetItemNumber(1, "staff_id").valueOr(0), 2);
        staffsheets::typeName(*copy, kRow1Y, "Hello");
        ASSERT_FALSE(HasFatalFailure());
        activateOnNova();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(saveByKeys(*sheet), closed ? std::vector<std::string>{kHeldSaveWords} : std::vector<std::string>{});
        EXPECT_EQ(notesWithMembers(), closed ? "" : "10:2:Hello:Tate");
        EXPECT_EQ(staff->names(), "Moss,Tate,Lund,Nova") << "written once";
        if (!closed) {
            EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{});
            EXPECT_EQ(notesWithMembers(), "10:2:Hello:Tate");
            EXPECT_EQ(sheet->dw_1->ModifiedCount() + copy->dw_1->ModifiedCount(), 0);
        }
        closeAll();
    }
}

// The notes' updateend rolls the block back: nothing is in the database, and the endtran's COMMIT that follows
// ends nothing. The save does not answer success (its post-update answers -8: the flags are not reset), both
// sheets still hold their changes, and the staff sheet's close asks to save them. Without the rollback the
// staff sheet's save writes both. With the rights closing the staff sheet's save once the first save rolled
// back, its Ctrl+S does nothing and its close offers only to close without saving.
TEST_P(BlockEnds, ARollbackInTheDetailsUpdateEndLeavesEveryChangePending)
{
    for (Closure c : {Closure::None, Closure::SaveD}) {
        const bool closed = c != Closure::None;
        SCOPED_TRACE(std::string(nameOf(c)) + (closed ? " on the staff sheet" : ""));
        openTree(false, false);
        ASSERT_FALSE(HasFatalFailure());
        ends(copy).is_updateend = [](vr::Transaction& t) { EXPECT_EQ(t.executeImmediate("ROLLBACK"), 0) << t.SQLErrText; };
        newMemberAndNote("Hello", false);
        ASSERT_FALSE(HasFatalFailure());
        activateOnNova();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{});
        EXPECT_EQ(ends(sheet).ii_saved.valueOr(0), -8) << "not saved";
        EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
        EXPECT_EQ(newNotes(), "");
        EXPECT_EQ(sheet->dw_1->ModifiedCount(), 1);
        EXPECT_EQ(copy->dw_1->ModifiedCount(), 1);
        closeOn(c, sheet);
        ASSERT_FALSE(HasFatalFailure());
        // Cancel, or No to closing without saving: the sheet stays.
        EXPECT_EQ(closeByBox(*sheet, closed ? Qt::Key_N : Qt::Key_Escape),
                  std::vector<std::string>{closed ? kSaveClosedWords : kSaveChanges});
        ASSERT_TRUE(sheet.isValid()) << "the sheet stays";
        ends(copy).is_updateend = nullptr;
        activateOnNova();
        ASSERT_FALSE(HasFatalFailure());
        // (a Ctrl+S the rights closed does nothing)
        EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{});
        EXPECT_EQ(notesWithMembers(), closed ? "" : "10:4:Hello:Nova");
        EXPECT_EQ(staff->names(), closed ? "Moss,Tate,Lund" : "Moss,Tate,Lund,Nova");
        closeAll();
    }
}

// The endtran commits by a COMMIT it sends itself: the first save writes Nova, with the key the database
// gives, and the note on it. A later save that the database refuses, and that rolls back, leaves them written:
// Nova keeps its key and the note its link, and the note typed meanwhile, mended, is written on Nova by the
// next save. With the rights closing the notes' save once the later save rolled back, the note mended there is
// held, that save is refused, and only the first note is in the database.
TEST_P(BlockEnds, WhatACommitSentByTheApplicationWroteStaysWritten)
{
    for (Closure c : {Closure::None, Closure::SaveD}) {
        const bool closed = c != Closure::None;
        SCOPED_TRACE(std::string(nameOf(c)) + (closed ? " on the notes" : ""));
        openTree(false, true);
        ASSERT_FALSE(HasFatalFailure());
        eachSave([](w_endsheet& w) {
            w.is_end = [](vr::Transaction& t, bool updated) {
                EXPECT_EQ(updated ? t.executeImmediate("COMMIT") : t.rollback(), 0) << t.SQLErrText;
            };
        });
        newMemberAndNote("Hello", true);
        ASSERT_FALSE(HasFatalFailure());
        activateOnNova();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{});
        const std::string key = stored("SELECT id FROM shared_staff WHERE name = 'Nova'");
        EXPECT_EQ(notesWithMembers(), "10:" + key + ":Hello:Nova");
        // A note the database refuses: the save rolls back.
        newNote(11, "Bad");
        ASSERT_FALSE(HasFatalFailure());
        activateOnNova();
        ASSERT_FALSE(HasFatalFailure());
        failsOnTheNote(*sheet);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(novasKey(), key) << "Nova is still written";
        EXPECT_EQ(numberText(copy->dw_1->GetItemNumber(1, "staff_id")), key) << "the note keeps its link";
        closeOn(c, copy);
        ASSERT_FALSE(HasFatalFailure());
        staffsheets::typeName(*copy, kRow2Y, "Later");
        ASSERT_FALSE(HasFatalFailure());
        activateOnNova();
        ASSERT_FALSE(HasFatalFailure());
        // (the note mended where the notes may not save is held)
        EXPECT_EQ(saveByKeys(*sheet), closed ? std::vector<std::string>{kHeldSaveWords} : std::vector<std::string>{});
        EXPECT_EQ(notesWithMembers(), "10:" + key + ":Hello:Nova" + (closed ? "" : ",11:" + key + ":Later:Nova"));
        EXPECT_EQ(staff->names(), "Moss,Tate,Lund,Nova");
        closeAll();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, BlockEnds, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace blockends
}  // namespace scannertest::sharedrows

VR_DEFINE(scannertest::sharedrows::w_endsheet)
VR_DEFINE(scannertest::sharedrows::w_endnotes)
VR_DEFINE(scannertest::sharedrows::w_endnotescopy)
