// Master rows before their details, whatever a failed save did. Each sheet's save is one transaction, as an
// application's is: committed after a good update, rolled back otherwise. A save that writes a new staff
// member and then fails on a note the database refuses leaves the rows as they were: the member is new again
// and the note waits for it, on every road out (the staff sheet's No, the notes' close, the frame's close box,
// Ctrl+S or a script's Update on a pane sharing the notes, two levels deep). A key the database gives the new
// member is read back into it and given to the note before the note is written, and taken back with the rest
// when the save rolls back. A note copied or moved to another pane still waits for its member. Where the
// member was deleted first, the words say what the person can do. A new note deleted again waits for nothing;
// a member written and let go, before its COMMIT or after, counts as saved; a save whose COMMIT the database
// refuses keeps every change pending. Each case is taken first without rights and then with the rights closing
// the save of one sheet it involves (all but the refused COMMIT, which no save the rights refuse reaches), on
// both databases, the database read by a second connection.
#include <QPointer>

#include <optional>
#include <string>
#include <vector>

#include "runtime/db/transaction.h"
#include "tests/scanner/shared_sheets.h"

namespace scannertest::sharedrows {

// The notes, the remarks on the notes, and a second view of the notes, each a sheet of its own class.
class w_txnotes : public w_txsheet {
    VR_CLASS(w_txnotes, w_txsheet)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Notes"));
    }
};
class w_txremarks : public w_txsheet {
    VR_CLASS(w_txremarks, w_txsheet)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Remarks"));
    }
};
class w_txnotescopy : public w_txsheet {
    VR_CLASS(w_txnotescopy, w_txsheet)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Notes Copy"));
    }
};

// The test's own names, apart from those of the other tests compiled with it.
namespace afterrollback {
namespace {

constexpr int32_t kMemberRowY = kRow2Y + 2 * 72;

const std::string kCloseWithout = "\r\n\r\nClose without saving changes?";
const std::string kSaveStaffFirst =
    "The changes in this window belong to a new row of the window \"Staff\", which is not saved yet. Save that window first.";
const std::string kSaveNotesFirst =
    "The changes in this window belong to a new row of the window \"Notes\", which is not saved yet. Save that window first.";
const std::string kMasterDropped =
    "The changes in this window belong to a new row of another window that was closed or dropped without saving it, so "
    "they cannot be saved.";
const std::string kMasterDeleted =
    "The changes in this window belong to a new row of the window \"Staff\" that was deleted before it was saved. Restore "
    "that row and save that window first.";
const std::string kKeyUnread =
    "The changes in this window belong to a new row of the window \"Staff\" whose key could not be read back once it "
    "was written, so they cannot be saved. Retrieve that window's rows again and add these rows anew.";
const std::string kDetailsLeft = "New rows of another window belong to the new rows not saved here: they cannot be saved either.";
const char* const kDbError = "A database error has occurred.";

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// The sheet whose save the rights close in a case's second pass: the staff, the notes, or the third sheet
// (the remarks, or the sheet sharing the notes' rows).
enum class Shut { Staff, Notes, Third };
const char* shutName(Shut s) { return s == Shut::Staff ? "the staff sheet" : s == Shut::Notes ? "the notes" : "the third sheet"; }

class MastersAfterRollback : public RemarksSharedRows {
public:
    enum class Third { None, Remarks, NotesCopy };

    // The staff sheet, the notes in the notes sheet linked to it, and below them the remarks on the notes
    // linked to the notes, or a sheet on the notes' table whose pane shares nothing yet. The notes and the
    // remarks refuse the name "Bad". With `keyGiven` the database gives a new staff member its key (the
    // staff's pane leaves the key out of its INSERT), and the first members are written so too.
    void openTree(Third below, bool keyGiven = false)
    {
        fillTables();
        ASSERT_FALSE(HasFatalFailure());
        if (keyGiven) {
            giveStaffKeys();
            ASSERT_FALSE(HasFatalFailure());
        }
        const std::string refusingBad = " (id integer PRIMARY KEY, staff_id integer, name varchar(30) CHECK (name <> 'Bad'))";
        notes->make({"CREATE TABLE shared_notes" + refusingBad, staffsheets::notesRows("shared_notes")[1]});
        remarks->make({"CREATE TABLE shared_remarks" + refusingBad, "INSERT INTO shared_remarks VALUES (1, 1, 'Brief')"});
        ASSERT_FALSE(HasFatalFailure());
        openSheets("w_txsheet", "w_txnotes",
                   below == Third::Remarks ? "w_txremarks" : below == Third::NotesCopy ? "w_txnotescopy" : nullptr);
        ASSERT_FALSE(HasFatalFailure());
        for (w_sharebare* w : {sheet.get(), copy.get(), third.get()})
            if (w) w->itr_staff = staff->tr;
        createLinked(staffKeyed(keyGiven), staffsheets::notesSyntax("shared_notes"));
        ASSERT_FALSE(HasFatalFailure());
        if (below == Third::Remarks) {
            ASSERT_EQ(third->dw_1->Create(staffsheets::notesSyntax("shared_remarks")), 1);
            ASSERT_EQ(*third->dw_1->of_setlinkage(true), 1);
            ASSERT_EQ(*staffsheets::linkageOf(third->dw_1)->of_linkto(copy->dw_1), 1);
            ASSERT_EQ(*staffsheets::linkageOf(third->dw_1)->of_setarguments(std::string("id"), std::string("staff_id")), 1);
        }
        if (below == Third::NotesCopy) {
            ASSERT_EQ(third->dw_1->Create(staffsheets::notesSyntax("shared_notes")), 1);
            ASSERT_EQ(*third->dw_1->of_settransobject(staff->tr), 1);
        }
        ASSERT_EQ(*staffsheets::linkageOf(sheet->dw_1)->of_settransobject(staff->tr), 1);
        ASSERT_EQ(*staffsheets::linkageOf(sheet->dw_1)->of_retrieve(), 1);
        vr::uitest::settle();
        ASSERT_EQ(sheet->dw_1->RowCount(), 3);
        ASSERT_EQ(copy->dw_1->RowCount(), 2) << "Moss's notes";
    }
    vr::Ref<w_sharebare> shutSheet(Shut s) const { return s == Shut::Staff ? sheet : s == Shut::Notes ? copy : third; }
    // The sheet's button, given `text` and `script`, clicked.
    void clickScript(w_sharebare& w, const std::string& text, std::function<void(w_sharebare&)> script)
    {
        w.scriptRun(text, std::move(script));
        ASSERT_TRUE(vr::uitest::click(*w.cb_run));
        vr::uitest::settle();
    }
    // The sheet's New: a row added to its pane through the framework's addrow (a detail's link taken from its
    // master's current row), its id `id` unless the database is to give it, made current.
    void clickNew(w_sharebare& w, std::optional<int32_t> id)
    {
        clickScript(w, "&New", [id](w_sharebare& s) {
            const int32_t row = s.dw_1->zeb_addrow();
            if (id) s.dw_1->SetItem(row, "id", vr::Value(*id));
            s.dw_1->ScrollToRow(row);
            s.dw_1->SetRow(row);
        });
    }
    // New staff member "Nova" (4, or the key the database gives) and on them a new note 10 named `note`.
    void newMemberAndNote(const std::string& note, bool keyGiven = false)
    {
        clickNew(*sheet, keyGiven ? std::nullopt : std::optional<int32_t>(4));
        ASSERT_FALSE(HasFatalFailure());
        staffsheets::typeName(*sheet, kMemberRowY, "Nova");
        ASSERT_FALSE(HasFatalFailure());
        clickNew(*copy, 10);
        ASSERT_FALSE(HasFatalFailure());
        staffsheets::typeName(*copy, kRow1Y, note);
    }
    // The staff sheet made active by a click on Nova, whose notes the notes sheet then shows.
    void activateOnNova()
    {
        ASSERT_TRUE(vr::uitest::click(*sheet->dw_1, kNameX, kMemberRowY));
        ASSERT_TRUE(vr::uitest::waitFor([&] { return frame->GetActiveSheet().get() == sheet.get(); }));
    }
    // A script's Update on the sheet's pane, clicked, every box answered by Return: its answer and the words.
    std::pair<int32_t, std::vector<std::string>> updateByScript(w_sharebare& w)
    {
        int32_t answer = 0;
        w.scriptRun("&Update", [&](w_sharebare& s) { answer = s.dw_1->Update(); });
        const std::vector<std::string> seen =
            vrtest::answerBoxesByKeys([&] { EXPECT_TRUE(vr::uitest::click(*w.cb_run)); }, {Qt::Key_Return});
        return {answer, seen};
    }

};

// Ctrl+S on the staff sheet writes the new member and fails on the note (or, two levels deep, on a remark on
// it) that the database refuses, and rolls back. The member is new again: the note waits for it on every
// road, until the staff sheet's save writes both. Each road is taken again with the rights closing the save
// of one sheet of the case, set once the save has rolled back (before it, they refuse that save): nothing is
// written by any road, a name mended in that sheet is held, the words are the rights' (naming that sheet
// where the save is another's), and where the save is open the note still waits for its member.
TEST_P(MastersAfterRollback, ASaveThatRollsBackLeavesTheMasterRowNew)
{
    enum class Road { MastersNo, MastersNoAfterFix, FramesClose, NotesClose, SharingCtrlS, SharingUpdate, RemarksClose };
    const struct {
        Road road;
        const char* name;
        Shut shut;  // the sheet whose save the rights close
    } cases[] = {
        {Road::MastersNo, "the staff sheet's No, then the notes' close", Shut::Notes},
        {Road::MastersNoAfterFix, "the note fixed, the staff sheet's No, then the notes' close", Shut::Staff},
        {Road::FramesClose, "the frame's close box", Shut::Notes},
        {Road::NotesClose, "the notes' close", Shut::Notes},
        {Road::SharingCtrlS, "Ctrl+S on a pane sharing the notes", Shut::Third},
        {Road::SharingUpdate, "a script's Update on a pane sharing the notes", Shut::Notes},
        {Road::RemarksClose, "two levels deep: the remarks' close", Shut::Notes},
    };
    for (const auto& k : cases) {
        for (Closure c : {Closure::None, Closure::SaveD}) {
            const bool closed = c != Closure::None;
            const bool staffShut = closed && k.shut == Shut::Staff, notesShut = closed && k.shut == Shut::Notes;
            SCOPED_TRACE(std::string(k.name) + ", " + nameOf(c) + (closed ? std::string(" on ") + shutName(k.shut) : ""));
            const bool level3 = k.road == Road::RemarksClose;
            const bool sharing = k.road == Road::SharingCtrlS || k.road == Road::SharingUpdate;
            openTree(level3 ? Third::Remarks : sharing ? Third::NotesCopy : Third::None);
            ASSERT_FALSE(HasFatalFailure());
            newMemberAndNote(level3 ? "Hello" : "Bad");
            ASSERT_FALSE(HasFatalFailure());
            if (level3) {
                clickNew(*third, 20);
                ASSERT_FALSE(HasFatalFailure());
                staffsheets::typeName(*third, kRow1Y, "Bad");
                ASSERT_FALSE(HasFatalFailure());
            }
            if (sharing) {
                ASSERT_EQ(copy->dw_1->ShareData(*third->dw_1), 1);
                vr::uitest::settle();
            }
            activateOnNova();
            ASSERT_FALSE(HasFatalFailure());
            const std::vector<std::string> failed = saveByKeys(*sheet);
            ASSERT_EQ(failed.size(), 1u);
            EXPECT_TRUE(startsWith(failed[0], kDbError)) << failed[0];
            EXPECT_EQ(staff->names(), "Moss,Tate,Lund") << "rolled back";
            const vr::Ref<w_sharebare> shut = shutSheet(k.shut);
            const std::string shutTitle = shut->title().valueOr("");
            closeOn(c, shut);
            ASSERT_FALSE(HasFatalFailure());
            // The refused name mended where it was typed.
            w_sharebare& refusedIn = level3 ? *third : *copy;
            const bool mendHeld = closed && &refusedIn == shut.get();
            auto mend = [&] { staffsheets::typeName(refusedIn, kRow1Y, level3 ? "Fine" : "Hello"); };
            if (k.road != Road::MastersNo) {
                mend();
                ASSERT_FALSE(HasFatalFailure());
            }
            // Where the staff sheet may not save, its close offers to close without saving: Y drops Nova.
            const int staffAnswer = staffShut ? Qt::Key_Y : Qt::Key_N;
            const std::vector<std::string> noThenNotes = {staffShut ? kSaveClosedWords : kSaveChanges, kDetailsLeft,
                                                          notesShut ? kSaveClosedWords : kMasterDropped + kCloseWithout};
            bool bothWritten = false;
            switch (k.road) {
            case Road::MastersNo:
            case Road::MastersNoAfterFix: {
                std::vector<std::string> seen =
                    vrtest::answerBoxesByKeys([&] { EXPECT_TRUE(vr::uitest::closeByUser(*sheet)); }, {staffAnswer, Qt::Key_Return});
                EXPECT_TRUE(vr::uitest::waitFor([&] { return !sheet.isValid(); }));
                if (k.road == Road::MastersNo) {
                    mend();
                    ASSERT_FALSE(HasFatalFailure());
                }
                for (const std::string& s : vrtest::answerBoxesByKeys([&] { EXPECT_TRUE(vr::uitest::closeByUser(*copy)); }, {Qt::Key_Y}))
                    seen.push_back(s);
                EXPECT_TRUE(vr::uitest::waitFor([&] { return !copy.isValid(); }));
                EXPECT_EQ(seen, noThenNotes);
                break;
            }
            case Road::FramesClose: {
                activateOnNova();
                ASSERT_FALSE(HasFatalFailure());
                const std::vector<std::string> seen =
                    vrtest::answerBoxesByKeys([&] { EXPECT_TRUE(vr::uitest::closeByUser(*frame)); },
                                      {staffAnswer, Qt::Key_Return, Qt::Key_Y});
                EXPECT_TRUE(vr::uitest::waitFor([&] { return !frame.isValid(); }));
                EXPECT_EQ(seen, noThenNotes);
                frame = {};
                break;
            }
            case Road::NotesClose: {
                // No (the default) keeps the notes open; the staff sheet's save then writes both.
                EXPECT_EQ(closeByBox(*copy, Qt::Key_N),
                          std::vector<std::string>{notesShut ? kSaveClosedWords : kSaveStaffFirst + kCloseWithout});
                ASSERT_TRUE(copy.isValid());
                EXPECT_EQ(notes->names(), "Early,Late,Kind");
                bothWritten = true;
                break;
            }
            case Road::SharingCtrlS:
            case Road::SharingUpdate: {
                if (k.road == Road::SharingCtrlS) {
                    activate(*third);
                    ASSERT_FALSE(HasFatalFailure());
                    // (a Ctrl+S the rights closed does nothing)
                    EXPECT_EQ(saveByKeys(*third),
                              closed ? std::vector<std::string>{} : std::vector<std::string>{kSaveStaffFirst});
                } else {
                    const auto [answer, seen] = updateByScript(*third);
                    EXPECT_EQ(answer, -1);
                    EXPECT_EQ(seen, std::vector<std::string>{notesShut ? kHeldSaveWords : vr::dp::kMasterRowsFirstText});
                }
                EXPECT_EQ(notes->names(), "Early,Late,Kind");
                bothWritten = true;
                break;
            }
            case Road::RemarksClose: {
                EXPECT_EQ(closeByBox(*third, Qt::Key_N), std::vector<std::string>{kSaveNotesFirst + kCloseWithout});
                EXPECT_EQ(remarks->names(), "Brief");
                bothWritten = true;
                break;
            }
            }
            EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
            EXPECT_EQ(notes->names(), "Early,Late,Kind") << "no note of a staff member who is not there";
            if (bothWritten) {
                activateOnNova();
                ASSERT_FALSE(HasFatalFailure());
                // While a sheet the save writes in may not save, it writes nothing, Nova included.
                const std::vector<std::string> refused = {mendHeld ? std::string(kHeldSaveWords)
                                                                   : staffsheets::saveClosedElsewhere(shutTitle)};
                EXPECT_EQ(saveByKeys(*sheet), closed ? refused : std::vector<std::string>{});
                EXPECT_EQ(stored("SELECT n.id, n.staff_id, n.name, s.name FROM shared_notes n JOIN shared_staff s "
                                 "ON s.id = n.staff_id WHERE n.id = 10"),
                          closed ? "" : "10:4:Hello:Nova");
                EXPECT_EQ(staff->names(), closed ? "Moss,Tate,Lund" : "Moss,Tate,Lund,Nova");
                if (level3) {
                    EXPECT_EQ(remarks->names(), closed ? "Brief" : "Brief,Fine");
                }
            }
            closeAll();
        }
    }
}

// The database gives the new member their key as the staff sheet's save writes them: it is read back into
// the member's row and given to the note before the note is written, in the same transaction. A save that
// fails after the member was written takes the key back with the rest, and the next save gives the member's
// new key to the note. A key the database gives that the member's row cannot hold (too large for its column)
// is not read back: the note is refused, in words that say what to do, by the save that writes the member and
// by the notes' close once the member was written alone; nothing of the note is written. Each case is taken
// again with the rights closing the notes' save (before the note is typed, once it is, or once the save rolled
// back and before it is mended): the save writes nothing, Nova included, no key is given, and the words are
// the rights'.
TEST_P(MastersAfterRollback, AKeyTheDatabaseGivesReachesTheDetailRows)
{
    enum class Case { Saved, AfterRollback, Unreadable, UnreadableSavedAlone, UnreadableStaffClosed };
    enum class When { Start, Typed, RolledBack };
    const struct {
        Case c;
        const char* name;
        When shutAt;  // when the rights close the notes' save
    } cases[] = {
        {Case::Saved, "saved at once", When::Start},
        {Case::AfterRollback, "after a save that rolled back", When::RolledBack},
        {Case::Unreadable, "unreadable", When::Typed},
        {Case::UnreadableSavedAlone, "unreadable, the member saved alone", When::Start},
        {Case::UnreadableStaffClosed, "unreadable, the member saved alone, the staff sheet closed", When::Start},
    };
    for (const auto& k : cases) {
        for (Closure r : {Closure::None, Closure::SaveD}) {
            const Case c = k.c;
            const bool closed = r != Closure::None;
            // The rights' words where the staff sheet is gone are those where it is open.
            if (closed && c == Case::UnreadableStaffClosed) continue;
            const bool savedAlone = c == Case::UnreadableSavedAlone || c == Case::UnreadableStaffClosed;
            const bool unreadable = c == Case::Unreadable || savedAlone;
            // (SQLite only: PostgreSQL keeps the sheet's statements prepared for the table as first made)
            if (unreadable && isPostgres()) continue;
            SCOPED_TRACE(std::string(k.name) + ", " + nameOf(r) + (closed ? " on the notes" : ""));
            openTree(Third::None, true);
            ASSERT_FALSE(HasFatalFailure());
            if (unreadable) {
                staff->make({"CREATE TABLE shared_staff (id bigint PRIMARY KEY DEFAULT 5000000000, name varchar(30))",
                             "INSERT INTO shared_staff VALUES (1, 'Moss'), (2, 'Tate'), (3, 'Lund')"});
                ASSERT_FALSE(HasFatalFailure());
            }
            auto shutAt = [&](When w) {
                if (k.shutAt == w) closeOn(r, copy);
            };
            shutAt(When::Start);
            ASSERT_FALSE(HasFatalFailure());
            newMemberAndNote(c == Case::AfterRollback ? "Bad" : "Hello", true);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_TRUE(copy->dw_1->GetItemNumber(1, "staff_id").isNull());
            shutAt(When::Typed);
            ASSERT_FALSE(HasFatalFailure());
            if (savedAlone) {
                // Nova written and committed by a script's Update of the staff pane alone: the notes' close says
                // the note cannot be saved and what to do, naming the staff sheet while it is open.
                int32_t written = 0;
                clickScript(*sheet, "&Write", [&](w_sharebare& s) { written = s.dw_1->Update(); });
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_EQ(written, 1);
                EXPECT_EQ(staff->names(), "Moss,Tate,Lund,Nova");
                std::string words = kKeyUnread + kCloseWithout;
                if (c == Case::UnreadableStaffClosed) {
                    EXPECT_EQ(closeByBox(*sheet, Qt::Key_N), std::vector<std::string>{});
                    EXPECT_TRUE(vr::uitest::waitFor([&] { return !sheet.isValid(); }));
                    const std::string staffWindow = "the window \"Staff\"";
                    words.replace(words.find(staffWindow), staffWindow.size(), "another window");
                }
                EXPECT_EQ(closeByBox(*copy, Qt::Key_Y), std::vector<std::string>{closed ? kSaveClosedWords : words});
                EXPECT_TRUE(vr::uitest::waitFor([&] { return !copy.isValid(); }));
                EXPECT_EQ(notes->names(), "Early,Late,Kind");
                closeAll();
                continue;
            }
            activateOnNova();
            ASSERT_FALSE(HasFatalFailure());
            if (c == Case::AfterRollback) {
                const std::vector<std::string> failed = saveByKeys(*sheet);
                ASSERT_EQ(failed.size(), 1u);
                EXPECT_TRUE(startsWith(failed[0], kDbError)) << failed[0];
                EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
                EXPECT_TRUE(sheet->dw_1->GetItemNumber(4, "id").isNull()) << "the key taken back";
                EXPECT_TRUE(copy->dw_1->GetItemNumber(1, "staff_id").isNull()) << "the link taken back";
                shutAt(When::RolledBack);
                ASSERT_FALSE(HasFatalFailure());
                staffsheets::typeName(*copy, kRow1Y, "Hello");
                ASSERT_FALSE(HasFatalFailure());
                activateOnNova();
                ASSERT_FALSE(HasFatalFailure());
            }
            const std::vector<std::string> seen = saveByKeys(*sheet);
            if (unreadable || closed) {
                // A note typed where the notes may not save is held; one typed before is the notes' to save.
                const std::string refused = !closed                   ? std::string(vr::dp::kMasterKeyUnreadText)
                                            : k.shutAt == When::Typed ? staffsheets::saveClosedElsewhere("Notes")
                                                                      : std::string(kHeldSaveWords);
                EXPECT_EQ(seen, std::vector<std::string>{refused});
                EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
                EXPECT_EQ(notes->names(), "Early,Late,Kind");
                EXPECT_TRUE(sheet->dw_1->GetItemNumber(4, "id").isNull());
                EXPECT_TRUE(copy->dw_1->GetItemNumber(1, "staff_id").isNull());
                closeAll();
                continue;
            }
            EXPECT_EQ(seen, std::vector<std::string>{});
            const std::string written = stored("SELECT n.id, n.name, s.name FROM shared_notes n JOIN shared_staff s "
                                               "ON s.id = n.staff_id WHERE n.id = 10");
            EXPECT_EQ(written, "10:Hello:Nova") << stored("SELECT id, staff_id FROM shared_notes WHERE id = 10");
            const std::string key = stored("SELECT id FROM shared_staff WHERE name = 'Nova'");
            EXPECT_EQ(std::to_string(static_cast<int64_t>(sheet->dw_1->GetItemNumber(4, "id").valueOr(0))), key) << "read back";
            closeAll();
        }
    }
}

// A new note copied or moved by a script to a pane of another sheet before its member is saved still waits
// for the member there: that sheet's Ctrl+S writes nothing and names the staff sheet; once the staff sheet's
// save has written the member, it writes the note, also after a save of it that rolled back. Taken again
// with the rights closing that sheet's save, or the notes' before the note is typed there: the note copied
// or moved is held in that sheet (its script's Update there answers -1 with the held words, and a held note
// goes with its data wherever the script takes it), while the staff sheet's save writes the member and the
// notes where nothing it writes is held.
TEST_P(MastersAfterRollback, ANewDetailRowCopiedOrMovedWaitsForItsMaster)
{
    const struct {
        Closure closure;
        Shut shut;
    } rights[] = {{Closure::None, Shut::Third}, {Closure::SaveD, Shut::Third}, {Closure::SaveD, Shut::Notes}};
    for (bool move : {false, true}) {
        for (const auto& r : rights) {
            const bool closed = r.closure != Closure::None;
            const bool notesShut = closed && r.shut == Shut::Notes;
            SCOPED_TRACE(std::string(move ? "moved, " : "copied, ") + nameOf(r.closure) +
                         (closed ? std::string(" on ") + shutName(r.shut) : ""));
            openTree(Third::NotesCopy);
            ASSERT_FALSE(HasFatalFailure());
            closeOn(r.closure, shutSheet(r.shut));
            ASSERT_FALSE(HasFatalFailure());
            newMemberAndNote("Hello");
            ASSERT_FALSE(HasFatalFailure());
            vr::Ref<u_dw_shared> from = copy->dw_1;
            clickScript(*third, move ? "&Move" : "&Copy", [from, move](w_sharebare& s) {
                if (move) {
                    from->RowsMove(1, 1, vr::dp::Buffer::Primary, *s.dw_1, 1, vr::dp::Buffer::Primary);
                    return;
                }
                from->RowsCopy(1, 1, vr::dp::Buffer::Primary, *s.dw_1, 1, vr::dp::Buffer::Primary);
                s.dw_1->SetItem(1, "id", vr::Value(int32_t(11)));
            });
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_EQ(third->dw_1->RowCount(), 1);
            EXPECT_EQ(copy->dw_1->RowCount(), move ? 0 : 1);
            activate(*third);
            ASSERT_FALSE(HasFatalFailure());
            // (a Ctrl+S the rights closed does nothing)
            EXPECT_EQ(saveByKeys(*third), !closed    ? std::vector<std::string>{kSaveStaffFirst}
                                          : notesShut ? std::vector<std::string>{kHeldSaveWords}
                                                      : std::vector<std::string>{});
            EXPECT_EQ(notes->names(), "Early,Late,Kind");
            activateOnNova();
            ASSERT_FALSE(HasFatalFailure());
            // The note copied is still held in the notes: the staff sheet's save writes nothing.
            const bool heldInNotes = notesShut && !move;
            EXPECT_EQ(saveByKeys(*sheet), heldInNotes ? std::vector<std::string>{kHeldSaveWords} : std::vector<std::string>{});
            EXPECT_EQ(staff->names(), heldInNotes ? "Moss,Tate,Lund" : "Moss,Tate,Lund,Nova");
            if (closed) {
                if (notesShut) {
                    activate(*third);
                    ASSERT_FALSE(HasFatalFailure());
                    EXPECT_EQ(saveByKeys(*third), std::vector<std::string>{kHeldSaveWords});
                }
                const auto [answer, seen] = updateByScript(*third);
                EXPECT_EQ(answer, -1);
                EXPECT_EQ(seen, std::vector<std::string>{kHeldSaveWords});
                EXPECT_EQ(stored("SELECT id, staff_id, name FROM shared_notes WHERE id >= 10 ORDER BY id"),
                          move || notesShut ? "" : "10:4:Hello");
                closeAll();
                continue;
            }
            // A save of the copy that the database refuses, and rolls back, leaves Nova saved.
            staffsheets::typeName(*third, kRow1Y, "Bad");
            ASSERT_FALSE(HasFatalFailure());
            const std::vector<std::string> failed = saveByKeys(*third);
            ASSERT_EQ(failed.size(), 1u);
            EXPECT_TRUE(startsWith(failed[0], kDbError)) << failed[0];
            staffsheets::typeName(*third, kRow1Y, "Hello");
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(saveByKeys(*third), std::vector<std::string>{});
            EXPECT_EQ(stored("SELECT id, staff_id, name FROM shared_notes WHERE id >= 10 ORDER BY id"),
                      move ? "10:4:Hello" : "10:4:Hello,11:4:Hello");
            closeAll();
        }
    }
}

// Nova deleted before it was saved: a script's Update of the notes, their close and the staff sheet's save
// say so and what to do, and write nothing; restored and saved, both are written. Once the staff sheet has closed, a script's
// Update says the note cannot be saved. Taken again with the rights closing the save of the notes (before
// the note is typed, so that it is held, or once it is) or of the staff sheet: the words are the rights'
// where they refuse, the notes' Update still waits for Nova where the notes may save, and nothing is written.
TEST_P(MastersAfterRollback, WordsWhereTheMasterRowWasDeletedFirst)
{
    enum class Road { NotesUpdate, NotesClose, StaffCtrlS, UpdateAfterStaffCloses };
    const struct {
        Road road;
        const char* name;
        Shut shut;        // the sheet whose save the rights close
        bool beforeNote;  // before Nova and the note are typed, else once they are
    } cases[] = {
        {Road::NotesUpdate, "a script's Update on the notes", Shut::Staff, true},
        {Road::NotesClose, "the notes' close", Shut::Notes, false},
        {Road::StaffCtrlS, "Ctrl+S on the staff sheet", Shut::Notes, true},
        {Road::UpdateAfterStaffCloses, "a script's Update once the staff sheet closed", Shut::Notes, true},
    };
    for (const auto& k : cases) {
        for (Closure c : {Closure::None, Closure::SaveD}) {
            const bool closed = c != Closure::None;
            const bool notesShut = closed && k.shut == Shut::Notes, held = notesShut && k.beforeNote;
            SCOPED_TRACE(std::string(k.name) + ", " + nameOf(c) + (closed ? std::string(" on ") + shutName(k.shut) : "") +
                         (closed ? (k.beforeNote ? " before the note" : " once it is typed") : ""));
            openTree(Third::None);
            ASSERT_FALSE(HasFatalFailure());
            if (k.beforeNote) closeOn(c, shutSheet(k.shut));
            ASSERT_FALSE(HasFatalFailure());
            newMemberAndNote("Hello");
            ASSERT_FALSE(HasFatalFailure());
            if (!k.beforeNote) closeOn(c, shutSheet(k.shut));
            ASSERT_FALSE(HasFatalFailure());
            clickScript(*sheet, "&Delete", [](w_sharebare& s) { s.dw_1->DeleteRow(4); });
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_EQ(sheet->dw_1->DeletedCount(), 1);
            switch (k.road) {
            case Road::NotesUpdate: {
                const auto [answer, seen] = updateByScript(*copy);
                EXPECT_EQ(answer, -1);
                EXPECT_EQ(seen, std::vector<std::string>{vr::dp::kMasterRowDeletedText});
                break;
            }
            case Road::NotesClose:
                EXPECT_EQ(closeByBox(*copy, Qt::Key_N),
                          std::vector<std::string>{notesShut ? kSaveClosedWords : kMasterDeleted + kCloseWithout});
                break;
            case Road::StaffCtrlS:
                activate(*sheet);
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{held ? kHeldSaveWords : kMasterDeleted});
                break;
            case Road::UpdateAfterStaffCloses: {
                EXPECT_EQ(closeByBox(*sheet, Qt::Key_N), std::vector<std::string>{});
                EXPECT_TRUE(vr::uitest::waitFor([&] { return !sheet.isValid(); }));
                const auto [answer, seen] = updateByScript(*copy);
                EXPECT_EQ(answer, -1);
                EXPECT_EQ(seen, std::vector<std::string>{held ? kHeldSaveWords : vr::dp::kMasterRowDroppedText});
                break;
            }
            }
            EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
            EXPECT_EQ(notes->names(), "Early,Late,Kind");
            if (sheet.isValid()) {
                // Restored, Nova and the note are written by the staff sheet's save.
                clickScript(*sheet, "&Restore", [](w_sharebare& s) {
                    s.dw_1->RowsMove(1, 1, vr::dp::Buffer::Delete, *s.dw_1, 4, vr::dp::Buffer::Primary);
                });
                ASSERT_FALSE(HasFatalFailure());
                activateOnNova();
                ASSERT_FALSE(HasFatalFailure());
                // (a Ctrl+S the rights closed does nothing)
                const std::vector<std::string> refused = {held ? std::string(kHeldSaveWords)
                                                               : staffsheets::saveClosedElsewhere("Notes")};
                EXPECT_EQ(saveByKeys(*sheet), notesShut ? refused : std::vector<std::string>{});
                EXPECT_EQ(stored("SELECT id, staff_id, name FROM shared_notes WHERE id = 10"), closed ? "" : "10:4:Hello");
                EXPECT_EQ(staff->names(), closed ? "Moss,Tate,Lund" : "Moss,Tate,Lund,Nova");
            }
            closeAll();
        }
    }
}

// A new note added under the unsaved Nova and deleted again waits for nothing: the notes' close (Yes) and a
// script's Update write Moss's note renamed beside it, with no word about Nova. So too where the rights close
// the staff sheet's save, Nova held there: the notes, whose save is open, write their own change.
TEST_P(MastersAfterRollback, ANewDetailRowDeletedAgainWaitsForNothing)
{
    for (bool byScript : {false, true}) {
        for (Closure c : {Closure::None, Closure::SaveD}) {
            SCOPED_TRACE(std::string(byScript ? "a script's Update, " : "the notes' close, ") + nameOf(c) +
                         (c != Closure::None ? " on the staff sheet" : ""));
            openTree(Third::None);
            ASSERT_FALSE(HasFatalFailure());
            closeOn(c, sheet);
            ASSERT_FALSE(HasFatalFailure());
            newMemberAndNote("Hello");
            ASSERT_FALSE(HasFatalFailure());
            clickScript(*copy, "&Delete", [](w_sharebare& s) { s.dw_1->DeleteRow(1); });
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_EQ(copy->dw_1->DeletedCount(), 1);
            // Moss's notes shown, the first renamed.
            activate(*sheet);
            ASSERT_FALSE(HasFatalFailure());
            staffsheets::typeName(*copy, kRow1Y, "Earlier");
            ASSERT_FALSE(HasFatalFailure());
            if (byScript) {
                const auto [answer, seen] = updateByScript(*copy);
                EXPECT_EQ(answer, 1);
                EXPECT_EQ(seen, std::vector<std::string>{});
            } else {
                EXPECT_EQ(closeByBox(*copy, Qt::Key_Y), std::vector<std::string>{kSaveChanges});
                EXPECT_TRUE(vr::uitest::waitFor([&] { return !copy.isValid(); }));
            }
            EXPECT_EQ(notes->names(), "Earlier,Late,Kind");
            EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
            closeAll();
        }
    }
}

// A member written by a script's Update(true, false) and let go, by RowsDiscard or the staff sheet's No once
// committed, or, in a transaction the script begins, by its RowsDiscard or Retrieve before the COMMIT (the rows
// read again, as an updateend script may), counts as saved: nothing is said of the note, and the notes' close (Yes) writes it. Where the rights close
// the notes' save before the note is typed, the note is held: the notes' close offers to close without
// saving, and Yes writes nothing of it.
TEST_P(MastersAfterRollback, AMasterRowWrittenAndLetGoCountsAsSaved)
{
    enum class LetGo { Discard, DiscardBeforeCommit, RetrieveBeforeCommit, No };
    const char* const letGoNames[] = {"RowsDiscard", "RowsDiscard before the COMMIT", "a Retrieve before the COMMIT",
                                      "the staff sheet's No"};
    for (LetGo letGo : {LetGo::Discard, LetGo::DiscardBeforeCommit, LetGo::RetrieveBeforeCommit, LetGo::No}) {
        for (Closure c : {Closure::None, Closure::SaveD}) {
            const bool closed = c != Closure::None;
            SCOPED_TRACE(std::string(letGoNames[static_cast<int>(letGo)]) + ", " + nameOf(c) +
                         (closed ? " on the notes" : ""));
            openTree(Third::None);
            ASSERT_FALSE(HasFatalFailure());
            closeOn(c, copy);
            ASSERT_FALSE(HasFatalFailure());
            newMemberAndNote("Hello");
            ASSERT_FALSE(HasFatalFailure());
            int32_t written = 0, read = 0, committed = -1;
            const bool beforeCommit = letGo == LetGo::DiscardBeforeCommit || letGo == LetGo::RetrieveBeforeCommit;
            clickScript(*sheet, "&Write", [&](w_sharebare& s) {
                if (beforeCommit) {
                    ASSERT_EQ(s.itr_staff->beginWriting({}), 0) << s.itr_staff->SQLErrText;
                }
                written = s.dw_1->Update(true, false);
                if (written != 1) return;
                if (letGo == LetGo::DiscardBeforeCommit) s.dw_1->RowsDiscard(4, 4, vr::dp::Buffer::Primary);
                if (letGo == LetGo::RetrieveBeforeCommit) read = s.dw_1->Retrieve();
                committed = s.itr_staff->commit();
                if (committed == 0 && letGo == LetGo::Discard) s.dw_1->RowsDiscard(4, 4, vr::dp::Buffer::Primary);
            });
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(written, 1);
            EXPECT_EQ(committed, 0);
            EXPECT_EQ(staff->names(), "Moss,Tate,Lund,Nova");
            if (letGo == LetGo::No) {
                EXPECT_EQ(closeByBox(*sheet, Qt::Key_N), std::vector<std::string>{kSaveChanges});
                EXPECT_TRUE(vr::uitest::waitFor([&] { return !sheet.isValid(); }));
            } else if (letGo == LetGo::RetrieveBeforeCommit) {
                EXPECT_EQ(read, 4) << "Nova read again, written in the same transaction";
            } else {
                EXPECT_EQ(sheet->dw_1->RowCount(), 3);
            }
            EXPECT_EQ(closeByBox(*copy, Qt::Key_Y), std::vector<std::string>{closed ? kSaveClosedWords : kSaveChanges});
            EXPECT_TRUE(vr::uitest::waitFor([&] { return !copy.isValid(); }));
            EXPECT_EQ(stored("SELECT id, staff_id, name FROM shared_notes WHERE id = 10"), closed ? "" : "10:4:Hello");
            closeAll();
        }
    }
}

// A save whose COMMIT the database refuses (a note left on a deleted member, checked at COMMIT) keeps every
// change pending, whether it comes by Ctrl+S or by a script calling the linkage's of_update(true, false):
// the panes still report their changes and the staff sheet's close still asks. Taken without rights only:
// a save the rights refuse never reaches its COMMIT.
TEST_P(MastersAfterRollback, ASaveWhoseCommitFailsKeepsEveryChangePending)
{
    for (bool byScript : {false, true}) {
        SCOPED_TRACE(byScript ? "a script's of_update(true, false)" : "Ctrl+S");
        openTree(Third::None);
        ASSERT_FALSE(HasFatalFailure());
        if (!isPostgres()) {
            ASSERT_EQ(staff->tr->executeImmediate("PRAGMA foreign_keys = ON"), 0) << staff->tr->SQLErrText;
        }
        notes->make({"CREATE TABLE shared_notes (id integer PRIMARY KEY, staff_id integer REFERENCES shared_staff (id) "
                     "DEFERRABLE INITIALLY DEFERRED, name varchar(30))",
                     staffsheets::notesRows("shared_notes")[1]});
        ASSERT_FALSE(HasFatalFailure());
        // Moss renamed; Tate, who has a note, deleted.
        staffsheets::typeName(*sheet, kRow1Y, "Mossa");
        ASSERT_FALSE(HasFatalFailure());
        clickScript(*sheet, "&Delete", [](w_sharebare& s) { s.dw_1->DeleteRow(2); });
        ASSERT_FALSE(HasFatalFailure());
        if (byScript) {
            int32_t committed = 0;
            int16_t updated = 0;
            clickScript(*sheet, "&Write", [&](w_sharebare& s) {
                ASSERT_EQ(s.itr_staff->beginWriting({}), 0);
                updated = *staffsheets::linkageOf(s.dw_1)->of_update(true, false);
                committed = s.itr_staff->commit();
                if (committed != 0) s.itr_staff->rollback();
            });
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(updated, 1);
            EXPECT_NE(committed, 0) << "the database refuses the COMMIT";
        } else {
            activate(*sheet);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{});
        }
        EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
        EXPECT_EQ(sheet->dw_1->ModifiedCount(), 1);
        EXPECT_EQ(sheet->dw_1->DeletedCount(), 1);
        EXPECT_EQ(*staffsheets::linkageOf(sheet->dw_1)->of_getupdatespending(), 1);
        EXPECT_EQ(closeByBox(*sheet, Qt::Key_Escape), std::vector<std::string>{kSaveChanges});
        EXPECT_TRUE(sheet.isValid()) << "Cancel keeps the sheet";
        closeAll();
        // The notes' link to the staff goes, so that the tables are made anew.
        if (!isPostgres()) {
            EXPECT_EQ(staff->tr->executeImmediate("PRAGMA foreign_keys = OFF"), 0);
        }
        notes->make(staffsheets::notesRows("shared_notes"));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, MastersAfterRollback, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace afterrollback
}  // namespace scannertest::sharedrows

VR_DEFINE(scannertest::sharedrows::w_txnotes)
VR_DEFINE(scannertest::sharedrows::w_txremarks)
VR_DEFINE(scannertest::sharedrows::w_txnotescopy)
