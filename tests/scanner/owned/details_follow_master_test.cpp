// A detail row follows its master row up to the master's write, and a new master row keeps its details
// wherever the application takes it. The staff sheet holds the root of a linked tree, the notes sheet its
// notes, and a third sheet the remarks on the notes or a staff pane of its own; each sheet's save is one
// transaction, committed after a good update and rolled back otherwise, as an application's is. Where a new
// member's key changes after a note was added on them (typed over, set by a script, changed by the database
// as it writes them), the note is written with the key the member was written with. A new member moved or
// copied to the third sheet's pane keeps their note: once that sheet's save has written them, the note is
// written with their key, by the staff sheet's save or by the notes' close. Three levels whose keys the
// database gives are written in one save, also after a save that rolled back and after the member was
// written alone. Each case is taken first without rights and then with the rights closing the save of a
// sheet it passes through, on both databases, the database read by a second connection.
#include <optional>
#include <string>
#include <vector>

#include "runtime/db/transaction.h"
#include "tests/scanner/shared_sheets.h"

namespace scannertest::sharedrows {

// The staff sheet of these cases, of a class of its own so that the rights' rows reach it alone.
class w_followsheet : public w_txsheet {
    VR_CLASS(w_followsheet, w_txsheet)
};

// The notes, the remarks on the notes, and a second staff sheet, each of its own class.
class w_follownotes : public w_followsheet {
    VR_CLASS(w_follownotes, w_followsheet)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Notes"));
    }
};
class w_followremarks : public w_followsheet {
    VR_CLASS(w_followremarks, w_followsheet)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Remarks"));
    }
};
class w_followstaff : public w_followsheet {
    VR_CLASS(w_followstaff, w_followsheet)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("New Staff"));
    }
};

// The test's own names, apart from those of the other tests compiled with it.
namespace followmaster {
namespace {

constexpr int32_t kMemberRowY = kRow2Y + 2 * 72;
// Where a row's id stands in the staff pane, and a note's member in the notes pane (units).
constexpr int32_t kIdX = 100, kLinkX = 930;

const std::string kCloseWithout = "\r\n\r\nClose without saving changes?";
std::string saveFirst(const std::string& window)
{
    return "The changes in this window belong to a new row of the window \"" + window +
           "\", which is not saved yet. Save that window first.";
}
const char* const kDbError = "A database error has occurred.";

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// `text` with `from` (which it holds) replaced by `to`.
std::string swapped(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The sheet whose save the rights close in a case's second pass.
enum class Shut { Staff, Notes, Third };
const char* shutName(Shut s) { return s == Shut::Staff ? "the staff sheet" : s == Shut::Notes ? "the notes" : "the third sheet"; }

class DetailsFollowMaster : public RemarksSharedRows {
public:
    enum class Third { None, Remarks, Staff };
    struct Tree {
        Third third = Third::None;
        bool keysGiven = false;  // the database gives every new row its key (each pane leaves it out)
        bool keyTyped = false;  // the staff's ids may be typed over
        bool linkTyped = false;  // the notes show the member they are on, which may be typed over
    };

    void TearDown() override
    {
        if (isPostgres() && staff) staff->tr->executeImmediate("DROP FUNCTION IF EXISTS shared_staff_plus() CASCADE");
        RemarksSharedRows::TearDown();
    }

    // The staff sheet, the notes in the notes sheet linked to it, and below them the remarks on the notes
    // linked to the notes, or a second staff sheet whose pane is linked to nothing. The notes and the
    // remarks refuse the name "Bad".
    void openTree(const Tree& t)
    {
        fillTables();
        ASSERT_FALSE(HasFatalFailure());
        const std::string given = isPostgres() ? "serial" : "integer";
        const std::string id = t.keysGiven ? given : "integer";
        if (t.keysGiven) {
            staff->make({"CREATE TABLE shared_staff (id " + given + " PRIMARY KEY, name varchar(30))",
                         "INSERT INTO shared_staff (name) VALUES ('Moss'), ('Tate'), ('Lund')"});
            ASSERT_FALSE(HasFatalFailure());
        }
        const std::string refusingBad = " PRIMARY KEY, staff_id integer, name varchar(30) CHECK (name <> 'Bad'))";
        notes->make({"CREATE TABLE shared_notes (id " + id + refusingBad,
                     "INSERT INTO shared_notes (id, staff_id, name) VALUES (1, 1, 'Early'), (2, 2, 'Late'), (3, 1, 'Kind')"});
        remarks->make({"CREATE TABLE shared_remarks (id " + id + refusingBad,
                       "INSERT INTO shared_remarks (id, staff_id, name) VALUES (1, 1, 'Brief')"});
        if (isPostgres() && t.keysGiven) {
            // (the first rows were given their ids: the sequences start after them)
            for (const auto* table : {notes.get(), remarks.get()}) {
                const std::string name = table == notes.get() ? "shared_notes" : "shared_remarks";
                ASSERT_EQ(table->tr->executeImmediate("SELECT setval('" + name + "_id_seq', (SELECT max(id) FROM " + name + "))"), 0)
                    << table->tr->SQLErrText;
            }
        }
        ASSERT_FALSE(HasFatalFailure());
        openSheets("w_followsheet", "w_follownotes",
                   t.third == Third::Remarks ? "w_followremarks" : t.third == Third::Staff ? "w_followstaff" : nullptr);
        ASSERT_FALSE(HasFatalFailure());
        for (w_sharebare* w : {sheet.get(), copy.get(), third.get()})
            if (w) w->itr_staff = staff->tr;
        auto keyLeftOut = [&](std::string syntax) {
            return t.keysGiven ? swapped(std::move(syntax), "key=yes update=yes", "key=yes update=no") : syntax;
        };
        std::string staffSyntax = keyLeftOut(kStaff);
        if (t.keyTyped) staffSyntax = swapped(staffSyntax, "height=64 tabsequence=0)", "height=64 tabsequence=5)");
        std::string notesSyntax = keyLeftOut(staffsheets::notesSyntax("shared_notes"));
        if (t.linkTyped)
            notesSyntax += "column(name=staff_id band=detail id=2 x=" + std::to_string(kLinkX - 100) +
                           " y=4 width=200 height=64 tabsequence=20)\n";
        ASSERT_EQ(sheet->dw_1->Create(staffSyntax), 1);
        ASSERT_EQ(copy->dw_1->Create(notesSyntax), 1);
        ASSERT_EQ(*sheet->dw_1->of_setlinkage(true), 1);
        ASSERT_EQ(*copy->dw_1->of_setlinkage(true), 1);
        ASSERT_EQ(*staffsheets::linkageOf(copy->dw_1)->of_linkto(sheet->dw_1), 1);
        ASSERT_EQ(*staffsheets::linkageOf(copy->dw_1)->of_setarguments(std::string("id"), std::string("staff_id")), 1);
        if (t.third == Third::Remarks) {
            ASSERT_EQ(third->dw_1->Create(keyLeftOut(staffsheets::notesSyntax("shared_remarks"))), 1);
            ASSERT_EQ(*third->dw_1->of_setlinkage(true), 1);
            ASSERT_EQ(*staffsheets::linkageOf(third->dw_1)->of_linkto(copy->dw_1), 1);
            ASSERT_EQ(*staffsheets::linkageOf(third->dw_1)->of_setarguments(std::string("id"), std::string("staff_id")), 1);
        }
        ASSERT_EQ(*staffsheets::linkageOf(sheet->dw_1)->of_settransobject(staff->tr), 1);
        ASSERT_EQ(*staffsheets::linkageOf(sheet->dw_1)->of_retrieve(), 1);
        if (t.third == Third::Staff) {
            ASSERT_EQ(third->dw_1->Create(keyLeftOut(kStaff)), 1);
            ASSERT_EQ(*third->dw_1->of_settransobject(staff->tr), 1);
            ASSERT_EQ(third->dw_1->Retrieve(), 3);
        }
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
    // New staff member "Nova" (4, or the key the database gives) and on them a new note 10 (or one whose key
    // the database gives) named `note`.
    void newMemberAndNote(const std::string& note, bool keysGiven)
    {
        clickNew(*sheet, keysGiven ? std::nullopt : std::optional<int32_t>(4));
        ASSERT_FALSE(HasFatalFailure());
        staffsheets::typeName(*sheet, kMemberRowY, "Nova");
        ASSERT_FALSE(HasFatalFailure());
        clickNew(*copy, keysGiven ? std::nullopt : std::optional<int32_t>(10));
        ASSERT_FALSE(HasFatalFailure());
        staffsheets::typeName(*copy, kRow1Y, note);
    }
    // A click on the item of `column` at (x, y) in the sheet's pane, Ctrl+A, `text` typed over it, and Tab.
    void typeOver(w_sharebare& w, int32_t x, int32_t y, const char* column, const std::string& text)
    {
        ASSERT_TRUE(vr::uitest::click(*w.dw_1, x, y));
        ASSERT_TRUE(vr::uitest::pressKey(w, Qt::Key_A, Qt::ControlModifier));
        ASSERT_TRUE(vr::uitest::typeText(*w.dw_1, text));
        ASSERT_TRUE(vr::uitest::pressKey(w, Qt::Key_Tab));
        vr::uitest::settle();
        ASSERT_EQ(w.dw_1->GetItemNumber(y / 72, column).valueOr(0), std::stoi(text));
    }
    // The staff sheet made active by a click on Nova, whose notes the notes sheet then shows.
    void activateOnNova()
    {
        ASSERT_TRUE(vr::uitest::click(*sheet->dw_1, kNameX, kMemberRowY));
        ASSERT_TRUE(vr::uitest::waitFor([&] { return frame->GetActiveSheet().get() == sheet.get(); }));
    }
    // The item of a pane as text, "NULL" for none.
    static std::string item(u_dw& pane, long row, const char* column)
    {
        const vr::Nullable<double> v = pane.GetItemNumber(row, column);
        return v.isNull() ? std::string("NULL") : std::to_string(static_cast<int64_t>(*v));
    }
};

// Nova (4) and a note on her are added, the note taking her key; then her key changes before she is written:
// typed over (40), set by a script (40), changed by the database as it writes her (a trigger adds 100; on
// PostgreSQL, where a trigger may change the row it writes), typed over while the note's member is typed over
// too (1: the note still follows the member it was added on), or typed over after a save that rolled back
// (41). Ctrl+S on the staff sheet writes Nova with her key and the note with the same key, and the staff
// sheet shows the key written. Taken again with the rights closing the save of the staff sheet or of the
// notes before anything is typed (or, for the save that rolled back, once it has): nothing is written, the
// words are the rights', and the note keeps the member it showed.
TEST_P(DetailsFollowMaster, ANoteFollowsItsMembersKeyUpToTheWrite)
{
    enum class Change { Typed, ByScript, ByTrigger, BothTyped, TypedAfterRollback };
    const struct {
        Change change;
        const char* name;
        Shut shut;
        const char* key;  // the key Nova is written with
    } cases[] = {
        {Change::Typed, "typed over", Shut::Staff, "40"},
        {Change::ByScript, "set by a script", Shut::Notes, "40"},
        {Change::ByTrigger, "changed by a trigger", Shut::Notes, "104"},
        {Change::BothTyped, "typed over, the note's member typed over too", Shut::Notes, "40"},
        {Change::TypedAfterRollback, "typed over after a save that rolled back", Shut::Staff, "41"},
    };
    for (const auto& k : cases) {
        if (k.change == Change::ByTrigger && !isPostgres()) continue;
        for (Closure c : {Closure::None, Closure::SaveD}) {
            const bool closed = c != Closure::None;
            const bool rolledBack = k.change == Change::TypedAfterRollback;
            SCOPED_TRACE(std::string(k.name) + ", " + nameOf(c) + (closed ? std::string(" on ") + shutName(k.shut) : ""));
            openTree({Third::None, false, true, k.change == Change::BothTyped});
            ASSERT_FALSE(HasFatalFailure());
            if (k.change == Change::ByTrigger) {
                ASSERT_EQ(staff->tr->executeImmediate("CREATE OR REPLACE FUNCTION shared_staff_plus() RETURNS trigger "
                                                      "LANGUAGE plpgsql AS 'BEGIN NEW.id := NEW.id + 100; RETURN NEW; END'"),
                          0)
                    << staff->tr->SQLErrText;
                ASSERT_EQ(staff->tr->executeImmediate("CREATE TRIGGER shared_staff_plus BEFORE INSERT ON shared_staff FOR "
                                                      "EACH ROW EXECUTE FUNCTION shared_staff_plus()"),
                          0)
                    << staff->tr->SQLErrText;
            }
            if (!rolledBack) closeOn(c, shutSheet(k.shut));
            ASSERT_FALSE(HasFatalFailure());
            newMemberAndNote(rolledBack ? "Bad" : "Hello", false);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(item(*copy->dw_1, 1, "staff_id"), "4") << "the note on Nova";
            switch (k.change) {
            case Change::Typed:
            case Change::BothTyped:
            case Change::TypedAfterRollback: typeOver(*sheet, kIdX, kMemberRowY, "id", "40"); break;
            case Change::ByScript:
                clickScript(*sheet, "&Renumber", [](w_sharebare& s) { s.dw_1->SetItem(4, "id", vr::Value(int32_t(40))); });
                break;
            case Change::ByTrigger: break;
            }
            ASSERT_FALSE(HasFatalFailure());
            if (k.change == Change::BothTyped) {
                typeOver(*copy, kLinkX, kRow1Y, "staff_id", "1");
                ASSERT_FALSE(HasFatalFailure());
            }
            const std::string link = k.change == Change::BothTyped ? "1" : "4";
            activateOnNova();
            ASSERT_FALSE(HasFatalFailure());
            if (rolledBack) {
                const std::vector<std::string> failed = saveByKeys(*sheet);
                ASSERT_EQ(failed.size(), 1u);
                EXPECT_TRUE(startsWith(failed[0], kDbError)) << failed[0];
                EXPECT_EQ(staff->names(), "Moss,Tate,Lund") << "rolled back";
                EXPECT_EQ(item(*copy->dw_1, 1, "staff_id"), "4") << "the key given taken back";
                closeOn(c, shutSheet(k.shut));
                ASSERT_FALSE(HasFatalFailure());
                typeOver(*sheet, kIdX, kMemberRowY, "id", "41");
                ASSERT_FALSE(HasFatalFailure());
                staffsheets::typeName(*copy, kRow1Y, "Hello");
                ASSERT_FALSE(HasFatalFailure());
                activateOnNova();
                ASSERT_FALSE(HasFatalFailure());
            }
            const std::vector<std::string> seen = saveByKeys(*sheet);
            if (closed) {
                // (a Ctrl+S the rights closed does nothing; a note typed where the notes may not save is held)
                EXPECT_EQ(seen, k.shut == Shut::Staff ? std::vector<std::string>{} : std::vector<std::string>{kHeldSaveWords});
                EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
                EXPECT_EQ(notes->names(), "Early,Late,Kind");
                EXPECT_EQ(item(*copy->dw_1, 1, "staff_id"), link);
                closeAll();
                continue;
            }
            EXPECT_EQ(seen, std::vector<std::string>{});
            EXPECT_EQ(stored("SELECT id, name FROM shared_staff WHERE id > 3"), std::string(k.key) + ":Nova");
            EXPECT_EQ(stored("SELECT id, staff_id, name FROM shared_notes WHERE id = 10"), std::string("10:") + k.key + ":Hello");
            EXPECT_EQ(item(*sheet->dw_1, 4, "id"), k.key) << "the key written";
            closeAll();
        }
    }
}

// Nova and a note on her are added; then the application moves Nova by RowsMove, or copies her by RowsCopy
// and lets the original go by RowsDiscard, to the pane of a second staff sheet ("New Staff"). Until that
// sheet has saved her, the note waits for her there: the staff sheet's Ctrl+S and the notes' close name it
// and write nothing. Once "New Staff" has saved Nova, the staff sheet's Ctrl+S, or the notes' close (Yes),
// writes the note with her key, with keys of the application or given by the database. Taken again with the rights closing the save of "New Staff" (Nova is held there: the note
// keeps waiting for her) or of the notes (the note is held): nothing of the note is written.
TEST_P(DetailsFollowMaster, ANewMemberMovedOrCopiedKeepsTheirNote)
{
    enum class Road { StaffCtrlS, NotesClose };
    const struct {
        bool move;
        Road road;
        const char* name;
    } cases[] = {
        {true, Road::StaffCtrlS, "moved, the staff sheet's Ctrl+S"},
        {true, Road::NotesClose, "moved, the notes' close"},
        {false, Road::StaffCtrlS, "copied and let go, the staff sheet's Ctrl+S"},
        {false, Road::NotesClose, "copied and let go, the notes' close"},
    };
    const struct {
        Closure closure;
        Shut shut;
    } rights[] = {{Closure::None, Shut::Third}, {Closure::SaveD, Shut::Third}, {Closure::SaveD, Shut::Notes}};
    for (const auto& k : cases) {
        for (bool keysGiven : {false, true}) {
            for (const auto& r : rights) {
                const bool closed = r.closure != Closure::None;
                const bool notesShut = closed && r.shut == Shut::Notes, staffShut = closed && r.shut == Shut::Third;
                SCOPED_TRACE(std::string(k.name) + (keysGiven ? ", keys given by the database, " : ", ") + nameOf(r.closure) +
                             (closed ? std::string(" on ") + shutName(r.shut) : ""));
                openTree({Third::Staff, keysGiven});
                ASSERT_FALSE(HasFatalFailure());
                closeOn(r.closure, shutSheet(r.shut));
                ASSERT_FALSE(HasFatalFailure());
                newMemberAndNote("Hello", keysGiven);
                ASSERT_FALSE(HasFatalFailure());
                vr::Ref<u_dw_shared> from = sheet->dw_1;
                clickScript(*third, k.move ? "&Move" : "&Copy", [from, move = k.move](w_sharebare& s) {
                    if (move) {
                        from->RowsMove(4, 4, vr::dp::Buffer::Primary, *s.dw_1, 4, vr::dp::Buffer::Primary);
                        return;
                    }
                    if (from->RowsCopy(4, 4, vr::dp::Buffer::Primary, *s.dw_1, 4, vr::dp::Buffer::Primary) == 1)
                        from->RowsDiscard(4, 4, vr::dp::Buffer::Primary);
                });
                ASSERT_FALSE(HasFatalFailure());
                ASSERT_EQ(third->dw_1->RowCount(), 4);
                ASSERT_EQ(sheet->dw_1->RowCount(), 3);
                // Before "New Staff" saves Nova: the note waits for her.
                const std::string waitWords = saveFirst("New Staff");
                if (k.road == Road::StaffCtrlS) {
                    activate(*sheet);
                    ASSERT_FALSE(HasFatalFailure());
                    EXPECT_EQ(saveByKeys(*sheet), std::vector<std::string>{notesShut ? kHeldSaveWords : waitWords});
                } else {
                    EXPECT_EQ(closeByBox(*copy, Qt::Key_N),
                              std::vector<std::string>{notesShut ? kSaveClosedWords : waitWords + kCloseWithout});
                    ASSERT_TRUE(copy.isValid());
                }
                EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
                EXPECT_EQ(notes->names(), "Early,Late,Kind");
                // "New Staff" saves Nova (a Ctrl+S the rights closed does nothing).
                activate(*third);
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_EQ(saveByKeys(*third), std::vector<std::string>{});
                EXPECT_EQ(staff->names(), staffShut ? "Moss,Tate,Lund" : "Moss,Tate,Lund,Nova");
                if (!staffShut && keysGiven) {
                    EXPECT_EQ(item(*third->dw_1, 4, "id"), stored("SELECT id FROM shared_staff WHERE name = 'Nova'")) << "read back";
                }
                // Then the note.
                if (k.road == Road::StaffCtrlS) {
                    activate(*sheet);
                    ASSERT_FALSE(HasFatalFailure());
                    const std::vector<std::string> refused = {notesShut ? kHeldSaveWords : waitWords};
                    EXPECT_EQ(saveByKeys(*sheet), closed ? refused : std::vector<std::string>{});
                } else {
                    const std::string asked = notesShut ? kSaveClosedWords : staffShut ? waitWords + kCloseWithout : kSaveChanges;
                    EXPECT_EQ(closeByBox(*copy, Qt::Key_Y), std::vector<std::string>{asked});
                    EXPECT_TRUE(vr::uitest::waitFor([&] { return !copy.isValid(); }));
                }
                const std::string note = stored("SELECT n.name, s.name FROM shared_notes n JOIN shared_staff s ON s.id = n.staff_id "
                                                "WHERE n.name = 'Hello'");
                EXPECT_EQ(note, closed ? "" : "Hello:Nova") << stored("SELECT id, staff_id, name FROM shared_notes");
                EXPECT_EQ(notes->names(), closed ? "Early,Late,Kind" : "Early,Late,Kind,Hello");
                closeAll();
            }
        }
    }
}

// A member, a note on them and a remark on the note, each given its key by the database, are written by the
// staff sheet's Ctrl+S in one save: each key is read back into its row and given to the rows below before
// they are written. So too after a save that rolled back on the remark (every key taken back, the remark
// mended), and after the member was written alone by a script's Update of the staff pane. Taken again with
// the rights closing the save of the remarks or of the notes (before the rows are typed, or once the save
// rolled back): nothing the save would write is, and no key is given.
TEST_P(DetailsFollowMaster, ThreeLevelsWhoseKeysTheDatabaseGives)
{
    enum class Case { AtOnce, AfterRollback, MemberFirst };
    const struct {
        Case c;
        const char* name;
        Shut shut;
    } cases[] = {
        {Case::AtOnce, "written at once", Shut::Third},
        {Case::AfterRollback, "after a save that rolled back", Shut::Notes},
        {Case::MemberFirst, "the member written first by a script", Shut::Third},
    };
    for (const auto& k : cases) {
        for (Closure c : {Closure::None, Closure::SaveD}) {
            const bool closed = c != Closure::None;
            const bool rolledBack = k.c == Case::AfterRollback;
            SCOPED_TRACE(std::string(k.name) + ", " + nameOf(c) + (closed ? std::string(" on ") + shutName(k.shut) : ""));
            openTree({Third::Remarks, true});
            ASSERT_FALSE(HasFatalFailure());
            if (!rolledBack) closeOn(c, shutSheet(k.shut));
            ASSERT_FALSE(HasFatalFailure());
            newMemberAndNote("Hello", true);
            ASSERT_FALSE(HasFatalFailure());
            clickNew(*third, std::nullopt);
            ASSERT_FALSE(HasFatalFailure());
            staffsheets::typeName(*third, kRow1Y, rolledBack ? "Bad" : "Fine");
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(item(*copy->dw_1, 1, "staff_id"), "NULL");
            EXPECT_EQ(item(*third->dw_1, 1, "staff_id"), "NULL");
            if (k.c == Case::MemberFirst) {
                int32_t written = 0;
                clickScript(*sheet, "&Write", [&](w_sharebare& s) { written = s.dw_1->Update(); });
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_EQ(written, 1);
                EXPECT_EQ(staff->names(), "Moss,Tate,Lund,Nova");
            }
            activateOnNova();
            ASSERT_FALSE(HasFatalFailure());
            if (rolledBack) {
                const std::vector<std::string> failed = saveByKeys(*sheet);
                ASSERT_EQ(failed.size(), 1u);
                EXPECT_TRUE(startsWith(failed[0], kDbError)) << failed[0];
                EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
                EXPECT_EQ(notes->names(), "Early,Late,Kind");
                for (const auto& [pane, column] : std::vector<std::pair<u_dw*, const char*>>{
                         {sheet->dw_1.get(), "id"}, {copy->dw_1.get(), "id"}, {copy->dw_1.get(), "staff_id"}, {third->dw_1.get(), "staff_id"}})
                    EXPECT_EQ(item(*pane, pane == sheet->dw_1.get() ? 4 : 1, column), "NULL") << column << " taken back";
                closeOn(c, shutSheet(k.shut));
                ASSERT_FALSE(HasFatalFailure());
                staffsheets::typeName(*third, kRow1Y, "Fine");
                ASSERT_FALSE(HasFatalFailure());
                activateOnNova();
                ASSERT_FALSE(HasFatalFailure());
            }
            const std::vector<std::string> seen = saveByKeys(*sheet);
            const std::string tree = stored("SELECT r.name, n.name, s.name FROM shared_remarks r JOIN shared_notes n ON n.id = "
                                            "r.staff_id JOIN shared_staff s ON s.id = n.staff_id WHERE r.name = 'Fine'");
            if (closed) {
                // A row typed where its sheet may not save is held; one typed before is that sheet's to save.
                const std::string refused = rolledBack ? staffsheets::saveClosedElsewhere(shutSheet(k.shut)->title().valueOr(""))
                                                       : std::string(kHeldSaveWords);
                EXPECT_EQ(seen, std::vector<std::string>{refused});
                EXPECT_EQ(tree, "");
                EXPECT_EQ(notes->names(), "Early,Late,Kind");
                EXPECT_EQ(remarks->names(), "Brief");
                EXPECT_EQ(item(*copy->dw_1, 1, "staff_id"), "NULL");
                EXPECT_EQ(item(*third->dw_1, 1, "staff_id"), "NULL");
                closeAll();
                continue;
            }
            EXPECT_EQ(seen, std::vector<std::string>{});
            EXPECT_EQ(tree, "Fine:Hello:Nova");
            EXPECT_EQ(item(*sheet->dw_1, 4, "id"), stored("SELECT id FROM shared_staff WHERE name = 'Nova'")) << "read back";
            EXPECT_EQ(item(*copy->dw_1, 1, "id"), stored("SELECT id FROM shared_notes WHERE name = 'Hello'")) << "read back";
            EXPECT_EQ(staff->names(), "Moss,Tate,Lund,Nova");
            closeAll();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DetailsFollowMaster, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace followmaster
}  // namespace scannertest::sharedrows

VR_DEFINE(scannertest::sharedrows::w_followsheet)
VR_DEFINE(scannertest::sharedrows::w_follownotes)
VR_DEFINE(scannertest::sharedrows::w_followremarks)
VR_DEFINE(scannertest::sharedrows::w_followstaff)
