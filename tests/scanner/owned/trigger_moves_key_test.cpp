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

// A framework DataPane of an application whose sqlpreview script the test gives it (is_preview, with the
// statement's type and text); without one it runs the framework's.
class u_dw_movekey : public u_dw_shared {
    VR_CLASS(u_dw_movekey, u_dw_shared)
public:
    std::function<int32_t(u_dw_movekey& pane, vr::SqlPreviewType type, const std::string& sql)> is_preview;
    int32_t sqlpreview(const Long& request, const Long& sqltype, const String& sqlsyntax, const Long& buffer,
                       const Long& row) override
    {
        if (!is_preview || sqltype.isNull() || sqlsyntax.isNull())
            return Super::sqlpreview(request, sqltype, sqlsyntax, buffer, row);
        return is_preview(*this, static_cast<vr::SqlPreviewType>(*sqltype), *sqlsyntax);
    }
};

// The staff sheet on that pane.
class w_movepreview : public w_movesheet {
    VR_CLASS(w_movepreview, w_movesheet)
public:
    vr::Ref<u_dw_movekey> idw_movekey;

protected:
    void onCreated() override
    {
        Super::onCreated();
        idw_movekey = replacePane<u_dw_movekey>();
    }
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
        if (staff) dropView();
        if (isPostgres() && staff) dropForeign();
        if (isPostgres() && staff) staff->tr->executeImmediate("DROP FUNCTION IF EXISTS shared_staff_shadow() CASCADE");
        RightsSharedRows::TearDown();
    }
    void dropView() { staff->tr->executeImmediate("DROP VIEW IF EXISTS shared_staff_v"); }
    // (the foreign table, its server and the table it reaches; the extension is the database's, shared with
    // the shards that run beside this one, and stays)
    void dropForeign()
    {
        staff->tr->executeImmediate("DROP SERVER IF EXISTS vr_far_" + vr::dbtest::schemaName() + " CASCADE");
        staff->tr->executeImmediate("DROP TABLE IF EXISTS shared_staff_far");
    }
    // Where the staff's rows are written: their table, that table in two partitions (PostgreSQL: 1 to 99 and
    // from 100 on), a view over the table whose own trigger writes each new member (the application's key
    // only, as a view gives none), or a foreign table (PostgreSQL) on a table of the same database reached
    // through the loopback, whose trigger, there, moves the member and leaves Shadow (the key the database
    // gives: the far table's sequence, as the foreign table's default).
    enum class Kind { Table, Partitioned, View, Foreign };
    // The staff table with Moss, Tate and Lund, its key given by the database when `keyGiven` (a serial on
    // PostgreSQL, SQLite's row id), with the trigger that moves a new member away and leaves Shadow on
    // their key; the notes on it, and the staff sheet (of the class `sheetClass`) beside the notes sheet,
    // linked by the staff's id. Through a view, the view's trigger writes the member: on SQLite at 100 on (id
    // 4 at 104), on PostgreSQL there with Shadow on their key.
    void openTree(bool keyGiven, Kind kind = Kind::Table, const char* sheetClass = "w_movesheet")
    {
        dropView();
        if (isPostgres()) dropForeign();
        fillTables();
        ASSERT_FALSE(HasFatalFailure());
        const bool postgres = isPostgres();
        const std::string id = std::string("id ") + (keyGiven && postgres ? "serial" : "integer");
        std::vector<std::string> table = {
            kind == Kind::Partitioned
                ? "CREATE TABLE shared_staff (" + id + ", name varchar(30), PRIMARY KEY (id)) PARTITION BY RANGE (id)"
                : "CREATE TABLE shared_staff (" + id + " PRIMARY KEY, name varchar(30))",
            keyGiven ? "INSERT INTO shared_staff (name) VALUES ('Moss'), ('Tate'), ('Lund')"
                     : "INSERT INTO shared_staff VALUES (1, 'Moss'), (2, 'Tate'), (3, 'Lund')"};
        if (kind == Kind::Partitioned) {
            table.insert(table.begin() + 1,
                         {"CREATE TABLE shared_staff_low PARTITION OF shared_staff FOR VALUES FROM (MINVALUE) TO (100)",
                          "CREATE TABLE shared_staff_high PARTITION OF shared_staff FOR VALUES FROM (100) TO (MAXVALUE)"});
        }
        // (a member moved into the other partition is inserted there anew: she stays where she lands)
        if (postgres && kind != Kind::View) {
            table.push_back("CREATE OR REPLACE FUNCTION shared_staff_shadow() RETURNS trigger AS 'BEGIN IF NEW.name <> "
                            "''Shadow'' AND NEW.id < 100 THEN UPDATE shared_staff SET id = NEW.id + 100 WHERE id = NEW.id; "
                            "INSERT INTO shared_staff VALUES (NEW.id, ''Shadow''); END IF; RETURN NULL; END' LANGUAGE plpgsql");
            table.push_back("CREATE TRIGGER shared_staff_shadow AFTER INSERT ON shared_staff FOR EACH ROW EXECUTE "
                            "FUNCTION shared_staff_shadow()");
        }
        if (kind == Kind::View) {
            table.push_back("CREATE VIEW shared_staff_v AS SELECT id, name FROM shared_staff");
            if (postgres) {
                table.push_back("CREATE OR REPLACE FUNCTION shared_staff_shadow() RETURNS trigger AS 'BEGIN INSERT INTO "
                                "shared_staff VALUES (NEW.id + 100, NEW.name); INSERT INTO shared_staff VALUES (NEW.id, "
                                "''Shadow''); RETURN NEW; END' LANGUAGE plpgsql");
                table.push_back("CREATE TRIGGER shared_staff_shadow INSTEAD OF INSERT ON shared_staff_v FOR EACH ROW "
                                "EXECUTE FUNCTION shared_staff_shadow()");
            }
        }
        if (kind == Kind::Foreign) {
            for (std::string& sql : table)
                for (size_t at = sql.find("shared_staff"); at != std::string::npos; at = sql.find("shared_staff", at + 16))
                    sql.replace(at, 12, "shared_staff_far");
            const std::string server = "vr_far_" + vr::dbtest::schemaName();
            table.insert(table.end(),
                         {"ALTER FUNCTION shared_staff_far_shadow() SET search_path = " + vr::dbtest::schemaName(),
                          // (two shards may create it at once: the one that loses finds it made)
                          "DO 'BEGIN CREATE EXTENSION IF NOT EXISTS postgres_fdw; EXCEPTION WHEN unique_violation OR "
                          "duplicate_object THEN NULL; END'",
                          "CREATE SERVER " + server + " FOREIGN DATA WRAPPER postgres_fdw OPTIONS (host '127.0.0.1', port '" +
                              vr::dbtest::envText("VR_PG_PORT") + "', dbname '" + vr::dbtest::envText("VR_PG_DB") + "')",
                          "CREATE USER MAPPING FOR CURRENT_USER SERVER " + server,
                          "CREATE FOREIGN TABLE shared_staff (id integer" +
                              std::string(keyGiven ? " DEFAULT nextval('shared_staff_far_id_seq')" : "") +
                              ", name varchar(30)) SERVER " + server + " OPTIONS (schema_name '" +
                              vr::dbtest::schemaName() + "', table_name 'shared_staff_far')"});
        }
        staff->make(table);
        ASSERT_FALSE(HasFatalFailure());
        // (SQLite takes a trigger, whose body holds statements, as one script)
        if (!postgres) {
            ASSERT_EQ(vr::dbtest::sqliteScript(
                          staff->tr->Database,
                          kind == Kind::View ? "CREATE TRIGGER shared_staff_shadow INSTEAD OF INSERT ON shared_staff_v BEGIN "
                                               "INSERT INTO shared_staff VALUES (NEW.id + 100, NEW.name); END"
                                             : "CREATE TRIGGER shared_staff_shadow AFTER INSERT ON shared_staff WHEN "
                                               "NEW.name <> 'Shadow' BEGIN UPDATE shared_staff SET id = NEW.id + 100 "
                                               "WHERE id = NEW.id; INSERT INTO shared_staff VALUES (NEW.id, 'Shadow'); END"),
                      "");
        }
        openLinkedStaff(sheetClass, "w_movenotes", keyGiven, kind == Kind::View ? "shared_staff_v" : "shared_staff");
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
    // Nova (her key the database's when `keyGiven`) added with her note, and the staff sheet's save closed as
    // `c` says: the words each save is refused with.
    Words addNovaAndNote(bool keyGiven, Closure c)
    {
        addRow(*sheet, keyGiven ? std::nullopt : std::optional<int32_t>(4), "Nova");
        if (HasFatalFailure()) return {};
        addRow(*copy, 10, "Hello");
        if (HasFatalFailure()) return {};
        closeOn(c, copy);
        if (HasFatalFailure()) return {};
        activateOn(4);
        return c != Closure::None ? Words{staffsheets::saveClosedElsewhere("Notes")} : Words{vr::dp::kMasterKeyUnreadText};
    }
    // The save and the next, each refused with `refused`: nothing written, Nova new without a key of
    // Shadow's, and her note waiting.
    void expectRefusedTwice(bool keyGiven, const Words& refused)
    {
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
    }
    // The staff table's trigger dropped: the save writes Nova and her note, "Novak" typed over her name
    // writes her row alone, and the next save writes nothing; with the notes' save closed, the save is
    // refused as before and writes nothing.
    void expectSavedOnceTheTriggerIsGone(bool closed, const Words& refused)
    {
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
            return;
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
            const Words refused = addNovaAndNote(keyGiven, c);
            ASSERT_FALSE(HasFatalFailure());
            expectRefusedTwice(keyGiven, refused);
            expectSavedOnceTheTriggerIsGone(closed, refused);
            closeAll();
        }
    }
}

// Where the database cannot show that the row Nova's INSERT wrote holds her key, the key is unknown, with the
// key the database gives as with the application's: a view whose trigger writes her at 104 (on PostgreSQL with
// Shadow on her key), a partitioned table whose trigger moves her into its other partition and leaves Shadow on
// her key, a foreign table whose far table's trigger does so (its triggers are not seen here), and an INSERT the application's sqlpreview rewrote (its own words around the statement it was shown)
// on the table whose trigger does so. The save says the key could not be read back and writes nothing, twice.
// The save after writes what the database does not hold: the table's trigger dropped, Nova and her note; through
// the view or the foreign table, her note deleted, Nova alone where the trigger puts her, and the next save
// nothing. With the rights closing the notes' save, the staff sheet's save says so and writes nothing.
TEST_P(TriggerMovesKey, AKeyTheDatabaseCannotShowIsUnknown)
{
    const struct {
        const char* name;
        const char* only;  // the backend of the case, or ""
        Kind kind;
        bool rewritten;
        const char* viewWrote;  // the staff by key once the view's trigger wrote Nova
    } cases[] = {
        {"a view whose trigger writes the new member elsewhere", "SQLite", Kind::View, false, "Moss,Tate,Lund,Nova"},
        {"a view whose trigger writes the new member elsewhere and Shadow on her key", "PostgreSQL", Kind::View, false,
         "Moss,Tate,Lund,Shadow,Nova"},
        {"a partitioned table whose trigger moves the new member", "PostgreSQL", Kind::Partitioned, false, ""},
        {"an INSERT the application's sqlpreview rewrote", "", Kind::Table, true, ""},
        {"a foreign table whose far trigger moves the new member and leaves Shadow on her key", "PostgreSQL",
         Kind::Foreign, false, "Moss,Tate,Lund,Shadow,Nova"},
    };
    for (const auto& k : cases) {
        if (*k.only && GetParam() != k.only) continue;
        for (bool keyGiven : {true, false}) {
            if (keyGiven && k.kind == Kind::View) continue;
            for (Closure c : {Closure::None, Closure::SaveD}) {
                const bool closed = c != Closure::None;
                SCOPED_TRACE(std::string(k.name) + (keyGiven ? ", the key the database gives, " : ", the application's key, ") +
                             nameOf(c) + (closed ? " on the notes" : ""));
                openTree(keyGiven, k.kind, k.rewritten ? "w_movepreview" : "w_movesheet");
                ASSERT_FALSE(HasFatalFailure());
                if (k.rewritten) {
                    sheet.as<w_movepreview>()->idw_movekey->is_preview = [](u_dw_movekey& pane, vr::SqlPreviewType type,
                                                                           const std::string& sql) {
                        return type != vr::SqlPreviewType::Insert || pane.SetSQLPreview("/* staff */ " + sql) == 1 ? 0 : 1;
                    };
                }
                const Words refused = addNovaAndNote(keyGiven, c);
                ASSERT_FALSE(HasFatalFailure());
                expectRefusedTwice(keyGiven, refused);
                if (k.kind != Kind::View && k.kind != Kind::Foreign) {
                    expectSavedOnceTheTriggerIsGone(closed, refused);
                } else if (!closed) {
                    SCOPED_TRACE("her note deleted");
                    runOn(*copy, "&Delete", [](w_sharebare& s) {
                        for (int32_t r = 1; r <= s.dw_1->RowCount(); ++r) {
                            if (s.dw_1->GetItemString(r, "name").valueOr("") == "Hello") {
                                EXPECT_EQ(s.dw_1->DeleteRow(r), 1);
                            }
                        }
                    });
                    ASSERT_FALSE(HasFatalFailure());
                    activateOn(4);
                    ASSERT_FALSE(HasFatalFailure());
                    for (int save = 1; save <= 2; ++save) {
                        SCOPED_TRACE(save == 1 ? "the save" : "the next save");
                        EXPECT_EQ(saveByKeys(*sheet), Words{});
                        EXPECT_EQ(staffByKey(), k.viewWrote);
                        EXPECT_EQ(newNotes(), "");
                        EXPECT_EQ(sheet->dw_1->ModifiedCount() + copy->dw_1->ModifiedCount(), 0);
                    }
                }
                closeAll();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, TriggerMovesKey, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace movedkey
}  // namespace scannertest::sharedrows

VR_DEFINE(scannertest::sharedrows::w_movesheet)
VR_DEFINE(scannertest::sharedrows::u_dw_movekey)
VR_DEFINE(scannertest::sharedrows::w_movepreview)
VR_DEFINE(scannertest::sharedrows::w_movenotes)
