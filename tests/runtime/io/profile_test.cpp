// INI profile reading and writing, the bare-name rule, and programs writing one file.
#include "runtime/io/profile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include "tests/runtime/io/child_program.h"
#include "tests/runtime/io/io_fixture.h"

namespace vr::test {
namespace {

class ProfileTest : public TempDrive {
protected:
    void TearDown() override
    {
        setProfileLockWait(kProfileLockWait);
        setChangeLockNeedsWritableDescriptor(false);
        TempDrive::TearDown();
    }
};

// The profile test's child program (child/profile_child.cpp) started with `args`.
class ProfileChild : public ChildProgram {
public:
    explicit ProfileChild(const std::vector<std::string>& args) : ChildProgram("VR_PROFILE_CHILD", args) {}
};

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

// Two programs set 100 keys each in one section of one INI file, both starting once both are ready: every
// key either answered 1 is in the file, and so are the file's other lines. They name the file alike, or one
// by a link and one by the link's target, which the writes replace in the target's folder. They wait as
// long as the other's writes take: what is tested is that nothing is lost, not how fast.
TEST_F(ProfileTest, TwoProgramsSettingKeysAtOnceLoseNone)
{
    constexpr int kEach = 100;
    const std::string wait = std::to_string(std::chrono::milliseconds(std::chrono::minutes(10)).count());
    write("c/sub/real.ini", "; kept\r\n[other]\r\nk=v\r\n");
    std::filesystem::create_symlink("sub/real.ini", path("c/link.ini"));
    const struct {
        const char* a;
        const char* b;
    } cases[] = {{"c:\\sub\\real.ini", "c:\\sub\\real.ini"}, {"c:\\link.ini", "c:\\sub\\real.ini"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " and " + c.b);
        ASSERT_EQ(SetProfileString("c:\\sub\\real.ini", "shared", "first", "1"), 1);
        ProfileChild a({path("c"), "set", c.a, "shared", "a", std::to_string(kEach), wait});
        ProfileChild b({path("c"), "set", c.b, "shared", "b", std::to_string(kEach), wait});
        setTogether(a, b, kEach);

        int kept = 0;
        for (const char* prefix : {"a", "b"})
            for (int i = 0; i < kEach; ++i)
                if (ProfileString("c:\\sub\\real.ini", "shared", prefix + std::to_string(i), "") == std::to_string(i)) ++kept;
        EXPECT_EQ(kept, 2 * kEach);
        EXPECT_EQ(ProfileString("c:\\sub\\real.ini", "other", "k", "dflt"), "v");
        EXPECT_TRUE(read("c/sub/real.ini").starts_with("; kept\r\n[other]\r\nk=v\r\n"));
        EXPECT_TRUE(std::filesystem::is_symlink(path("c/link.ini")));
        write("c/sub/real.ini", "; kept\r\n[other]\r\nk=v\r\n");
    }
}

// While another program holds the lock on an INI file's folder past the wait, a write to any file there
// answers -1 and the file stays byte for byte as it was (a new one is not made); reads go on. Once the lock
// is let go, the write is made. A bare name's folder is the Windows folder it is written in.
TEST_F(ProfileTest, AWriteWhileAnotherProgramHoldsTheFoldersLockIsRefused)
{
    const struct {
        const char* folder;
        const char* file;
        const char* hostFile;
        const char* other;  // another file in the folder, not there
        const char* otherHostFile;
    } cases[] = {{"c", "c:\\p.ini", "c/p.ini", "c:\\other.ini", "c/other.ini"},
                 {"c/windows", "win.ini", "c/windows/win.ini", "other.ini", "c/windows/other.ini"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string before = "[a]\nkeep=1\n";
        write(c.hostFile, before);
        ProfileChild holder({path(c.folder), "hold"});
        ASSERT_EQ(holder.line(), "held");
        setProfileLockWait(std::chrono::milliseconds(50));
        EXPECT_EQ(SetProfileString(c.file, "a", "new", "2"), -1);
        EXPECT_EQ(SetProfileString(c.file, "a", "keep", "2"), -1);
        EXPECT_EQ(read(c.hostFile), before);
        EXPECT_EQ(ProfileString(c.file, "a", "keep", "dflt"), "1");
        EXPECT_EQ(SetProfileString(c.other, "a", "k", "v"), -1);
        EXPECT_FALSE(std::filesystem::exists(path(c.otherHostFile)));

        EXPECT_EQ(holder.wait(), 0);
        setProfileLockWait(kProfileLockWait);
        EXPECT_EQ(SetProfileString(c.file, "a", "new", "2"), 1);
        EXPECT_EQ(read(c.hostFile), "[a]\nkeep=1\nnew=2\n");
    }
    // The folder of a new file is made before it is locked.
    EXPECT_EQ(SetProfileString("c:\\new\\folder\\n.ini", "a", "k", "v"), 1);
    EXPECT_EQ(read("c/new/folder/n.ini"), "[a]\r\nk=v\r\n");
}

// Where the folder's lock cannot be had, the file's own is: in a folder that can be written but not listed
// (mode -wx; as root, the programs writing run as nobody, whom the bits bind), and on a file system that
// takes an exclusive lock only on a descriptor open for writing, as NFS does (made so here by the test
// knob, in this program and in the others). There two programs setting keys at once lose none, a new file is
// written (no lock can be had for it: written as before there were locks), and a program holding the file's
// lock keeps this one's write out until it lets go.
TEST_F(ProfileTest, WhereTheFoldersLockCannotBeHadTheFilesIsTaken)
{
    const bool root = ::geteuid() == 0;
    const struct {
        const char* road;
        const char* folder;
        const char* option;  // for the programs
        bool listable;
        bool nfs;
    } roads[] = {{"a folder of mode -wx", "wx", "nobody", false, false}, {"an NFS-like file system", "nfs", "nfs", true, true}};
    // As root, nobody reaches the folders.
    ASSERT_EQ(::chmod(m_root.c_str(), 0711), 0);
    const std::string wait = std::to_string(std::chrono::milliseconds(std::chrono::minutes(10)).count());
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        const std::string folder = std::string("c/") + r.folder;
        const std::string file = std::string("c:\\") + r.folder + "\\p.ini";
        const std::string before = "; kept\r\n[other]\r\nk=v\r\n";
        write(folder + "/p.ini", before);
        if (!r.listable) {
            if (root && (::chown(path(folder).c_str(), 65534, 65534) != 0 || ::chown(path(folder + "/p.ini").c_str(), 65534, 65534) != 0))
                GTEST_SKIP() << "the folder cannot be given to nobody";
            ASSERT_EQ(::chmod(path(folder).c_str(), 0300), 0);
        }

        constexpr int kEach = 100;
        ProfileChild a({path("c"), "set", file, "shared", "a", std::to_string(kEach), wait, r.option});
        ProfileChild b({path("c"), "set", file, "shared", "b", std::to_string(kEach), wait, r.option});
        setTogether(a, b, kEach);
        int kept = 0;
        for (const char* prefix : {"a", "b"})
            for (int i = 0; i < kEach; ++i)
                if (ProfileString(file, "shared", prefix + std::to_string(i), "") == std::to_string(i)) ++kept;
        EXPECT_EQ(kept, 2 * kEach);
        EXPECT_TRUE(read(folder + "/p.ini").starts_with(before));

        const std::string fresh = std::string("c:\\") + r.folder + "\\new.ini";
        ProfileChild creator({path("c"), "set", fresh, "s", "k", "1", wait, r.option});
        ASSERT_EQ(creator.line(), "ready");
        creator.go();
        EXPECT_EQ(creator.line(), "set 1");
        EXPECT_EQ(creator.wait(), 0);
        EXPECT_EQ(read(folder + "/new.ini"), "[s]\r\nk0=0\r\n");

        setChangeLockNeedsWritableDescriptor(r.nfs);
        write(folder + "/p.ini", before);
        {
            ProfileChild holder({path("c"), "hold-file", file, r.option});
            ASSERT_EQ(holder.line(), "held");
            setProfileLockWait(std::chrono::milliseconds(50));
            EXPECT_EQ(SetProfileString(file, "other", "k", "w"), -1);
            EXPECT_EQ(read(folder + "/p.ini"), before);
            EXPECT_EQ(holder.wait(), 0);
        }
        setProfileLockWait(kProfileLockWait);
        EXPECT_EQ(SetProfileString(file, "other", "k", "w"), 1);
        EXPECT_EQ(ProfileString(file, "other", "k", ""), "w");
        setChangeLockNeedsWritableDescriptor(false);
    }
}

// A section written whole: every section of its name goes, whatever the letters' case, and it is written
// anew at the end with its keys in order; the file's other lines, line ends and byte order mark stay. A key
// or value that would change the file's structure refuses the whole write.
TEST_F(ProfileTest, ASectionIsWrittenWholeInOneStep)
{
    const std::string mark = "\xEF\xBB\xBF";
    write("c/p.ini", mark + "[W Prefs]\nold=1\n[keep]\nk=v\n[w prefs]\nolder=2\n");
    EXPECT_EQ(SetProfileSection("c:\\p.ini", "W Prefs", {{"a", "1"}, {"b", "2"}, {"a", "3"}}), 1);
    EXPECT_EQ(read("c/p.ini"), mark + "[keep]\nk=v\n\n[W Prefs]\na=3\nb=2\n");

    const std::string before = read("c/p.ini");
    for (const auto& bad : std::vector<std::pair<std::string, std::string>>{{"x=y", "1"}, {"k", "line\nbreak"}, {"[k", "1"}, {" ", "1"}}) {
        SCOPED_TRACE(bad.first);
        EXPECT_EQ(SetProfileSection("c:\\p.ini", "W Prefs", {{"fine", "1"}, bad}), -1);
        EXPECT_EQ(read("c/p.ini"), before);
    }
    EXPECT_EQ(SetProfileSection("c:\\p.ini", "bad]name", {{"k", "v"}}), -1);
    EXPECT_EQ(SetProfileSection("c:\\p.ini", "w prefs", {}), 1);
    EXPECT_EQ(read("c/p.ini"), mark + "[keep]\nk=v\n\n");
}

}  // namespace
}  // namespace vr::test
