// INI listings and deletions on real files with comments, blank lines, CR LF and LF line ends.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>

#include "runtime/core/event_loop.h"
#include "runtime/io/file_functions.h"
#include "runtime/io/profile.h"
#include "runtime/io/whole_file.h"
#include "services/n_cst_inifile.h"
#include "tests/services/services_fixture.h"

namespace vr::test {
namespace {

using String = n_cst_inifile::String;
using IniFileTest = ServicesTest;

TEST_F(IniFileTest, ThreeLayersOnTheNonVisualRoot)
{
    const ClassInfo* info = ClassRegistry::instance().find("n_cst_inifile");
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->ancestor(), nullptr);
    EXPECT_EQ(info->ancestor()->name(), "zev_n_cst_inifile");
    EXPECT_EQ(info->ancestor()->ancestor()->name(), "zeb_n_cst_inifile");
    EXPECT_TRUE(info->isA(NonVisualObject::staticClassInfo()));
    n_cst_inifile declared;
    n_cst_inifile copy = declared;
    EXPECT_EQ(copy.ClassName(), "n_cst_inifile");
}

TEST_F(IniFileTest, Sections)
{
    for (std::string eol : {"\r\n", "\n"}) {
        write("c/s.ini", "[a]" + eol + "x=1" + eol + eol + "   [b]  ; comment" + eol + "x=[y]" + eol + "[ sp ]" + eol +
                             "[]" + eol + "[c]]d]" + eol + "\t[e");
        n_cst_inifile ini;
        Array<std::string> sections{"", "", "", "", "", "", "old"};
        EXPECT_EQ(ini.of_getsections(String("c:\\s.ini"), sections), 5);
        EXPECT_EQ(sections, (Array<std::string>{"a", "b", " sp ", "", "c", "", "old"}));
    }
    n_cst_inifile ini;
    Array<std::string> none{"keep"};
    restorePointer();
    EXPECT_EQ(ini.of_getsections(String("c:\\missing.ini"), none), -2);
    EXPECT_EQ(currentPointer(), Pointer::HourGlass);
    EXPECT_EQ(ini.of_getsections(String(null), none), -2);
    EXPECT_EQ(none, Array<std::string>{"keep"});
}

TEST_F(IniFileTest, KeysOfTheFirstMatchingSection)
{
    write("c/bf.ini", "[Other]\r\nz=0\r\n[Application]\r\n  key1 = v\r\n=nokey\r\n ;c=1\r\nno equals\r\n"
                      "[x=y]\r\nkey1=again\r\n\r\n[next]\r\nw=2\r\n[application]\r\nlater=1\r\n");
    n_cst_inifile ini;
    Array<std::string> keys;
    EXPECT_EQ(ini.of_getkeys(String("c:\\BF.INI"), String("application"), keys), 3);
    EXPECT_EQ(keys, (Array<std::string>{"key1", "[x", "key1"}));
    EXPECT_EQ(ini.of_getkeys(String("c:\\bf.ini"), String("missing"), keys), 0);
    write("c/latin.ini", "[\xC9t\xE9]\r\nk=1\r\n");  // only A to Z fold, whatever the locale
    EXPECT_EQ(ini.of_getkeys(String("c:\\latin.ini"), String("\xC9T\xE9"), keys), 1);
    EXPECT_EQ(ini.of_getkeys(String("c:\\latin.ini"), String("\xE9t\xE9"), keys), 0);
    EXPECT_EQ(ini.of_getkeys(String("c:\\bf.ini"), String(null), keys), 0);
    EXPECT_EQ(ini.of_getkeys(String("c:\\none.ini"), String("a"), keys), -2);
}

TEST_F(IniFileTest, DeleteSectionRewritesWithCrLf)
{
    write("c/d.ini", "[a]\nx=1\n[b]\ny=2\n; note\n\n[c]\nz=3\n[b]\nq=1");
    n_cst_inifile ini;
    EXPECT_EQ(ini.of_delete(String("c:\\d.ini"), String("b")), 1);
    EXPECT_EQ(read("c/d.ini"), "[a]\r\nx=1\r\n[c]\r\nz=3\r\n");
    EXPECT_EQ(ini.of_delete(String("c:\\d.ini"), String("c")), 1);
    EXPECT_EQ(read("c/d.ini"), "[a]\r\nx=1\r\n");
}

TEST_F(IniFileTest, DeleteThatFindsNothingLeavesTheFileByteForByte)
{
    const std::string text = "[Application]\nx=1";
    write("c/d.ini", text);
    n_cst_inifile ini;
    EXPECT_EQ(ini.of_delete(String("c:\\d.ini"), String("application")), 0);
    EXPECT_EQ(ini.of_delete(String("c:\\d.ini"), String("Application"), String("X")), 0);
    EXPECT_EQ(read("c/d.ini"), text);
    EXPECT_EQ(ini.of_delete(String("c:\\none.ini"), String("a")), -2);
    EXPECT_EQ(ini.of_delete(String("c:\\none.ini"), String("a"), String("x")), -2);
    EXPECT_FALSE(std::filesystem::exists(path("c/none.ini")));
}

TEST_F(IniFileTest, DeleteKeyRemovesExactlyTheFirstEntry)
{
    write("c/k.ini", "[a]\r\nxy=1\r\nX=1\r\n;x=1\r\n  x  = 1\r\nx=2\r\nw=[1]\r\n[b]\r\nx=1\r\n");
    n_cst_inifile ini;
    EXPECT_EQ(ini.of_delete(String("c:\\k.ini"), String("a"), String("x")), 1);
    EXPECT_EQ(read("c/k.ini"), "[a]\r\nxy=1\r\nX=1\r\n;x=1\r\nx=2\r\nw=[1]\r\n[b]\r\nx=1\r\n");
    EXPECT_EQ(ini.of_delete(String("c:\\k.ini"), String("a"), String("w")), 0);  // a line with brackets stays
    EXPECT_EQ(ini.of_delete(String("c:\\k.ini"), String("b"), String("x")), 1);
    EXPECT_EQ(read("c/k.ini"), "[a]\r\nxy=1\r\nX=1\r\n;x=1\r\nx=2\r\nw=[1]\r\n[b]\r\n");
}

// A bare name is the file the profile functions use under that name: the working folder's, else the
// Windows folder's.
TEST_F(IniFileTest, BareNamesAreTheProfileFunctionsFiles)
{
    write("c/windows/user.ini", "[w_main]\r\nx=1\r\n[keep]\r\ny=2\r\n");
    n_cst_inifile ini;
    Array<std::string> sections;
    EXPECT_EQ(ini.of_getsections(String("USER.INI"), sections), 2);
    EXPECT_EQ(ini.of_delete(String("user.ini"), String("w_main")), 1);
    EXPECT_EQ(read("c/windows/user.ini"), "[keep]\r\ny=2\r\n");
    EXPECT_EQ(ini.of_delete(String("user.ini"), String("keep"), String("y")), 1);
    EXPECT_EQ(read("c/windows/user.ini"), "[keep]\r\n");
    EXPECT_FALSE(std::filesystem::exists(path("work/user.ini")));

    write("work/user.ini", "[here]\r\n");  // the working folder's file comes first
    EXPECT_EQ(ini.of_getsections(String("user.ini"), sections), 1);
    EXPECT_EQ(sections[1], "here");
    EXPECT_EQ(ini.of_getsections(String("none.ini"), sections), -2);
    EXPECT_EQ(ini.of_delete(String("none.ini"), String("a")), -2);
    EXPECT_FALSE(std::filesystem::exists(path("c/windows/none.ini")));
    EXPECT_EQ(ini.of_getsections(String(""), sections), -2);
}

TEST_F(IniFileTest, AFileThatCannotBeRewrittenStaysWhole)
{
    write("c/d.ini", "[a]\nx=1\n[b]\n");
    int holder = FileOpen("c:\\d.ini", FileMode::Stream, FileAccess::Write, FileLock::LockWrite);
    ASSERT_GE(holder, 0);
    n_cst_inifile ini;
    EXPECT_EQ(ini.of_delete(String("c:\\d.ini"), String("a")), -1);
    FileClose(holder);
    EXPECT_EQ(read("c/d.ini"), "[a]\nx=1\n[b]\n");
}

// Rewritten with CR LF, a file of LF lines grows by a byte a line: a delete that would make it larger than
// the profile functions read is refused, and the file stays byte for byte as they still read it.
TEST_F(IniFileTest, ADeleteThatWouldMakeTheFileTooLargeToReadIsRefused)
{
    std::string text = "[a]\nx=1\n[b]\n";
    const std::string line = ";" + std::string(1022, 'x') + "\n";
    while (text.size() + line.size() <= kMostWholeFileBytes) text += line;
    write("c/d.ini", text);
    n_cst_inifile ini;
    EXPECT_EQ(ini.of_delete(String("c:\\d.ini"), String("a")), -1);
    EXPECT_EQ(ini.of_delete(String("c:\\d.ini"), String("a"), String("x")), -1);
    EXPECT_TRUE(read("c/d.ini") == text);
    EXPECT_EQ(ProfileString("c:\\d.ini", "a", "x", "dflt"), "1");
}

// While another program holds the lock on the file's folder past the wait, both deletes answer -1 and the
// file stays byte for byte as it was; once it is let go, they are made. Another open of the folder in this
// process holds the lock as another program's does.
TEST_F(IniFileTest, ADeleteWhileAnotherProgramHoldsTheFoldersLockIsRefused)
{
    struct Waits {
        ~Waits() { setProfileLockWait(kProfileLockWait); }
    } restore;
    const std::string text = "[a]\nx=1\n[b]\ny=2\n";
    write("c/d.ini", text);
    int holder = ::open(path("c").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    setProfileLockWait(std::chrono::milliseconds(50));
    n_cst_inifile ini;
    EXPECT_EQ(ini.of_delete(String("c:\\d.ini"), String("a")), -1);
    EXPECT_EQ(ini.of_delete(String("c:\\d.ini"), String("b"), String("y")), -1);
    EXPECT_EQ(read("c/d.ini"), text);

    ::close(holder);
    EXPECT_EQ(ini.of_delete(String("c:\\d.ini"), String("a")), 1);
    EXPECT_EQ(ini.of_delete(String("c:\\d.ini"), String("b"), String("y")), 1);
    EXPECT_EQ(read("c/d.ini"), "[b]\r\n");
}

}  // namespace
}  // namespace vr::test
