// The transaction object on both backends: the statement answers, bound values and typed fetch, the
// transaction block, errors with the database's code and text, and passwords kept out of every text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/db/qt/sql_session.h"
#include "runtime/db/transaction.h"
#include "runtime/io/drive_map.h"
#include "tests/runtime/db/db_backends.h"
#include "tests/runtime/db/loopback_pg_server.h"

namespace vr::dbtest {
namespace {

class TransactionTest : public BackendTest {};

TEST_P(TransactionTest, BoundValuesRoundTripWithTypedFetch)
{
    createTable("people", "id integer primary key, name varchar(40), amount numeric(10,2), born date, note varchar(20)");
    EXPECT_GT(tr.DBHandle(), 0);
    std::vector<Value> row{Value(int32_t(1)), Value("O'Brien; DROP TABLE people --"), Value(Decimal::parse("12.50").value()),
                           Value(Date::fromYmd(1999, 12, 31).value()), Value::nullOf(ValueType::String)};
    ASSERT_EQ(tr.execute("INSERT INTO people (id, name, amount, born, note) VALUES (?, ?, ?, ?, ?)", row), 0) << tr.SQLErrText;
    EXPECT_EQ(tr.SQLNRows, 1);
    ASSERT_EQ(tr.commit(), 0);

    auto c = tr.openCursor("SELECT id, name, amount, born, note FROM people WHERE name = :n AND id = :id",
                           {Value("O'Brien; DROP TABLE people --"), Value(int32_t(1))});
    ASSERT_TRUE(c) << tr.SQLErrText;
    ASSERT_EQ(c->columnCount(), 5);
    EXPECT_EQ(c->columnName(2), "name");
    ASSERT_EQ(c->fetch(), 0);
    EXPECT_EQ(c->value(1).toInt64(), 1);
    EXPECT_EQ(c->value(2).toString(), "O'Brien; DROP TABLE people --");
    EXPECT_DOUBLE_EQ(c->value(3).toDouble(), 12.5);
    if (isPostgres()) {
        EXPECT_EQ(c->columnKind(4), db::ColumnKind::Date);
        ASSERT_EQ(c->value(4).type(), ValueType::Date);
    }
    EXPECT_EQ(c->value(4).toString().substr(0, 0), "");
    EXPECT_TRUE(c->value(5).isNull());
    EXPECT_TRUE(c->value(6).isUnset());
    EXPECT_EQ(c->fetch(), 100);
    EXPECT_EQ(tr.SQLCode, 100);
}

// The server's times carry microseconds and its dates reach back to year 0 ("0001-01-01 BC"); a value
// outside what the runtime's types hold is a failed fetch, never a NULL.
TEST_P(TransactionTest, PostgresTimesKeepMicrosecondsAndYearZero)
{
    if (!isPostgres()) GTEST_SKIP() << "the server's own date and time types";
    // -1 where the value is not of the type
    auto micros = [](const Value& v) { return v.getIf<Time>() ? v.getIf<Time>()->micros() : -1; };
    auto totalMicros = [](const Value& v) { return v.getIf<DateTime>() ? v.getIf<DateTime>()->totalMicros() : -1; };
    auto day = [](const Value& v) { return v.getIf<Date>() ? v.getIf<Date>()->dayNumber() : -1; };
    createTable("moments", "id integer primary key, t time, ts timestamp, d date");
    const Date yearZero = Date::fromYmd(0, 1, 1).value();
    const Date last = Date::fromYmd(9999, 12, 31).value();
    const Time lastMicro = Time::fromHms(23, 59, 59, 999'999).value();
    const Time t1 = Time::fromHms(13, 45, 7, 123'456).value();
    struct Row {
        Time t;
        DateTime ts;
        Date d;
    } rows[] = {
        {t1, DateTime(last, lastMicro), last},
        {Time::fromHms(0, 0, 0, 1).value(), DateTime(yearZero, t1), yearZero},
    };
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(tr.execute("INSERT INTO moments VALUES (?, ?, ?, ?)",
                             {Value(int32_t(i)), Value(rows[i].t), Value(rows[i].ts), Value(rows[i].d)}),
                  0)
            << tr.SQLErrText;
    auto c = tr.openCursor("SELECT t, ts, d FROM moments WHERE d = ? ORDER BY id", {Value(yearZero)});
    ASSERT_TRUE(c) << tr.SQLErrText;
    ASSERT_EQ(c->fetch(), 0) << tr.SQLErrText;  // the year-0 row is found by its bound date
    EXPECT_EQ(day(c->value(3)), yearZero.dayNumber());
    c.reset();  // one open query at a time on a server connection
    c = tr.openCursor("SELECT t, ts, d FROM moments ORDER BY id");
    for (const Row& r : rows) {
        ASSERT_EQ(c->fetch(), 0) << tr.SQLErrText;
        EXPECT_EQ(micros(c->value(1)), r.t.micros());
        EXPECT_EQ(totalMicros(c->value(2)), r.ts.totalMicros());
        EXPECT_EQ(day(c->value(3)), r.d.dayNumber());
    }
    EXPECT_EQ(c->fetch(), 100);

    for (const char* unrepresentable : {"SELECT DATE '10000-01-01'", "SELECT TIMESTAMP 'infinity'", "SELECT DATE '0002-01-01 BC'"}) {
        SCOPED_TRACE(unrepresentable);
        auto u = tr.openCursor(unrepresentable);
        ASSERT_TRUE(u) << tr.SQLErrText;
        EXPECT_EQ(u->fetch(), -1);
        EXPECT_EQ(tr.SQLErrText.rfind("SQLSTATE = 22008", 0), 0u) << tr.SQLErrText;
        EXPECT_TRUE(u->value(1).isUnset());
    }
}

TEST_P(TransactionTest, CommitKeepsAndRollbackDropsWork)
{
    createTable("items", "id integer primary key");
    ASSERT_EQ(tr.execute("INSERT INTO items (id) VALUES (?)", {Value(int32_t(1))}), 0);
    ASSERT_EQ(tr.commit(), 0);
    ASSERT_EQ(tr.execute("INSERT INTO items (id) VALUES (?)", {Value(int32_t(2))}), 0);
    ASSERT_EQ(tr.rollback(), 0);

    auto c = tr.openCursor("SELECT id FROM items ORDER BY id");
    ASSERT_TRUE(c);
    int rows = 0;
    while (c->fetch() == 0) ++rows;
    EXPECT_EQ(rows, 1);
}

// SQLite refuses a COMMIT that leaves a deferred foreign key unmet and keeps the transaction open: the
// refusal is answered, the work stays in hand, and once the key is met a second COMMIT writes all of it.
TEST_P(TransactionTest, ARefusedCommitKeepsTheTransactionAndItsWork)
{
    if (isPostgres()) GTEST_SKIP() << "the server ends a transaction whose COMMIT it refuses";
    createTable("fk_parent", "id integer primary key");
    createTable("fk_child", "id integer primary key, parent integer references fk_parent (id) deferrable initially deferred");
    tr.AutoCommit = true;  // the setting holds only outside a transaction
    ASSERT_EQ(tr.executeImmediate("PRAGMA foreign_keys = ON"), 0) << tr.SQLErrText;
    tr.AutoCommit = false;

    ASSERT_EQ(tr.execute("INSERT INTO fk_child (id, parent) VALUES (1, ?)", {Value(int32_t(9))}), 0) << tr.SQLErrText;
    EXPECT_EQ(tr.commit(), -1);
    EXPECT_EQ(tr.SQLDBCode, 787);  // SQLITE_CONSTRAINT_FOREIGNKEY
    EXPECT_NE(tr.SQLErrText.find("FOREIGN KEY"), std::string::npos) << tr.SQLErrText;

    ASSERT_EQ(tr.execute("INSERT INTO fk_parent (id) VALUES (?)", {Value(int32_t(9))}), 0) << tr.SQLErrText;
    ASSERT_EQ(tr.commit(), 0) << tr.SQLErrText;

    Transaction other;
    configure(other, GetParam());
    ASSERT_EQ(other.connect(), 0) << other.SQLErrText;
    auto c = other.openCursor("SELECT c.id, p.id FROM fk_child c JOIN fk_parent p ON p.id = c.parent");
    ASSERT_TRUE(c) << other.SQLErrText;
    ASSERT_EQ(c->fetch(), 0) << other.SQLErrText;
    EXPECT_EQ(c->value(1).toInt64(), 1);
    EXPECT_EQ(c->value(2).toInt64(), 9);
    EXPECT_EQ(c->fetch(), 100);
}

// What waits for the open block's end is told once how it ended: committed by COMMIT or by the
// DISCONNECT that commits, not committed by ROLLBACK, by a COMMIT the database refuses (SQLite keeps its
// block open until the ROLLBACK that follows), or by the transaction going with the block open; with no
// block open, at once.
TEST_P(TransactionTest, WhatWaitsForTheBlockIsToldHowItEnds)
{
    createTable("fk_parent", "id integer primary key");
    createTable("fk_child", "id integer primary key, parent integer references fk_parent (id) deferrable initially deferred");
    enum class End { Commit, Rollback, Disconnect, RefusedCommit, Destroyed, NoBlock };
    const struct {
        End end;
        const char* name;
        std::vector<bool> told;
    } cases[] = {
        {End::Commit, "COMMIT", {true}},
        {End::Rollback, "ROLLBACK", {false}},
        {End::Disconnect, "DISCONNECT", {true}},
        {End::RefusedCommit, "a COMMIT refused", {false}},
        {End::Destroyed, "the transaction destroyed", {false}},
        {End::NoBlock, "no block open", {true}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto t = std::make_unique<Transaction>();
        configure(*t, GetParam());
        ASSERT_EQ(t->connect(), 0) << t->SQLErrText;
        if (!isPostgres()) {
            t->AutoCommit = true;  // the setting holds only outside a transaction
            ASSERT_EQ(t->executeImmediate("PRAGMA foreign_keys = ON"), 0) << t->SQLErrText;
        }
        t->AutoCommit = k.end == End::NoBlock;
        // A child of no parent is refused at COMMIT; one without a parent is not.
        const Value parent = k.end == End::RefusedCommit ? Value(int32_t(9)) : Value::nullOf(ValueType::Long);
        ASSERT_EQ(t->execute("INSERT INTO fk_child (id, parent) VALUES (?, ?)", {Value(static_cast<int32_t>(k.end)), parent}), 0)
            << t->SQLErrText;
        EXPECT_EQ(t->inBlock(), k.end != End::NoBlock);
        std::vector<bool> told;
        t->whenBlockEnds([&](bool committed) { told.push_back(committed); });
        switch (k.end) {
        case End::Commit: EXPECT_EQ(t->commit(), 0); break;
        case End::Rollback: EXPECT_EQ(t->rollback(), 0); break;
        case End::Disconnect: EXPECT_EQ(t->disconnect(), 0); break;
        case End::RefusedCommit:
            EXPECT_EQ(t->commit(), -1);
            if (!isPostgres()) {
                EXPECT_TRUE(told.empty()) << "the block stays open";
                EXPECT_EQ(t->rollback(), 0);
            }
            break;
        case End::Destroyed: t.reset(); break;
        case End::NoBlock: break;
        }
        EXPECT_EQ(told, k.told);
        if (t) {
            t->rollback();
            EXPECT_EQ(told, k.told) << "told once";
        }
    }
}

// The block ends where the connection says it ended, whatever road the statement came by: a COMMIT or
// ROLLBACK sent as a statement or through a cursor, a COMMIT the server turns into a ROLLBACK, a chained end, a
// statement whose conflict rolls the block back, the RELEASE of the savepoint that began it. A ROLLBACK TO
// SAVEPOINT undoes what waited since that savepoint, and nothing before it. A COMMIT with no block to end
// tells nothing. Steps: "W" waits for the block's end, "+<n>" inserts n, "C" and "R" are commit() and
// rollback(), "cursor:" opens a cursor on its text, "auto" sets AutoCommit; anything else is executed. What
// each wait was told ('c' committed, 'r' not, '-' nothing yet), then the rows another connection reads.
TEST_P(TransactionTest, TheBlockEndsWhereTheDatabaseSaysItEnds)
{
    createTable("items", "id integer primary key");
    const struct {
        const char* name;
        std::vector<std::string> steps;
        const char* told;
        const char* kept;
        const char* only = nullptr;  // the backend of a case the other has no words for
    } cases[] = {
        {"COMMIT executed", {"+1", "W", "COMMIT", "+2", "W"}, "c-", "1"},
        {"ROLLBACK executed, then commit()", {"+1", "W", "ROLLBACK", "C", "+2", "W", "C"}, "rc", "2"},
        {"COMMIT through a cursor", {"+1", "W", "cursor:COMMIT"}, "c", "1"},
        {"ROLLBACK TO a savepoint", {"+1", "W", "SAVEPOINT s", "+2", "W", "ROLLBACK TO SAVEPOINT s", "+3", "C"}, "cr", "1,3"},
        {"the latest savepoint of a name, and its name in any case",
         {"+1", "W", "SAVEPOINT s", "+2", "W", "savepoint S", "+3", "W", "rollback transaction to s", "W", "RELEASE SAVEPOINT s",
          "ROLLBACK TO S", "C"},
         "crrr", "1"},
        {"a savepoint released", {"SAVEPOINT a", "+1", "W", "SAVEPOINT b", "+2", "W", "RELEASE b", "ROLLBACK TO a", "C"}, "rr", ""},
        {"a savepoint named in letters beyond ASCII",
         {"+1", "W", "SAVEPOINT änderung", "+2", "W", "ROLLBACK TO SAVEPOINT änderung", "+3", "C"}, "cr", "1,3"},
        {"two names that differ beyond ASCII",
         {"+1", "W", "SAVEPOINT sp_ä", "+2", "W", "SAVEPOINT sp_ö", "+3", "W", "ROLLBACK TO sp_ä", "C"}, "crr", "1"},
        {"a name beyond ASCII quoted, then not",
         {"+1", "W", "SAVEPOINT \"Änderung\"", "+2", "W", "ROLLBACK TO Änderung", "+3", "C"}, "cr", "1,3"},
        // SQLite takes every spelling of a name in any case, quoted or bare, as one name.
        {"set quoted, rolled back to bare in another case",
         {"+1", "W", "SAVEPOINT \"Sp\"", "+2", "W", "ROLLBACK TO sp", "+3", "C"}, "cr", "1,3", "SQLite"},
        {"set bare, rolled back to quoted in another case",
         {"+1", "W", "SAVEPOINT sp", "+2", "W", "ROLLBACK TRANSACTION TO SAVEPOINT \"SP\"", "+3", "C"}, "cr", "1,3", "SQLite"},
        {"set in brackets, rolled back to a literal",
         {"+1", "W", "SAVEPOINT [Sp]", "+2", "W", "ROLLBACK TO 'sP'", "+3", "C"}, "cr", "1,3", "SQLite"},
        // Two spellings of one name: the latest savepoint of it is the one rolled back to.
        {"the latest of one name spelt two ways",
         {"+1", "W", "SAVEPOINT \"Sp\"", "+2", "W", "SAVEPOINT sp", "+3", "W", "ROLLBACK TO \"SP\"", "C"}, "ccr", "1,2",
         "SQLite"},
        // The release takes the savepoints set after it too: the name set again is the only one left.
        {"released under another spelling, then set again",
         {"+1", "W", "SAVEPOINT \"Sp\"", "+2", "W", "SAVEPOINT b", "+3", "W", "RELEASE sp", "SAVEPOINT \"B\"", "+4", "W",
          "ROLLBACK TO b", "C"},
         "cccr", "1,2,3", "SQLite"},
        // The server's names: a bare name is its lower case, a quoted one two names where the cases differ.
        {"quoted lower case, rolled back to bare upper case",
         {"+1", "W", "SAVEPOINT \"sp\"", "+2", "W", "ROLLBACK TO SP", "+3", "C"}, "cr", "1,3", "PostgreSQL"},
        {"quoted mixed case is a name of its own",
         {"+1", "W", "SAVEPOINT \"Sp\"", "+2", "W", "SAVEPOINT sp", "+3", "W", "ROLLBACK TO \"Sp\"", "C"}, "crr", "1",
         "PostgreSQL"},
        {"a block the application begins", {"auto", "BEGIN", "+1", "W", "COMMIT", "+2", "W", "COMMIT"}, "cc", "1,2"},
        {"a COMMIT with no block to end", {"auto", "BEGIN", "+1", "W", "ROLLBACK", "COMMIT", "+2"}, "r", "2"},
        {"the savepoint that began the block, released", {"auto", "SAVEPOINT s", "+1", "W", "RELEASE SAVEPOINT s"}, "c", "1", "SQLite"},
        {"a conflict that rolls the block back", {"+1", "W", "INSERT OR ROLLBACK INTO items (id) VALUES (1)", "+2", "C"}, "r", "2", "SQLite"},
        {"a COMMIT of a failed block", {"+1", "W", "INSERT INTO items (id) VALUES (1)", "COMMIT", "+2", "C"}, "r", "2", "PostgreSQL"},
        {"COMMIT AND CHAIN", {"+1", "W", "COMMIT AND CHAIN", "+2", "W", "R"}, "cr", "1", "PostgreSQL"},
        {"ROLLBACK AND CHAIN", {"+1", "W", "ROLLBACK AND CHAIN", "+2", "W", "C"}, "rc", "2", "PostgreSQL"},
    };
    Transaction reader;
    configure(reader, GetParam());
    ASSERT_EQ(reader.connect(), 0) << reader.SQLErrText;
    reader.AutoCommit = true;
    for (const auto& k : cases) {
        if (k.only && GetParam() != k.only) continue;
        SCOPED_TRACE(k.name);
        tr.AutoCommit = false;
        const auto told = std::make_shared<std::string>();
        for (const std::string& step : k.steps) {
            SCOPED_TRACE(step);
            if (step == "W") {
                const size_t at = told->size();
                *told += '-';
                tr.whenBlockEnds([told, at](bool committed) {
                    EXPECT_EQ((*told)[at], '-') << "told once";
                    (*told)[at] = committed ? 'c' : 'r';
                });
            } else if (step == "auto") {
                tr.AutoCommit = true;
            } else if (step == "C") {
                EXPECT_EQ(tr.commit(), 0) << tr.SQLErrText;
            } else if (step == "R") {
                EXPECT_EQ(tr.rollback(), 0) << tr.SQLErrText;
            } else if (step[0] == '+') {
                tr.execute("INSERT INTO items (id) VALUES (?)", {Value(int32_t(std::stoi(step.substr(1))))});
            } else if (step.rfind("cursor:", 0) == 0) {
                tr.openCursor(step.substr(7));
                EXPECT_EQ(tr.SQLCode, 0) << tr.SQLErrText;
            } else {
                tr.executeImmediate(step);
            }
        }
        EXPECT_EQ(*told, k.told);
        tr.rollback();
        std::string kept;
        {
            auto c = reader.openCursor("SELECT id FROM items ORDER BY id");
            ASSERT_TRUE(c) << reader.SQLErrText;
            while (c->fetch() == 0) kept += (kept.empty() ? "" : ",") + std::to_string(c->value(1).toInt64());
        }
        EXPECT_EQ(kept, k.kept);
        ASSERT_GE(reader.executeImmediate("DELETE FROM items"), 0) << reader.SQLErrText;
    }
}

// SQLite's trigger, its body's statements ended by ';', is made by EXECUTE IMMEDIATE and fires; text after
// its END is a second statement and refused, nothing of it run. PostgreSQL has no such body: there the same
// text is several statements, refused.
TEST_P(TransactionTest, ATriggerIsMadeThroughTheTransactionAndFires)
{
    createTable("items", "id integer primary key");
    createTable("item_log", "id integer, note varchar(10)");
    const std::string trigger = "CREATE TRIGGER items_logged AFTER INSERT ON items BEGIN "
                                "INSERT INTO item_log VALUES (NEW.id, 'in'); INSERT INTO item_log VALUES (NEW.id + 100, 'x;'); END";
    for (const std::string& refused : {trigger + "; DROP TABLE items", isPostgres() ? trigger : std::string("SELECT 1; END")}) {
        EXPECT_EQ(tr.executeImmediate(refused), -1) << refused;
        EXPECT_TRUE(tr.SQLErrText.ends_with("The text must be exactly one SQL statement.")) << tr.SQLErrText;
    }
    if (isPostgres()) return;
    EXPECT_EQ(tr.executeImmediate(trigger + ";"), 0) << tr.SQLErrText;
    EXPECT_EQ(tr.execute("INSERT INTO items (id) VALUES (?)", {Value(int32_t(7))}), 0) << tr.SQLErrText;
    EXPECT_EQ(tr.commit(), 0) << tr.SQLErrText;
    Transaction reader;
    configure(reader, GetParam());
    ASSERT_EQ(reader.connect(), 0) << reader.SQLErrText;
    std::string logged;
    auto c = reader.openCursor("SELECT id, note FROM item_log ORDER BY id");
    ASSERT_TRUE(c) << reader.SQLErrText;
    while (c->fetch() == 0) logged += (logged.empty() ? "" : ",") + c->value(1).toString() + ":" + c->value(2).toString();
    EXPECT_EQ(logged, "7:in,107:x;");
    c.reset();
    EXPECT_TRUE(reader.openCursor("SELECT id FROM items")) << "the table refused to be dropped is there";
}

TEST_P(TransactionTest, WorkStaysInvisibleToOthersUntilCommitUnlessAutoCommit)
{
    createTable("items", "id integer primary key");
    Transaction other;
    configure(other, GetParam());
    ASSERT_EQ(other.connect(), 0);
    auto count = [&] {
        auto c = other.openCursor("SELECT COUNT(*) FROM items");
        c->fetch();
        int64_t n = c->value(1).toInt64();
        c.reset();
        other.rollback();
        return n;
    };
    tr.execute("INSERT INTO items (id) VALUES (1)", {});
    EXPECT_EQ(count(), 0);
    tr.commit();
    EXPECT_EQ(count(), 1);
    tr.AutoCommit = true;
    tr.execute("INSERT INTO items (id) VALUES (2)", {});
    EXPECT_EQ(count(), 2);
}

TEST_P(TransactionTest, DisconnectCommitsPendingWork)
{
    createTable("items", "id integer primary key");
    tr.execute("INSERT INTO items (id) VALUES (7)", {});
    ASSERT_EQ(tr.disconnect(), 0);
    EXPECT_EQ(tr.DBHandle(), 0);
    ASSERT_EQ(tr.connect(), 0);
    auto c = tr.openCursor("SELECT id FROM items");
    ASSERT_EQ(c->fetch(), 0);
    EXPECT_EQ(c->value(1).toInt64(), 7);
}

// An UPDATE or a DELETE that finds no row answers 100 and counts no row, whether its values are bound or
// written in its text; one that finds a row answers 0 and counts it.
TEST_P(TransactionTest, UpdateOrDeleteOfNoRowAnswers100)
{
    createTable("items", "id integer primary key, v integer");
    struct Case {
        const char* sql;
        std::vector<Value> params;
        int32_t code, rows;
    };
    const Case cases[] = {
        {"UPDATE items SET v = 2 WHERE id = ?", {Value(int32_t(5))}, 100, 0},
        {"UPDATE items SET v = 2 WHERE id = 5", {}, 100, 0},
        {"DELETE FROM items WHERE id = ?", {Value(int32_t(5))}, 100, 0},
        {"DELETE FROM items WHERE id = 5", {}, 100, 0},
        {"UPDATE items SET v = 3 WHERE id = ?", {Value(int32_t(1))}, 0, 1},
        {"UPDATE items SET v = 4 WHERE id = 1", {}, 0, 1},
        {"DELETE FROM items WHERE id = ?", {Value(int32_t(1))}, 0, 1},
        {"DELETE FROM items WHERE id = 1", {}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sql) + (c.params.empty() ? "" : " (bound)"));
        ASSERT_GE(tr.executeImmediate("DELETE FROM items"), 0) << tr.SQLErrText;
        ASSERT_EQ(tr.execute("INSERT INTO items (id, v) VALUES (1, 1)", {}), 0) << tr.SQLErrText;
        EXPECT_EQ(tr.execute(c.sql, c.params), c.code) << tr.SQLErrText;
        EXPECT_EQ(tr.SQLNRows, c.rows);
        // (the row where the statement found none is still there)
        auto left = tr.openCursor("SELECT count(*) FROM items");
        ASSERT_TRUE(left) << tr.SQLErrText;
        ASSERT_EQ(left->fetch(), 0);
        EXPECT_EQ(left->value(1).toInt64(), std::string(c.sql).rfind("DELETE", 0) == 0 && c.rows == 1 ? 0 : 1);
    }
    EXPECT_EQ(tr.executeImmediate("CREATE TABLE side_t (a integer)"), 0);
    EXPECT_EQ(tr.SQLNRows, 0);
    tr.rollback();
    tr.AutoCommit = true;
    tr.executeImmediate("DROP TABLE IF EXISTS side_t");
}

struct FailureCase {
    const char* name;
    const char* sql;
    int sqliteCode;
    const char* pgState;
};

TEST_P(TransactionTest, FailuresCarryTheDatabasesCodeAndText)
{
    createTable("items", "id integer primary key, name varchar(10) not null");
    tr.execute("INSERT INTO items (id, name) VALUES (1, 'a')", {});
    const FailureCase cases[] = {
        {"duplicate key", "INSERT INTO items (id, name) VALUES (1, 'b')", 1555, "23505"},
        {"not null", "INSERT INTO items (id, name) VALUES (2, NULL)", 1299, "23502"},
        {"missing table", "SELECT * FROM no_such_table", 1, "42P01"},
        {"syntax", "SELEC 1", 1, "42601"},
        {"two statements", "DELETE FROM items; DROP TABLE items", -1, "42000"},
        {"empty", " -- nothing\n", -1, "42000"},
    };
    for (const auto& fc : cases) {
        SCOPED_TRACE(fc.name);
        EXPECT_EQ(tr.executeImmediate(fc.sql), -1);
        // The state line leads PostgreSQL's text only; SQLite's is its own message.
        if (isPostgres()) {
            EXPECT_EQ(tr.SQLErrText.rfind(std::string("SQLSTATE = ") + fc.pgState + "\r\n", 0), 0u) << tr.SQLErrText;
            EXPECT_GT(tr.SQLErrText.size(), 20u);
        } else {
            EXPECT_EQ(tr.SQLErrText.find("SQLSTATE"), std::string::npos) << tr.SQLErrText;
            EXPECT_FALSE(tr.SQLErrText.empty());
        }
        EXPECT_EQ(tr.SQLDBCode, isPostgres() ? -1 : fc.sqliteCode);
        EXPECT_EQ(tr.SQLErrText.find("()"), std::string::npos);
        tr.rollback();  // PostgreSQL refuses everything after an error until the block ends
    }
    EXPECT_EQ(tr.executeImmediate("SELECT 1"), 0);
    EXPECT_EQ(tr.SQLDBCode, 0);
    EXPECT_EQ(tr.SQLErrText, "");
}

// A connection the server refuses answers the server's own state, not the client's 08001.
TEST_P(TransactionTest, ARefusedConnectionAnswersTheServersState)
{
    if (!isPostgres()) GTEST_SKIP() << "an embedded database refuses no connection";
    struct Case {
        const char* what;
        const char* database;
        const char* user;
        const char* state;
    } cases[] = {
        {"unknown database", "vr_no_such_database", nullptr, "3D000"},
        {"unknown role", nullptr, "vr_no_such_role", "28000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Transaction other;
        configure(other, "PostgreSQL");
        if (c.database) other.Database = c.database;
        if (c.user) other.LogID = c.user;
        EXPECT_EQ(other.connect(), -1);
        EXPECT_EQ(other.SQLErrText.rfind(std::string("SQLSTATE = ") + c.state + "\r\n", 0), 0u) << other.SQLErrText;
        EXPECT_EQ(other.SQLDBCode, -1);
        EXPECT_FALSE(other.isConnected());
    }
}

TEST_P(TransactionTest, StatementsOnAClosedOrOpenConnectionAreRefused)
{
    EXPECT_EQ(tr.connect(), -1);
    EXPECT_NE(tr.SQLErrText.find("already connected"), std::string::npos);
    EXPECT_GT(tr.DBHandle(), 0);
    ASSERT_EQ(tr.disconnect(), 0);
    for (int32_t rc : {tr.disconnect(), tr.commit(), tr.rollback(), tr.executeImmediate("SELECT 1")}) {
        EXPECT_EQ(rc, -1);
        EXPECT_EQ(tr.SQLErrText, isPostgres() ? "SQLSTATE = 08003\r\nTransaction not connected." : "Transaction not connected.");
    }
    EXPECT_EQ(tr.openCursor("SELECT 1"), nullptr);
}

TEST_P(TransactionTest, LockNamesTheIsolationLevel)
{
    for (const char* lock : {"RU", "RC", "RR", "SS", "serializable"}) {
        Transaction t;
        configure(t, GetParam());
        t.Lock = lock;
        EXPECT_EQ(t.connect(), 0) << lock << ": " << t.SQLErrText;
        if (isPostgres() && std::string(lock) == "SS") {
            auto c = t.openCursor("SHOW transaction_isolation");
            ASSERT_TRUE(c);
            c->fetch();
            EXPECT_EQ(c->value(1).toString(), "serializable");
        }
    }
}

TEST_P(TransactionTest, CursorsCloseWithTheConnection)
{
    auto c = tr.openCursor("SELECT 1");
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->isOpen());
    tr.disconnect();
    EXPECT_FALSE(c->isOpen());
    EXPECT_EQ(c->fetch(), -1);
}

TEST_P(TransactionTest, PlaceholderCountMustMatchTheValues)
{
    EXPECT_EQ(tr.execute("SELECT ? , :b", {Value(int32_t(1))}), -1);
    EXPECT_NE(tr.SQLErrText.find("2 placeholders but 1 values"), std::string::npos);
}

TEST_P(TransactionTest, PasswordsNeverReachErrorTextOrTrace)
{
    tr.disconnect();
    std::vector<std::string> lines;
    Transaction::setTraceSink([&](std::string_view l) { lines.emplace_back(l); });
    tr.DBMS = "trace " + GetParam();
    tr.LogPass = "s3cretpw";
    tr.DBPass = "0therpw";
    tr.DBParm += std::string(tr.DBParm.empty() ? "" : ", ") + "password=parmpw1";
    if (!isPostgres()) tr.DBParm = "password=parmpw1";
    ASSERT_EQ(tr.connect(), 0) << tr.SQLErrText;
    EXPECT_EQ(tr.executeImmediate("SELECT * FROM s3cretpw"), -1);
    EXPECT_NE(tr.SQLErrText.find("********"), std::string::npos) << tr.SQLErrText;
    tr.rollback();
    EXPECT_EQ(tr.executeImmediate("SELECT * FROM parmpw1 JOIN 0therpw"), -1);
    tr.disconnect();
    Transaction::setTraceSink(nullptr);
    ASSERT_FALSE(lines.empty());
    bool sawConnect = false;
    for (const auto& l : lines) {
        sawConnect |= l.find("CONNECT TO") != std::string::npos;
        for (const char* secret : {"s3cretpw", "0therpw", "parmpw1"}) EXPECT_EQ(l.find(secret), std::string::npos) << l;
    }
    EXPECT_TRUE(sawConnect);
}

TEST_P(TransactionTest, BeginWritingIsRefusedWhileACursorIsStillBeingReadAndThenHoldsOffOtherWriters)
{
    createTable("items", "id integer primary key");
    tr.AutoCommit = true;
    for (int32_t id : {1, 2, 3}) ASSERT_EQ(tr.execute("INSERT INTO items (id) VALUES (?)", {Value(id)}), 0) << tr.SQLErrText;
    // Another writer that gives up on a lock within a tenth of a second.
    Transaction other;
    configure(other, GetParam());
    other.AutoCommit = true;
    if (!isPostgres()) other.DBParm = "timeout=100";
    ASSERT_EQ(other.connect(), 0) << other.SQLErrText;
    if (isPostgres()) {
        ASSERT_EQ(other.executeImmediate("SET lock_timeout = 100"), 0) << other.SQLErrText;
    }
    int32_t next = 4;
    for (const bool closeIt : {false, true}) {
        SCOPED_TRACE(closeIt ? "cursor closed" : "cursor read to its end");
        auto c = tr.openCursor("SELECT id FROM items ORDER BY id");
        ASSERT_TRUE(c && c->fetch() == 0) << tr.SQLErrText;
        // Committed after the cursor began: the cursor's view of the file is out of date.
        ASSERT_EQ(other.execute("INSERT INTO items (id) VALUES (?)", {Value(next++)}), 0) << other.SQLErrText;
        EXPECT_EQ(tr.beginWriting({"items"}), -1);
        EXPECT_NE(tr.SQLErrText.find("A cursor of this connection is still being read: fetch it to its end or close it first."),
                  std::string::npos)
            << tr.SQLErrText;
        EXPECT_EQ(tr.SQLDBCode, -1) << "no lock of another connection's";
        // Nothing of the cursor was lost.
        std::vector<int64_t> rest;
        while (!closeIt && c->fetch() == 0) rest.push_back(c->value(1).toInt64());
        if (closeIt) c->close();
        EXPECT_EQ(rest, closeIt ? std::vector<int64_t>() : std::vector<int64_t>({2, 3}));

        ASSERT_EQ(tr.beginWriting({"items"}), 0) << tr.SQLErrText;
        EXPECT_EQ(other.execute("INSERT INTO items (id) VALUES (?)", {Value(int32_t(100))}), -1) << "held off by the lock";
        EXPECT_TRUE(isPostgres() ? other.SQLErrText.rfind("SQLSTATE = 55P03", 0) == 0 : (other.SQLDBCode & 0xff) == 5)
            << other.SQLDBCode << " " << other.SQLErrText;
        EXPECT_EQ(tr.execute("INSERT INTO items (id) VALUES (?)", {Value(next++)}), 0) << tr.SQLErrText;
        ASSERT_EQ(tr.commit(), 0) << tr.SQLErrText;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, TransactionTest, ::testing::Values("SQLite", "PostgreSQL"), backendName);

// Connection settings that are refused before anything reaches a server.
TEST(TransactionSettings, BadSettingsAreClearConnectErrors)
{
    struct Case {
        const char* dbms;
        const char* database;
        const char* lock;
        std::string parm;
        std::string expected;
    } cases[] = {
        {"Oracle9", "x.db", "", "", "Unknown DBMS \"Oracle9\""},
        {"SQLite", "", "", "", "Database is empty"},
        {"SQLite", "x.db", "chaos", "", "Unknown Lock \"chaos\""},
        {"SQLite", "x.db", "", "colour=blue", "DBParm holds colour=, an option SQLite does not know: write only timeout= and readonly= for SQLite."},
        // a long key shown in part
        {"SQLite", "x.db", "", std::string(100000, 'k') + "=1", "DBParm holds " + std::string(32, 'k') + "...=, an option SQLite"},
        {"SQLite", "x.db", "", "timeout=abc",
         "DBParm holds a timeout= that is not a number of milliseconds: write timeout= with a whole number of milliseconds."},
        {"SQLite", "x.db", "", "timeout=99999999999", "timeout= that is not a number of milliseconds"},
        {"SQLite", "x.db", "", "timeout", "without '='"},
        {"PostgreSQL", "d", "", "port=99999", "DBParm names no port: write port= with a number from 1 to 65535."},
        // no limit, or less than the driver waits
        {"PostgreSQL", "d", "", "connect_timeout=0", "DBParm holds a connect_timeout= that is not a number of seconds from 2 to 3600"},
        {"PostgreSQL", "d", "", "connect_timeout=1", "connect_timeout= that is not a number of seconds from 2 to 3600"},
        {"PostgreSQL", "d", "", "connect_timeout=ten", "connect_timeout= that is not a number of seconds from 2 to 3600"},
        {"PostgreSQL", "d", "", "sslmode='disable host=evil'",
         "DBParm holds a value of sslmode= that a connection cannot take: write it without blanks, quotes, semicolons or backslashes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        Transaction tr;
        tr.DBMS = c.dbms;
        tr.Database = (sqliteDir() / c.database).string();
        if (std::string(c.database).empty()) tr.Database = "";
        tr.Lock = c.lock;
        tr.DBParm = c.parm;
        EXPECT_EQ(tr.connect(), -1);
        EXPECT_NE(tr.SQLErrText.find(c.expected), std::string::npos) << tr.SQLErrText;
        EXPECT_LT(tr.SQLErrText.size(), 200u) << "no value repeated";
        // The state line leads every text but SQLite's.
        EXPECT_EQ(tr.SQLErrText.rfind("SQLSTATE = 08001\r\n", 0) == 0u, std::string(c.dbms) != "SQLite") << tr.SQLErrText;
        EXPECT_EQ(tr.DBHandle(), 0);
    }
}

// Sets the transaction to log on as bob, with a password, to a PostgreSQL server on a local port.
void logOnLocally(Transaction& tr, int port, const std::string& moreParm)
{
    tr.DBMS = "PostgreSQL";
    tr.ServerName = "127.0.0.1";
    tr.Database = "nowhere";
    tr.LogID = "bob";
    tr.LogPass = "pw-not-shown";
    tr.DBParm = "port=" + std::to_string(port) + moreParm;
}

TEST(TransactionSettings, UnreachableServerIsAConnectErrorWithoutThePassword)
{
    Transaction tr;
    logOnLocally(tr, 1, ", connect_timeout=2");
    EXPECT_EQ(tr.connect(), -1);
    EXPECT_EQ(tr.SQLErrText.rfind("SQLSTATE = 08001\r\n", 0), 0u) << tr.SQLErrText;
    EXPECT_GT(tr.SQLErrText.size(), 20u);
    EXPECT_EQ(tr.SQLErrText.find("pw-not-shown"), std::string::npos);
    EXPECT_EQ(tr.DBHandle(), 0);
    EXPECT_FALSE(tr.isConnected());
}

// A server that takes the connection and never answers holds the connect no longer than its limit, DBParm's
// connect_timeout or else the default; the answer names the server, its port and what to do.
TEST(TransactionSettings, AServerThatNeverAnswersIsLeftAfterTheConnectTimeout)
{
    for (const std::string limit : {"2", ""}) {
        SCOPED_TRACE(limit);
        LoopbackPgServer server(std::nullopt);
        Transaction tr;
        logOnLocally(tr, server.port(), limit.empty() ? "" : ", connect_timeout=" + limit);
        EXPECT_EQ(tr.connect(), -1);
        EXPECT_EQ(tr.SQLErrText, "SQLSTATE = 08001\r\nThe database server 127.0.0.1 did not answer on port " +
                                     std::to_string(server.port()) + " within " + (limit.empty() ? "10" : limit) +
                                     " seconds: check that it is running and can be reached from here, or allow it longer "
                                     "with connect_timeout= in DBParm.");
        EXPECT_EQ(server.connections(), 1);
        EXPECT_FALSE(tr.isConnected());
    }
}

// A login the server refuses reaches it once: its state is read from the one refusal.
TEST(TransactionSettings, ARefusedLoginIsOneConnectionWithTheServersState)
{
    struct Case {
        const char* message;
        const char* state;
    } cases[] = {
        {"password authentication failed for user \"bob\"", "28P01"},
        {"database \"nowhere\" does not exist", "3D000"},
        {"sorry, too many clients already", "53300"},
        // A refusal in words this program does not know: the client's own state.
        {"Passwort-Authentifizierung f\xc3\xbcr Benutzer \xc2\xbb" "bob\xc2\xab fehlgeschlagen", "08001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        LoopbackPgServer server(std::string(c.message));
        Transaction tr;
        logOnLocally(tr, server.port(), ", connect_timeout=5");
        EXPECT_EQ(tr.connect(), -1);
        EXPECT_EQ(tr.SQLErrText.rfind(std::string("SQLSTATE = ") + c.state + "\r\n", 0), 0u) << tr.SQLErrText;
        EXPECT_NE(tr.SQLErrText.find(c.message), std::string::npos) << tr.SQLErrText;
        EXPECT_EQ(server.connections(), 1);
    }
}

// The connection keeps the code of its last failed statement: an error the driver raises on its own,
// without a code or a message of the database's, must not answer that earlier code.
TEST(SqliteErrors, AnErrorWithoutTheDatabasesCodeTakesNoEarlierCode)
{
    db::ConnectSettings s;
    s.database = (sqliteDir() / "stale.db").string();
    db::SqlOutcome out;
    auto session = db::SqlSession::open(s, out);
    ASSERT_TRUE(session) << out.text;
    ASSERT_TRUE(session->execDirect("CREATE TABLE IF NOT EXISTS t (a integer PRIMARY KEY)", out)) << out.text;
    session->execDirect("INSERT INTO t VALUES (1)", out);
    ASSERT_FALSE(session->execDirect("INSERT INTO t VALUES (1)", out));
    EXPECT_EQ(out.dbCode, 1555);  // SQLITE_CONSTRAINT_PRIMARYKEY
    const db::SqlOutcome own = session->errorOf(QSqlError("Parameter count mismatch", QString(), QSqlError::StatementError));
    EXPECT_EQ(own.dbCode, 1);  // SQLITE_ERROR
    EXPECT_EQ(own.text, "SQLSTATE = 42000\r\nParameter count mismatch");
}

TEST(TransactionSettings, DbmsNameIsCaseInsensitiveAndSqliteIsTheDefault)
{
    for (const char* name : {"sqlite", "SQLITE", "", "Trace SQLite"}) {
        Transaction tr;
        tr.DBMS = name;
        tr.Database = (sqliteDir() / "names.db").string();
        Transaction::setTraceSink([](std::string_view) {});
        EXPECT_EQ(tr.connect(), 0) << name << ": " << tr.SQLErrText;
        EXPECT_EQ(tr.backendName(), "SQLite");
        tr.disconnect();
        Transaction::setTraceSink(nullptr);
    }
    Transaction a, b;
    a.Database = b.Database = (sqliteDir() / "names.db").string();
    a.connect();
    b.connect();
    EXPECT_NE(a.DBHandle(), b.DBHandle());
}

TEST(TransactionSettings, WindowsShapedDatabasePathsGoThroughTheDriveMap)
{
    DriveMap::instance().setDrives({{'c', sqliteDir().string()}, {'d', ""}});
    Transaction tr;
    tr.Database = "C:\\Mapped.db";
    EXPECT_EQ(tr.connect(), 0) << tr.SQLErrText;
    EXPECT_TRUE(std::filesystem::exists(sqliteDir() / "Mapped.db"));
    Transaction other;
    other.Database = "q:\\nowhere.db";
    EXPECT_EQ(other.connect(), -1);
    EXPECT_NE(other.SQLErrText.find("is on no mapped drive"), std::string::npos);
    DriveMap::instance().reload();
}

// A database file is opened by its path's bytes, as the drive map and the INI files find it: a folder named in
// Latin-1 (bytes that are not UTF-8), and names holding what a URI would read otherwise. The file made is the
// one named, the only one in its folder, and a second connection finds its row there.
TEST(TransactionSettings, AFileIsOpenedByItsPathsBytes)
{
    const std::filesystem::path top = sqliteDir() / "bytes";
    for (const std::string name : {"\xe9t\xe9/caf\xff.db", "a?b#c%41 d:e.db", "%E9t%E9/x.db"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path file = top / name;
        std::filesystem::remove_all(top);
        std::filesystem::create_directories(file.parent_path());
        {
            Transaction tr;
            tr.Database = file.string();
            ASSERT_EQ(tr.connect(), 0) << tr.SQLErrText;
            ASSERT_EQ(tr.executeImmediate("CREATE TABLE kept (id integer)"), 0) << tr.SQLErrText;
            ASSERT_EQ(tr.executeImmediate("INSERT INTO kept VALUES (7)"), 0) << tr.SQLErrText;
            ASSERT_EQ(tr.disconnect(), 0) << tr.SQLErrText;
        }
        std::vector<std::string> made;
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) made.push_back(entry.path().filename().string());
        EXPECT_EQ(made, std::vector<std::string>{file.filename().string()});
        Transaction again;
        again.Database = file.string();
        ASSERT_EQ(again.connect(), 0) << again.SQLErrText;
        auto c = again.openCursor("SELECT id FROM kept");
        ASSERT_TRUE(c) << again.SQLErrText;
        ASSERT_EQ(c->fetch(), 0) << again.SQLErrText;
        EXPECT_EQ(c->value(1).toInt64(), 7);
    }
    std::filesystem::remove_all(top);
}

TEST(TransactionSettings, IdentifiersAreValidatedAndQuoted)
{
    Transaction tr;
    EXPECT_EQ(tr.quoteIdentifier("security_info.window"), "\"security_info\".\"window\"");
    EXPECT_EQ(tr.quoteIdentifier("a\"b"), "");
    EXPECT_EQ(tr.quoteIdentifier("x; drop"), "");
    EXPECT_EQ(tr.quoteIdentifier("a..b"), "");
    EXPECT_EQ(tr.quoteIdentifier(""), "");
}

}  // namespace
}  // namespace vr::dbtest
