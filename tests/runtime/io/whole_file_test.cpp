// Reading a settings file whole: the most it reads, and nothing thrown when memory runs short.
#include "runtime/io/whole_file.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "tests/runtime/io/io_fixture.h"

namespace vr::test {
namespace {

class WholeFileTest : public TempDrive {
protected:
    // A file of `size` bytes that takes no room on the disk.
    void sparse(const std::string& rel, off_t size) const
    {
        const int fd = ::open(path(rel).c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
    }
};

// Runs the child on the file with the address space it is given; answers what it wrote, and its wait
// status in `status`.
std::string readInChild(const std::string& file, const std::string& addressSpace, int& status)
{
    const std::string command = "exec '" + vrtest::fromEnv("VR_WHOLE_FILE_CHILD") + "' '" + file + "' " + addressSpace + " 2>&1";
    FILE* child = ::popen(command.c_str(), "r");
    if (!child) return "popen failed";
    std::string said;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, child)) > 0) said.append(buf, n);
    status = ::pclose(child);
    return said;
}

TEST_F(WholeFileTest, ReadsAFileUpToTheLimitAndNoLargerOne)
{
    sparse("c/limit.ini", off_t(kMostWholeFileBytes));
    sparse("c/over.ini", off_t(kMostWholeFileBytes) + 1);
    std::string bytes;
    EXPECT_EQ(readWholeFile(path("c/limit.ini"), bytes), FileState::Readable);
    EXPECT_EQ(bytes.size(), kMostWholeFileBytes);
    EXPECT_EQ(readWholeFile(path("c/over.ini"), bytes), FileState::TooLarge);
    EXPECT_TRUE(bytes.empty());
}

// With 1 GiB of address space, a file of 8 GiB is too large, and one within the limit is unreadable when
// too little memory is left to hold it; nothing is thrown. The same file with room enough is read.
TEST_F(WholeFileTest, WithLittleMemoryAFileIsUnreadableAndNothingIsThrown)
{
    sparse("c/huge.ini", off_t(8) << 30);
    sparse("c/limit.ini", off_t(kMostWholeFileBytes));
    const struct {
        const char* file;
        const char* addressSpace;  // MiB, or "tight": a few MiB beyond what the child has mapped
        std::string said;
    } cases[] = {
        {"c/huge.ini", "1024", "TooLarge\n"},
        {"c/limit.ini", "tight", "Unreadable\n"},
        {"c/limit.ini", "1024", "Readable " + std::to_string(kMostWholeFileBytes) + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " in " + c.addressSpace);
        int status = -1;
        EXPECT_EQ(readInChild(path(c.file), c.addressSpace, status), c.said);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

}  // namespace
}  // namespace vr::test
