// A new member's key is known only where the row it finds is the row the INSERT wrote. The staff sheet
// holds the root of a linked tree and the notes sheet its notes; each sheet's save is one transaction,
// committed after a good update and rolled back otherwise, as an application's is; every gesture is a key
// or a click in the framework's frame and master menu, the database read by a second connection. The staff
// table's trigger moves a new member's row 100 on and leaves a row of its own ("Shadow") on the member's
// key: the key finds a row, but not the member's, so it is unknown. The save says the key could not be read
// back and writes nothing, the note is never linked to Shadow, and the member shows no key of Shadow's; the
// next save does the same. Once the trigger is gone, a save writes the member and the note, a name typed
// over hers writes her row alone, and the save after writes nothing. Each case with the key the database
// gives and with the application's own, first without rights and then with the rights closing the notes'
// save: the staff sheet's save says so and writes nothing.
#include <optional>
#include <string>
#include <vector>

#include "runtime/datapane/datapane.h"
#include "runtime/db/transaction.h"
#include "tests/runtime/db/sqlite_script.h"
#include "tests/scanner/shared_sheets.h"

namespace scannertest::sharedrows {

// The staff sheet of these cases, of a class of its own so that the rights' rows reach it alone.
class w_movesheet : public w_txsheet {
    VR_CLASS(w_movesheet, w_txsheet)
};

class w_movenotes : public w_movesheet {
    VR_CLASS(w_movenotes, w_movesheet)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Notes"));
    }
};

// The test's own names, apart from those of the other tests compiled with it.
namespace movedkey {
namespace {

using Words = std::vector<std::string>;

using staffsheets::rowY;

class TriggerMovesKey : public RightsSharedRows {
public:
    void TearDown() override
    {
        if (isPostgres() && staff) staff->tr->executeImmediate("DROP FUNCTION IF EXISTS shared_staff_shadow() CASCADE");
        RightsSharedRows::TearDown();
    }
    // The staff table with Moss, Tate and Lund, its key given by the database when `keyGiven` (a serial on
    // PostgreSQL, SQLite's row id), with the trigger that moves a new member away and leaves Shadow on
    // their key; the notes on it, and the staff sheet beside the notes sheet, linked by the staff's id.
    void openTree(bool keyGiven)
    {
        fillTables();
        ASSERT_FALSE(HasFatalFailure());
        const bool postgres = isPostgres();
        std::vector<std::string> table = {
            std::string("CREATE TABLE shared_staff (id ") + (keyGiven && postgres ? "serial" : "integer") +
                " PRIMARY KEY, name varchar(30))",
            keyGiven ? "INSERT INTO shared_staff (name) VALUES ('Moss'), ('Tate'), ('Lund')"
                     : "INSERT INTO shared_staff VALUES (1, 'Moss'), (2, 'Tate'), (3, 'Lund')"};
        if (postgres) {
            table.push_back("CREATE OR REPLACE FUNCTION shared_staff_shadow() RETURNS trigger AS 'BEGIN IF NEW.name <> "
                            "''Shadow'' THEN UPDATE shared_staff SET id = NEW.id + 100 WHERE id = NEW.id; INSERT INTO "
                            "shared_staff VALUES (NEW.id, ''Shadow''); END IF; RETURN NULL; END' LANGUAGE plpgsql");
            table.push_back("CREATE TRIGGER shared_staff_shadow AFTER INSERT ON shared_staff FOR EACH ROW EXECUTE "
                            "FUNCTION shared_staff_shadow()");
        }
        staff->make(table);
        ASSERT_FALSE(HasFatalFailure());
        // (SQLite takes a trigger, whose body holds statements, as one script)
        if (!postgres) {
            ASSERT_EQ(vr::dbtest::sqliteScript(staff->tr->Database,
                                               "CREATE TRIGGER shared_staff_shadow AFTER INSERT ON shared_staff WHEN "
                                               "NEW.name <> 'Shadow' BEGIN UPDATE shared_staff SET id = NEW.id + 100 "
                                               "WHERE id = NEW.id; INSERT INTO shared_staff VALUES (NEW.id, 'Shadow'); END"),
                      "");
        }
        openLinkedStaff("w_movesheet", "w_movenotes", keyGiven);
    }
    // The staff sheet made active by a click on the name of its row `row`.
    void activateOn(int32_t row)
    {
        ASSERT_TRUE(vr::uitest::click(*sheet->dw_1, kNameX, rowY(row)));
        ASSERT_TRUE(vr::uitest::waitFor([&] { return frame->GetActiveSheet().get() == sheet.get(); }));
    }
    bool isNew(int32_t row) const
    {
        return sheet->dw_1->pane().data().rowStatus(row, vr::dp::Buffer::Primary) == vr::dp::RowStatus::NewModified;
    }
    // The staff's names in the order of their keys, and the new notes with the name of the member each is
    // linked to, as a second connection reads them.
    std::string staffByKey() const { return stored("SELECT name FROM shared_staff ORDER BY id"); }
    std::string newNotes() const
    {
        return stored("SELECT n.id, n.name, s.name FROM shared_notes n LEFT JOIN shared_staff s ON s.id = n.staff_id "
                      "WHERE n.id >= 10 ORDER BY n.id");
    }
    // The id of the staff pane's row as the database has it for that row's name.
    void expectKeyReadBack(int32_t row, const std::string& name)
    {
        const vr::Nullable<double> shown = sheet->dw_1->GetItemNumber(row, "id");
        ASSERT_FALSE(shown.isNull()) << name;
        EXPECT_EQ(std::to_string(static_cast<int64_t>(*shown)),
                  stored("SELECT id FROM shared_staff WHERE name = '" + name + "'")) << name;
    }
};

// Nova added with a note, saved while the trigger moves her row and leaves Shadow on her key: refused in the
// words for a key that could not be read back, nothing written, twice. The trigger dropped, the save writes
// Nova and her note; "Novak" typed over her name writes her row alone; the next save writes nothing.
TEST_P(TriggerMovesKey, AKeyThatFindsAnotherRowIsUnknown)
{
    for (bool keyGiven : {true, false}) {
        for (Closure c : {Closure::None, Closure::SaveD}) {
            const bool closed = c != Closure::None;
            SCOPED_TRACE(std::string(keyGiven ? "the key the database gives, " : "the application's key, ") + nameOf(c) +
                         (closed ? " on the notes" : ""));
            openTree(keyGiven);
            ASSERT_FALSE(HasFatalFailure());
            addRow(*sheet, keyGiven ? std::nullopt : std::optional<int32_t>(4), "Nova");
            ASSERT_FALSE(HasFatalFailure());
            addRow(*copy, 10, "Hello");
            ASSERT_FALSE(HasFatalFailure());
            closeOn(c, copy);
            ASSERT_FALSE(HasFatalFailure());
            activateOn(4);
            ASSERT_FALSE(HasFatalFailure());
            const Words refused = closed ? Words{staffsheets::saveClosedElsewhere("Notes")}
                                         : Words{vr::dp::kMasterKeyUnreadText};
            for (int save = 1; save <= 2; ++save) {
                SCOPED_TRACE(save == 1 ? "the save" : "the next save");
                EXPECT_EQ(saveByKeys(*sheet), refused);
                EXPECT_EQ(staffByKey(), "Moss,Tate,Lund");
                EXPECT_EQ(newNotes(), "");
                EXPECT_TRUE(isNew(4));
                if (keyGiven) {
                    EXPECT_TRUE(sheet->dw_1->GetItemNumber(4, "id").isNull()) << "no key of Shadow's";
                }
                EXPECT_EQ(copy->dw_1->ModifiedCount(), 1) << "the note waits";
            }
            ASSERT_EQ(staff->tr->executeImmediate("DROP TRIGGER shared_staff_shadow" +
                                                  std::string(isPostgres() ? " ON shared_staff" : "")),
                      0)
                << staff->tr->SQLErrText;
            SCOPED_TRACE("the trigger dropped");
            if (closed) {
                EXPECT_EQ(saveByKeys(*sheet), refused);
                EXPECT_EQ(staffByKey(), "Moss,Tate,Lund");
                EXPECT_EQ(newNotes(), "");
                EXPECT_TRUE(isNew(4));
                closeAll();
                continue;
            }
            EXPECT_EQ(saveByKeys(*sheet), Words{});
            EXPECT_EQ(staffByKey(), "Moss,Tate,Lund,Nova");
            EXPECT_EQ(newNotes(), "10:Hello:Nova");
            expectKeyReadBack(4, "Nova");
            staffsheets::typeName(*sheet, rowY(4), "Novak");
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(saveByKeys(*sheet), Words{});
            EXPECT_EQ(staffByKey(), "Moss,Tate,Lund,Novak");
            EXPECT_EQ(newNotes(), "10:Hello:Novak");
            expectKeyReadBack(4, "Novak");
            EXPECT_EQ(sheet->dw_1->ModifiedCount() + copy->dw_1->ModifiedCount(), 0);
            EXPECT_EQ(saveByKeys(*sheet), Words{});
            EXPECT_EQ(staffByKey(), "Moss,Tate,Lund,Novak");
            closeAll();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, TriggerMovesKey, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace movedkey
}  // namespace scannertest::sharedrows

VR_DEFINE(scannertest::sharedrows::w_movesheet)
VR_DEFINE(scannertest::sharedrows::w_movenotes)
