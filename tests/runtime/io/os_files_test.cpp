// The operating-system layer's directory, attribute, search, time and drive answers on real files.
#include "runtime/io/os_files.h"

#include <algorithm>

#include "tests/runtime/io/io_fixture.h"

namespace vr::test {
namespace {

using OsFilesTest = TempDrive;

// Checks the lower layer that takes Windows names and answers with true or false, attribute bits
// and find entries. The tests set up host files through the fixture and compare the answers with
// what Windows programs expect, above all where the host's own calls behave differently, as with
// letter case, moves onto existing files and links. This helper reduces a search result to its
// names in the order found, so one comparison checks both matching and sorting.
std::vector<std::string> names(const std::vector<FindEntry>& entries)
{
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.name);
    return out;
}

TEST_F(OsFilesTest, DirectoriesFollowTheWindowsRules)
{
    EXPECT_TRUE(osCreateDirectory("c:\\d"));
    EXPECT_FALSE(osCreateDirectory("c:\\D"));  // exists
    EXPECT_FALSE(osCreateDirectory("c:\\missing\\d"));  // no parent
    write("c/d/f.txt", "x");
    EXPECT_FALSE(osRemoveDirectory("c:\\d"));  // not empty
    EXPECT_FALSE(osRemoveDirectory("c:\\d\\f.txt"));
    std::filesystem::remove(path("c/d/f.txt"));
    // A trailing backslash is accepted; the folder can go now that its file has been removed.
    EXPECT_TRUE(osRemoveDirectory("c:\\d\\"));
    EXPECT_TRUE(osSetCurrentDirectory("c:\\windows"));
    EXPECT_EQ(osCurrentDirectory(), "c:\\windows");
    EXPECT_FALSE(osSetCurrentDirectory("c:\\missing"));
}

TEST_F(OsFilesTest, MoveNeverReplaces)
{
    write("c/a.txt", "a");
    write("c/b.txt", "b");
    // The host's rename() would replace b.txt without a word, so the refusal has to come from this
    // layer, with both files left as they were.
    EXPECT_FALSE(osMoveFile("c:\\a.txt", "c:\\b.txt"));
    EXPECT_EQ(read("c/b.txt"), "b");
    EXPECT_TRUE(osMoveFile("c:\\a.txt", "c:\\windows\\c.txt"));
    EXPECT_EQ(read("c/windows/c.txt"), "a");
    // The move before this one took a.txt away, so there is no source left.
    EXPECT_FALSE(osMoveFile("c:\\a.txt", "c:\\z.txt"));
}

TEST_F(OsFilesTest, FindMatchesWildcardsTheWindowsWay)
{
    write("c/d/README", "");
    write("c/d/a.txt", "12345");
    write("c/d/B.TXT", "");
    write("c/d/c.txt.bak", "");
    std::filesystem::create_directory(path("c/d/sub"));
    // "*.*" also matches README, which has no dot, and the order ignores case: B.TXT comes after
    // a.txt and before c.txt.bak.
    EXPECT_EQ(names(osFindFiles("c:\\d\\*.*")),
              (std::vector<std::string>{".", "..", "a.txt", "B.TXT", "c.txt.bak", "README", "sub"}));
    // The pattern must match to the end of the name, which leaves out c.txt.bak.
    EXPECT_EQ(names(osFindFiles("c:\\d\\*.txt")), (std::vector<std::string>{"a.txt", "B.TXT"}));
    EXPECT_EQ(names(osFindFiles("c:\\D\\?.TXT")), (std::vector<std::string>{"a.txt", "B.TXT"}));
    EXPECT_EQ(names(osFindFiles("c:\\d\\readme")), (std::vector<std::string>{"README"}));
    EXPECT_TRUE(osFindFiles("c:\\d\\*.doc").empty());
    EXPECT_TRUE(osFindFiles("c:\\missing\\*.*").empty());
    // Nothing follows the last backslash, so there is no name to search for, and the folder's
    // contents are not listed.
    EXPECT_TRUE(osFindFiles("c:\\d\\").empty());
    auto one = osFindFiles("c:\\d\\a.txt");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].size, 5u);
    EXPECT_EQ(one[0].attributes, kAttrArchive);
    EXPECT_EQ(osFindFiles("c:\\d\\sub")[0].attributes & kAttrDirectory, kAttrDirectory);
}

TEST_F(OsFilesTest, AttributesRoundTrip)
{
    write("c/f.txt", "x");
    EXPECT_EQ(osFileAttributes("c:\\f.txt"), kAttrArchive);
    // Archive is left out on purpose: the answer must be exactly the bits set, without the Archive
    // an untouched file reports.
    EXPECT_TRUE(osSetFileAttributes("c:\\f.txt", kAttrReadOnly | kAttrHidden | kAttrSystem));
    EXPECT_EQ(osFileAttributes("c:\\f.txt"), kAttrReadOnly | kAttrHidden | kAttrSystem);
    EXPECT_TRUE(osSetFileAttributes("c:\\f.txt", kAttrArchive));
    EXPECT_EQ(osFileAttributes("c:\\f.txt"), kAttrArchive);
    EXPECT_EQ(osFileAttributes("c:\\missing"), kInvalidAttributes);
    write("c/.hidden", "");
    // Nothing has set an attribute here; the leading dot alone makes the file hidden.
    EXPECT_EQ(osFileAttributes("c:\\.hidden") & kAttrHidden, kAttrHidden);
    EXPECT_FALSE(osSetFileAttributes("c:\\.hidden", 0));  // a leading dot cannot be unhidden
    EXPECT_EQ(osFileAttributes("c:\\windows"), kAttrDirectory);
}

TEST_F(OsFilesTest, ALinkToADirectoryIsListedAsAFile)
{
    std::filesystem::create_directories(path("outside"));
    std::filesystem::create_directory_symlink(path("outside"), path("c/link"));
    auto found = osFindFiles("c:\\link");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].attributes & kAttrDirectory, 0u);
    // On the host a trailing separator makes a lookup follow the link, so it has to be dropped
    // before asking whether the name is one.
    EXPECT_TRUE(osIsLink("c:\\link\\"));
    // The link counts as a file, so it is not removed as a folder, although it leads to one.
    EXPECT_FALSE(osRemoveDirectory("c:\\link"));
}

TEST_F(OsFilesTest, FileTimesAndConversions)
{
    write("c/t.txt", "x");
    SystemTime st;
    st.year = 1997;
    st.month = 8;
    st.day = 22;
    st.hour = 10;
    st.minute = 15;
    st.second = 41;
    // A part of a second shows that the conversion does not round to whole seconds.
    st.milliseconds = 250;
    FileTime ft = 0;
    ASSERT_TRUE(systemTimeToFileTime(st, ft));
    SystemTime back;
    ASSERT_TRUE(fileTimeToSystemTime(ft, back));
    EXPECT_EQ(back.year, 1997);
    EXPECT_EQ(back.day, 22);
    // The day of the week was never set in st; it is worked out from the date, with Sunday as 0.
    EXPECT_EQ(back.dayOfWeek, 5);  // a Friday
    EXPECT_EQ(back.milliseconds, 250);
    FileTime local = 0, utc = 0;
    ASSERT_TRUE(fileTimeToLocalFileTime(ft, local));
    ASSERT_TRUE(localFileTimeToFileTime(local, utc));
    // Only the round trip is compared, so the test holds in whatever time zone it runs.
    EXPECT_EQ(utc, ft);

    // A zero stands for a time that is not to be set, so this call changes the last write time and
    // is accepted, while a creation time with a value is refused below.
    ASSERT_TRUE(osSetFileTimes("c:\\t.txt", 0, 0, ft));
    EXPECT_EQ(osFindFiles("c:\\t.txt")[0].lastWrite, ft);
    EXPECT_FALSE(osSetFileTimes("c:\\t.txt", ft, 0, 0));  // no creation times on this host
    EXPECT_FALSE(osSetFileTimes("c:\\missing.txt", 0, 0, ft));
    // Month 13 is refused and not carried over into January 1998.
    st.month = 13;
    EXPECT_FALSE(systemTimeToFileTime(st, ft));
}

TEST_F(OsFilesTest, DrivesAndSpace)
{
    // 3 is the Windows code for a fixed drive, and 1 for a root that does not exist, as for the
    // unmapped q.
    EXPECT_EQ(osDriveType('c'), 3);
    EXPECT_EQ(osDriveType('C'), 3);
    EXPECT_EQ(osDriveType('q'), 1);
    uint64_t total = 0, free = 0;
    EXPECT_TRUE(osDiskSpace('c', total, free));
    EXPECT_GT(total, 0u);
    EXPECT_LE(free, total);
    EXPECT_FALSE(osDiskSpace('q', total, free));
}

}  // namespace
}  // namespace vr::test
