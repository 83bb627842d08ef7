// INI profile reading and writing, and the bare-name rule.
#include "runtime/io/profile.h"

#include <sys/stat.h>
#include <unistd.h>

#include "tests/runtime/io/io_fixture.h"

namespace vr::test {
namespace {

using ProfileTest = TempDrive;

TEST_F(ProfileTest, ReadsCaseInsensitivelyWithCommentsAndBothLineEnds)
{
    for (std::string eol : {"\r\n", "\n"}) {
        write("c/windows/win.ini", "; comment" + eol + "[BrindleForge]" + eol + "  InitPath050 =  " + eol +
                                       ";InitPath=commented" + eol + "InitPath = c:\\kelv\\BF.INI " + eol + eol +
                                       "[colors]" + eol + "ButtonFace=10 20 30" + eol + "Count = 42x");
        EXPECT_EQ(ProfileString("c:\\windows\\win.ini", "brindleforge", "initpath050", "dflt"), "");
        EXPECT_EQ(ProfileString("win.ini", "BRINDLEFORGE", "InitPath", "dflt"), "c:\\kelv\\BF.INI");
        EXPECT_EQ(ProfileString("win.ini", "colors", "buttonface", "192 192 192"), "10 20 30");
        EXPECT_EQ(ProfileString("win.ini", "colors", "missing", "dflt"), "dflt");
        EXPECT_EQ(ProfileString("win.ini", "nosection", "buttonface", "dflt"), "dflt");
        EXPECT_EQ(ProfileString("nofile.ini", "colors", "buttonface", "dflt"), "dflt");
        EXPECT_EQ(ProfileInt("win.ini", "colors", "count", 7), 42);
        EXPECT_EQ(ProfileInt("win.ini", "colors", "buttonface", 7), 10);
        EXPECT_EQ(ProfileInt("win.ini", "brindleforge", "initpath", 7), 7);
    }
}

TEST_F(ProfileTest, BareNamesLookInTheWorkingFolderFirst)
{
    write("c/windows/Vrelmont.ini", "[Database]\nDBMS=win\n");
    EXPECT_EQ(ProfileString("vrelmont.ini", "database", "dbms", ""), "win");
    write("work/VRELMONT.INI", "[Database]\nDBMS=here\n");
    EXPECT_EQ(ProfileString("Vrelmont.ini", "database", "dbms", ""), "here");
    EXPECT_EQ(profileHostPath("vrelmont.ini", true), path("work/VRELMONT.INI"));
    EXPECT_EQ(profileHostPath("new.ini", true), path("c/windows/new.ini"));
}

TEST_F(ProfileTest, WritingWinIniAndReadingItByFullNameIsOneFile)
{
    EXPECT_EQ(SetProfileString("win.ini", "brindleforge", "InitPath050", "c:\\kelv\\bf5i32\\BF.INI"), 1);
    EXPECT_EQ(ProfileString("c:\\windows\\win.ini", "BrindleForge", "initpath050", ""), "c:\\kelv\\bf5i32\\BF.INI");
    EXPECT_EQ(read("c/windows/win.ini"), "[brindleforge]\r\nInitPath050=c:\\kelv\\bf5i32\\BF.INI\r\n");
}

TEST_F(ProfileTest, WriteKeepsOtherLinesAndTheFilesLineEnds)
{
    write("c/p.ini", "; top\n[A]\nx=1\n\n[b]\ny=2\n");
    EXPECT_EQ(SetProfileString("c:\\p.ini", "a", "X", "9"), 1);
    EXPECT_EQ(SetProfileString("c:\\p.ini", "a", "z", "3"), 1);
    EXPECT_EQ(SetProfileString("c:\\p.ini", "new", "k", ""), 1);
    EXPECT_EQ(read("c/p.ini"), "; top\n[A]\nx=9\nz=3\n\n[b]\ny=2\n\n[new]\nk=\n");
    EXPECT_EQ(ProfileString("c:\\p.ini", "new", "k", "dflt"), "");
}

TEST_F(ProfileTest, RefusesWritesThatWouldChangeTheStructure)
{
    EXPECT_EQ(SetProfileString("c:\\p.ini", "a", "k", "line\n[evil]"), -1);
    EXPECT_EQ(SetProfileString("c:\\p.ini", "a", "k=x", "v"), -1);
    EXPECT_EQ(SetProfileString("c:\\p.ini", "", "k", "v"), -1);
    EXPECT_EQ(SetProfileString("q:\\p.ini", "a", "k", "v"), -1);
    EXPECT_FALSE(std::filesystem::exists(path("c/p.ini")));
}

// Editors may save an INI file with a UTF-8 byte order mark: at the file's start it is read as nothing, so that
// the first section is found, and a rewrite keeps it. Elsewhere it is part of its line, as any other bytes.
TEST_F(ProfileTest, AByteOrderMarkAtTheFilesStartIsReadAsNothingAndKept)
{
    const std::string mark = "\xEF\xBB\xBF";
    write("c/windows/Vrelmont.ini", mark + "[Database]\r\nDBMS=SQLite\r\n\r\n[Later]\r\n" + mark + "k=elsewhere\r\n" + mark +
                                        "[Hidden]\r\nh=1\r\n");
    EXPECT_EQ(ProfileString("Vrelmont.ini", "Database", "DBMS", "dflt"), "SQLite");
    EXPECT_EQ(ProfileString("Vrelmont.ini", "Later", "k", "dflt"), "dflt");
    EXPECT_EQ(ProfileString("Vrelmont.ini", "Later", mark + "k", "dflt"), "elsewhere");
    EXPECT_EQ(ProfileString("Vrelmont.ini", "Hidden", "h", "dflt"), "dflt");
    EXPECT_EQ(ProfileString("Vrelmont.ini", "Later", "h", "dflt"), "1");
    EXPECT_EQ(SetProfileString("Vrelmont.ini", "database", "Lock", "RC"), 1);
    EXPECT_EQ(read("c/windows/Vrelmont.ini"), mark + "[Database]\r\nDBMS=SQLite\r\nLock=RC\r\n\r\n[Later]\r\n" + mark +
                                                  "k=elsewhere\r\n" + mark + "[Hidden]\r\nh=1\r\n");
}

// A file that cannot be read is told from one that is not there, answers defaults as a missing key does, and
// is not written over; nothing throws or waits. Made so that root cannot read them either, but for the
// file without rights, which root reads: a loop of links is refused by open() for anyone, and a file
// larger than a settings file can be is no settings file.
TEST_F(ProfileTest, AFileThatCannotBeReadIsToldFromAMissingOne)
{
    write("c/ok.ini", "[a]\nk=v\n");
    std::filesystem::create_directories(path("c/folder.ini/inside"));
    ASSERT_EQ(::mkfifo(path("c/pipe.ini").c_str(), 0600), 0);
    std::filesystem::create_symlink("/proc/self/mem", path("c/failing.ini"));
    std::filesystem::create_symlink("loop.ini", path("c/loop.ini"));
    write("c/huge.ini", "");
    std::filesystem::resize_file(path("c/huge.ini"), kMostWholeFileBytes + 1);
    write("c/closed.ini", "[a]\nk=v\n");
    std::filesystem::permissions(path("c/closed.ini"), std::filesystem::perms::none);
    const bool closedReadable = ::access(path("c/closed.ini").c_str(), R_OK) == 0;
    const struct {
        const char* file;
        FileState state;
    } cases[] = {
        {"c:\\ok.ini", FileState::Readable},        {"c:\\gone.ini", FileState::Missing},
        {"c:\\folder.ini", FileState::Unreadable},  {"c:\\pipe.ini", FileState::Unreadable},
        {"c:\\failing.ini", FileState::Unreadable}, {"c:\\closed.ini", closedReadable ? FileState::Readable : FileState::Unreadable},
        {"c:\\loop.ini", FileState::Unreadable},    {"c:\\huge.ini", FileState::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(profileFileState(c.file), c.state);
        EXPECT_EQ(ProfileString(c.file, "a", "k", "dflt"), c.state == FileState::Readable ? "v" : "dflt");
        EXPECT_EQ(ProfileInt(c.file, "a", "n", 7), 7);
        if (c.state != FileState::Readable && c.state != FileState::Missing) {
            EXPECT_EQ(SetProfileString(c.file, "a", "k", "w"), -1);
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(path("c/folder.ini/inside")));
    EXPECT_TRUE(std::filesystem::is_symlink(path("c/loop.ini")));
    EXPECT_EQ(std::filesystem::file_size(path("c/huge.ini")), kMostWholeFileBytes + 1);
}

// No write makes a file larger than the reader takes: it would be lost to every later read and write. The
// file stays byte for byte as it was, and its other keys are still read and written; a file of exactly the
// most bytes is written and read back. (Large strings are compared with ==: a failure would print them.)
TEST_F(ProfileTest, AWriteThatWouldMakeTheFileTooLargeToReadIsRefused)
{
    write("c/p.ini", "[a]\r\nkeep=1\r\nbig=\r\n");
    const std::size_t room = kMostWholeFileBytes - std::filesystem::file_size(path("c/p.ini"));
    EXPECT_EQ(SetProfileString("c:\\p.ini", "a", "big", std::string(room + 1, 'x')), -1);
    EXPECT_TRUE(read("c/p.ini") == "[a]\r\nkeep=1\r\nbig=\r\n");
    EXPECT_EQ(ProfileString("c:\\p.ini", "a", "keep", "dflt"), "1");
    EXPECT_EQ(SetProfileString("c:\\p.ini", "a", "keep", "2"), 1);

    const std::string most(room, 'x');
    EXPECT_EQ(SetProfileString("c:\\p.ini", "a", "big", most), 1);
    EXPECT_EQ(std::filesystem::file_size(path("c/p.ini")), kMostWholeFileBytes);
    EXPECT_TRUE(ProfileString("c:\\p.ini", "a", "big", "dflt") == most);
}

}  // namespace
}  // namespace vr::test
