// A program of the build started by a test as another program sharing a file would be, its input and output
// piped to the test: it writes a line when ready, and goes on when the test closes its input.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vr::test {

class ChildProgram {
public:
    // The program whose path the environment variable `program` holds (vr_test_program), with `args`.
    ChildProgram(const char* program, const std::vector<std::string>& args)
    {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0) return;
        if (::pipe2(out, O_CLOEXEC) != 0) {
            ::close(in[0]);
            ::close(in[1]);
            return;
        }
        std::vector<std::string> all{vrtest::fromEnv(program)};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_in = in[1];
        m_out = out[0];
    }
    ~ChildProgram() { wait(); }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // The next line it wrote, without its end; "" once it has ended.
    std::string line()
    {
        std::string text;
        char c;
        while (m_out >= 0 && ::read(m_out, &c, 1) == 1 && c != '\n') text += c;
        return text;
    }
    void go()
    {
        if (m_in >= 0) ::close(m_in);
        m_in = -1;
    }
    // Its exit status (as waitpid gives it), -1 for a child that did not start.
    int wait()
    {
        go();
        if (m_out >= 0) ::close(m_out);
        m_out = -1;
        if (m_pid > 0 && ::waitpid(m_pid, &m_status, 0) == m_pid) m_pid = -1;
        return m_pid < 0 && m_status >= 0 ? m_status : -1;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_status = -1;
};

// Two programs that each say "ready" and then, let go together once both are, "set <each>": both set all their
// values, and ended well.
inline void setTogether(ChildProgram& a, ChildProgram& b, int each)
{
    ASSERT_EQ(a.line(), "ready");
    ASSERT_EQ(b.line(), "ready");
    a.go();
    b.go();
    EXPECT_EQ(a.line(), "set " + std::to_string(each));
    EXPECT_EQ(b.line(), "set " + std::to_string(each));
    EXPECT_EQ(a.wait(), 0);
    EXPECT_EQ(b.wait(), 0);
}

}  // namespace vr::test
