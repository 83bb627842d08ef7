// A key typed over is sent as a DELETE of the row by its old key and an INSERT of it by the new one, and each
// statement settles on its own. "33" typed over Lund's key 3, a new member Nova and a note "Hello" on her;
// Ctrl+S on the staff sheet, whose save is one transaction on the staff's connection. The staff pane's
// sqlpreview sets the application's savepoint before Lund's INSERT and rolls back to it before Nova's: the
// INSERT alone is undone, Lund's DELETE stands, and Lund stays pending as a row to be inserted anew with key
// 33; the next Ctrl+S sends that INSERT alone, never the DELETE again (which on SQLite, where the database
// gives Nova the row id Lund left, would delete Nova). Without a savepoint the changed key is sent as before.
// Nova's key is the application's (4) or the database's. Each case is taken first without rights and then
// with the rights closing the staff sheet's Save once the first save is done: its Ctrl+S then does nothing.
// Every gesture is a key or a click in the framework's frame and master menu, the database read by a second
// connection.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/scanner/shared_sheets.h"

namespace scannertest::sharedrows {

// A framework DataPane whose sqlpreview script the test gives it (is_preview); without one it runs the
// framework's.
class u_dw_keypreview : public u_dw_shared {
    VR_CLASS(u_dw_keypreview, u_dw_shared)
public:
    std::function<int32_t()> is_preview;
    int32_t sqlpreview(const Long& request, const Long& sqltype, const String& sqlsyntax, const Long& buffer,
                       const Long& row) override
    {
        if (!is_preview || sqltype.isNull()) return Super::sqlpreview(request, sqltype, sqlsyntax, buffer, row);
        return is_preview();
    }
};

// A sheet on that pane whose save is one transaction on its rows' connection (itr_staff).
class w_keysheet : public w_txsheet {
    VR_CLASS(w_keysheet, w_txsheet)
public:
    vr::Ref<u_dw_keypreview> idw_preview;

protected:
    void onCreated() override
    {
        Super::onCreated();
        idw_preview = replacePane<u_dw_keypreview>();
    }
};

class w_keynotes : public w_keysheet {
    VR_CLASS(w_keynotes, w_keysheet)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Notes"));
    }
};

// The test's own names, apart from those of the other tests compiled with it.
namespace changedkeysavepoint {
namespace {

using Words = std::vector<std::string>;
using staffsheets::rowY;

constexpr int32_t kIdX = 100;  // where a row's id is in the staff pane
const char* const kNotesWithHello = "1:Moss:Early,2:Tate:Late,3:Moss:Kind,10:Nova:Hello";

class ChangedKeySavepoint : public RightsSharedRows {
public:
    // The staff sheet, its ids open to typing, and the notes sheet linked to it. With `keyGiven` the database
    // gives a new member its key (a serial, or SQLite's row id: the highest plus one), which the pane leaves
    // out of the INSERT while the row holds none.
    void openTree(bool keyGiven)
    {
        fillTables();
        ASSERT_FALSE(HasFatalFailure());
        if (keyGiven) {
            giveStaffKeys();
            ASSERT_FALSE(HasFatalFailure());
        }
        openSheets("w_keysheet", "w_keynotes");
        ASSERT_FALSE(HasFatalFailure());
        sheet->itr_staff = copy->itr_staff = staff->tr;
        std::string staffSyntax = kStaff;
        const std::string fixedId = "height=64 tabsequence=0)";
        staffSyntax.replace(staffSyntax.find(fixedId), fixedId.size(), "height=64 tabsequence=5)");
        createLinked(staffSyntax, staffsheets::notesSyntax("shared_notes"));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(*staffsheets::linkageOf(sheet->dw_1)->of_settransobject(staff->tr), 1);
        ASSERT_EQ(*staffsheets::linkageOf(sheet->dw_1)->of_retrieve(), 1);
        vr::uitest::settle();
        ASSERT_EQ(sheet->dw_1->RowCount(), 3);
    }
    u_dw_keypreview& paneOf(const vr::Ref<w_sharebare>& w) { return *dynamic_cast<w_keysheet&>(*w).idw_preview; }
    // A click on the id of the staff's row `row`, Ctrl+A, `text` typed over it, and Tab.
    void typeId(int32_t row, const std::string& text)
    {
        ASSERT_TRUE(vr::uitest::click(*sheet->dw_1, kIdX, rowY(row)));
        ASSERT_TRUE(vr::uitest::pressKey(*sheet, Qt::Key_A, Qt::ControlModifier));
        ASSERT_TRUE(vr::uitest::typeText(*sheet->dw_1, text));
        ASSERT_TRUE(vr::uitest::pressKey(*sheet, Qt::Key_Tab));
        vr::uitest::settle();
        ASSERT_EQ(sheet->dw_1->GetItemNumber(row, "id").valueOr(0), std::stoi(text));
    }
    // The staff sheet made active by a click on the name of its row `row`, whose notes the notes sheet shows.
    void activateOn(int32_t row)
    {
        ASSERT_TRUE(vr::uitest::click(*sheet->dw_1, kNameX, rowY(row)));
        ASSERT_TRUE(vr::uitest::waitFor([&] { return frame->GetActiveSheet().get() == sheet.get(); }));
    }
    // The staff as "id:name" in the order of their names, Nova's key (the database's to give) left out.
    std::string staffNow() const
    {
        return stored("SELECT CASE WHEN name = 'Nova' THEN 'N' ELSE CAST(id AS varchar(10)) END, name FROM shared_staff "
                      "ORDER BY name");
    }
    // Every note, with the name of its member ("none" where the member is not there).
    std::string allNotes() const
    {
        return stored("SELECT n.id, COALESCE(s.name, 'none'), n.name FROM shared_notes n LEFT JOIN shared_staff s "
                      "ON s.id = n.staff_id ORDER BY n.id");
    }
    long pending(const vr::Ref<w_sharebare>& w) { return w->dw_1->ModifiedCount() + w->dw_1->DeletedCount(); }
};

// "33" typed over Lund's key, Nova and a note on her added, and Ctrl+S on the staff sheet, the staff pane
// setting its savepoint before Lund's INSERT and rolling back to it before Nova's, or sending no savepoint;
// then the next Ctrl+S, every statement counted.
TEST_P(ChangedKeySavepoint, ARollbackBetweenAChangedKeysDeleteAndInsertUndoesTheInsertAlone)
{
    const struct {
        const char* name;
        bool savepoint;
        const char* staffAfter;  // the first save's end
        long pendingStaff;
        int staffSent;  // the statements the next save sends
    } cases[] = {
        {"a savepoint between the DELETE and the INSERT", true, "1:Moss,N:Nova,2:Tate", 1, 1},
        {"no savepoint", false, "33:Lund,1:Moss,N:Nova,2:Tate", 0, 0},
    };
    const std::string staffLast = "33:Lund,1:Moss,N:Nova,2:Tate";
    for (const auto& k : cases) {
        for (bool keyGiven : {false, true}) {
            for (Closure c : {Closure::None, Closure::SaveD}) {
                const bool closed = c != Closure::None;
                SCOPED_TRACE(std::string(k.name) + (keyGiven ? ", the database's key" : ", the application's key") + ", " +
                             nameOf(c) + (closed ? " on the staff" : ""));
                openTree(keyGiven);
                ASSERT_FALSE(HasFatalFailure());
                typeId(3, "33");
                ASSERT_FALSE(HasFatalFailure());
                addRow(*sheet, keyGiven ? std::nullopt : std::optional<int32_t>(4), "Nova");
                ASSERT_FALSE(HasFatalFailure());
                activateOn(4);
                ASSERT_FALSE(HasFatalFailure());
                addRow(*copy, 10, "Hello");
                ASSERT_FALSE(HasFatalFailure());
                // The staff's statements: Lund's DELETE, Lund's INSERT, Nova's INSERT.
                int sent = 0;
                vr::Transaction& tr = *staff->tr;
                paneOf(sheet).is_preview = [&] {
                    ++sent;
                    if (k.savepoint && sent == 2) {
                        EXPECT_EQ(tr.executeImmediate("SAVEPOINT mine"), 0) << tr.SQLErrText;
                    }
                    if (k.savepoint && sent == 3) {
                        EXPECT_EQ(tr.executeImmediate("ROLLBACK TO SAVEPOINT mine"), 0) << tr.SQLErrText;
                    }
                    return 0;
                };
                activateOn(4);
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_EQ(saveByKeys(*sheet), Words{});
                EXPECT_EQ(sent, 3);
                EXPECT_EQ(staffNow(), k.staffAfter);
                EXPECT_EQ(allNotes(), kNotesWithHello);
                EXPECT_FALSE(tr.inBlock()) << "nothing left open";
                EXPECT_EQ(pending(sheet), k.pendingStaff);
                EXPECT_EQ(pending(copy), 0);
                EXPECT_EQ(sheet->dw_1->GetItemNumber(3, "id").valueOr(0), 33) << "Lund shows the key typed";
                // The next save, every statement counted.
                closeOn(c, sheet);
                ASSERT_FALSE(HasFatalFailure());
                int staffSent = 0, notesSent = 0;
                paneOf(sheet).is_preview = [&] {
                    ++staffSent;
                    return 0;
                };
                paneOf(copy).is_preview = [&] {
                    ++notesSent;
                    return 0;
                };
                activateOn(1);
                ASSERT_FALSE(HasFatalFailure());
                // (a Ctrl+S the rights closed does nothing)
                EXPECT_EQ(saveByKeys(*sheet), Words{});
                if (closed) {
                    EXPECT_EQ(staffSent + notesSent, 0);
                    EXPECT_EQ(staffNow(), k.staffAfter);
                } else {
                    EXPECT_EQ(staffSent, k.staffSent);
                    EXPECT_EQ(notesSent, 0);
                    EXPECT_EQ(staffNow(), staffLast);
                    EXPECT_EQ(pending(sheet) + pending(copy), 0);
                }
                EXPECT_EQ(allNotes(), kNotesWithHello);
                paneOf(sheet).is_preview = nullptr;
                paneOf(copy).is_preview = nullptr;
                closeAll();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ChangedKeySavepoint, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace changedkeysavepoint
}  // namespace scannertest::sharedrows

VR_DEFINE(scannertest::sharedrows::u_dw_keypreview)
VR_DEFINE(scannertest::sharedrows::w_keysheet)
VR_DEFINE(scannertest::sharedrows::w_keynotes)
