// Operations of the 32-bit and 16-bit file services that differ between the two.
#include "runtime/io/os_files.h"

#include "services/f_setfilesrv.h"
#include "tests/services/services_fixture.h"

namespace vr::test {
namespace {

using String = n_cst_filesrv::String;

// Tests of the 32-bit service run against the srv that SetUp obtains from f_setfilesrv.
// Win16FileTest derives from this class only to share that member.
class Win32FileTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        f_setfilesrv(srv, true);
    }
    Ref<n_cst_filesrv> srv;
};

TEST_F(Win32FileTest, SizesBeyond4GiB)
{
    write("c/big.bin", "");
    // Extending the file writes no data, so the size costs almost no disk. 5 GiB + 7 is
    // 5368709127; a result cut to 32 bits would be 1073741831, and the odd 7 shows that the low
    // digits survive as well.
    std::filesystem::resize_file(path("c/big.bin"), 5ULL * 1024 * 1024 * 1024 + 7);  // sparse
    EXPECT_EQ(srv->of_getfilesize(String("c:\\big.bin")), 5.0 * 1024 * 1024 * 1024 + 7);
    Array<n_cst_dirattrib> list;
    ASSERT_EQ(srv->of_dirlist(String("c:\\big.*"), 0, list), 1);
    EXPECT_EQ(list[1]->idb_filesize, 5.0 * 1024 * 1024 * 1024 + 7);
    EXPECT_EQ(srv->of_getfilesize(String("c:\\missing")), -1.0);
    int64_t total = -1, free = -1;
    EXPECT_EQ(srv->of_getdiskspace('C', total, free), 1);
    EXPECT_GT(total, 0);
    // The start value -7 differs from the error answer -1, so the check on total proves that a
    // failed call writes nothing to it.
    total = free = -7;
    EXPECT_EQ(srv->of_getdiskspace('q', total, free), -1);
    EXPECT_EQ(total, -7);
    // Only equality is checked, so the test holds whatever type the drive has; the 16-bit test
    // expects a definite number.
    EXPECT_EQ(srv->of_getdrivetype('c'), srv->of_getdrivetype('C'));
}

TEST_F(Win32FileTest, DirectoriesAndTheFullCurrentDirectory)
{
    // With "c:\" in front, the path has 123 characters, and of_getcurrentdirectory must return all
    // of them.
    std::string longName(120, 'x');
    EXPECT_EQ(srv->of_createdirectory(String("c:\\" + longName)), 1);
    EXPECT_EQ(srv->of_createdirectory(String("c:\\" + longName)), -1);
    EXPECT_TRUE(srv->of_directoryexists(String("C:\\" + longName)));
    EXPECT_EQ(srv->of_changedirectory(String("c:\\" + longName)), 1);
    EXPECT_EQ(srv->of_getcurrentdirectory(), "c:\\" + longName);
    // A blank name is refused and must leave the current directory where it was, which the next
    // line checks.
    EXPECT_EQ(srv->of_changedirectory(String("   ")), -1);
    EXPECT_EQ(srv->of_getcurrentdirectory(), "c:\\" + longName);
    EXPECT_EQ(srv->of_changedirectory(String(null)), -1);
    write("c/" + longName + "/f.txt", "");
    // The directory still holds f.txt, so removal is refused.
    EXPECT_EQ(srv->of_removedirectory(String("c:\\" + longName)), -1);
    // Removing a directory that does not exist counts as success here; the 16-bit service answers
    // -1 for the same case.
    EXPECT_EQ(srv->of_removedirectory(String("c:\\nothere")), 1);
    EXPECT_FALSE(srv->of_directoryexists(String("c:\\" + longName + "\\f.txt")));
    // The rename also moves the file, out of the long directory into the root. The next rename
    // fails because its target exists, and h.txt must keep its own content.
    EXPECT_EQ(srv->of_filerename(String("c:\\" + longName + "\\f.txt"), String("c:\\g.txt")), 1);
    write("c/h.txt", "h");
    EXPECT_EQ(srv->of_filerename(String("c:\\g.txt"), String("c:\\h.txt")), -1);
    EXPECT_EQ(read("c/h.txt"), "h");
    // The answer is the name as stored on disk, without its folder, even when asked for in another
    // case.
    EXPECT_EQ(srv->of_getlongfilename(String("c:\\H.TXT")), "h.txt");
    EXPECT_EQ(srv->of_getaltfilename(String("c:\\h.txt")), "");  // no separate short names here
}

TEST_F(Win32FileTest, FileTimesRoundTripInLocalTime)
{
    write("c/t.txt", "x");
    Date date = *Date::fromYmd(1997, 8, 22);
    // The fraction of a second must survive the round trip; the 16-bit service loses even the odd
    // second.
    Time time = *Time::fromHms(10, 15, 41, 250000);
    EXPECT_EQ(srv->of_setlastwritedatetime(String("c:\\t.txt"), date, time), 1);
    Date gotDate;
    Time gotTime;
    EXPECT_EQ(srv->of_getlastwritedatetime(String("c:\\t.txt"), gotDate, gotTime), 1);
    EXPECT_EQ(gotDate, date);
    EXPECT_EQ(gotTime, time);
    Time onlyTime;
    EXPECT_EQ(srv->of_getlastwritetime(String("c:\\t.txt"), onlyTime), 1);
    EXPECT_EQ(onlyTime, time);
    EXPECT_EQ(srv->of_setlastaccessdate(String("c:\\t.txt"), *Date::fromYmd(2020, 2, 29)), 1);
    EXPECT_EQ(srv->of_getlastaccessdate(String("c:\\t.txt"), gotDate), 1);
    EXPECT_EQ(gotDate, *Date::fromYmd(2020, 2, 29));
    EXPECT_EQ(srv->of_getcreationdatetime(String("c:\\t.txt"), gotDate, gotTime), 1);
    // Creation times cannot be set on this host; a missing file and NULL arguments fail without effect.
    EXPECT_EQ(srv->of_setcreationdatetime(String("c:\\t.txt"), date, time), -1);
    EXPECT_EQ(srv->of_setlastwritedatetime(String("c:\\missing.txt"), date, time), -1);
    EXPECT_EQ(srv->of_setlastwritedatetime(String("c:\\t.txt"), null, time), -1);
    // A recognisable date shows that the failed read leaves the caller's variable as it was.
    Date untouched = *Date::fromYmd(2001, 1, 1);
    EXPECT_EQ(srv->of_getlastwritedate(String("c:\\missing"), untouched), -1);
    EXPECT_EQ(untouched, *Date::fromYmd(2001, 1, 1));
}

class Win16FileTest : public Win32FileTest {
protected:
    void SetUp() override
    {
        // Calls the base fixture directly and skips Win32FileTest::SetUp, which would obtain the
        // service before setWin16 has switched the platform. Keep the switch ahead of
        // f_setfilesrv.
        ServicesTest::SetUp();
        setWin16(true);
        f_setfilesrv(srv, true);
    }
};

TEST_F(Win16FileTest, DosWordsAndFoldedDriveLetters)
{
    write("c/t.txt", "x");
    // A DOS time word holds seconds divided by two: 41 becomes 20, which reads back as 40.
    EXPECT_EQ(srv->of_setlastwritedatetime(String("c:\\t.txt"), *Date::fromYmd(1997, 8, 22), *Time::fromHms(10, 15, 41)), 1);
    Date d;
    Time t;
    EXPECT_EQ(srv->of_getlastwritedatetime(String("c:\\t.txt"), d, t), 1);
    EXPECT_EQ(d, *Date::fromYmd(1997, 8, 22));
    EXPECT_EQ(t, *Time::fromHms(10, 15, 40));  // DOS keeps even seconds
    // DOS dates start in 1980, so 1970 cannot be stored and the call fails.
    EXPECT_EQ(srv->of_setlastwritedatetime(String("c:\\t.txt"), *Date::fromYmd(1970, 1, 1), Time()), -1);
    EXPECT_EQ(srv->of_getcreationdatetime(String("c:\\t.txt"), d, t), -1);
    EXPECT_EQ(srv->of_getlongfilename(String("c:\\t.txt")), "");

    EXPECT_EQ(srv->of_getdrivetype('c'), 3);
    EXPECT_EQ(srv->of_getdrivetype('C'), 3);
    int64_t total = 0, free = 0;
    EXPECT_EQ(srv->of_getdiskspace('C', total, free), 1);
    EXPECT_GT(total, 0);
    EXPECT_EQ(srv->of_getfilesize(String("c:\\t.txt")), 1.0);
    EXPECT_EQ(srv->of_getfilesize(String("c:\\windows")), -1.0);  // directories are not files
}

TEST_F(Win16FileTest, AttributesAndDirectories)
{
    write("c/f.txt", "x");
    // Sets the attributes beneath the service, so the read is tested without relying on
    // of_setfileattributes.
    ASSERT_TRUE(osSetFileAttributes("c:\\f.txt", kAttrReadOnly | kAttrArchive));
    Boolean ro, hidden, system, subdir, archive;
    EXPECT_EQ(srv->of_getfileattributes(String("c:\\f.txt"), ro, hidden, system, subdir, archive), 1);
    EXPECT_TRUE(isTrue(ro) && isTrue(archive) && isFalse(hidden) && isFalse(system) && isFalse(subdir));
    EXPECT_EQ(srv->of_setfileattributes(String("c:\\missing"), true, null, null, null), -1);
    EXPECT_EQ(srv->of_createdirectory(String("c:\\nd")), 1);
    EXPECT_EQ(srv->of_changedirectory(String("c:\\nd")), 1);
    EXPECT_EQ(srv->of_getcurrentdirectory(), "c:\\nd");
    EXPECT_EQ(srv->of_changedirectory(String("   ")), -1);
    // The refused blank name left c:\nd as the current directory, and it can be removed all the
    // same. A second removal fails, unlike in the 32-bit service.
    EXPECT_EQ(srv->of_removedirectory(String("c:\\nd")), 1);
    EXPECT_EQ(srv->of_removedirectory(String("c:\\nd")), -1);
}

}  // namespace
}  // namespace vr::test
