// The end of a program that still holds many datastores, the objects their events handed out, and objects
// that end others as they go: a small program (datastore_exit_child) returns from main, calls exit from a
// script, or halts. Each must exit with status 0, with no sanitizer report and nothing of it left.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

// Runs the child with its standard error captured; answers the wait status.
int runChild(const std::string& mode, std::string& output)
{
    const std::string command = "exec '" + vrtest::fromEnv("VR_DATASTORE_EXIT_CHILD") + "' " + mode + " 2>&1";
    FILE* child = ::popen(command.c_str(), "r");
    if (!child) return -1;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, child)) > 0) output.append(buf, n);
    return ::pclose(child);
}

TEST(ProgramEnd, AProgramHoldingDataStoresAndObjectsThatEndOthersExitsCleanly)
{
    for (const char* mode : {"return", "exit", "halt"}) {
        SCOPED_TRACE(mode);
        std::string output;
        const int status = runChild(mode, output);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n" << output;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(output, "") << "no sanitizer report, nothing left";
    }
}

}  // namespace
