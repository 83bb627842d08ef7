// The scan when the database goes away under it: the connection dropped in the middle of a window (nothing of
// that window written, the windows committed before kept, each later window reported), and the program killed
// part-way through a run (every window committed before is whole, none is half-written, and a rescan completes).
#include <csignal>
#include <cstdio>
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
    {
        auto c = tr->openCursor("SELECT pg_backend_pid()");
        ASSERT_TRUE(c && c->fetch() == 0) << tr->SQLErrText;
        killer->backendPid = c->value(1).toInt64();
    }
    tr->commit();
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
    vr::Transaction t;
    configure(t);

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const std::string drive = (root / "c").string();
    const std::string windows = std::to_string(kWindows);
    const std::string program = VR_SCAN_CHILD;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(program.c_str(), program.c_str(), drive.c_str(), "c:\\apps\\gen\\gen.bfl", windows.c_str(), t.DBMS.c_str(),
                t.Database.c_str(), t.ServerName.c_str(), t.LogID.c_str(), t.DBParm.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // Kill the run once it has committed three windows: it is then inside a later one, or between two.
    FILE* child = ::fdopen(out[0], "r");
    ASSERT_NE(child, nullptr);
    int recorded = 0;
    char line[64];
    while (recorded < 3 && std::fgets(line, sizeof line, child)) recorded = std::atoi(line + 9);
    ::kill(pid, SIGKILL);
    std::fclose(child);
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

INSTANTIATE_TEST_SUITE_P(Backends, ScanFailureTest, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace scannertest

VR_DEFINE(scannertest::ConnectionKiller)
