// The end of the program with windows on screen: a small program (ui_shutdown_child) halts from a click,
// ends its run, or returns from main while a frame, its sheets and a popup are shown; each must exit with
// status 0 (under the sanitizers too), which fails when widgets outlive the toolkit.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

class UiShutdown : public ::testing::TestWithParam<const char*> {};

TEST_P(UiShutdown, ProgramExitsCleanlyWithWindowsShown)
{
    const std::string command = std::string("QT_QPA_PLATFORM=offscreen exec '") + VR_SHUTDOWN_CHILD + "' " + GetParam();
    const int status = std::system(command.c_str());
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Endings, UiShutdown, ::testing::Values("halt", "end", "return"));

}  // namespace
