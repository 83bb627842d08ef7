// The 16-bit file support library: DOS words, the DOS find rule for special entries, 0-is-success answers.
#include "runtime/io/legacy_file_library.h"

#include "tests/runtime/io/io_fixture.h"

namespace vr::test {
namespace {

using LegacyLibraryTest = TempDrive;

// Checks the legacy functions on the temporary drive: packed date and time words, searches
// filtered by an attribute mask, and calls that answer 0 for success. A search fills one
// FindBuffer, which FindFirst starts, FindNext advances and FindClose ends. The words tested first
// are used again later to set a file's time and read it back as text.
TEST_F(LegacyLibraryTest, DosWords)
{
    // The year counts from 1980 in the high bits: 17 * 512 + 8 * 32 + 22 = 8982. A year before
    // 1980 has no word and gives 0.
    EXPECT_EQ(legacy::dosDateWord(1997, 8, 22), 8982);
    // 10 * 2048 + 15 * 32 + 41 / 2 = 20980. Seconds are kept in steps of two, so 40 and 41 share a
    // word, which reads back as 40.
    EXPECT_EQ(legacy::dosTimeWord(10, 15, 41), 20980);
    EXPECT_EQ(legacy::dosTimeWord(10, 15, 40), 20980);
    EXPECT_EQ(legacy::dosDateWord(1979, 12, 31), 0);
    std::string text;
    legacy::ConvDate(8982, text);
    EXPECT_EQ(text, "8/22/1997");
    legacy::ConvTime(20980, text);
    EXPECT_EQ(text, "10:15:40");
}

TEST_F(LegacyLibraryTest, FindReturnsSpecialEntriesOnlyWhenAsked)
{
    write("c/d/a.txt", "abc");
    write("c/d/.h", "");
    std::filesystem::create_directory(path("c/d/sub"));
    // The mask adds to the result and does not narrow it: a.txt comes with each mask, 2 adds the
    // hidden .h, and 16 adds folders, with "." and "..", but not .h.
    auto names = [](uint16_t mask) {
        std::vector<std::string> out;
        legacy::FindBuffer b;
        for (int r = legacy::FindFirst("c:\\d\\*.*", mask, b); r == 0; r = legacy::FindNext(b)) out.push_back(b.name);
        legacy::FindClose(b);
        return out;
    };
    EXPECT_EQ(names(0), (std::vector<std::string>{"a.txt"}));
    EXPECT_EQ(names(2), (std::vector<std::string>{".h", "a.txt"}));
    EXPECT_EQ(names(16), (std::vector<std::string>{".", "..", "a.txt", "sub"}));
    legacy::FindBuffer b;
    ASSERT_EQ(legacy::FindFirst("c:\\d\\a.txt", 0, b), 0);
    EXPECT_EQ(b.size, 3u);
    EXPECT_EQ(b.attrib, 32);
    EXPECT_NE(b.wrdate, 0);
    // Even a mask with every bit set finds nothing when no name matches.
    EXPECT_NE(legacy::FindFirst("c:\\d\\none.*", 0xFFFF, b), 0);
}

TEST_F(LegacyLibraryTest, AnswersZeroForSuccess)
{
    EXPECT_EQ(legacy::DirectoryCreate("c:\\n"), 0);
    EXPECT_NE(legacy::DirectoryCreate("c:\\n"), 0);
    EXPECT_TRUE(legacy::DirectoryExists("C:\\N"));
    EXPECT_EQ(legacy::ChangeDirectory('c', "c:\\n"), 0);
    EXPECT_EQ(legacy::CurrentDirectory(), "c:\\n");
    write("c/f.txt", "x");
    uint16_t attrib = 0;
    EXPECT_EQ(legacy::GetFileAttr("c:\\f.txt", attrib), 0);
    EXPECT_EQ(attrib, 32);
    EXPECT_NE(legacy::GetFileAttr("c:\\none", attrib), 0);
    EXPECT_EQ(legacy::SetFileDateTime("c:\\f.txt", 8982, 20980), 0);
    std::string date, time;
    EXPECT_EQ(legacy::GetFileDateTime("c:\\f.txt", date, time), 0);
    EXPECT_EQ(date + " " + time, "8/22/1997 10:15:40");
    EXPECT_NE(legacy::SetFileDateTime("c:\\none", 8982, 20980), 0);
    // Drive numbers start at 0 for a here, so c is 2, but at 1 for a in GetDiskSpace below, where
    // c is 3 and 4 is the unmapped d.
    EXPECT_EQ(legacy::GetDriveType(2), 3u);  // c
    EXPECT_EQ(legacy::GetDriveType(-30), 0u);
    legacy::DiskFree df;
    EXPECT_GE(legacy::GetDiskSpace(3, df), 0);
    EXPECT_GT(df.totalClusters * df.sectorsPerCluster * df.bytesPerSector, 0u);
    EXPECT_LT(legacy::GetDiskSpace(4, df), 0);
    EXPECT_EQ(legacy::RenameFile("c:\\f.txt", "c:\\g.txt"), 0);
    EXPECT_EQ(legacy::DirectoryRemove("c:\\n"), 0);
}

}  // namespace
}  // namespace vr::test
