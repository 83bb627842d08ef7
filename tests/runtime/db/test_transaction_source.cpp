// The DataPane engine over a transaction (SetTransObject): retrieve and update through the engine's
// seams, query criteria as bound conditions, SetSQLPreview inside sqlpreview, dberror with the
// database's code and text, and GetSQLSelect / SetSQLSelect.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/datapane/datapane.h"
#include "runtime/db/transaction.h"
#include "runtime/db/transaction_source.h"
#include "tests/runtime/db/cutting_proxy.h"
#include "tests/runtime/db/db_backends.h"

namespace vr::dbtest {
namespace {

const char* kItems = R"SYN(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=long name=id dbname="items.id" key=yes update=yes)
 column=(type=char(10) name=b dbname="items.b" update=yes)
 retrieve="SELECT id, b FROM items WHERE id >= :low ORDER BY id"
 arguments="ARG(NAME = ~"low~" TYPE = number)"
 update="items" updatewhere=0 updatekeyinplace=no)
)SYN";

struct Events : dp::DataPaneEvents {
    db::TransactionSource* source = nullptr;
    std::string replacement;
    std::vector<std::string> statements;
    std::vector<std::string> errors;
    std::function<long(dp::SqlPreviewType, std::string&)> onPreview;
    std::vector<std::string> previews;  // request, type, buffer, row
    long sqlPreview(dp::SqlPreviewFunction request, dp::SqlPreviewType type, std::string& sql, dp::Buffer buffer,
                    long row) override
    {
        statements.push_back(sql);
        previews.push_back(std::to_string(static_cast<int>(request)) + " " + std::to_string(static_cast<int>(type)) +
                           " " + std::to_string(static_cast<int>(buffer)) + " " + std::to_string(row));
        if (onPreview) return onPreview(type, sql);
        if (!replacement.empty()) {
            EXPECT_EQ(source->setSqlPreview(replacement), 1);
        }
        return 0;
    }
    long dbError(long code, const std::string& text, const std::string&, dp::Buffer, long) override
    {
        errors.push_back(std::to_string(code) + " " + text);
        return 1;
    }
    std::function<void()> onUpdateEnd;
    long updateEnd(long, long, long) override
    {
        if (onUpdateEnd) onUpdateEnd();
        return 0;
    }
};

// The items as a second connection, `reader`, reads them: "id:b" a row, the rows joined by ','.
struct StoredItems {
    explicit StoredItems(const std::string& backend)
    {
        configure(reader, backend);
        EXPECT_EQ(reader.connect(), 0) << reader.SQLErrText;
        reader.AutoCommit = true;
    }
    std::string operator()()
    {
        std::string out;
        auto c = reader.openCursor("SELECT id, b FROM items ORDER BY id");
        while (c && c->fetch() == 0) out += (out.empty() ? "" : ",") + c->value(1).toString() + ":" + c->value(2).toString();
        return out;
    }
    // The first item as it was, and no item 7.
    void putBack()
    {
        EXPECT_GE(reader.executeImmediate("DELETE FROM items WHERE id = 7"), 0) << reader.SQLErrText;
        EXPECT_EQ(reader.executeImmediate("UPDATE items SET b = 'b1' WHERE id = 1"), 0) << reader.SQLErrText;
    }

    Transaction reader;
};

class TransactionSourceTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped()) return;
        createTable("items", "id integer primary key, b varchar(10)");
        for (int i = 1; i <= 3; ++i)
            ASSERT_EQ(tr.execute("INSERT INTO items (id, b) VALUES (?, ?)", {Value(int32_t(i)), Value("b" + std::to_string(i))}), 0);
        tr.commit();
        std::string err;
        ASSERT_EQ(pane.create(kItems, &err), 1) << err;
        source.setTransObject(tr);
        events.source = &source;
        pane.setEvents(&events);
        pane.setDataSource(&source);
        pane.setUpdateSink(&source);
    }
    // The connection made again through `relay`.
    void connectThrough(const CuttingProxy& relay)
    {
        tr.disconnect();
        tr.ServerName = "127.0.0.1";
        tr.DBParm = "port=" + std::to_string(relay.port()) + ", options=-csearch_path=" + schemaName();
        ASSERT_EQ(tr.connect(), 0) << tr.SQLErrText;
    }
    // The items retrieved, the first one changed to "x" and an item 7 "n" added: the new row.
    long changeFirstAndAddSeven()
    {
        EXPECT_EQ(pane.retrieve({Value(0.0)}), 3);
        pane.setItem(1, "b", Value("x"));
        const long r = pane.insertRow(0);
        pane.setItem(r, "id", Value(int32_t(7)));
        pane.setItem(r, "b", Value("n"));
        return r;
    }
    dp::DataPane pane;
    db::TransactionSource source;
    Events events;
};

TEST_P(TransactionSourceTest, RetrieveAndUpdateThroughTheEngine)
{
    EXPECT_EQ(pane.retrieve({Value(2.0)}), 2);
    EXPECT_EQ(pane.getItemString(1, "b").value(), "b2");
    pane.setItem(1, "b", Value("new"));
    long r = pane.insertRow(0);
    pane.setItem(r, "id", Value(int32_t(7)));
    EXPECT_EQ(pane.update(), 1) << (events.errors.empty() ? "" : events.errors[0]);
    EXPECT_EQ(pane.modifiedCount(), 0);
    tr.commit();
    pane.reset();
    EXPECT_EQ(pane.retrieve({Value(0.0)}), 4);
    EXPECT_EQ(pane.getItemString(2, "b").value(), "new");
    EXPECT_EQ(pane.update(), 1);  // nothing to send
}

TEST_P(TransactionSourceTest, QueryCriteriaAreBoundConditions)
{
    pane.criteria().setColumns(pane.data().columns());
    pane.criteria().insertRow();
    std::string err;
    ASSERT_EQ(pane.criteria().setText(1, 1, "> 1", &err), 1) << err;
    pane.criteria().insertRow();
    ASSERT_EQ(pane.criteria().setText(2, 2, "\"x' OR '1'='1\"", &err), 1) << err;  // a value, never SQL
    EXPECT_EQ(pane.retrieve({Value(0.0)}), 2) << (events.errors.empty() ? "" : events.errors[0]);
    pane.criteria().setText(2, 2, "b1", &err);
    EXPECT_EQ(pane.retrieve({Value(0.0)}), 3);
    ASSERT_FALSE(events.statements.empty());
    EXPECT_NE(events.statements.back().find("AND ((("), std::string::npos) << events.statements.back();
}

// A comment at the end of the SELECT must not swallow the criteria (every row would come back).
TEST_P(TransactionSourceTest, QueryCriteriaSurviveCommentsInTheSelect)
{
    pane.criteria().setColumns(pane.data().columns());
    pane.criteria().insertRow();
    std::string err;
    ASSERT_EQ(pane.criteria().setText(1, 1, "> 2", &err), 1) << err;
    ASSERT_EQ(db::setSqlSelect(pane, "SELECT id, b FROM items WHERE id >= :low -- all from low"), 1);
    EXPECT_EQ(pane.retrieve({Value(0.0)}), 1) << (events.errors.empty() ? "" : events.errors[0]);
    ASSERT_EQ(db::setSqlSelect(pane, "SELECT id, b FROM items -- every row\nORDER BY id"), 1);
    EXPECT_EQ(pane.retrieve({Value(0.0)}), 1) << (events.errors.empty() ? "" : events.errors[0]);
    EXPECT_EQ(pane.getItemString(1, "b").value(), "b3");

    ASSERT_EQ(db::setSqlSelect(pane, "SELECT id, b FROM items /* never closed"), 1);
    events.errors.clear();
    EXPECT_EQ(pane.retrieve({Value(0.0)}), -1);
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_NE(events.errors[0].find("never closed"), std::string::npos) << events.errors[0];
}

TEST_P(TransactionSourceTest, SetSqlPreviewReplacesTheStatement)
{
    EXPECT_EQ(source.setSqlPreview("SELECT 1"), -1);  // outside the event
    events.replacement = "SELECT id, b FROM items WHERE id >= :low AND id < 3 ORDER BY id";
    EXPECT_EQ(pane.retrieve({Value(1.0)}), 2);
}

TEST_P(TransactionSourceTest, FailuresReachDbErrorWithTheDatabasesText)
{
    pane.retrieve({Value(0.0)});
    pane.setItem(2, "id", Value(int32_t(1)));  // key change: DELETE + INSERT of an existing key
    EXPECT_EQ(pane.update(), -1);
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_NE(events.errors[0].find(isPostgres() ? "SQLSTATE = 23" : "UNIQUE constraint failed"), std::string::npos)
        << events.errors[0];
    EXPECT_EQ(pane.modifiedCount(), 1);

    db::TransactionSource none;
    pane.setDataSource(&none);
    EXPECT_EQ(pane.retrieve({}), -1);
    EXPECT_NE(events.errors.back().find("SetTransObject"), std::string::npos);
}

TEST_P(TransactionSourceTest, SqlSelectIsReadAndReplacedOnlyByOneSelect)
{
    EXPECT_EQ(db::getSqlSelect(pane), "SELECT id, b FROM items WHERE id >= :low ORDER BY id");
    EXPECT_EQ(db::setSqlSelect(pane, "SELECT id, b FROM items WHERE id <= :low"), 1);
    EXPECT_EQ(pane.retrieve({Value(2.0)}), 2);
    EXPECT_EQ(db::setSqlSelect(pane, "DELETE FROM items"), -1);
    EXPECT_EQ(db::setSqlSelect(pane, "SELECT 1; SELECT 2"), -1);
    EXPECT_EQ(db::getSqlSelect(pane), "SELECT id, b FROM items WHERE id <= :low");
}

TEST_P(TransactionSourceTest, DestroyedTransactionIsReportedNotUsed)
{
    Ref<Transaction> owned = create<Transaction>();
    configure(*owned, GetParam());
    ASSERT_EQ(owned->connect(), 0);
    db::TransactionSource src(*owned);
    pane.setDataSource(&src);
    EXPECT_EQ(pane.retrieve({Value(0.0)}), 3);
    destroy(owned);
    EXPECT_EQ(pane.retrieve({Value(0.0)}), -1);
    EXPECT_NE(events.errors.back().find("SetTransObject"), std::string::npos);
}

// A sqlpreview script that disconnects or destroys the pane's transaction: the retrieve or the update fails
// with the database error event, and nothing goes over the connection that is gone.
TEST_P(TransactionSourceTest, ATransactionEndedBySqlPreviewFailsTheStatement)
{
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "disconnected");
        for (const bool update : {false, true}) {
            ASSERT_EQ(pane.retrieve({Value(0.0)}), 3);
            Ref<Transaction> owned = create<Transaction>();
            configure(*owned, GetParam());
            ASSERT_EQ(owned->connect(), 0);
            db::TransactionSource src(*owned);
            pane.setDataSource(&src);
            pane.setUpdateSink(&src);
            events.onPreview = [&](dp::SqlPreviewType, std::string&) {
                if (destroyed) destroy(owned);
                else owned->disconnect();
                return 0L;
            };
            events.errors.clear();
            if (update) {
                pane.setItem(1, "b", Value("lost"));
                EXPECT_EQ(pane.update(), -1);
                ASSERT_EQ(events.errors.size(), 1u);
                EXPECT_NE(events.errors[0].find("disconnected"), std::string::npos) << events.errors[0];
            } else {
                EXPECT_EQ(pane.retrieve({Value(0.0)}), -1);
                EXPECT_EQ(events.errors.size(), 1u);
            }
            events.onPreview = nullptr;
            pane.setDataSource(&source);
            pane.setUpdateSink(&source);
            if (owned.isValid()) owned->disconnect();
        }
        dp::DataPane check;
        check.create(kItems);
        check.setDataSource(&source);
        ASSERT_EQ(check.retrieve({Value(0.0)}), 3);
        EXPECT_EQ(check.getItemString(1, "b").value(), "b1");
    }
}

// The preview's statement can be changed three ways: through the reference, the source's setSqlPreview
// and the pane's own setSQLPreview. A stop is not a database error; a handler that throws leaves nothing sent.
TEST_P(TransactionSourceTest, SqlPreviewRewritesSkipsStopsAndUnwinds)
{
    events.onPreview = [](dp::SqlPreviewType, std::string& sql) {
        sql = "SELECT id, b FROM items WHERE id >= :low AND id <> 2 ORDER BY id";
        return 0L;
    };
    EXPECT_EQ(pane.retrieve({Value(1.0)}), 2);
    EXPECT_EQ(events.previews.back(), "1 1 0 0");
    events.onPreview = [this](dp::SqlPreviewType, std::string&) {
        pane.setSQLPreview("SELECT id, b FROM items WHERE id = :low");
        return 0L;
    };
    EXPECT_EQ(pane.retrieve({Value(3.0)}), 1);

    pane.setItem(1, "b", Value("x"));
    pane.deleteRow(1);
    events.previews.clear();
    events.onPreview = [](dp::SqlPreviewType type, std::string&) { return type == dp::SqlPreviewType::Delete ? 1L : 0L; };
    EXPECT_EQ(pane.update(), -1);
    EXPECT_TRUE(events.errors.empty()) << events.errors[0];
    EXPECT_EQ(events.previews, (std::vector<std::string>{"3 3 1 1"}));

    events.onPreview = [](dp::SqlPreviewType, std::string&) -> long { throw RuntimeError(ErrorCode::DivisionByZero, "x"); };
    EXPECT_THROW(pane.update(), RuntimeError);
    events.onPreview = nullptr;
    tr.commit();
    EXPECT_EQ(pane.deletedCount(), 1);
    dp::DataPane check;
    check.create(kItems);
    check.setDataSource(&source);
    EXPECT_EQ(check.retrieve({Value(0.0)}), 3) << "nothing of the unwound update stays";
    EXPECT_EQ(pane.update(), 1);
    tr.commit();
    EXPECT_EQ(check.retrieve({Value(0.0)}), 2);
}

// An update that leaves the flags (Update(true, false)) writes in the caller's block; the block ends where the
// database says. Committed (the application's own COMMIT), the rows stay flagged but count as written: the
// next update sends only what changed since, against what was written, and ResetUpdate clears them. Rolled
// back (the application's own ROLLBACK, or to a savepoint set before the update), they stay pending: a COMMIT
// then finds nothing to end, ResetUpdate answers -1 and resets nothing, and the next update writes them. A
// savepoint set after the update, rolled back to, leaves them written.
TEST_P(TransactionSourceTest, AnUpdatesRowsFollowWhatTheBlockDid)
{
    StoredItems stored(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    Transaction& reader = stored.reader;
    const std::string before = "1:b1,2:b2,3:b3", changed = "1:x,3:b3,7:n";
    const struct {
        const char* name;
        std::vector<std::string> around;  // before the update, "U", after it
        bool kept;
    } cases[] = {
        {"the application's COMMIT", {"U", "COMMIT"}, true},
        {"the application's ROLLBACK", {"U", "ROLLBACK"}, false},
        {"ROLLBACK TO a savepoint set before", {"SAVEPOINT s", "U", "ROLLBACK TO SAVEPOINT s"}, false},
        {"ROLLBACK TO a savepoint set after", {"U", "SAVEPOINT s", "ROLLBACK TO SAVEPOINT s"}, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(pane.retrieve({Value(0.0)}), 3);
        pane.setItem(1, "b", Value("x"));
        pane.deleteRow(2);
        const long r = pane.insertRow(0);
        pane.setItem(r, "id", Value(int32_t(7)));
        pane.setItem(r, "b", Value("n"));
        for (const std::string& step : k.around) {
            if (step == "U") EXPECT_EQ(pane.update(true, false), 1) << (events.errors.empty() ? "" : events.errors.back());
            else EXPECT_EQ(tr.executeImmediate(step), 0) << tr.SQLErrText;
        }
        EXPECT_EQ(tr.commit(), 0) << tr.SQLErrText;
        EXPECT_EQ(stored(), k.kept ? changed : before);
        if (!k.kept) {
            EXPECT_EQ(pane.resetUpdate(), -1);
            EXPECT_EQ(pane.modifiedCount(), 2);
            EXPECT_EQ(pane.deletedCount(), 1);
        }
        // What the database holds is not written again: the next update sends what it lacks.
        pane.setItem(1, "b", Value("y"));
        events.statements.clear();
        EXPECT_EQ(pane.update(true, false), 1) << (events.errors.empty() ? "" : events.errors.back());
        EXPECT_EQ(events.statements.size(), k.kept ? 1u : 3u);
        EXPECT_EQ(tr.commit(), 0);
        EXPECT_EQ(stored(), "1:y,3:b3,7:n");
        EXPECT_EQ(pane.resetUpdate(), 1);
        EXPECT_EQ(pane.modifiedCount() + pane.deletedCount(), 0);
        // The table as it was.
        stored.putBack();
        ASSERT_EQ(reader.executeImmediate("INSERT INTO items (id, b) VALUES (2, 'b2')"), 0) << reader.SQLErrText;
        EXPECT_EQ(stored(), before);
    }
}

// The application's sqlpreview sets a savepoint of its own before one statement of the update and rolls back
// to it before a later one: the statements sent from that savepoint on are undone, whatever the update's own
// savepoint, and their rows stay pending as they were (a new row new, a change changed, a deleted row deleted);
// the rest is written. The next update sends exactly what the database lacks, whether the update reset the
// flags or left them to the caller.
TEST_P(TransactionSourceTest, AnApplicationsRollbackToItsSavepointLeavesWhatItUndidPending)
{
    StoredItems stored(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    Transaction& reader = stored.reader;
    const std::string before = "1:b1,2:b2,3:b3";
    const struct {
        const char* name;
        std::function<void()> change;
        int savepointAt, rollbackAt;  // the statements whose sqlpreview sends them (1-based)
        const char* written;  // what the database holds after the update and the commit
        long modified, deleted;  // what stays pending
        size_t resent;
        const char* after;  // after the next update
    } cases[] = {
        {"two new rows", [&] {
             for (int id : {7, 8}) {
                 const long r = pane.insertRow(0);
                 pane.setItem(r, "id", Value(int32_t(id)));
                 pane.setItem(r, "b", Value("n" + std::to_string(id)));
             }
         }, 1, 2, "1:b1,2:b2,3:b3,8:n8", 1, 0, 1, "1:b1,2:b2,3:b3,7:n7,8:n8"},
        {"two changed rows", [&] {
             pane.setItem(1, "b", Value("x"));
             pane.setItem(3, "b", Value("z"));
         }, 1, 2, "1:b1,2:b2,3:z", 1, 0, 1, "1:x,2:b2,3:z"},
        {"a deleted row, then a changed one", [&] {
             pane.deleteRow(2);
             pane.setItem(2, "b", Value("z"));
         }, 1, 2, "1:b1,2:b2,3:z", 0, 1, 1, "1:b1,3:z"},
        {"three changed rows, the savepoint after the first", [&] {
             pane.setItem(1, "b", Value("x"));
             pane.setItem(2, "b", Value("y"));
             pane.setItem(3, "b", Value("z"));
         }, 2, 3, "1:x,2:b2,3:z", 1, 0, 1, "1:x,2:y,3:z"},
        {"a savepoint set and rolled back to before one statement", [&] {
             pane.setItem(1, "b", Value("x"));
             pane.setItem(3, "b", Value("z"));
         }, 2, 2, "1:x,2:b2,3:z", 0, 0, 0, "1:x,2:b2,3:z"},
    };
    for (const auto& k : cases) {
        for (bool resetFlags : {true, false}) {
            SCOPED_TRACE(std::string(k.name) + (resetFlags ? "" : ", the flags left"));
            ASSERT_EQ(pane.retrieve({Value(0.0)}), 3);
            k.change();
            int sent = 0;
            events.onPreview = [&](dp::SqlPreviewType, std::string&) -> long {
                ++sent;
                if (sent == k.savepointAt) {
                    EXPECT_EQ(tr.executeImmediate("SAVEPOINT mine"), 0) << tr.SQLErrText;
                }
                if (sent == k.rollbackAt) {
                    EXPECT_EQ(tr.executeImmediate("ROLLBACK TO SAVEPOINT mine"), 0) << tr.SQLErrText;
                }
                return 0;
            };
            events.errors.clear();
            EXPECT_EQ(pane.update(true, resetFlags), 1) << (events.errors.empty() ? "" : events.errors.back());
            EXPECT_EQ(tr.commit(), 0) << tr.SQLErrText;
            EXPECT_EQ(stored(), k.written);
            if (!resetFlags) {
                EXPECT_EQ(pane.resetUpdate(), 1);
            }
            EXPECT_EQ(pane.modifiedCount(), k.modified);
            EXPECT_EQ(pane.deletedCount(), k.deleted);
            events.onPreview = nullptr;
            events.statements.clear();
            EXPECT_EQ(pane.update(true, resetFlags), 1) << (events.errors.empty() ? "" : events.errors.back());
            EXPECT_EQ(events.statements.size(), k.resent);
            EXPECT_EQ(tr.commit(), 0) << tr.SQLErrText;
            if (!resetFlags) {
                EXPECT_EQ(pane.resetUpdate(), 1);
            }
            EXPECT_EQ(stored(), k.after);
            EXPECT_EQ(pane.modifiedCount() + pane.deletedCount(), 0);
            // The table as it was.
            ASSERT_GE(reader.executeImmediate("DELETE FROM items"), 0) << reader.SQLErrText;
            for (int i = 1; i <= 3; ++i)
                ASSERT_EQ(reader.executeImmediate("INSERT INTO items (id, b) VALUES (" + std::to_string(i) + ", 'b" +
                                                  std::to_string(i) + "')"),
                          0)
                    << reader.SQLErrText;
            EXPECT_EQ(stored(), before);
        }
    }
    // A savepoint set before the update, rolled back to inside it: the update's own savepoint is gone with all
    // it held, and the update stops there, as where its block ends, everything still pending.
    ASSERT_EQ(pane.retrieve({Value(0.0)}), 3);
    for (long r = 1; r <= 3; ++r) pane.setItem(r, "b", Value("x" + std::to_string(r)));
    EXPECT_EQ(tr.executeImmediate("SAVEPOINT before_update"), 0) << tr.SQLErrText;
    int sent = 0;
    events.onPreview = [&](dp::SqlPreviewType, std::string&) -> long {
        if (++sent == 2) {
            EXPECT_EQ(tr.executeImmediate("ROLLBACK TO SAVEPOINT before_update"), 0) << tr.SQLErrText;
        }
        return 0;
    };
    events.errors.clear();
    std::vector<std::string> said;
    pane.setMessageHandler([&](const std::string& text) { said.push_back(text); });
    EXPECT_EQ(pane.update(), -1);
    pane.setMessageHandler({});
    EXPECT_EQ(sent, 2) << "nothing sent after";
    EXPECT_EQ(events.errors, std::vector<std::string>{});
    EXPECT_EQ(said, std::vector<std::string>{dp::kBlockEndedUndoneText});
    EXPECT_NE(tr.SQLErrText.find("The transaction ended during the save."), std::string::npos) << tr.SQLErrText;
    EXPECT_EQ(tr.commit(), 0) << tr.SQLErrText;
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(pane.modifiedCount(), 3);
    events.onPreview = nullptr;
}

// A changed key is sent as a DELETE and an INSERT, and each settles on its own. The application's sqlpreview
// sets a savepoint of its own before one of the update's statements and rolls back to it before the INSERT of
// a new row: set before the changed key's INSERT, the INSERT alone is undone, and the row is then to be
// inserted anew, its DELETE never sent again; set before its DELETE, both are undone and sent again. Without a
// savepoint the changed key is sent as before. The new row takes its key from the application or, left empty,
// from the database (which on SQLite may give the row id the DELETE freed). The next update sends exactly what
// the database lacks, whether the update reset the flags or left them to the caller (and the next update came
// before they were reset).
TEST_P(TransactionSourceTest, AChangedKeysDeleteAndInsertSettleEachOnItsOwn)
{
    StoredItems stored(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    Transaction& reader = stored.reader;
    const struct {
        const char* name;
        int savepointAt;  // the statement whose sqlpreview sets it (0: none); the new row's INSERT rolls back to it
        std::vector<std::string> written;  // the table after the update and the commit (the new row's aside)
        long modified;  // what stays pending
        std::vector<std::string> resent;  // the next update's statements, their first words
    } cases[] = {
        {"a savepoint between the DELETE and the INSERT", 2, {"1:b1", "2:b2"}, 1, {"INSERT"}},
        {"a savepoint before the DELETE", 1, {"1:b1", "2:b2", "3:b3"}, 1, {"DELETE", "INSERT"}},
        {"no savepoint", 0, {"1:b1", "2:b2", "9:b3"}, 0, {}},
    };
    // The rows given and the new row, in the order of their keys, as stored() reads them.
    auto inOrder = [](std::vector<std::string> rows, const std::string& newRow) {
        rows.push_back(newRow);
        std::sort(rows.begin(), rows.end(),
                  [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); });
        std::string out;
        for (const std::string& r : rows) out += (out.empty() ? "" : ",") + r;
        return out;
    };
    for (bool keyGiven : {false, true}) {
        // The database's key: a serial on PostgreSQL, the row id on SQLite (which gives the highest one plus one).
        if (keyGiven && isPostgres()) createTable("items", "id serial primary key, b varchar(10)");
        for (const auto& k : cases) {
            for (bool resetFlags : {true, false}) {
                SCOPED_TRACE(std::string(k.name) + (keyGiven ? ", the database's key" : ", the application's key") +
                             (resetFlags ? "" : ", the flags left"));
                ASSERT_GE(reader.executeImmediate("DELETE FROM items"), 0) << reader.SQLErrText;
                for (int i = 1; i <= 3; ++i)
                    ASSERT_EQ(reader.executeImmediate("INSERT INTO items (id, b) VALUES (" + std::to_string(i) + ", 'b" +
                                                      std::to_string(i) + "')"),
                              0)
                        << reader.SQLErrText;
                if (keyGiven && isPostgres()) {
                    ASSERT_EQ(reader.executeImmediate("SELECT setval('items_id_seq', 3)"), 0) << reader.SQLErrText;
                }
                ASSERT_EQ(pane.retrieve({Value(0.0)}), 3);
                ASSERT_EQ(pane.setItem(3, "id", Value(int32_t(9))), 1);
                const long added = pane.insertRow(0);
                if (!keyGiven) {
                    ASSERT_EQ(pane.setItem(added, "id", Value(int32_t(7))), 1);
                }
                ASSERT_EQ(pane.setItem(added, "b", Value("n")), 1);
                int sent = 0;
                events.onPreview = [&](dp::SqlPreviewType, std::string&) -> long {
                    ++sent;
                    if (sent == k.savepointAt) {
                        EXPECT_EQ(tr.executeImmediate("SAVEPOINT mine"), 0) << tr.SQLErrText;
                    }
                    if (k.savepointAt != 0 && sent == 3) {
                        EXPECT_EQ(tr.executeImmediate("ROLLBACK TO SAVEPOINT mine"), 0) << tr.SQLErrText;
                    }
                    return 0;
                };
                events.errors.clear();
                EXPECT_EQ(pane.update(true, resetFlags), 1) << (events.errors.empty() ? "" : events.errors.back());
                EXPECT_EQ(sent, 3);
                EXPECT_EQ(tr.commit(), 0) << tr.SQLErrText;
                // The new row's key as the database gave it.
                const std::optional<Value> newKey = pane.getItem(added, "id");
                ASSERT_TRUE(newKey && !newKey->isNull());
                const std::string newRow = std::to_string(newKey->toInt64()) + ":n";
                EXPECT_EQ(stored(), inOrder(k.written, newRow));
                // (the flags left, the next update comes before they are reset)
                if (resetFlags) {
                    EXPECT_EQ(pane.modifiedCount(), k.modified);
                    EXPECT_EQ(pane.deletedCount(), 0);
                }
                events.onPreview = nullptr;
                events.statements.clear();
                EXPECT_EQ(pane.update(true, resetFlags), 1) << (events.errors.empty() ? "" : events.errors.back());
                std::vector<std::string> resent;
                for (const std::string& statement : events.statements) resent.push_back(statement.substr(0, statement.find(' ')));
                EXPECT_EQ(resent, k.resent);
                EXPECT_EQ(tr.commit(), 0) << tr.SQLErrText;
                if (!resetFlags) {
                    EXPECT_EQ(pane.resetUpdate(), 1);
                }
                EXPECT_EQ(stored(), inOrder({"1:b1", "2:b2", "9:b3"}, newRow));
                EXPECT_EQ(pane.modifiedCount() + pane.deletedCount(), 0);
            }
        }
    }
}

// The application ends the block from its sqlpreview before the update's second statement, or puts the end
// in that statement's place (the block the caller opened, or under AutoCommit the update's own): the update
// stops there and answers -1 with words that say so. What a commit kept is written, and the next update sends
// only the rest; what a rollback undid stays pending. A run-time error the script raises after COMMIT AND
// CHAIN leaves the block that follows as the application opened it: no undo of the update runs there.
TEST_P(TransactionSourceTest, AnUpdateStopsWhereTheApplicationEndsItsBlock)
{
    StoredItems stored(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    Transaction& reader = stored.reader;
    const std::string before = "1:b1,2:b2,3:b3", changed = "1:x,2:b2,3:b3,7:n";
    const struct {
        const char* end;
        bool kept;
        bool replaces;  // the statement's own text
    } cases[] = {{"COMMIT", true, false}, {"ROLLBACK", false, false}, {"COMMIT AND CHAIN", true, false},
                 {"COMMIT", true, true}, {"ROLLBACK", false, true}};
    for (const auto& k : cases) {
        if (!isPostgres() && std::string(k.end) == "COMMIT AND CHAIN") continue;  // (not SQLite's)
        for (bool autoCommit : {false, true}) {
            SCOPED_TRACE(std::string(k.end) + (k.replaces ? " in the statement's place" : "") +
                         (autoCommit ? ", AutoCommit" : ""));
            tr.AutoCommit = autoCommit;
            changeFirstAndAddSeven();
            int sent = 0;
            events.onPreview = [&](dp::SqlPreviewType, std::string&) -> long {
                if (++sent == 2 && k.replaces) {
                    EXPECT_EQ(source.setSqlPreview(k.end), 1);
                } else if (sent == 2) {
                    EXPECT_EQ(tr.executeImmediate(k.end), 0) << tr.SQLErrText;
                }
                return 0;
            };
            events.errors.clear();
            std::vector<std::string> said;
            pane.setMessageHandler([&](const std::string& text) { said.push_back(text); });
            EXPECT_EQ(pane.update(), -1);
            pane.setMessageHandler({});
            // No database's error: the program's words for what the database kept.
            EXPECT_EQ(events.errors, std::vector<std::string>{});
            EXPECT_EQ(said, std::vector<std::string>{k.kept ? dp::kBlockEndedKeptText : dp::kBlockEndedUndoneText});
            EXPECT_NE(tr.SQLErrText.find("The transaction ended during the save."), std::string::npos) << tr.SQLErrText;
            EXPECT_EQ(sent, 2) << "nothing sent after the end";
            EXPECT_EQ(tr.rollback(), 0);
            EXPECT_EQ(stored(), k.kept ? "1:x,2:b2,3:b3" : before);
            events.onPreview = nullptr;
            events.statements.clear();
            EXPECT_EQ(pane.update(), 1) << (events.errors.empty() ? "" : events.errors.back());
            EXPECT_EQ(events.statements.size(), k.kept ? 1u : 2u);
            EXPECT_EQ(tr.commit(), 0);
            EXPECT_EQ(stored(), changed);
            EXPECT_EQ(pane.modifiedCount(), 0);
            // The table as it was.
            stored.putBack();
            EXPECT_EQ(stored(), before);
        }
    }
    tr.AutoCommit = false;
    // A changed key, sent as a DELETE and an INSERT: a commit between them keeps the DELETE alone, and the
    // next update writes the row anew by its INSERT.
    for (const auto& k : cases) {
        if (k.replaces || (!isPostgres() && std::string(k.end) == "COMMIT AND CHAIN")) continue;
        SCOPED_TRACE(std::string("a changed key, ") + k.end);
        ASSERT_EQ(pane.retrieve({Value(0.0)}), 3);
        pane.setItem(1, "id", Value(int32_t(9)));
        int sent = 0;
        events.onPreview = [&](dp::SqlPreviewType, std::string&) -> long {
            if (++sent == 2) {
                EXPECT_EQ(tr.executeImmediate(k.end), 0) << tr.SQLErrText;
            }
            return 0;
        };
        EXPECT_EQ(pane.update(), -1);
        EXPECT_EQ(tr.rollback(), 0);
        EXPECT_EQ(stored(), k.kept ? "2:b2,3:b3" : before);
        events.onPreview = nullptr;
        events.statements.clear();
        EXPECT_EQ(pane.update(), 1) << (events.errors.empty() ? "" : events.errors.back());
        EXPECT_EQ(events.statements.size(), k.kept ? 1u : 2u);
        EXPECT_EQ(tr.commit(), 0);
        EXPECT_EQ(stored(), "2:b2,3:b3,9:b1");
        ASSERT_EQ(reader.executeImmediate("DELETE FROM items WHERE id = 9"), 0) << reader.SQLErrText;
        ASSERT_EQ(reader.executeImmediate("INSERT INTO items (id, b) VALUES (1, 'b1')"), 0) << reader.SQLErrText;
    }
    if (!isPostgres()) return;
    ASSERT_EQ(pane.retrieve({Value(0.0)}), 3);
    pane.setItem(1, "b", Value("x"));
    pane.setItem(2, "b", Value("y"));
    events.onPreview = [&](dp::SqlPreviewType, std::string&) -> long {
        if (events.statements.size() == 2) {
            EXPECT_EQ(tr.executeImmediate("COMMIT AND CHAIN"), 0) << tr.SQLErrText;
            throw RuntimeError(ErrorCode::DivisionByZero, "x");
        }
        return 0;
    };
    events.statements.clear();
    EXPECT_THROW(pane.update(), RuntimeError);
    events.onPreview = nullptr;
    EXPECT_TRUE(tr.inBlock());
    EXPECT_EQ(tr.executeImmediate("UPDATE items SET b = 'z' WHERE id = 3"), 0) << tr.SQLErrText;
    EXPECT_EQ(tr.commit(), 0) << tr.SQLErrText;
    EXPECT_EQ(stored(), "1:x,2:b2,3:z");
}

// The application's COMMIT ends the block at the INSERT of a new master row: the row changed before it is
// kept, the new row is not, and a new row of another pane that belongs to it waits for it still. That pane's
// update writes nothing until the master's next update has written the master row; then it writes its row.
TEST_P(TransactionSourceTest, ANewRowWaitsForTheMasterRowACommitCutOff)
{
    StoredItems stored(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    createTable("notes", "item_id integer, t varchar(10)");
    ASSERT_FALSE(HasFatalFailure());
    auto notes = [&] {
        std::string out;
        auto c = stored.reader.openCursor("SELECT item_id, t FROM notes");
        while (c && c->fetch() == 0) out += (out.empty() ? "" : ",") + c->value(1).toString() + ":" + c->value(2).toString();
        return out;
    };
    for (const bool autoCommit : {false, true}) {
        SCOPED_TRACE(autoCommit ? "AutoCommit" : "the caller's block");
        tr.AutoCommit = autoCommit;
        const long master = changeFirstAndAddSeven();

        dp::DataPane detail;
        std::string err;
        ASSERT_EQ(detail.create(R"SYN(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=long name=item_id dbname="notes.item_id" key=yes update=yes)
 column=(type=char(10) name=t dbname="notes.t" key=yes update=yes)
 retrieve="SELECT item_id, t FROM notes" update="notes" updatewhere=0)
)SYN",
                                &err),
                  1)
            << err;
        db::TransactionSource detailSource;
        detailSource.setTransObject(tr);
        Events detailEvents;
        detailEvents.source = &detailSource;
        detail.setEvents(&detailEvents);
        detail.setDataSource(&detailSource);
        detail.setUpdateSink(&detailSource);
        const long note = detail.insertRow(0);
        detail.data().setMasterRow(note, pane.data(), master, {{1, 1}});
        detail.setItem(note, "t", Value("note"));

        int sent = 0;
        events.onPreview = [&](dp::SqlPreviewType, std::string&) -> long {
            if (++sent == 2) {
                EXPECT_EQ(tr.executeImmediate("COMMIT"), 0) << tr.SQLErrText;
            }
            return 0;
        };
        EXPECT_EQ(pane.update(), -1);
        events.onPreview = nullptr;
        EXPECT_EQ(tr.rollback(), 0);
        ASSERT_EQ(stored(), "1:x,2:b2,3:b3") << "the change before the master row kept";

        std::vector<std::string> said;
        detail.setMessageHandler([&](const std::string& text) { said.push_back(text); });
        EXPECT_EQ(detail.update(), -1);
        EXPECT_EQ(said, std::vector<std::string>{dp::kMasterRowsFirstText});
        EXPECT_EQ(detailEvents.statements, std::vector<std::string>{}) << "nothing sent before its master row";
        EXPECT_EQ(tr.rollback(), 0);
        EXPECT_EQ(notes(), "");

        EXPECT_EQ(pane.update(), 1) << (events.errors.empty() ? "" : events.errors.back());
        EXPECT_EQ(tr.commit(), 0);
        EXPECT_EQ(stored(), "1:x,2:b2,3:b3,7:n");
        said.clear();
        EXPECT_EQ(detail.update(), 1) << (detailEvents.errors.empty() ? "" : detailEvents.errors.back());
        EXPECT_EQ(tr.commit(), 0);
        EXPECT_EQ(said, std::vector<std::string>{});
        EXPECT_EQ(notes(), "7:note");
        detail.setMessageHandler({});

        // The tables as they were.
        ASSERT_GE(stored.reader.executeImmediate("DELETE FROM notes"), 0) << stored.reader.SQLErrText;
        stored.putBack();
    }
    tr.AutoCommit = false;
}

// Under AutoCommit the update commits in a block of its own; where the server ends the session while that
// COMMIT runs a deferred trigger, the COMMIT is never answered: the update says, in the program's words, that
// whether the database kept the rows is not known, and holds them. Connected again, the server tells that the
// block rolled back: the rows are pending as before, and the next update sends them with a change made since.
TEST_P(TransactionSourceTest, AnUpdateWhoseOwnCommitGoesUnansweredHoldsItsRowsUntilTheServerTells)
{
    if (!isPostgres()) GTEST_SKIP() << "a SQLite COMMIT is answered in the program's own process";
    StoredItems stored(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    Transaction& reader = stored.reader;
    ASSERT_EQ(reader.executeImmediate("CREATE OR REPLACE FUNCTION items_end_session() RETURNS trigger AS 'BEGIN PERFORM "
                                      "pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(60); RETURN NULL; END' "
                                      "LANGUAGE plpgsql"),
              0)
        << reader.SQLErrText;
    ASSERT_EQ(reader.executeImmediate("CREATE CONSTRAINT TRIGGER items_end AFTER INSERT ON items DEFERRABLE INITIALLY "
                                      "DEFERRED FOR EACH ROW EXECUTE FUNCTION items_end_session()"),
              0)
        << reader.SQLErrText;
    tr.AutoCommit = true;
    ASSERT_EQ(pane.retrieve({Value(0.0)}), 3);
    pane.setItem(1, "b", Value("x"));
    const long r = pane.insertRow(0);
    pane.setItem(r, "id", Value(int32_t(7)));
    pane.setItem(r, "b", Value("n"));
    std::vector<std::string> said;
    pane.setMessageHandler([&](const std::string& text) { said.push_back(text); });
    EXPECT_EQ(pane.update(), -1);
    EXPECT_EQ(said, std::vector<std::string>{dp::kCommitInDoubtText});
    EXPECT_EQ(events.errors, std::vector<std::string>{});
    EXPECT_EQ(stored(), "1:b1,2:b2,3:b3") << "the server ended the session before it committed";
    EXPECT_EQ(pane.modifiedCount(), 2);
    tr.disconnect();
    ASSERT_EQ(tr.connect(), 0) << tr.SQLErrText;
    ASSERT_EQ(reader.executeImmediate("DROP TRIGGER items_end ON items"), 0) << reader.SQLErrText;
    pane.setItem(2, "b", Value("y"));
    events.statements.clear();
    said.clear();
    EXPECT_EQ(pane.update(), 1) << (events.errors.empty() ? "" : events.errors.back());
    EXPECT_EQ(events.statements.size(), 3u) << "the rows rolled back, and the change made since";
    EXPECT_EQ(stored(), "1:x,2:y,3:b3,7:n");
    EXPECT_EQ(pane.modifiedCount(), 0);
    pane.setMessageHandler({});
    EXPECT_EQ(said, std::vector<std::string>{});
}

// While the server cannot tell how a block in doubt ended (its session still holds it open), its rows stay held:
// an update sends the other changes, answers 1, and says why the rows held were not sent, also where it has
// nothing else to send. A relay between the program and the server cuts the connection before the COMMIT of
// the update's block reaches the server.
TEST_P(TransactionSourceTest, AnUpdateSaysWhyRowsHeldInDoubtAreNotSent)
{
    if (!isPostgres()) GTEST_SKIP() << "a SQLite connection goes only with its transaction object";
    StoredItems stored(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    CuttingProxy relay(std::stoi(envText("VR_PG_PORT")));
    connectThrough(relay);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(pane.retrieve({Value(0.0)}), 3);
    pane.setItem(1, "b", Value("x"));
    std::vector<std::string> said;
    pane.setMessageHandler([&](const std::string& text) { said.push_back(text); });
    EXPECT_EQ(pane.update(true, false), 1) << (events.errors.empty() ? "" : events.errors.back());
    relay.cutNext(CuttingProxy::Cut::Request);
    EXPECT_EQ(tr.commit(), -1);
    EXPECT_TRUE(relay.cutMade());
    EXPECT_EQ(said, std::vector<std::string>{});
    connectThrough(relay);
    ASSERT_FALSE(HasFatalFailure());
    pane.setItem(2, "b", Value("y"));
    for (const bool another : {true, false}) {
        SCOPED_TRACE(another ? "another change to send" : "nothing else to send");
        said.clear();
        events.statements.clear();
        EXPECT_EQ(pane.update(), 1) << (events.errors.empty() ? "" : events.errors.back());
        EXPECT_EQ(tr.commit(), 0) << tr.SQLErrText;
        EXPECT_EQ(events.statements.size(), another ? 1u : 0u);
        EXPECT_EQ(said, std::vector<std::string>{dp::kCommitInDoubtText});
        EXPECT_EQ(stored(), "1:b1,2:y,3:b3");
        EXPECT_EQ(pane.modifiedCount(), 1) << "the row held";
    }
    pane.setMessageHandler({});
    relay.release();
}

// An update that leaves rows held in doubt unsent says so before its UpdateEnd event, whose script may close
// the pane: nothing of the pane is used after that event.
TEST_P(TransactionSourceTest, AnUpdateSaysWhyRowsAreHeldBeforeItsEndEventMayCloseThePane)
{
    if (!isPostgres()) GTEST_SKIP() << "a SQLite connection goes only with its transaction object";
    for (const bool another : {true, false}) {
        SCOPED_TRACE(another ? "another change to send" : "nothing else to send");
        CuttingProxy relay(std::stoi(envText("VR_PG_PORT")));
        connectThrough(relay);
        ASSERT_FALSE(HasFatalFailure());
        auto own = std::make_unique<dp::DataPane>();
        std::string err;
        ASSERT_EQ(own->create(kItems, &err), 1) << err;
        own->setEvents(&events);
        own->setDataSource(&source);
        own->setUpdateSink(&source);
        ASSERT_EQ(own->retrieve({Value(0.0)}), 3);
        own->setItem(1, "b", Value("x"));
        EXPECT_EQ(own->update(true, false), 1) << (events.errors.empty() ? "" : events.errors.back());
        relay.cutNext(CuttingProxy::Cut::Request);
        EXPECT_EQ(tr.commit(), -1);
        EXPECT_TRUE(relay.cutMade());
        connectThrough(relay);
        ASSERT_FALSE(HasFatalFailure());
        if (another) own->setItem(2, "b", Value("y"));
        std::vector<std::string> said;
        own->setMessageHandler([&](const std::string& text) { said.push_back(text); });
        events.onUpdateEnd = [&] { own.reset(); };
        EXPECT_EQ(own->update(), 1);
        events.onUpdateEnd = nullptr;
        EXPECT_FALSE(own) << "closed by the event";
        EXPECT_EQ(said, std::vector<std::string>{dp::kCommitInDoubtText});
        EXPECT_EQ(tr.commit(), 0) << tr.SQLErrText;
        relay.release();
    }
}

// An update's own statement whose answer never comes leaves its block in doubt: what the update sent before it
// is held, said in the program's words, until the server tells how the block ended; the rest stays pending. Here
// the relay cuts the connection before the second statement reaches the server, whose session keeps the block
// open (it cannot tell) until the relay lets it go: rolled back, the row held is sent again once.
TEST_P(TransactionSourceTest, AnUpdateWhoseStatementGoesUnansweredHoldsWhatItSentBefore)
{
    if (!isPostgres()) GTEST_SKIP() << "a SQLite connection goes only with its transaction object";
    StoredItems stored(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    CuttingProxy relay(std::stoi(envText("VR_PG_PORT")));
    connectThrough(relay);
    ASSERT_FALSE(HasFatalFailure());
    const std::string pid = [&] {
        auto c = tr.openCursor("SELECT pg_backend_pid()");
        return c && c->fetch() == 0 ? c->value(1).toString() : std::string();
    }();
    ASSERT_EQ(tr.commit(), 0) << tr.SQLErrText;
    ASSERT_EQ(pane.retrieve({Value(0.0)}), 3);
    pane.setItem(1, "b", Value("x"));
    pane.setItem(2, "b", Value("y"));
    int sent = 0;
    events.onPreview = [&](dp::SqlPreviewType, std::string&) -> long {
        if (++sent == 2) relay.cutNext(CuttingProxy::Cut::Request);
        return 0;
    };
    std::vector<std::string> said;
    pane.setMessageHandler([&](const std::string& text) { said.push_back(text); });
    EXPECT_EQ(pane.update(), -1);
    events.onPreview = nullptr;
    EXPECT_TRUE(relay.cutMade());
    EXPECT_EQ(said, std::vector<std::string>{dp::kCommitInDoubtText});
    connectThrough(relay);
    ASSERT_FALSE(HasFatalFailure());
    said.clear();
    events.statements.clear();
    EXPECT_EQ(pane.update(), 1) << (events.errors.empty() ? "" : events.errors.back());
    EXPECT_EQ(tr.commit(), 0) << tr.SQLErrText;
    EXPECT_EQ(events.statements.size(), 1u) << "the row not sent before";
    EXPECT_EQ(said, std::vector<std::string>{dp::kCommitInDoubtText});
    EXPECT_EQ(stored(), "1:b1,2:y,3:b3");
    relay.release();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (stored.reader.openCursor("SELECT 1 FROM pg_stat_activity WHERE pid = " + pid)->fetch() == 0 &&
           std::chrono::steady_clock::now() < deadline) {
    }
    connectThrough(relay);
    ASSERT_FALSE(HasFatalFailure());
    said.clear();
    events.statements.clear();
    EXPECT_EQ(pane.update(), 1) << (events.errors.empty() ? "" : events.errors.back());
    EXPECT_EQ(tr.commit(), 0) << tr.SQLErrText;
    EXPECT_EQ(events.statements.size(), 1u) << "the row rolled back, sent once";
    EXPECT_EQ(said, std::vector<std::string>{});
    EXPECT_EQ(stored(), "1:x,2:y,3:b3");
    EXPECT_EQ(pane.modifiedCount(), 0);
    pane.setMessageHandler({});
}

INSTANTIATE_TEST_SUITE_P(Backends, TransactionSourceTest, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace vr::dbtest
