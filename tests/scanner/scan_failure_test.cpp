// The scan when the database goes away under it: the connection dropped in the middle of a window (nothing of
// that window written, the windows committed before kept, each later window reported), and the program killed
// part-way through a run (every window committed before is whole, none is half-written, and a rescan completes).
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/library/library_classes.h"
#include "runtime/library/library_functions.h"
#include "scanner/u_security.h"
#include "tests/scanner/generated_library.h"
#include "tests/scanner/scanner_fixture.h"

namespace scannertest {
namespace {

constexpr int kObjects = 20;

// Ends a server connection from another session once the scan has sent `after` statements of its window.
class ConnectionKiller : public vr::NonVisualObject {
    VR_CLASS(ConnectionKiller, vr::NonVisualObject)
public:
    int32_t preview(int32_t, int32_t, std::string, int32_t, int32_t)
    {
        if (armed && ++seen == after) {
            armed = false;
            vr::Transaction other;
            other.DBMS = victim->DBMS;
            other.Database = victim->Database;
            other.ServerName = victim->ServerName;
            other.LogID = victim->LogID;
            other.DBParm = victim->DBParm;
            EXPECT_EQ(other.connect(), 0) << other.SQLErrText;
            auto c = other.openCursor("SELECT pg_terminate_backend(?)", {vr::Value(int32_t(backendPid))});
            EXPECT_TRUE(c && c->fetch() == 0) << other.SQLErrText;
            c.reset();
            other.disconnect();
        }
        return 0;
    }
    bool armed = false;
    int seen = 0;
    int after = 0;
    int64_t backendPid = 0;
    vr::Ref<vr::Transaction> victim;
};

class ScanFailureTest : public ScannerTest {
protected:
    void useGenerated(int windows)
    {
        writeFile(host("apps/gen/gen.bfl"), generatedLibrary(windows, kObjects));
        ASSERT_EQ(vr::SetLibraryList("c:\\apps\\gen\\gen.bfl"), 0);
    }
    vr::Ref<u_security> prepared()
    {
        vr::Ref<u_security> sec = vr::create<u_security>();
        vr::Array<std::string> libs;
        libs[1] = "c:\\apps\\gen\\gen.bfl";
        EXPECT_EQ(*sec->of_initscanprocess(tr, std::string("gen"), libs), 1);
        return sec;
    }
    int scan(const vr::Ref<u_security>& sec, int window)
    {
        vr::Ref<vr::Window> w = vr::library::LibraryClasses::instance().createWindow(generatedWindowName(window));
        const int rc = *sec->of_scanwindow(w);
        if (vr::IsValid(w)) vr::destroy(w);
        return rc;
    }
    // Makes the scan's connection give up on a lock held by another within a tenth of a second.
    void waitBrieflyForLocks()
    {
        if (isPostgres()) {
            ASSERT_EQ(tr->executeImmediate("SET lock_timeout = 100"), 0) << tr->SQLErrText;
            tr->commit();
        } else {
            tr->disconnect();
            tr->DBParm = "timeout=100";
            ASSERT_EQ(tr->connect(), 0) << tr->SQLErrText;
        }
    }
    int64_t backendPid(vr::Transaction& t)
    {
        auto c = t.openCursor("SELECT pg_backend_pid()");
        EXPECT_TRUE(c && c->fetch() == 0) << t.SQLErrText;
        const int64_t pid = c ? c->value(1).toInt64() : 0;
        c.reset();
        t.commit();
        return pid;
    }
    // Starts the scan child over `windows` windows of the generated library; its output comes through the
    // pipes answered.
    pid_t startChild(int windows, FILE*& out, FILE*& err)
    {
        vr::Transaction t;
        configure(t);
        int o[2], e[2];
        EXPECT_EQ(::pipe(o), 0);
        EXPECT_EQ(::pipe(e), 0);
        const std::string drive = (root / "c").string();
        const std::string count = std::to_string(windows);
        const std::string program = VR_SCAN_CHILD;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(o[1], 1);
            ::dup2(e[1], 2);
            for (int fd : {o[0], o[1], e[0], e[1]}) ::close(fd);
            ::execl(program.c_str(), program.c_str(), drive.c_str(), "c:\\apps\\gen\\gen.bfl", count.c_str(), t.DBMS.c_str(),
                    t.Database.c_str(), t.ServerName.c_str(), t.LogID.c_str(), t.DBParm.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(o[1]);
        ::close(e[1]);
        out = ::fdopen(o[0], "r");
        err = ::fdopen(e[0], "r");
        return pid;
    }
    static std::string readAll(FILE* f)
    {
        std::string text;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        return text;
    }
    // The number of template rows of each window, 1-based (element 0 unused).
    std::vector<int> rowsPerWindow(int windows)
    {
        std::vector<int> out(size_t(windows) + 1, 0);
        for (const std::string& r : rows("SELECT \"window\" FROM security_template WHERE application = 'gen'")) {
            const std::string prefix = "w_gen_";
            if (r.rfind(prefix, 0) == 0) {
                const int i = std::stoi(r.substr(prefix.size()));
                if (i >= 1 && i <= windows) ++out[size_t(i)];
            }
        }
        return out;
    }
};

TEST_P(ScanFailureTest, ConnectionDroppedInsideAWindowWritesNothingOfItAndKeepsEarlierWindows)
{
    if (!isPostgres()) GTEST_SKIP() << "a file database has no server connection to drop";
    useGenerated(3);
    vr::Ref<u_security> sec = prepared();
    ASSERT_EQ(scan(sec, 1), 1);

    auto killer = vr::create<ConnectionKiller>();
    killer->backendPid = backendPid(*tr);
    killer->victim = tr;
    killer->after = kObjects / 2;  // half of the window's inserts have been sent
    killer->armed = true;
    sec->ids_updates->on("sqlpreview", *killer, &ConnectionKiller::preview);

    EXPECT_NE(scan(sec, 2), 1);
    EXPECT_FALSE(sec->lastScanProblem().empty()) << "the run names why the window was not recorded";
    EXPECT_NE(scan(sec, 3), 1) << "a later window on the dead connection is reported, not recorded";
    EXPECT_FALSE(sec->lastScanProblem().empty());

    const std::vector<int> counts = rowsPerWindow(3);
    EXPECT_EQ(counts[1], kObjects) << "the window committed before the drop is kept";
    EXPECT_EQ(counts[2], 0) << "nothing of the window in progress was written";
    EXPECT_EQ(counts[3], 0);
    tr->disconnect();
    vr::destroy(sec);
    vr::destroy(killer);
}

TEST_P(ScanFailureTest, KilledRunLeavesCommittedWindowsWholeAndARescanCompletes)
{
    constexpr int kWindows = 40;
    useGenerated(kWindows);
    FILE* child = nullptr;
    FILE* errors = nullptr;
    const pid_t pid = startChild(kWindows, child, errors);
    ASSERT_GT(pid, 0);
    ASSERT_NE(child, nullptr);
    // Kill the run once it has committed three windows: it is then inside a later one, or between two.
    int recorded = 0;
    char line[64];
    while (recorded < 3 && std::fgets(line, sizeof line, child)) recorded = std::atoi(line + 9);
    ::kill(pid, SIGKILL);
    std::fclose(child);
    std::fclose(errors);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_EQ(recorded, 3) << "the child stopped before it had recorded three windows";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";

    std::vector<int> counts = rowsPerWindow(kWindows);
    for (int i = 1; i <= kWindows; ++i) {
        if (i <= recorded) EXPECT_EQ(counts[size_t(i)], kObjects) << "committed window " << i << " is whole";
        else EXPECT_TRUE(counts[size_t(i)] == 0 || counts[size_t(i)] == kObjects)
            << "window " << i << " is half-written: " << counts[size_t(i)] << " rows";
    }

    // Started again, the run completes over what the killed one left.
    vr::Ref<u_security> sec = prepared();
    for (int i = 1; i <= kWindows; ++i) EXPECT_EQ(scan(sec, i), 1) << "window " << i << ": " << sec->lastScanProblem();
    counts = rowsPerWindow(kWindows);
    for (int i = 1; i <= kWindows; ++i) EXPECT_EQ(counts[size_t(i)], kObjects) << "window " << i;
    EXPECT_EQ(rows("SELECT application FROM security_apps"), std::vector<std::string>{"gen"});
    vr::destroy(sec);
}

TEST_P(ScanFailureTest, ACompleteRunEndsTheProgramNormallyWithItsConnectionOpen)
{
    // The child returns from main with its transaction connected and the security object holding it.
    useGenerated(2);
    FILE* child = nullptr;
    FILE* errors = nullptr;
    const pid_t pid = startChild(2, child, errors);
    ASSERT_GT(pid, 0);
    const std::string out = readAll(child);
    const std::string err = readAll(errors);
    std::fclose(child);
    std::fclose(errors);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_EQ(out, "recorded 1\nrecorded 2\n");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status)) : "exit " + std::to_string(WEXITSTATUS(status)));
    EXPECT_EQ(err, "") << "no sanitizer report, no error";
    EXPECT_EQ(rowsPerWindow(2), (std::vector<int>{0, kObjects, kObjects}));
}

TEST_P(ScanFailureTest, TwoRunsScanningTheSameWindowsAtOnceRecordWhatOneRunRecords)
{
    // Both runs start with the application unrecorded and write the same windows at the same time, so that
    // each one's reads and writes fall between the other's.
    constexpr int kWindows = 60;
    constexpr int kRounds = 3;
    useGenerated(kWindows);
    const std::string allRows = "SELECT application, \"window\", control, object_type, description FROM security_template "
                                "ORDER BY application, \"window\", control";
    auto runTwoAtOnce = [&] {
        constexpr int runs = 2;
        std::vector<pid_t> pids;
        std::vector<FILE*> outs, errs;
        for (int r = 0; r < runs; ++r) {
            FILE* out = nullptr;
            FILE* err = nullptr;
            pids.push_back(startChild(kWindows, out, err));
            outs.push_back(out);
            errs.push_back(err);
        }
        for (int r = 0; r < runs; ++r) {
            readAll(outs[size_t(r)]);
            const std::string err = readAll(errs[size_t(r)]);
            std::fclose(outs[size_t(r)]);
            std::fclose(errs[size_t(r)]);
            int status = 0;
            ASSERT_EQ(::waitpid(pids[size_t(r)], &status, 0), pids[size_t(r)]);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << r + 1 << ": " << err;
            EXPECT_EQ(err, "") << "run " << r + 1;
        }
    };
    // What one run alone records.
    vr::Ref<u_security> sec = prepared();
    for (int i = 1; i <= kWindows; ++i) ASSERT_EQ(scan(sec, i), 1) << "window " << i << ": " << sec->lastScanProblem();
    vr::destroy(sec);
    const std::vector<std::string> alone = rows(allRows);
    ASSERT_EQ(alone.size(), size_t(kWindows * kObjects));
    for (int round = 1; round <= kRounds; ++round) {
        tr->executeImmediate("DELETE FROM security_template");
        tr->executeImmediate("DELETE FROM security_apps");
        ASSERT_EQ(tr->commit(), 0) << tr->SQLErrText;
        runTwoAtOnce();
        const std::vector<std::string> both = rows(allRows);
        const auto diff = std::mismatch(both.begin(), both.end(), alone.begin(), alone.end());
        EXPECT_TRUE(both == alone) << "round " << round << ": " << both.size() << " rows against " << alone.size()
                                   << ", first difference at " << (diff.first == both.end() ? "(end)" : *diff.first);
        EXPECT_EQ(rows("SELECT application FROM security_apps"), std::vector<std::string>{"gen"}) << "round " << round;
    }
}

TEST_P(ScanFailureTest, ARefusedCommitIsRolledBackAndTheNextWindowStartsClean)
{
    useGenerated(2);
    waitBrieflyForLocks();
    vr::Ref<u_security> sec = prepared();
    // What makes the COMMIT of window 1 fail: on SQLite a reader holding its lock on the file, on PostgreSQL
    // a constraint checked at COMMIT that only window 2 meets.
    vr::Transaction reader;
    std::unique_ptr<vr::db::Cursor> reading;
    if (isPostgres()) {
        for (const char* sql : {"DROP TABLE IF EXISTS vr_allowed_window",
                                "CREATE TABLE vr_allowed_window (\"window\" varchar(64) PRIMARY KEY)",
                                "INSERT INTO vr_allowed_window VALUES ('w_gen_2')",
                                "ALTER TABLE security_template ADD CONSTRAINT vr_refused_at_commit FOREIGN KEY (\"window\") "
                                "REFERENCES vr_allowed_window (\"window\") DEFERRABLE INITIALLY DEFERRED"})
            ASSERT_EQ(tr->executeImmediate(sql), 0) << sql << ": " << tr->SQLErrText;
        tr->commit();
    } else {
        // In the write-ahead journal a reader cannot hold up a commit: the file is put back in the older
        // journal (as a file another program keeps in it stays), and the reader opens it only to read.
        tr->AutoCommit = true;
        ASSERT_EQ(tr->executeImmediate("PRAGMA journal_mode = DELETE"), 0) << tr->SQLErrText;
        tr->AutoCommit = false;
        configure(reader);
        reader.DBParm = "readonly=1";
        ASSERT_EQ(reader.connect(), 0) << reader.SQLErrText;
        reading = reader.openCursor("SELECT name FROM sqlite_master");
        ASSERT_TRUE(reading && reading->fetch() == 0) << reader.SQLErrText;
    }

    EXPECT_EQ(scan(sec, 1), -2);
    const std::string why = sec->lastScanProblem();
    EXPECT_EQ(why.rfind("its changes could not be committed: ", 0), 0u) << why;
    EXPECT_EQ(why.substr(why.find(": ") + 2, isPostgres() ? 16 : std::string::npos),
              isPostgres() ? "SQLSTATE 23503: " : "the database is locked by another connection");

    if (reading) {
        reading.reset();
        reader.rollback();
        reader.disconnect();
    }
    EXPECT_EQ(scan(sec, 2), 1) << sec->lastScanProblem();
    EXPECT_EQ(rowsPerWindow(2), (std::vector<int>{0, 0, kObjects})) << "nothing of the refused window was written";
    if (isPostgres()) {
        tr->executeImmediate("ALTER TABLE security_template DROP CONSTRAINT vr_refused_at_commit");
        tr->executeImmediate("DROP TABLE vr_allowed_window");
        tr->commit();
    }
    EXPECT_EQ(scan(sec, 1), 1) << sec->lastScanProblem();
    EXPECT_EQ(rowsPerWindow(2), (std::vector<int>{0, kObjects, kObjects}));
    vr::destroy(sec);
}

TEST_P(ScanFailureTest, ALockHeldByAnotherConnectionIsReportedOnceWithTheDatabasesReason)
{
    useGenerated(1);
    waitBrieflyForLocks();
    vr::Ref<u_security> sec = prepared();
    {
        // Another connection holds the tables (PostgreSQL) or the whole file (SQLite) for writing.
        vr::Transaction writer;
        configure(writer);
        writer.AutoCommit = !isPostgres();
        ASSERT_EQ(writer.connect(), 0) << writer.SQLErrText;
        // The prepared scan holds nothing open: the writer gets its lock at once (a read left open since
        // the start would hold it up).
        if (isPostgres()) {
            ASSERT_EQ(writer.executeImmediate("SET lock_timeout = 2000"), 0) << writer.SQLErrText;
        }
        ASSERT_EQ(writer.executeImmediate(isPostgres() ? "LOCK TABLE security_template, security_apps IN ACCESS EXCLUSIVE MODE"
                                                       : "BEGIN EXCLUSIVE"),
                  0)
            << writer.SQLErrText;
        vr::Ref<u_security> unprepared = vr::create<u_security>();
        if (isPostgres()) {
            // The server's lock keeps readers out too: the application's row cannot be read. At the start the
            // database's words are kept whole, for a box of their own.
            EXPECT_EQ(*unprepared->of_initscanprocess(tr, std::string("gen"), vr::Array<std::string>()), -1);
            EXPECT_EQ(unprepared->lastScanProblem(), "the security database could not be read: the database is locked by another connection");
            EXPECT_NE(unprepared->lastScanServerText().find("SQLSTATE = 55P03"), std::string::npos) << unprepared->lastScanServerText();
        } else {
            // A reader of the file is not held up by its writer.
            EXPECT_EQ(*unprepared->of_initscanprocess(tr, std::string("gen"), vr::Array<std::string>()), 1)
                << unprepared->lastScanProblem();
        }
        vr::destroy(unprepared);
        // A window waits for the write lock, and after its wait what happened is named once, in plain words.
        EXPECT_EQ(scan(sec, 1), -1);
        EXPECT_EQ(sec->lastScanProblem(), isPostgres() ? "could not be written: another program is writing to the database "
                                                         "(SQLSTATE 55P03: canceling statement due to lock timeout)"
                                                       : "could not be written: another program is writing to the database");
        writer.executeImmediate("ROLLBACK");
        writer.disconnect();
    }
    EXPECT_EQ(scan(sec, 1), 1) << "once the lock is gone: " << sec->lastScanProblem();
    if (isPostgres()) {
        // A server that ended the connection reads otherwise.
        vr::Transaction other;
        configure(other);
        ASSERT_EQ(other.connect(), 0) << other.SQLErrText;
        auto c = other.openCursor("SELECT pg_terminate_backend(?)", {vr::Value(int32_t(backendPid(*tr)))});
        ASSERT_TRUE(c && c->fetch() == 0) << other.SQLErrText;
        c.reset();
        other.disconnect();
        EXPECT_NE(scan(sec, 1), 1);
        EXPECT_EQ(sec->lastScanProblem().rfind("its recorded rows could not be read: SQLSTATE 08", 0), 0u) << sec->lastScanProblem();
        tr->disconnect();
    }
    vr::destroy(sec);
}

INSTANTIATE_TEST_SUITE_P(Backends, ScanFailureTest, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace scannertest

VR_DEFINE(scannertest::ConnectionKiller)
