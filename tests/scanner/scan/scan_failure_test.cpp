// The scan when the database goes away under it: the connection dropped in the middle of a window (nothing of
// that window written, the windows committed before kept, each later window reported), and the program killed
// part-way through a run (every window committed before is whole, none is half-written, and a rescan completes).
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <spawn.h>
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
    // A scan child and the read ends of its standard output and error.
    struct Child {
        pid_t pid = -1;
        int out = -1;
        int err = -1;
    };
    // What a child wrote, and how it ended (waitpid's status).
    struct Ended {
        std::string out;
        std::string err;
        int status = 0;
    };
    // Starts the scan child over `windows` windows of the generated library; pid -1 when it could not be
    // started (the reason is a failure of the test). Without `readOutput`, the reader of its standard output
    // has gone before it starts.
    Child startChild(int windows, bool readOutput = true)
    {
        vr::Transaction t;
        configure(t);
        // Closed at the start of every program: a second child holds no end of the first one's pipes.
        int o[2] = {-1, -1}, e[2] = {-1, -1};
        Child c;
        if (::pipe2(o, O_CLOEXEC) != 0 || ::pipe2(e, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipe for the scan child: " << std::strerror(errno);
            for (int fd : {o[0], o[1], e[0], e[1]})
                if (fd >= 0) ::close(fd);
            return c;
        }
        if (!readOutput) {
            ::close(o[0]);
            o[0] = -1;
        }
        const std::string program = VR_SCAN_CHILD;
        std::vector<std::string> args = {program, (root / "c").string(), "c:\\apps\\gen\\gen.bfl", std::to_string(windows),
                                         t.DBMS, t.Database, t.ServerName, t.LogID, t.DBParm};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, o[1], 1);
        posix_spawn_file_actions_adddup2(&actions, e[1], 2);
        // A program that cannot be started is told here, with the system's reason, not as a child that
        // ended without a word.
        const int rc = ::posix_spawn(&c.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(o[1]);
        ::close(e[1]);
        if (rc != 0) {
            ADD_FAILURE() << "the scan child " << program << " could not be started: " << std::strerror(rc);
            if (o[0] >= 0) ::close(o[0]);
            ::close(e[0]);
            c.pid = -1;
            return c;
        }
        c.out = o[0];
        c.err = e[0];
        return c;
    }
    // Reads what the children write until each has closed its output and error, all at once (a child that
    // fills one pipe while another is read would wait for ever), then waits for their ends.
    static std::vector<Ended> finish(const std::vector<Child>& children)
    {
        std::vector<Ended> ended(children.size());
        std::vector<pollfd> fds;
        std::vector<std::string*> into;
        for (size_t i = 0; i < children.size(); ++i) {
            for (auto [fd, text] : {std::pair{children[i].out, &ended[i].out}, std::pair{children[i].err, &ended[i].err}}) {
                if (fd < 0) continue;
                fds.push_back(pollfd{fd, POLLIN, 0});
                into.push_back(text);
            }
        }
        size_t open = fds.size();
        while (open > 0) {
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) continue;
                ADD_FAILURE() << "poll on the scan children's pipes: " << std::strerror(errno);
                break;
            }
            for (size_t k = 0; k < fds.size(); ++k) {
                if (fds[k].fd < 0 || fds[k].revents == 0) continue;
                char buf[4096];
                const ssize_t n = ::read(fds[k].fd, buf, sizeof buf);
                if (n > 0) {
                    into[k]->append(buf, size_t(n));
                } else if (n == 0 || errno != EINTR) {
                    ::close(fds[k].fd);
                    fds[k].fd = -1;
                    --open;
                }
            }
        }
        for (const pollfd& p : fds)
            if (p.fd >= 0) ::close(p.fd);
        for (size_t i = 0; i < children.size(); ++i) {
            if (children[i].pid <= 0) continue;
            pid_t got;
            while ((got = ::waitpid(children[i].pid, &ended[i].status, 0)) < 0 && errno == EINTR) {}
            EXPECT_EQ(got, children[i].pid) << std::strerror(errno);
        }
        return ended;
    }
    // How a child ended, in words, with what it said on its standard error.
    static std::string ending(const Ended& e)
    {
        const std::string how = WIFEXITED(e.status)     ? "exit code " + std::to_string(WEXITSTATUS(e.status))
                                : WIFSIGNALED(e.status) ? "killed by signal " + std::to_string(WTERMSIG(e.status)) + " (" +
                                                              ::strsignal(WTERMSIG(e.status)) + ")"
                                                        : "wait status " + std::to_string(e.status);
        return how + (e.err.empty() ? ", nothing on its standard error" : ", its standard error:\n" + e.err);
    }
    static bool endedWell(const Ended& e) { return WIFEXITED(e.status) && WEXITSTATUS(e.status) == 0; }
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
    Child run = startChild(kWindows);
    ASSERT_GT(run.pid, 0);
    // Kill the run once it has committed three windows: it is then inside a later one, or between two.
    FILE* child = ::fdopen(run.out, "r");
    if (!child) ::close(run.out);
    run.out = -1;
    int recorded = 0;
    char line[64];
    while (child && recorded < 3 && std::fgets(line, sizeof line, child)) recorded = std::atoi(line + 9);
    ::kill(run.pid, SIGKILL);
    if (child) std::fclose(child);
    const Ended ended = finish({run}).front();
    ASSERT_EQ(recorded, 3) << "the child stopped before it had recorded three windows: " << ending(ended);
    ASSERT_TRUE(WIFSIGNALED(ended.status)) << "the run ended before it was killed: " << ending(ended);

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
    const Child run = startChild(2);
    ASSERT_GT(run.pid, 0);
    const Ended ended = finish({run}).front();
    EXPECT_EQ(ended.out, "recorded 1\nrecorded 2\n");
    EXPECT_TRUE(endedWell(ended)) << ending(ended);
    EXPECT_EQ(ended.err, "") << "no sanitizer report, no error";
    EXPECT_EQ(rowsPerWindow(2), (std::vector<int>{0, kObjects, kObjects}));
}

TEST_P(ScanFailureTest, AChildThatFailsSaysWhyOnOneLineWithTheDatabasesWords)
{
    // The scan cannot start on a database without the application table: the line carries the database's
    // own words for it, not only the summary.
    useGenerated(1);
    ASSERT_EQ(tr->executeImmediate("DROP TABLE security_apps"), 0) << tr->SQLErrText;
    ASSERT_EQ(tr->commit(), 0) << tr->SQLErrText;
    const Child run = startChild(1);
    ASSERT_GT(run.pid, 0);
    const Ended ended = finish({run}).front();
    EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 1) << ending(ended);
    EXPECT_EQ(ended.out, "");
    EXPECT_EQ(ended.err.rfind("scan_child: the scan could not start: the security database could not be read (", 0), 0u) << ended.err;
    EXPECT_NE(ended.err.find(isPostgres() ? "42P01" : "no such table: security_apps"), std::string::npos) << ended.err;
    EXPECT_TRUE(!ended.err.empty() && ended.err.find('\n') == ended.err.size() - 1) << "one line: " << ended.err;
}

TEST_P(ScanFailureTest, AChildWhoseReaderHasGoneSaysSoInsteadOfEndingWithoutAWord)
{
    useGenerated(2);
    const Child run = startChild(2, false);
    ASSERT_GT(run.pid, 0);
    const Ended ended = finish({run}).front();
    EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 1) << ending(ended);
    EXPECT_EQ(ended.err, "scan_child: could not write to its output after window 1: Broken pipe\n");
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
    auto runTwoAtOnce = [&](int round) {
        const std::vector<Child> children = {startChild(kWindows), startChild(kWindows)};
        const std::vector<Ended> ended = finish(children);
        for (size_t r = 0; r < ended.size(); ++r) {
            if (children[r].pid <= 0) continue;  // reported where it failed
            EXPECT_TRUE(endedWell(ended[r])) << "round " << round << ", run " << r + 1 << ": " << ending(ended[r]);
            EXPECT_EQ(ended[r].err, "") << "round " << round << ", run " << r + 1;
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
        runTwoAtOnce(round);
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
