// A block whose connection is gone ends uncommitted, whatever the connection last said: nothing waiting for it
// counts as saved.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/db/transaction.h"
#include "tests/runtime/db/cutting_proxy.h"
#include "tests/runtime/db/db_backends.h"
#include "tests/runtime/db/second_pg_server.h"

namespace vr::dbtest {
namespace {

class ConnectionGoneTest : public BackendTest {};

// A cursor's text that holds more than its query: the server commits the block, begins another and writes row
// 3 in it as the cursor is read to its end, so that the connection's last word on a block is that it was
// committed. The wait asked then is for the second block. The connection then goes, the server ending it
// (from within, or from another connection), and the second block with row 3 is rolled back: the commit() or
// rollback() that finds the connection gone tells the wait so.
TEST_P(ConnectionGoneTest, ABlockWhoseConnectionIsGoneEndsUncommitted)
{
    if (!isPostgres()) GTEST_SKIP() << "a SQLite connection goes only with its transaction object";
    createTable("items", "id integer primary key");
    enum class End { Commit, Rollback };
    const struct {
        bool fromWithin;  // the cursor's text ends the connection; else another connection does
        End end;
        const char* name;
    } cases[] = {
        {true, End::Commit, "ended from within, then commit()"},
        {true, End::Rollback, "ended from within, then rollback()"},
        {false, End::Commit, "ended by another connection, then commit()"},
        {false, End::Rollback, "ended by another connection, then rollback()"},
    };
    Transaction reader;
    configure(reader, GetParam());
    ASSERT_EQ(reader.connect(), 0) << reader.SQLErrText;
    reader.AutoCommit = true;
    auto stored = [&] {
        std::string kept;
        auto c = reader.openCursor("SELECT id FROM items ORDER BY id");
        EXPECT_TRUE(c) << reader.SQLErrText;
        while (c && c->fetch() == 0) kept += (kept.empty() ? "" : ",") + std::to_string(c->value(1).toInt64());
        return kept;
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Transaction t;
        configure(t, GetParam());
        ASSERT_EQ(t.connect(), 0) << t.SQLErrText;
        int32_t pid = 0;
        {
            auto c = t.openCursor("SELECT pg_backend_pid()");
            ASSERT_TRUE(c) << t.SQLErrText;
            ASSERT_EQ(c->fetch(), 0) << t.SQLErrText;
            pid = static_cast<int32_t>(c->value(1).toInt64());
        }
        ASSERT_EQ(t.execute("INSERT INTO items (id) VALUES (?)", {Value(int32_t(1))}), 0) << t.SQLErrText;
        std::string text = "SELECT id FROM items; COMMIT; BEGIN; INSERT INTO items (id) VALUES (3)";
        if (k.fromWithin) text += "; SELECT pg_terminate_backend(pg_backend_pid())";
        {
            auto c = t.openCursor(text);
            ASSERT_TRUE(c) << t.SQLErrText;
            while (c->fetch() == 0) {
            }
        }
        ASSERT_TRUE(t.inBlock());
        std::string told;
        t.whenBlockEnds([&](bool committed) { told += committed ? 'c' : 'r'; });
        if (!k.fromWithin) {
            auto c = reader.openCursor("SELECT pg_terminate_backend(?)", {Value(pid)});
            ASSERT_TRUE(c) << reader.SQLErrText;
            ASSERT_EQ(c->fetch(), 0) << reader.SQLErrText;
        }
        // Gone once the server no longer lists it (a minute at most, on however busy a machine).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        bool gone = false;
        while (!gone && std::chrono::steady_clock::now() < deadline) {
            auto c = reader.openCursor("SELECT count(*) FROM pg_stat_activity WHERE pid = ?", {Value(pid)});
            ASSERT_TRUE(c) << reader.SQLErrText;
            ASSERT_EQ(c->fetch(), 0) << reader.SQLErrText;
            gone = c->value(1).toInt64() == 0;
        }
        ASSERT_TRUE(gone) << "the server still lists the connection";
        switch (k.end) {
        case End::Commit: EXPECT_EQ(t.commit(), -1); break;
        case End::Rollback: t.rollback(); break;
        }
        EXPECT_EQ(told, "r") << "nothing waiting for a block whose connection is gone counts as saved";
        EXPECT_EQ(stored(), "1") << "the first block committed, the second gone with its connection";
        ASSERT_GE(reader.executeImmediate("DELETE FROM items"), 0) << reader.SQLErrText;
    }
}

// A COMMIT the server answered is committed, whatever becomes of the connection just after (the same text ends
// it: the session learns of the end only at its next statement). A COMMIT the server never answers, the
// session ended while the commit runs its deferred trigger, is in doubt: no wait is told it committed, nor that
// it rolled back for certain. The block that COMMIT sent stays to be told in doubt even where the statement
// sent is the application's own (EXECUTE IMMEDIATE).
TEST_P(ConnectionGoneTest, ACommitAnsweredIsCommittedAndOneNeverAnsweredIsInDoubt)
{
    if (!isPostgres()) GTEST_SKIP() << "a SQLite connection goes only with its transaction object";
    createTable("items", "id integer primary key");
    ASSERT_EQ(tr.executeImmediate("CREATE OR REPLACE FUNCTION items_end_session() RETURNS trigger AS 'BEGIN PERFORM "
                                  "pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(60); RETURN NULL; END' "
                                  "LANGUAGE plpgsql"),
              0)
        << tr.SQLErrText;
    ASSERT_EQ(tr.commit(), 0) << tr.SQLErrText;
    Transaction reader;
    configure(reader, GetParam());
    reader.AutoCommit = true;
    ASSERT_EQ(reader.connect(), 0) << reader.SQLErrText;
    auto query = [&](const std::string& sql, const std::vector<Value>& params = {}) {
        std::string out;
        auto c = reader.openCursor(sql, params);
        EXPECT_TRUE(c) << reader.SQLErrText;
        while (c && c->fetch() == 0) out += (out.empty() ? "" : ",") + c->value(1).toString();
        return out;
    };
    const struct {
        const char* name;
        bool answered;  // else the deferred trigger ends the session during the COMMIT
        bool own;  // the COMMIT sent by executeImmediate, else commit()
        const char* told;  // c committed, r rolled back, d in doubt
        const char* stored;
    } cases[] = {
        {"answered, then the connection ended", true, false, "c", "1"},
        {"never answered, commit()", false, false, "d", ""},
        {"never answered, the application's COMMIT", false, true, "d", ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_GE(reader.executeImmediate("DROP TRIGGER IF EXISTS items_end ON items"), 0) << reader.SQLErrText;
        if (!k.answered) {
            ASSERT_EQ(reader.executeImmediate("CREATE CONSTRAINT TRIGGER items_end AFTER INSERT ON items DEFERRABLE "
                                              "INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION items_end_session()"),
                      0)
                << reader.SQLErrText;
        }
        Transaction t;
        configure(t, GetParam());
        ASSERT_EQ(t.connect(), 0) << t.SQLErrText;
        const std::string pid = [&] {
            auto c = t.openCursor("SELECT pg_backend_pid()");
            return c && c->fetch() == 0 ? c->value(1).toString() : std::string();
        }();
        ASSERT_EQ(t.execute("INSERT INTO items (id) VALUES (?)", {Value(int32_t(1))}), 0) << t.SQLErrText;
        std::string told;
        t.whenBlockEnds([&](bool committed, bool inDoubt) { told += inDoubt ? 'd' : committed ? 'c' : 'r'; });
        if (k.answered) {
            auto c = t.openCursor("COMMIT; SELECT pg_terminate_backend(pg_backend_pid())");
            while (c && c->fetch() == 0) {
            }
        } else if (k.own) {
            EXPECT_EQ(t.executeImmediate("COMMIT"), -1);
        } else {
            EXPECT_EQ(t.commit(), -1);
            EXPECT_NE(t.SQLErrText.find("SQLSTATE = 08007"), std::string::npos) << t.SQLErrText;
        }
        // Gone once the server no longer lists it (a minute at most, on however busy a machine).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (query("SELECT count(*) FROM pg_stat_activity WHERE pid = " + pid) != "0" &&
               std::chrono::steady_clock::now() < deadline) {
        }
        // The session learns of the end at its next statement at the latest.
        t.commit();
        EXPECT_EQ(told, k.told);
        EXPECT_EQ(query("SELECT id FROM items ORDER BY id"), k.stored);
        ASSERT_GE(reader.executeImmediate("DELETE FROM items"), 0) << reader.SQLErrText;
    }
    reader.executeImmediate("DROP TRIGGER IF EXISTS items_end ON items");
}

// A block whose connection ended before it answered a statement sent in it is in doubt, whatever the statement
// says, and the server settles it once the transaction connects again: committed where the server answered the
// statement that ended the block (a relay cuts the connection after the answer), rolled back where the block
// never ended; while the block's session still holds it open the server cannot tell, and the wait stays in
// doubt. A COMMIT the server refuses on a live connection is a refusal, not a doubt.
TEST_P(ConnectionGoneTest, ABlockInDoubtIsSettledByTheServerOnceConnectedAgain)
{
    if (!isPostgres()) GTEST_SKIP() << "a SQLite connection goes only with its transaction object";
    createTable("items", "id integer primary key, twin integer");
    ASSERT_EQ(tr.executeImmediate("ALTER TABLE items ADD CONSTRAINT one_twin UNIQUE (twin) DEFERRABLE INITIALLY DEFERRED"), 0)
        << tr.SQLErrText;
    ASSERT_EQ(tr.commit(), 0) << tr.SQLErrText;
    Transaction reader;
    configure(reader, GetParam());
    reader.AutoCommit = true;
    ASSERT_EQ(reader.connect(), 0) << reader.SQLErrText;
    auto query = [&](const std::string& sql) {
        std::string out;
        auto c = reader.openCursor(sql);
        EXPECT_TRUE(c) << reader.SQLErrText;
        while (c && c->fetch() == 0) out += (out.empty() ? "" : ",") + c->value(1).toString();
        return out;
    };
    using Cut = CuttingProxy::Cut;
    const struct {
        const char* end;  // the statement that ends the block, commit() where none
        Cut cut;
        const char* told;  // c committed, r rolled back, d in doubt
        const char* stored;
    } cases[] = {
        {nullptr, Cut::Answer, "dc", "1"},
        {"/* end of save */ COMMIT", Cut::Answer, "dc", "1"},
        {"-- end\nCOMMIT", Cut::Answer, "dc", "1"},
        {"END", Cut::Answer, "dc", "1"},
        {"SELECT 1", Cut::Answer, "dr", ""},
        {"/* end of save */ COMMIT", Cut::Request, "dr", ""},
        {nullptr, Cut::Request, "dr", ""},
        {"INSERT INTO items (id, twin) VALUES (2, 1)", Cut::None, "r", ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.end ? k.end : "commit()") +
                     (k.cut == Cut::Answer ? ", its answer cut" : k.cut == Cut::Request ? ", cut before the server" : ""));
        CuttingProxy relay(std::stoi(envText("VR_PG_PORT")));
        Transaction t;
        configure(t, GetParam());
        t.ServerName = "127.0.0.1";
        t.DBParm = "port=" + std::to_string(relay.port()) + ", options=-csearch_path=" + schemaName();
        ASSERT_EQ(t.connect(), 0) << t.SQLErrText;
        const std::string pid = [&] {
            auto c = t.openCursor("SELECT pg_backend_pid()");
            return c && c->fetch() == 0 ? c->value(1).toString() : std::string();
        }();
        ASSERT_EQ(t.execute("INSERT INTO items (id, twin) VALUES (?, 1)", {Value(int32_t(1))}), 0) << t.SQLErrText;
        std::string told;
        t.whenBlockEnds([&](bool committed, bool inDoubt) { told += inDoubt ? 'd' : committed ? 'c' : 'r'; });
        if (k.cut == Cut::None) {
            // refused at its COMMIT by the deferred constraint, the connection live
            ASSERT_EQ(t.executeImmediate(k.end), 0) << t.SQLErrText;
            EXPECT_EQ(t.commit(), -1);
            EXPECT_NE(t.DBHandle(), 0);
            EXPECT_EQ(told, k.told);
        } else {
            relay.cutNext(k.cut);
            EXPECT_EQ(k.end ? t.executeImmediate(k.end) : t.commit(), -1);
            EXPECT_TRUE(relay.cutMade());
            EXPECT_EQ(told, "d");
            if (k.cut == Cut::Request) {
                t.disconnect();
                ASSERT_EQ(t.connect(), 0) << t.SQLErrText;
                EXPECT_EQ(told, "d") << "the server cannot tell while the block is open";
                relay.release();
            }
        }
        // Gone once the server no longer lists it (a minute at most, on however busy a machine).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (k.cut != Cut::None && query("SELECT count(*) FROM pg_stat_activity WHERE pid = " + pid) != "0" &&
               std::chrono::steady_clock::now() < deadline) {
        }
        t.disconnect();
        ASSERT_EQ(t.connect(), 0) << t.SQLErrText;
        EXPECT_EQ(told, k.told);
        EXPECT_EQ(query("SELECT id FROM items ORDER BY id"), k.stored);
        t.disconnect();
        ASSERT_GE(reader.executeImmediate("DELETE FROM items"), 0) << reader.SQLErrText;
    }
}

// Only the server that held a block in doubt is asked how it ended, as it names itself: its cluster, whichever
// of its databases the connection reaches, since they share their transactions. Connected again to another
// database of that cluster, the block committed behind a cut answer settles at once. Connected again as a role
// the server does not tell who it is (its administrator took the question from it), nothing is asked and the
// block stays in doubt, until a connection that can tell settles it.
TEST_P(ConnectionGoneTest, ABlockInDoubtIsAskedOnlyOfTheServerThatHeldIt)
{
    if (!isPostgres()) GTEST_SKIP() << "a SQLite connection goes only with its transaction object";
    createTable("items", "id integer primary key");
    ASSERT_EQ(tr.commit(), 0) << tr.SQLErrText;
    Transaction admin;
    configure(admin, GetParam());
    admin.AutoCommit = true;
    ASSERT_EQ(admin.connect(), 0) << admin.SQLErrText;
    const std::string otherDb = "vr_other_" + schemaName(), plain = "vr_plain_" + schemaName();
    struct Cleanup {
        Transaction& admin;
        std::string db, role;
        ~Cleanup()
        {
            admin.executeImmediate("GRANT EXECUTE ON FUNCTION pg_catalog.pg_control_system() TO PUBLIC");
            admin.executeImmediate("DROP DATABASE IF EXISTS " + db);
            admin.executeImmediate("DROP OWNED BY " + role);
            admin.executeImmediate("DROP ROLE IF EXISTS " + role);
        }
    } cleanup{admin, otherDb, plain};
    for (const std::string& sql : std::vector<std::string>{"CREATE DATABASE " + otherDb, "CREATE ROLE " + plain + " LOGIN", "GRANT USAGE ON SCHEMA " + schemaName() + " TO " + plain,
          std::string("REVOKE EXECUTE ON FUNCTION pg_catalog.pg_control_system() FROM PUBLIC")})
        ASSERT_EQ(admin.executeImmediate(sql), 0) << sql << admin.SQLErrText;
    for (bool sameCluster : {true, false}) {
        SCOPED_TRACE(sameCluster ? "another database of the same cluster" : "a role the server does not tell who it is");
        ASSERT_GE(admin.executeImmediate("DELETE FROM " + schemaName() + ".items"), 0) << admin.SQLErrText;
        CuttingProxy relay(std::stoi(envText("VR_PG_PORT")));
        Transaction t;
        configure(t, GetParam());
        t.ServerName = "127.0.0.1";
        t.DBParm = "port=" + std::to_string(relay.port()) + ", options=-csearch_path=" + schemaName();
        ASSERT_EQ(t.connect(), 0) << t.SQLErrText;
        ASSERT_EQ(t.execute("INSERT INTO items (id) VALUES (?)", {Value(int32_t(1))}), 0) << t.SQLErrText;
        std::string told;
        t.whenBlockEnds([&](bool committed, bool inDoubt) { told += inDoubt ? 'd' : committed ? 'c' : 'r'; });
        relay.cutNext(CuttingProxy::Cut::Answer);
        EXPECT_EQ(t.commit(), -1);
        EXPECT_TRUE(relay.cutMade());
        t.disconnect();
        configure(t, GetParam());
        if (sameCluster) t.Database = otherDb;
        else t.LogID = plain;
        ASSERT_EQ(t.connect(), 0) << t.SQLErrText;
        EXPECT_EQ(told, sameCluster ? "dc" : "d");
        t.disconnect();
        configure(t, GetParam());
        ASSERT_EQ(t.connect(), 0) << t.SQLErrText;
        EXPECT_EQ(told, "dc");
        t.disconnect();
    }
}

// A block in doubt is settled only by an answer about its own transaction, which the server shows by its log
// having come as far as the block's had when its COMMIT was sent. A server stopped at once just after it
// committed the block (the answer cut) has, once started again, and settles it. A server whose files are
// restored from a copy taken before the block stands before that point: it gives the block's number again to
// another program's transaction, which commits or rolls back, and nothing settles while its log stands between
// the block's first write and its COMMIT, nor once it has gone far past: the block stays in doubt for good.
TEST_P(ConnectionGoneTest, ABlockInDoubtIsSettledOnlyByAServerWhoseLogReachesTheBlock)
{
    if (!isPostgres()) GTEST_SKIP() << "a SQLite connection goes only with its transaction object";
    SecondPgServer other;
    ASSERT_GT(other.port(), 0);
    // Writes on that server, `rows` at a time, until its log stands at `point` or past it.
    auto writeUntil = [&other](const std::string& point, int rows) {
        auto before = [&] { return other.query("SELECT CAST(pg_current_wal_insert_lsn() < '" + point + "' AS text)"); };
        for (int i = 0; i < 100000 && before() == "true"; ++i)
            other.query("INSERT INTO burnt SELECT generate_series(1, " + std::to_string(rows) + ")");
        return before() == "false";
    };
    const struct {
        const char* name;
        bool restored;  // else stopped at once, its log's unwritten end lost
        bool numberCommits;  // the block's number given again, to a transaction that commits
        const char* told;  // d in doubt, c committed
        const char* stored;
    } cases[] = {
        {"stopped at once after the commit", false, false, "dc", "5000"},
        {"restored from a copy, the number committed again", true, true, "d", "0"},
        {"restored from a copy, the number rolled back again", true, false, "d", "0"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        other.query("DROP SCHEMA IF EXISTS " + schemaName() + " CASCADE");
        other.query("CREATE SCHEMA " + schemaName());
        other.query("CREATE TABLE items (id integer primary key)");
        other.query("CREATE TABLE burnt (id integer)");
        if (k.restored) {
            ASSERT_TRUE(other.stop(false));
            ASSERT_TRUE(other.copyFiles("before"));
            ASSERT_TRUE(other.start());
        }
        // (numbers given after the copy, so that the copy comes to the block's by its own)
        other.query("DO 'BEGIN FOR i IN 1..3 LOOP PERFORM txid_current(); COMMIT; END LOOP; END'");
        CuttingProxy relay(other.port());
        Transaction t;
        other.configure(t);
        t.ServerName = "127.0.0.1";
        t.DBParm = "port=" + std::to_string(relay.port()) + ", options=-csearch_path=" + schemaName();
        ASSERT_EQ(t.connect(), 0) << t.SQLErrText;
        ASSERT_EQ(t.execute("INSERT INTO items (id) VALUES (?)", {Value(int32_t(1))}), 0) << t.SQLErrText;
        std::string told;
        t.whenBlockEnds([&](bool committed, bool inDoubt) { told += inDoubt ? 'd' : committed ? 'c' : 'r'; });
        auto inBlock = [&t](const char* sql) {
            auto c = t.openCursor(sql);
            return c && c->fetch() == 0 ? c->value(1).toString() : std::string();
        };
        const std::string block = inBlock("SELECT txid_current()");
        const std::string firstWrite = inBlock("SELECT pg_current_wal_insert_lsn()");
        ASSERT_EQ(t.execute("INSERT INTO items (id) SELECT generate_series(2, 5000)", {}), 0) << t.SQLErrText;
        const std::string lastWrite = inBlock("SELECT pg_current_wal_insert_lsn()");
        relay.cutNext(CuttingProxy::Cut::Answer);
        EXPECT_EQ(t.commit(), -1);
        EXPECT_TRUE(relay.cutMade());
        EXPECT_EQ(told, "d");
        t.disconnect();
        if (k.restored) {
            ASSERT_TRUE(other.stop(false));
            ASSERT_TRUE(other.restoreFiles("before"));
        } else {
            ASSERT_TRUE(other.stop(true));
        }
        ASSERT_TRUE(other.start());
        if (k.restored) {
            other.giveNumbersUpTo(std::stoll(block));
            other.query("DO 'BEGIN INSERT INTO burnt VALUES (0); " + std::string(k.numberCommits ? "COMMIT" : "ROLLBACK") +
                        "; END'");
            ASSERT_EQ(other.query("SELECT txid_status(" + block + ")"), k.numberCommits ? "committed" : "aborted");
            // past the block's first write, short of its last
            ASSERT_TRUE(writeUntil(firstWrite, 10));
            ASSERT_EQ(other.query("SELECT CAST(pg_current_wal_insert_lsn() < '" + lastWrite + "' AS text)"), "true");
        }
        other.configure(t);
        ASSERT_EQ(t.connect(), 0) << t.SQLErrText;
        EXPECT_EQ(told, k.told);
        EXPECT_EQ(other.query("SELECT count(*) FROM items"), k.stored);
        t.disconnect();
        if (k.restored) {
            ASSERT_TRUE(writeUntil(lastWrite, 2000));
            other.query("INSERT INTO burnt SELECT generate_series(1, 10000)");
            ASSERT_EQ(t.connect(), 0) << t.SQLErrText;
            EXPECT_EQ(told, "d") << "a server seen short of the block's point never answers for it";
            t.disconnect();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ConnectionGoneTest, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace vr::dbtest
