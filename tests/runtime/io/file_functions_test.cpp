// The platform's file functions on real files: line and stream reads, the end-of-file code, locks and the
// all-or-nothing replace mode.
#include "runtime/io/file_functions.h"
#include "runtime/io/os_files.h"

#include "tests/runtime/io/io_fixture.h"

namespace vr::test {
namespace {

using FileFunctionsTest = TempDrive;

// Runs the file functions on real files by the handles they give out: an open answers 0 or more,
// or -1 when refused, and a read answers its byte count, kFileEof at the end, or -1. The tests
// prepare and inspect the same files directly through the fixture, so that a function is not
// checked only by its counterpart. Closing is part of what is tested: a replacing write reaches
// the file only then, and a lock lasts until then.
TEST_F(FileFunctionsTest, LineModeReadsCrLfAndLfAndALastLineWithoutEnd)
{
    write("c/t.ini", "one\r\n\r\ntwo\nthree");
    int fn = FileOpen("c:\\T.INI");
    ASSERT_GE(fn, 0);
    // A read that appended to its argument would give "staleone" as the first line.
    std::string line = "stale";
    std::vector<std::pair<long, std::string>> got;
    long r;
    // An empty line answers 0, so the loop can stop only on kFileEof; the assertion inside keeps a
    // failing read from looping forever.
    while ((r = FileRead(fn, line)) != kFileEof) {
        ASSERT_NE(r, -1);
        got.emplace_back(r, line);
    }
    EXPECT_EQ(got, (std::vector<std::pair<long, std::string>>{{3, "one"}, {0, ""}, {3, "two"}, {5, "three"}}));
    EXPECT_EQ(FileRead(fn, line), kFileEof);
    EXPECT_EQ(FileClose(fn), 1);
    EXPECT_EQ(FileClose(fn), -1);
    EXPECT_EQ(FileRead(fn, line), -1);
}

TEST_F(FileFunctionsTest, StreamModeReadsPiecesOf32765Bytes)
{
    std::string data(40000, 'a');
    // The first piece covers offsets 0 to 32764, so the 'b' at 32765 must be the first byte of the
    // second piece, which holds the remaining 7235.
    data[32765] = 'b';
    write("c/big.bin", data);
    EXPECT_EQ(FileLength("c:\\big.bin"), 40000);
    int fn = FileOpen("c:\\big.bin", FileMode::Stream);
    Blob piece;
    EXPECT_EQ(FileRead(fn, piece), 32765);
    EXPECT_EQ(FileRead(fn, piece), 40000 - 32765);
    EXPECT_EQ(piece.bytes[0], 'b');
    EXPECT_EQ(FileRead(fn, piece), kFileEof);
    FileClose(fn);
}

TEST_F(FileFunctionsTest, WritesAppendAndCreate)
{
    // The file does not exist yet; opening it for appending creates it.
    int fn = FileOpen("c:\\log.txt", FileMode::Stream, FileAccess::Write, FileLock::LockReadWrite, WriteMode::Append);
    ASSERT_GE(fn, 0);
    std::string big(70000, 'x');
    EXPECT_EQ(FileWrite(fn, big), 70000);  // no 32 KB limit
    EXPECT_EQ(FileClose(fn), 1);
    // No write mode is given, and the 70000 bytes already there must stay: the default appends
    // too.
    fn = FileOpen("c:\\log.txt", FileMode::Line, FileAccess::Write);
    // Line mode adds "\r\n" without counting it, so 3 is answered while 5 bytes reach the file.
    EXPECT_EQ(FileWrite(fn, std::string("end")), 3);
    FileClose(fn);
    EXPECT_EQ(read("c/log.txt"), big + "end\r\n");
}

TEST_F(FileFunctionsTest, ReplaceKeepsOldContentsUntilClose)
{
    write("c/a.txt", "old");
    // Hidden and System without Archive differ from what a newly written file reports, so the
    // check after the close can tell kept attributes from fresh ones.
    ASSERT_TRUE(osSetFileAttributes("c:\\a.txt", kAttrHidden | kAttrSystem));
    int fn = FileOpen("c:\\a.txt", FileMode::Stream, FileAccess::Write, FileLock::LockWrite, WriteMode::Replace);
    ASSERT_GE(fn, 0);
    FileWrite(fn, std::string("new contents"));
    // The handle is still open, so a reader of the host file must see the old contents in full.
    EXPECT_EQ(read("c/a.txt"), "old");
    EXPECT_EQ(FileClose(fn), 1);
    EXPECT_EQ(read("c/a.txt"), "new contents");
    EXPECT_EQ(osFileAttributes("c:\\a.txt"), kAttrHidden | kAttrSystem);  // the rewrite keeps them
    // Nothing is left behind beside the file.
    int files = 0;
    // The windows folder is not a regular file and adds 0; a leftover working copy would make the
    // count 2.
    for (auto& e : std::filesystem::directory_iterator(path("c"))) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(FileFunctionsTest, LocksRefuseConflictingOpens)
{
    write("c/a.txt", "x");
    int w = FileOpen("c:\\a.txt", FileMode::Stream, FileAccess::Write, FileLock::LockReadWrite, WriteMode::Append);
    ASSERT_GE(w, 0);
    // The writer locked out readers as well, so even a plain open for reading is refused, and so
    // is a delete.
    EXPECT_EQ(FileOpen("c:\\a.txt"), -1);
    EXPECT_FALSE(FileDelete("c:\\a.txt"));
    FileClose(w);
    int r1 = FileOpen("c:\\a.txt");
    // Readers share the file, here under two spellings of one name; together they keep out the
    // writer that follows.
    int r2 = FileOpen("c:\\A.TXT");
    EXPECT_GE(r1, 0);
    EXPECT_GE(r2, 0);
    EXPECT_EQ(FileOpen("c:\\a.txt", FileMode::Stream, FileAccess::Write, FileLock::LockReadWrite), -1);
    FileClose(r1);
    FileClose(r2);
}

TEST_F(FileFunctionsTest, MissingAndBadNames)
{
    EXPECT_EQ(FileOpen("c:\\missing.txt"), -1);
    EXPECT_EQ(FileOpen(""), -1);
    EXPECT_EQ(FileOpen("c:\\windows"), -1);  // a directory
    EXPECT_EQ(FileOpen("c:\\nodir\\x.txt", FileMode::Stream, FileAccess::Write), -1);
    // A replacing open also fails at once when the folder is missing, not only at the close.
    EXPECT_EQ(FileOpen("c:\\nodir\\x.txt", FileMode::Stream, FileAccess::Write, FileLock::Default, WriteMode::Replace), -1);
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists("c:\\windows"));
    EXPECT_EQ(FileLength("c:\\missing.txt"), -1);
    EXPECT_FALSE(FileDelete("c:\\missing.txt"));
}

TEST_F(FileFunctionsTest, DeleteRemovesALinkNotItsTarget)
{
    write("outside/keep.txt", "keep");
    std::filesystem::create_symlink(path("outside/keep.txt"), path("c/link.txt"));
    EXPECT_TRUE(FileDelete("c:\\link.txt"));
    EXPECT_EQ(read("outside/keep.txt"), "keep");
}

TEST_F(FileFunctionsTest, ReplaceThroughALinkRewritesItsTargetAndKeepsTheLink)
{
    write("c/real.txt", "old");
    std::filesystem::create_symlink(path("c/real.txt"), path("c/link.txt"));
    int fn = FileOpen("c:\\link.txt", FileMode::Stream, FileAccess::Write, FileLock::LockWrite, WriteMode::Replace);
    FileWrite(fn, std::string("new"));
    EXPECT_EQ(FileClose(fn), 1);
    // Putting the new file in place under the link's own name would have left a regular file here
    // and "old" in the target.
    EXPECT_TRUE(std::filesystem::is_symlink(path("c/link.txt")));
    EXPECT_EQ(read("c/real.txt"), "new");
}

TEST_F(FileFunctionsTest, DirectoryFunctions)
{
    EXPECT_EQ(CreateDirectory("c:\\New"), 1);
    // A name that differs only in case is the same folder, so it already exists.
    EXPECT_EQ(CreateDirectory("c:\\new"), -1);
    EXPECT_TRUE(DirectoryExists("C:\\NEW"));
    EXPECT_FALSE(DirectoryExists("c:\\missing"));
    EXPECT_EQ(ChangeDirectory("c:\\new"), 1);
    // The folder was entered as "new", but the answer has the case it was created with.
    EXPECT_EQ(GetCurrentDirectory(), "c:\\New");
    // Leaves the folder before removing it, so that the working directory does not point at
    // something gone.
    EXPECT_EQ(ChangeDirectory("c:\\"), 1);
    EXPECT_EQ(RemoveDirectory("c:\\new"), 1);
    EXPECT_EQ(RemoveDirectory("c:\\new"), -1);
}

TEST_F(FileFunctionsTest, SeekMovesTheReadPosition)
{
    write("c/s.txt", "abc\ndef\n");
    int fn = FileOpen("c:\\s.txt");
    std::string line;
    FileRead(fn, line);
    // The first read left the position at 4; going to 1, counted from the start by default, makes
    // the next line "bc".
    EXPECT_EQ(FileSeek(fn, 1), 1);
    FileRead(fn, line);
    EXPECT_EQ(line, "bc");
    // The answer is the position from the start of the file, whatever the origin: two lines of 4
    // bytes give 8.
    EXPECT_EQ(FileSeek(fn, 0, SeekOrigin::FromEnd), 8);
    EXPECT_EQ(FileRead(fn, line), kFileEof);
    FileClose(fn);
}

}  // namespace
}  // namespace vr::test
