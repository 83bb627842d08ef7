// A row counts as written only when its statement wrote it. The staff sheet holds the root of a linked tree
// and the notes sheet its notes; each sheet's save is one transaction, committed after a good update and
// rolled back otherwise, as an application's is; every gesture is a key or a click in the framework's frame
// and master menu, the database read by a second connection. An INSERT the database takes without writing a
// row (the table's trigger skips it, or the application's sqlpreview makes it skip a name already there)
// fails the save: nothing is written, no key is read from another row, and the rows stay new with their
// notes until the name is mended. A statement the SQL preview skips (the SQL spy's Cancel, the application's
// sqlpreview answering 2) leaves its row as it was, and a note on a new member skipped waits for it. A key a
// new row leaves empty is the database's to give (a serial, an identity, a default), also where the pane
// may update it; a key without a default gets the database's own answer, as before. A key is read from the
// row as its triggers left it, and an INSERT the application made another statement counts as written when
// that succeeds. Each case is taken again with the rights closing a Save it passes through: nothing is
// written and the rows stay pending.
#include <optional>
#include <string>
#include <vector>

#include "app/n_cst_appmanager.h"
#include "data/n_cst_debug.h"
#include "data/n_cst_sqlspy.h"
#include "data/w_sqlspyinspect.h"
#include "runtime/db/transaction.h"
#include "tests/runtime/db/sqlite_script.h"
#include "tests/scanner/shared_sheets.h"

namespace scannertest::sharedrows {

// A framework DataPane of an application whose sqlpreview script the test gives it (is_preview, with the
// statement's type and text); without one it runs the framework's, which hands the statement to the SQL spy.
class u_dw_written : public u_dw_shared {
    VR_CLASS(u_dw_written, u_dw_shared)
public:
    std::function<int32_t(u_dw_written& pane, vr::SqlPreviewType type, const std::string& sql)> is_preview;
    int32_t sqlpreview(const Long& request, const Long& sqltype, const String& sqlsyntax, const Long& buffer,
                       const Long& row) override
    {
        if (!is_preview || sqltype.isNull() || sqlsyntax.isNull())
            return Super::sqlpreview(request, sqltype, sqlsyntax, buffer, row);
        return is_preview(*this, static_cast<vr::SqlPreviewType>(*sqltype), *sqlsyntax);
    }
};

// A sheet on that pane whose save is one transaction on its rows' connection (itr_staff).
class w_wrsheet : public w_txsheet {
    VR_CLASS(w_wrsheet, w_txsheet)
public:
    vr::Ref<u_dw_written> idw_written;

protected:
    void onCreated() override
    {
        Super::onCreated();
        idw_written = replacePane<u_dw_written>();
    }
};

class w_wrnotes : public w_wrsheet {
    VR_CLASS(w_wrnotes, w_wrsheet)
protected:
    void onCreated() override
    {
        Super::onCreated();
        setTitle(std::string("Notes"));
    }
};

namespace rowswritten {
namespace {

const char* const kDbError = "A database error has occurred.";
const char* const kNoRowWritten = "The database wrote no row for the new row.";
const char* const kDetailsLeft =
    "New rows of another window belong to the new rows not saved here: they cannot be saved either.";

using staffsheets::rowY;

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

using Words = std::vector<std::string>;

class RowsWritten : public RightsSharedRows {
public:
    void TearDown() override
    {
        if (isPostgres() && staff) {
            staff->tr->executeImmediate("DROP FUNCTION IF EXISTS shared_staff_once() CASCADE");
            staff->tr->executeImmediate("DROP FUNCTION IF EXISTS shared_staff_add(integer, varchar)");
        }
        RightsSharedRows::TearDown();
    }
    // The staff table made by `staffTable`, the notes on it, and the staff sheet beside the notes sheet,
    // linked by the staff's id; the staff pane sends its key column when `keySent`, else leaves it to the
    // database.
    void openTree(const std::vector<std::string>& staffTable, bool keySent = true)
    {
        fillTables();
        ASSERT_FALSE(HasFatalFailure());
        staff->make(staffTable);
        ASSERT_FALSE(HasFatalFailure());
        openSheets("w_wrsheet", "w_wrnotes");
        ASSERT_FALSE(HasFatalFailure());
        sheet->itr_staff = copy->itr_staff = staff->tr;
        createLinked(staffKeyed(!keySent), staffsheets::notesSyntax("shared_notes"));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(*staffsheets::linkageOf(sheet->dw_1)->of_settransobject(staff->tr), 1);
        ASSERT_EQ(*staffsheets::linkageOf(sheet->dw_1)->of_retrieve(), 1);
        vr::uitest::settle();
        ASSERT_EQ(sheet->dw_1->RowCount(), 3);
    }
    // The staff table with Moss, Tate and Lund, its key given by the database (a serial on PostgreSQL) or
    // not, and its name column `nameColumn`, followed by `more` (a trigger).
    Words staffTable(bool keyGiven, const std::string& nameColumn, const Words& more = {}) const
    {
        const std::string key = keyGiven && isPostgres() ? "serial" : "integer";
        Words sql = {"CREATE TABLE shared_staff (id " + key + " PRIMARY KEY, " + nameColumn + ")",
                     keyGiven ? "INSERT INTO shared_staff (name) VALUES ('Moss'), ('Tate'), ('Lund')"
                              : "INSERT INTO shared_staff VALUES (1, 'Moss'), (2, 'Tate'), (3, 'Lund')"};
        sql.insert(sql.end(), more.begin(), more.end());
        return sql;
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
    // The new notes with the name of the member each is linked to.
    std::string newNotes() const
    {
        return stored("SELECT n.id, n.name, s.name FROM shared_notes n LEFT JOIN shared_staff s ON s.id = n.staff_id "
                      "WHERE n.id >= 10 ORDER BY n.id");
    }
    // The id of the staff pane's row as the database has it for that row's name: equal when the pane holds
    // the key the database gave.
    void expectKeyReadBack(int32_t row, const std::string& name)
    {
        const vr::Nullable<double> shown = sheet->dw_1->GetItemNumber(row, "id");
        ASSERT_FALSE(shown.isNull()) << name;
        EXPECT_EQ(std::to_string(static_cast<int64_t>(*shown)),
                  stored("SELECT id FROM shared_staff WHERE name = '" + name + "'")) << name;
    }
    n_cst_sqlspy& spy() const { return *vr::globals().gnv_app.as<n_cst_appmanager>()->inv_debug->inv_sqlspy; }
    // The framework's SQL spy on, in batch mode (statements recorded) or not (each statement that changes
    // data stopped in its inspect window).
    void spyOn(bool batch)
    {
        vr::Ref<n_cst_appmanager> app = vr::globals().gnv_app.as<n_cst_appmanager>();
        ASSERT_GE(*app->of_setdebug(true), 0);
        ASSERT_GE(*app->inv_debug->of_setsqlspy(true), 0);
        spy().of_setbatchmode(batch);
    }
    void spyOff()
    {
        vr::Ref<n_cst_appmanager> app = vr::globals().gnv_app.as<n_cst_appmanager>();
        app->inv_debug->of_setsqlspy(false);
        app->of_setdebug(false);
    }
    // Ctrl+S on the staff sheet, each message box answered by Return, and the inspect windows it opens
    // answered in their real modal loops by Alt and each of `letters` in turn (S: Step, C: Cancel), one more
    // (which should not come) cancelled, so that nothing waits for a person: the words of the boxes, and
    // the heading each inspect window showed.
    std::vector<std::string> saveInspected(std::vector<int> letters, std::vector<std::string>& headings)
    {
        letters.push_back(Qt::Key_C);
        for (int letter : letters)
            vr::uitest::whenModal([letter, &headings](vr::Window& win) {
                auto* inspect = dynamic_cast<w_sqlspyinspect*>(&win);
                ASSERT_NE(inspect, nullptr) << win.ClassName();
                headings.push_back(vr::uitest::shownText(*inspect->mle_currentheading));
                const vr::Ref<vr::Window> held = win.refAs<vr::Window>();
                vr::uitest::pressKey(letter, Qt::AltModifier);
                EXPECT_TRUE(vr::uitest::waitFor([&] {
                    const auto w = held.lock();
                    return !w || !w->isOpen();
                }));
            });
        const std::vector<std::string> seen = saveByKeys(*sheet);
        // The spare step is dropped; no step may have failed.
        EXPECT_EQ(vr::uitest::endOfTestSteps().find("failed"), std::string::npos);
        return seen;
    }
};

// A staff member the database skips without a word: Nova and Moss (there already) are added with a note
// each, and Ctrl+S on the staff sheet fails, on the table's own rule (a constraint that ignores a name
// already there on SQLite, a trigger on PostgreSQL) and where the application's sqlpreview makes the INSERT
// skip such a name, with the key the database gives and with the application's own. Nothing is written, the new Moss holds no key read from Nova's row, and both stay new
// with their notes; Moss mended to Mossy, the next Ctrl+S writes both members and links each note to its
// own. Taken again with the rights closing the notes' save once the first save failed: the mended save
// says so and writes nothing.
TEST_P(RowsWritten, AnInsertTheDatabaseSkipsFailsTheSave)
{
    // The table's own rule: SQLite's constraint that ignores a name already there, PostgreSQL's trigger.
    const std::string byRule = isPostgres() ? "name varchar(30)" : "name varchar(30) UNIQUE ON CONFLICT IGNORE";
    std::vector<std::string> trigger;
    if (isPostgres())
        trigger = {"CREATE OR REPLACE FUNCTION shared_staff_once() RETURNS trigger AS 'BEGIN IF EXISTS (SELECT 1 FROM "
                   "shared_staff WHERE name = NEW.name) THEN RETURN NULL; END IF; RETURN NEW; END' LANGUAGE plpgsql",
                   "CREATE TRIGGER shared_staff_once BEFORE INSERT ON shared_staff FOR EACH ROW EXECUTE FUNCTION "
                   "shared_staff_once()"};
    // The application's own: its sqlpreview makes the INSERT skip a name already there.
    const std::string unique = "name varchar(30) UNIQUE";
    const bool postgres = isPostgres();
    auto skipTheSame = [postgres](u_dw_written& pane, vr::SqlPreviewType type, std::string sql) {
        if (type != vr::SqlPreviewType::Insert) return 0;
        if (!postgres) {
            sql.replace(0, std::string("INSERT INTO").size(), "INSERT OR IGNORE INTO");
        } else {
            const size_t at = sql.find(" RETURNING");
            sql.insert(at == std::string::npos ? sql.size() : at, " ON CONFLICT DO NOTHING");
        }
        return pane.SetSQLPreview(sql) == 1 ? 0 : 1;
    };
    for (bool ruled : {true, false}) {
        for (bool keyGiven : {true, false}) {
            for (Closure c : {Closure::None, Closure::SaveD}) {
                const bool closed = c != Closure::None;
                SCOPED_TRACE(std::string(ruled ? "the table's own rule" : "the application's sqlpreview") +
                             (keyGiven ? ", the key the database gives, " : ", the application's key, ") + nameOf(c) +
                             (closed ? " on the notes" : ""));
                openTree(ruled ? staffTable(keyGiven, byRule, trigger) : staffTable(keyGiven, unique), !keyGiven);
                ASSERT_FALSE(HasFatalFailure());
                if (!ruled) sheet.as<w_wrsheet>()->idw_written->is_preview = skipTheSame;
                addRow(*sheet, keyGiven ? std::nullopt : std::optional<int32_t>(4), "Nova");
                ASSERT_FALSE(HasFatalFailure());
                addRow(*copy, 10, "OnNova");
                ASSERT_FALSE(HasFatalFailure());
                addRow(*sheet, keyGiven ? std::nullopt : std::optional<int32_t>(5), "Moss");
                ASSERT_FALSE(HasFatalFailure());
                addRow(*copy, 11, "OnMoss");
                ASSERT_FALSE(HasFatalFailure());
                activateOn(5);
                ASSERT_FALSE(HasFatalFailure());
                const std::vector<std::string> failed = saveByKeys(*sheet);
                ASSERT_EQ(failed.size(), 1u);
                EXPECT_TRUE(startsWith(failed[0], kDbError)) << failed[0];
                EXPECT_NE(failed[0].find(kNoRowWritten), std::string::npos) << failed[0];
                EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
                EXPECT_EQ(newNotes(), "");
                EXPECT_TRUE(isNew(4) && isNew(5)) << "both members stay new";
                if (keyGiven) {
                    EXPECT_TRUE(sheet->dw_1->GetItemNumber(4, "id").isNull());
                    EXPECT_TRUE(sheet->dw_1->GetItemNumber(5, "id").isNull()) << "no key read from another row";
                }
                closeOn(c, copy);
                ASSERT_FALSE(HasFatalFailure());
                staffsheets::typeName(*sheet, rowY(5), "Mossy");
                ASSERT_FALSE(HasFatalFailure());
                const std::vector<std::string> mended = saveByKeys(*sheet);
                EXPECT_EQ(mended, closed ? Words{staffsheets::saveClosedElsewhere("Notes")} : Words{});
                EXPECT_EQ(staff->names(), closed ? "Moss,Tate,Lund" : "Moss,Tate,Lund,Nova,Mossy");
                EXPECT_EQ(newNotes(), closed ? "" : "10:OnNova:Nova,11:OnMoss:Mossy");
                if (closed) {
                    EXPECT_TRUE(isNew(4) && isNew(5));
                } else if (keyGiven) {
                    expectKeyReadBack(4, "Nova");
                    expectKeyReadBack(5, "Mossy");
                }
                closeAll();
            }
        }
    }
}

// The SQL preview's skip: Ctrl+S on the staff sheet with the SQL spy stopping each statement, Cancel clicked
// by keys in the inspect window of the staff's statement, or the application's sqlpreview answering 2 for
// it. A new member skipped is not written and stays new, and its note is not written either: the notes' update
// waits for it, in the words for a member not saved; a changed member skipped stays changed, and the save
// writes the rest. The next Ctrl+S, each statement stepped, writes them. Taken again with the rights closing
// the staff sheet's save once the skipped save is done: its Ctrl+S sends nothing (the spy records no
// statement), and its close says the change cannot be saved and, for a new member, that its note cannot be
// saved either.
TEST_P(RowsWritten, AStatementThePreviewSkipsLeavesItsRowAsItWas)
{
    enum class Road { SpyCancel, PreviewAnswers2 };
    const struct {
        Road road;
        bool keyGiven, newMember;
        const char* name;
    } cases[] = {
        {Road::SpyCancel, false, true, "the spy's Cancel, a new member with the application's key"},
        {Road::SpyCancel, true, true, "the spy's Cancel, a new member whose key the database gives"},
        {Road::SpyCancel, false, false, "the spy's Cancel, a member renamed"},
        {Road::PreviewAnswers2, false, true, "the application's sqlpreview answering 2, a new member"},
    };
    for (const auto& k : cases) {
        for (Closure c : {Closure::None, Closure::SaveD}) {
            const bool closed = c != Closure::None;
            SCOPED_TRACE(std::string(k.name) + ", " + nameOf(c) + (closed ? " on the staff sheet" : ""));
            openTree(staffTable(k.keyGiven, "name varchar(30)"), !k.keyGiven);
            ASSERT_FALSE(HasFatalFailure());
            int32_t row = 1;
            if (k.newMember) {
                addRow(*sheet, k.keyGiven ? std::nullopt : std::optional<int32_t>(4), "Nova");
                ASSERT_FALSE(HasFatalFailure());
                addRow(*copy, 10, "Hello");
                ASSERT_FALSE(HasFatalFailure());
                row = 4;
            } else {
                staffsheets::typeName(*sheet, kRow1Y, "Mossa");
                ASSERT_FALSE(HasFatalFailure());
            }
            activateOn(row);
            ASSERT_FALSE(HasFatalFailure());
            std::vector<std::string> headings;
            std::vector<std::string> seen;
            if (k.road == Road::SpyCancel) {
                spyOn(false);
                ASSERT_FALSE(HasFatalFailure());
                seen = saveInspected({Qt::Key_C}, headings);
                const std::string statement = k.newMember ? "Insert" : "Update";
                EXPECT_EQ(headings, Words{statement + " - dw_1(" + std::to_string(row) + ")"});
            } else {
                auto skip = [](u_dw_written&, vr::SqlPreviewType, const std::string&) { return 2; };
                sheet.as<w_wrsheet>()->idw_written->is_preview = skip;
                seen = saveByKeys(*sheet);
                sheet.as<w_wrsheet>()->idw_written->is_preview = nullptr;
            }
            EXPECT_EQ(seen, k.newMember ? Words{vr::dp::kMasterRowsFirstText} : Words{});
            EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
            EXPECT_EQ(newNotes(), "");
            if (k.newMember) {
                EXPECT_TRUE(isNew(4)) << "the member skipped stays new";
                EXPECT_EQ(copy->dw_1->ModifiedCount(), 1) << "its note waits for it";
            } else {
                EXPECT_EQ(sheet->dw_1->ModifiedCount(), 1) << "the member skipped stays changed";
            }
            if (closed) {
                spyOn(true);
                ASSERT_FALSE(HasFatalFailure());
                closeOn(c, sheet);
                ASSERT_FALSE(HasFatalFailure());
                const std::string history = *spy().of_gethistory();
                EXPECT_EQ(saveByKeys(*sheet), Words{}) << "a Ctrl+S the rights closed does nothing";
                EXPECT_EQ(*spy().of_gethistory(), history) << "no statement sent";
                EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
                // Closed without saving: a new member's note is left without its member.
                std::vector<std::string> closing = {kSaveClosedWords};
                if (k.newMember) closing.push_back(kDetailsLeft);
                auto close = [&] { EXPECT_TRUE(vr::uitest::closeByUser(*sheet)); };
                EXPECT_EQ(vrtest::answerBoxesByKeys(close, {Qt::Key_Y, Qt::Key_Return}), closing);
                EXPECT_EQ(staff->names(), "Moss,Tate,Lund");
                EXPECT_EQ(newNotes(), "");
                spyOff();
                closeAll();
                continue;
            }
            // Stepped, every statement runs.
            spyOn(false);
            ASSERT_FALSE(HasFatalFailure());
            headings.clear();
            EXPECT_EQ(saveInspected(std::vector<int>(k.newMember ? 2 : 1, Qt::Key_S), headings), Words{});
            EXPECT_EQ(headings.size(), k.newMember ? 2u : 1u);
            spyOff();
            EXPECT_EQ(staff->names(), k.newMember ? "Moss,Tate,Lund,Nova" : "Mossa,Tate,Lund");
            EXPECT_EQ(newNotes(), k.newMember ? "10:Hello:Nova" : "");
            EXPECT_EQ(sheet->dw_1->ModifiedCount() + copy->dw_1->ModifiedCount(), 0);
            closeAll();
        }
    }
}

// A key the new row leaves empty, in a pane that may update the key column: the database gives it where the
// column has a serial, an identity or a default (read from the row written, also in a SQLite table without
// row ids), and the note is linked to it; where it has none, the database answers as it does to a NULL
// (SQLite's integer key takes the next row id; PostgreSQL refuses, and Nova stays new). Taken again with the
// rights closing the notes' save: the staff sheet's Ctrl+S says so and writes nothing.
TEST_P(RowsWritten, AKeyLeftEmptyIsTheDatabasesToGive)
{
    const struct {
        bool postgres;  // the backend the case is for; both when `both`
        bool both;
        const char* table;  // the staff table's definition
        bool given;         // the first members' keys given by the database too
        const char* key;    // the key Nova gets; "" where the database refuses
    } cases[] = {
        {true, false, "(id serial PRIMARY KEY, name varchar(30))", true, "4"},
        {true, false, "(id integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY, name varchar(30))", true, "4"},
        {false, true, "(id int PRIMARY KEY DEFAULT 40, name varchar(30))", false, "40"},
        {false, false, "(id int PRIMARY KEY DEFAULT 40, name varchar(30)) WITHOUT ROWID", false, "40"},
        {false, false, "(id integer PRIMARY KEY, name varchar(30))", false, "4"},
        {true, false, "(id integer PRIMARY KEY, name varchar(30))", false, ""},
    };
    for (const auto& k : cases) {
        if (!k.both && k.postgres != isPostgres()) continue;
        for (Closure c : {Closure::None, Closure::SaveD}) {
            const bool closed = c != Closure::None;
            SCOPED_TRACE(std::string(k.table) + ", " + nameOf(c) + (closed ? " on the notes" : ""));
            openTree({std::string("CREATE TABLE shared_staff ") + k.table,
                      k.given ? "INSERT INTO shared_staff (name) VALUES ('Moss'), ('Tate'), ('Lund')"
                              : "INSERT INTO shared_staff (id, name) VALUES (1, 'Moss'), (2, 'Tate'), (3, 'Lund')"});
            ASSERT_FALSE(HasFatalFailure());
            addRow(*sheet, std::nullopt, "Nova");
            ASSERT_FALSE(HasFatalFailure());
            addRow(*copy, 10, "Hello");
            ASSERT_FALSE(HasFatalFailure());
            closeOn(c, copy);
            ASSERT_FALSE(HasFatalFailure());
            activateOn(4);
            ASSERT_FALSE(HasFatalFailure());
            const std::vector<std::string> seen = saveByKeys(*sheet);
            const bool refused = std::string(k.key).empty();
            if (closed) {
                EXPECT_EQ(seen, std::vector<std::string>{staffsheets::saveClosedElsewhere("Notes")});
            } else if (refused) {
                ASSERT_EQ(seen.size(), 1u);
                EXPECT_TRUE(startsWith(seen[0], kDbError)) << seen[0];
                EXPECT_NE(seen[0].find("23502"), std::string::npos) << "the database's answer to NULL: " << seen[0];
            } else {
                EXPECT_EQ(seen, Words{});
            }
            const bool written = !closed && !refused;
            EXPECT_EQ(stored("SELECT id FROM shared_staff WHERE name = 'Nova'"), written ? k.key : "");
            EXPECT_EQ(newNotes(), written ? "10:Hello:Nova" : "");
            if (written) {
                expectKeyReadBack(4, "Nova");
            } else {
                EXPECT_TRUE(isNew(4));
                EXPECT_TRUE(sheet->dw_1->GetItemNumber(4, "id").isNull());
            }
            closeAll();
        }
    }
}

// Nova's key is read from her row as the database left it, after its triggers, and an INSERT the
// application's sqlpreview made into another statement counts as written when that succeeds. A key an AFTER
// INSERT trigger gives (SQLite: read by the row's row id) reaches Nova and her note. A key an AFTER trigger
// changes (4 to 104) finds no row: the save says the key could not be read back, writes nothing, and so does
// the next one, the note never written on a key no row holds. The INSERT made into a function's call
// (PostgreSQL) or a REPLACE (SQLite) writes Nova with her key, and her note. Each save that succeeds is
// followed by a Ctrl+S that writes nothing more. Taken again with the rights closing the notes' save: the
// staff sheet's Ctrl+S says so and writes nothing.
TEST_P(RowsWritten, AKeyIsReadFromTheRowAsTheDatabaseLeftIt)
{
    const bool postgres = isPostgres();
    const std::string changedByTrigger = postgres ? "CREATE TRIGGER shared_staff_key AFTER INSERT ON shared_staff FOR EACH ROW "
                                                    "EXECUTE FUNCTION shared_staff_once()"
                                                  : "CREATE TRIGGER shared_staff_key AFTER INSERT ON shared_staff BEGIN UPDATE "
                                                    "shared_staff SET id = NEW.id + 100 WHERE id = NEW.id; END";
    const struct {
        const char* name;
        bool sqliteOnly;
        Words more;  // after the staff table (its key the application's) and its first rows
        bool keySent;
        std::string rewrite;  // the statement the application's sqlpreview puts in place of Nova's INSERT
        const char* key;  // Nova's, as written; "" where her key is unknown
    } cases[] = {
        {"a key an AFTER INSERT trigger gives", true,
         {"CREATE TABLE shared_staff (id int PRIMARY KEY, name varchar(30))",
          "INSERT INTO shared_staff VALUES (1, 'Moss'), (2, 'Tate'), (3, 'Lund')",
          "CREATE TRIGGER shared_staff_key AFTER INSERT ON shared_staff BEGIN UPDATE shared_staff SET id = 40 + NEW.rowid "
          "WHERE rowid = NEW.rowid; END"},
         false, "", "44"},
        {"a key an AFTER trigger changes", false,
         {"CREATE OR REPLACE FUNCTION shared_staff_once() RETURNS trigger AS 'BEGIN UPDATE shared_staff SET id = NEW.id + "
          "100 WHERE id = NEW.id; RETURN NULL; END' LANGUAGE plpgsql",
          changedByTrigger},
         true, "", ""},
        {"an INSERT made into a call", false,
         {"CREATE OR REPLACE FUNCTION shared_staff_add(integer, varchar) RETURNS void AS 'INSERT INTO shared_staff VALUES "
          "($1, $2)' LANGUAGE sql"},
         true, postgres ? "SELECT shared_staff_add(?, ?)" : "REPLACE INTO shared_staff (id, name) VALUES (?, ?)", "4"},
    };
    for (const auto& k : cases) {
        if (k.sqliteOnly && postgres) continue;
        for (Closure c : {Closure::None, Closure::SaveD}) {
            const bool closed = c != Closure::None;
            SCOPED_TRACE(std::string(k.name) + ", " + nameOf(c) + (closed ? " on the notes" : ""));
            // (SQLite takes a trigger, whose body holds statements, as one script)
            Words table = k.sqliteOnly ? Words{} : staffTable(false, "name varchar(30)"), triggers;
            for (const std::string& sql : k.more)
                if (!postgres && sql.rfind("CREATE TRIGGER", 0) == 0) triggers.push_back(sql);
                else if (postgres || sql.rfind("CREATE OR REPLACE FUNCTION", 0) != 0) table.push_back(sql);
            openTree(table, k.keySent);
            ASSERT_FALSE(HasFatalFailure());
            for (const std::string& sql : triggers) ASSERT_EQ(vr::dbtest::sqliteScript(staff->tr->Database, sql), "") << sql;
            const std::string rewrite = k.rewrite;
            if (!rewrite.empty())
                sheet.as<w_wrsheet>()->idw_written->is_preview = [rewrite](u_dw_written& pane, vr::SqlPreviewType type,
                                                                           const std::string&) {
                    return type != vr::SqlPreviewType::Insert || pane.SetSQLPreview(rewrite) == 1 ? 0 : 1;
                };
            addRow(*sheet, k.keySent ? std::optional<int32_t>(4) : std::nullopt, "Nova");
            ASSERT_FALSE(HasFatalFailure());
            addRow(*copy, 10, "Hello");
            ASSERT_FALSE(HasFatalFailure());
            closeOn(c, copy);
            ASSERT_FALSE(HasFatalFailure());
            activateOn(4);
            ASSERT_FALSE(HasFatalFailure());
            const bool known = k.key[0] != '\0';
            const Words words = closed ? Words{staffsheets::saveClosedElsewhere("Notes")}
                                : known ? Words{}
                                        : Words{vr::dp::kMasterKeyUnreadText};
            // The save, then the next one: the second writes nothing the first did not.
            for (int save = 1; save <= 2; ++save) {
                SCOPED_TRACE(save == 1 ? "the save" : "the next save");
                EXPECT_EQ(saveByKeys(*sheet), save == 2 && known && !closed ? Words{} : words);
                const bool written = !closed && known;
                EXPECT_EQ(stored("SELECT id FROM shared_staff WHERE name = 'Nova'"), written ? k.key : "");
                EXPECT_EQ(newNotes(), written ? "10:Hello:Nova" : "");
                if (written) {
                    expectKeyReadBack(4, "Nova");
                    EXPECT_EQ(sheet->dw_1->ModifiedCount() + copy->dw_1->ModifiedCount(), 0);
                } else {
                    EXPECT_TRUE(isNew(4));
                }
            }
            closeAll();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RowsWritten, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace rowswritten
}  // namespace scannertest::sharedrows

VR_DEFINE(scannertest::sharedrows::u_dw_written)
VR_DEFINE(scannertest::sharedrows::w_wrsheet)
VR_DEFINE(scannertest::sharedrows::w_wrnotes)
