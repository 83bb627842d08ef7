// The end of a program whose transaction is still connected with work not committed: a small program
// (db_exit_child) returns from main or halts from a script of its run. Each must exit with status 0, with
// no sanitizer report, and without committing the work left open.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/runtime/db/db_backends.h"

namespace vr::dbtest {
namespace {

class TransactionExit : public BackendTest {};

// Runs the child with its output on standard error captured; answers the wait status.
int runChild(const std::string& mode, const Transaction& settings, std::string& errors)
{
    std::string command = "exec '" + vrtest::fromEnv("VR_DB_EXIT_CHILD") + "' " + mode;
    for (const std::string* arg : {&settings.DBMS, &settings.Database, &settings.ServerName, &settings.LogID, &settings.DBParm})
        command += " '" + *arg + "'";
    command += " 2>&1";
    FILE* child = ::popen(command.c_str(), "r");
    if (!child) return -1;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, child)) > 0) errors.append(buf, n);
    return ::pclose(child);
}

TEST_P(TransactionExit, ProgramWithAConnectedTransactionExitsCleanlyAndCommitsNothing)
{
    createTable("exit_rows", "n integer");
    for (const char* mode : {"return", "halt"}) {
        SCOPED_TRACE(mode);
        std::string errors;
        const int status = runChild(mode, tr, errors);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(errors, "") << "no sanitizer report, no error";
        auto c = tr.openCursor("SELECT COUNT(*) FROM exit_rows");
        ASSERT_TRUE(c && c->fetch() == 0) << tr.SQLErrText;
        EXPECT_EQ(c->value(1).toInt64(), 0) << "the work left open is rolled back";
        c.reset();
        tr.commit();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, TransactionExit, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace vr::dbtest
