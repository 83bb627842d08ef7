// INI profile reading and writing, and the bare-name rule.
#include "runtime/io/profile.h"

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

}  // namespace
}  // namespace vr::test
