// A save whose block the application ends while a pane's update is still sending its rows. The staff sheet
// holds the root of a linked tree and the notes sheet its notes; the staff sheet's save is one transaction on
// its rows' connection, committed after a good update and rolled back otherwise, as an application's is, and
// under AutoCommit it opens none, each pane's update then committing in a block of its own. A pane's
// sqlpreview ends the block before the pane's second INSERT (ROLLBACK, COMMIT, or COMMIT AND CHAIN, which
// opens the next block at once): the update stops there and the save fails with words that say the
// transaction ended during it; what the database kept counts as written, what it rolled back stays pending,
// and nothing is written outside the block. Under AutoCommit, a note the database refuses leaves the staff
// members their own blocks committed written. Then the next Ctrl+S writes exactly what the database lacks.
// Each case is taken first without rights and then with the rights closing the notes' save once the first
// save failed: the staff sheet's save is refused and the database holds what the first save left. Every
// gesture is a key or a click in the framework's frame and master menu, the database read by a second
// connection.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/db/transaction.h"
#include "tests/scanner/shared_sheets.h"

namespace scannertest::sharedrows {

// A framework DataPane whose sqlpreview script the test gives it (is_preview, with the statement's type);
// without one it runs the framework's.
class u_dw_blockend : public u_dw_shared {
    VR_CLASS(u_dw_blockend, u_dw_shared)
public:
    std::function<int32_t(vr::SqlPreviewType type)> is_preview;
    int32_t sqlpreview(const Long& request, const Long& sqltype, const String& sqlsyntax, const Long& buffer,
                       const Long& row) override
    {
        if (!is_preview || sqltype.isNull()) return Super::sqlpreview(request, sqltype, sqlsyntax, buffer, row);
        return is_preview(static_cast<vr::SqlPreviewType>(*sqltype));
    }
};

// A sheet on that pane whose save is one transaction on its rows' connection (itr_staff), or with
// ib_autocommit none: the connection commits each statement by itself (AutoCommit), and each pane's update in
// a block of its own. The save's answer is kept.
class w_blockendsheet : public w_txsheet {
    VR_CLASS(w_blockendsheet, w_txsheet)
public:
    vr::Ref<u_dw_blockend> idw_blockend;
    bool ib_autocommit = false;
    Integer ii_saved;
    Integer zeb_begintran() override
    {
        if (ib_autocommit) return 1;
        return Super::zeb_begintran();
    }
    Integer zeb_save() override
    {
        ii_saved = Super::zeb_save();
        return ii_saved;
    }

protected:
    void onCreated() override
    {
        Super::onCreated();
        idw_blockend = replacePane<u_dw_blockend>();
    }
};

class w_blockendnotes : public w_blockendsheet {
    VR_CLASS(w_blockendnotes, w_blockendsheet)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Notes"));
    }
};

// The test's own names, apart from those of the other tests compiled with it.
namespace blockendsinupdate {
namespace {

const char* const kDbError = "A database error has occurred.";

using staffsheets::rowY;

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// The pane whose update the block ends in, and how.
enum class Pane { Staff, Notes };
struct Case {
    const char* name;
    Pane pane;
    const char* end;  // sent by the pane's sqlpreview before its second INSERT; none: the second note is "Bad"
    bool keyGiven;  // the database gives the staff their keys
    bool autoCommit;  // the save opens no block of its own
    bool postgresOnly;  // (SQLite has no COMMIT AND CHAIN)
    // What the first save leaves in the database: the staff's names, the new notes with their members'.
    const char* staffAfter;
    const char* notesAfter;
    // The INSERTs the next save sends: the staff's and the notes'.
    int staffSent, notesSent;
    // Nova2 deleted before the next save, which then has no staff member to send.
    bool secondDeleted = false;
    // The staff table has a BEFORE INSERT trigger (its new rows are then followed to where the database shows
    // them), and the end is the pane's second INSERT made into it by the sqlpreview, not the application's own.
    bool trigger = false;
    bool madeInto = false;
};

const char* const kAllStaff = "Moss,Tate,Lund,Nova,Nova2";
const char* const kOldStaff = "Moss,Tate,Lund";
const char* const kAllNotes = "10:Nova:First,11:Nova:Second";

const Case kCases[] = {
    {"the staff's ROLLBACK, the application's key", Pane::Staff, "ROLLBACK", false, false, false, kOldStaff, "", 2, 2},
    {"the staff's ROLLBACK, the database's key", Pane::Staff, "ROLLBACK", true, false, false, kOldStaff, "", 2, 2},
    {"the staff's COMMIT, the application's key", Pane::Staff, "COMMIT", false, false, false, "Moss,Tate,Lund,Nova", "", 1, 2},
    {"the staff's COMMIT, the database's key", Pane::Staff, "COMMIT", true, false, false, "Moss,Tate,Lund,Nova", "", 1, 2},
    {"the staff's COMMIT, the database's key, Nova2 deleted", Pane::Staff, "COMMIT", true, false, false,
     "Moss,Tate,Lund,Nova", "", 0, 2, true},
    {"the staff's COMMIT AND CHAIN", Pane::Staff, "COMMIT AND CHAIN", true, false, true, "Moss,Tate,Lund,Nova", "", 1, 2},
    {"the staff's COMMIT in its own block under AutoCommit", Pane::Staff, "COMMIT", true, true, false,
     "Moss,Tate,Lund,Nova", "", 1, 2},
    {"the staff's COMMIT, a trigger, the application's key", Pane::Staff, "COMMIT", false, false, true,
     "Moss,Tate,Lund,Nova", "", 1, 2, false, true},
    {"the staff's COMMIT, a trigger, the database's key", Pane::Staff, "COMMIT", true, false, true, "Moss,Tate,Lund,Nova",
     "", 1, 2, false, true},
    {"the staff's COMMIT AND CHAIN, a trigger", Pane::Staff, "COMMIT AND CHAIN", true, false, true, "Moss,Tate,Lund,Nova",
     "", 1, 2, false, true},
    {"the staff's INSERT made a COMMIT, a trigger, the application's key", Pane::Staff, "COMMIT", false, false, true,
     "Moss,Tate,Lund,Nova", "", 1, 2, false, true, true},
    {"the staff's INSERT made a COMMIT, a trigger, the database's key", Pane::Staff, "COMMIT", true, false, true,
     "Moss,Tate,Lund,Nova", "", 1, 2, false, true, true},
    {"the notes' ROLLBACK", Pane::Notes, "ROLLBACK", false, false, false, kOldStaff, "", 2, 2},
    {"the notes' COMMIT", Pane::Notes, "COMMIT", false, false, false, kAllStaff, "10:Nova:First", 0, 1},
    {"the notes' COMMIT AND CHAIN", Pane::Notes, "COMMIT AND CHAIN", true, false, true, kAllStaff, "10:Nova:First", 0, 1},
    {"AutoCommit, the second note refused, the application's key", Pane::Notes, nullptr, false, true, false, kAllStaff, "",
     0, 2},
    {"AutoCommit, the second note refused, the database's key", Pane::Notes, nullptr, true, true, false, kAllStaff, "", 0,
     2},
};

class BlockEndsInUpdate : public RightsSharedRows {
public:
    // The staff sheet and the notes sheet linked to it; the notes refuse the name "Bad". With `keyGiven` the
    // database gives a new staff member its key (the staff's pane leaves it out of its INSERT).
    void openTree(bool keyGiven, bool trigger = false)
    {
        fillTables();
        ASSERT_FALSE(HasFatalFailure());
        if (keyGiven) {
            giveStaffKeys();
            ASSERT_FALSE(HasFatalFailure());
        }
        if (trigger) {
            for (const char* sql : {"CREATE OR REPLACE FUNCTION shared_staff_key() RETURNS trigger AS 'BEGIN IF NEW.id IS "
                                    "NULL THEN NEW.id := (SELECT COALESCE(max(id), 0) + 1 FROM shared_staff); END IF; RETURN "
                                    "NEW; END' LANGUAGE plpgsql",
                                    "CREATE TRIGGER shared_staff_key BEFORE INSERT ON shared_staff FOR EACH ROW EXECUTE "
                                    "FUNCTION shared_staff_key()"})
                ASSERT_EQ(staff->tr->executeImmediate(sql), 0) << staff->tr->SQLErrText;
        }
        notes->make({"CREATE TABLE shared_notes (id integer PRIMARY KEY, staff_id integer, name varchar(30) CHECK (name <> 'Bad'))",
                     staffsheets::notesRows("shared_notes")[1]});
        ASSERT_FALSE(HasFatalFailure());
        openLinkedStaff("w_blockendsheet", "w_blockendnotes", keyGiven);
    }
    u_dw_blockend& paneOf(const vr::Ref<w_sharebare>& w) { return *dynamic_cast<w_blockendsheet&>(*w).idw_blockend; }
    // The staff sheet made active by a click on Nova, whose notes the notes sheet then shows.
    void activateOnNova()
    {
        ASSERT_TRUE(vr::uitest::click(*sheet->dw_1, kNameX, rowY(4)));
        ASSERT_TRUE(vr::uitest::waitFor([&] { return frame->GetActiveSheet().get() == sheet.get(); }));
    }
    // The new notes, each with its member's name (none where the member is not there).
    std::string newNotes() const
    {
        return stored("SELECT n.id, COALESCE(s.name, 'none'), n.name FROM shared_notes n LEFT JOIN shared_staff s "
                      "ON s.id = n.staff_id WHERE n.id >= 10 ORDER BY n.id");
    }
    // The new notes the database holds, with their links, as the notes pane holds them and as the database
    // does.
    std::string notesInPane()
    {
        const std::string held = stored("SELECT id FROM shared_notes WHERE id >= 10 ORDER BY id");
        std::string out;
        for (int32_t r = 1; r <= copy->dw_1->RowCount(); ++r) {
            const std::string id = std::to_string(static_cast<int64_t>(copy->dw_1->GetItemNumber(r, "id").valueOr(0)));
            if (("," + held + ",").find("," + id + ",") == std::string::npos) continue;
            const vr::Nullable<double> link = copy->dw_1->GetItemNumber(r, "staff_id");
            out += (out.empty() ? "" : ",") + id + ":" + (link.isNull() ? "NULL" : std::to_string(static_cast<int64_t>(*link)));
        }
        return out;
    }
    std::string notesStored() const { return stored("SELECT id, staff_id FROM shared_notes WHERE id >= 10 ORDER BY id"); }
};

// Nova and Nova2 added to the staff, two notes on Nova, and Ctrl+S on the staff sheet, whose block the case
// ends part-way; then the next Ctrl+S.
TEST_P(BlockEndsInUpdate, TheUpdateStopsWhereTheBlockEndsAndWhatWasKeptIsWritten)
{
    for (const Case& k : kCases) {
        if (k.postgresOnly && !isPostgres()) continue;
        for (Closure c : {Closure::None, Closure::SaveD}) {
            const bool closed = c != Closure::None;
            SCOPED_TRACE(std::string(k.name) + ", " + nameOf(c) + (closed ? " on the notes" : ""));
            openTree(k.keyGiven, k.trigger);
            ASSERT_FALSE(HasFatalFailure());
            dynamic_cast<w_blockendsheet&>(*sheet).ib_autocommit = k.autoCommit;
            addRow(*sheet, k.keyGiven ? std::nullopt : std::optional<int32_t>(4), "Nova");
            ASSERT_FALSE(HasFatalFailure());
            addRow(*sheet, k.keyGiven ? std::nullopt : std::optional<int32_t>(5), "Nova2");
            ASSERT_FALSE(HasFatalFailure());
            activateOnNova();
            ASSERT_FALSE(HasFatalFailure());
            addRow(*copy, 10, "First");
            ASSERT_FALSE(HasFatalFailure());
            addRow(*copy, 11, k.end ? "Second" : "Bad");
            ASSERT_FALSE(HasFatalFailure());
            // The case's end, sent once, before the second INSERT of its pane.
            int inserts = 0;
            vr::Transaction& tr = *staff->tr;
            if (k.end)
                paneOf(k.pane == Pane::Staff ? sheet : copy).is_preview = [&, end = std::string(k.end)](vr::SqlPreviewType t) {
                    if (t == vr::SqlPreviewType::Insert && ++inserts == 2) {
                        if (k.madeInto) {
                            EXPECT_EQ(paneOf(k.pane == Pane::Staff ? sheet : copy).SetSQLPreview(end), 1);
                        } else {
                            EXPECT_EQ(tr.executeImmediate(end), 0) << tr.SQLErrText;
                        }
                    }
                    return 0;
                };
            activateOnNova();
            ASSERT_FALSE(HasFatalFailure());
            const std::vector<std::string> failed = saveByKeys(*sheet);
            ASSERT_EQ(failed.size(), 1u) << ::testing::PrintToString(failed);
            // The end of the block in the program's words, with what the database kept; a refusal in the database's.
            if (!k.end) {
                EXPECT_TRUE(startsWith(failed[0], kDbError)) << failed[0];
            } else {
                EXPECT_EQ(failed[0], std::string(k.end) == "ROLLBACK" ? vr::dp::kBlockEndedUndoneText : vr::dp::kBlockEndedKeptText);
            }
            EXPECT_LT(dynamic_cast<w_blockendsheet&>(*sheet).ii_saved.valueOr(1), 0);
            EXPECT_EQ(staff->names(), k.staffAfter);
            EXPECT_EQ(newNotes(), k.notesAfter);
            EXPECT_FALSE(staff->tr->inBlock()) << "nothing left open";
            EXPECT_EQ(notesInPane(), notesStored());
            // The next save: the note mended, every statement counted.
            if (!k.end) {
                ASSERT_EQ(copy->dw_1->RowCount(), 2);
                staffsheets::typeName(*copy, rowY(2), "Second");
                ASSERT_FALSE(HasFatalFailure());
            }
            if (k.secondDeleted) {
                runOn(*sheet, "&Delete", [](w_sharebare& s) { s.dw_1->DeleteRow(5); });
                ASSERT_FALSE(HasFatalFailure());
            }
            closeOn(c, copy);
            ASSERT_FALSE(HasFatalFailure());
            int staffSent = 0, notesSent = 0;
            paneOf(sheet).is_preview = [&](vr::SqlPreviewType type) {
                staffSent += type == vr::SqlPreviewType::Insert;
                return 0;
            };
            paneOf(copy).is_preview = [&](vr::SqlPreviewType type) {
                notesSent += type == vr::SqlPreviewType::Insert;
                return 0;
            };
            activateOnNova();
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(saveByKeys(*sheet), closed ? std::vector<std::string>{staffsheets::saveClosedElsewhere("Notes")}
                                                 : std::vector<std::string>{});
            if (closed) {
                EXPECT_EQ(staffSent + notesSent, 0);
                EXPECT_EQ(staff->names(), k.staffAfter);
                EXPECT_EQ(newNotes(), k.notesAfter);
            } else {
                EXPECT_EQ(staffSent, k.staffSent);
                EXPECT_EQ(notesSent, k.notesSent);
                EXPECT_EQ(staff->names(), k.secondDeleted ? "Moss,Tate,Lund,Nova" : kAllStaff);
                EXPECT_EQ(newNotes(), kAllNotes);
                EXPECT_EQ(sheet->dw_1->ModifiedCount() + copy->dw_1->ModifiedCount(), 0);
            }
            paneOf(sheet).is_preview = nullptr;
            paneOf(copy).is_preview = nullptr;
            closeAll();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, BlockEndsInUpdate, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace blockendsinupdate
}  // namespace scannertest::sharedrows

VR_DEFINE(scannertest::sharedrows::u_dw_blockend)
VR_DEFINE(scannertest::sharedrows::w_blockendsheet)
VR_DEFINE(scannertest::sharedrows::w_blockendnotes)
