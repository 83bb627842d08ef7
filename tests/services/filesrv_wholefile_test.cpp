// Whole-file reading, writing and copying around the 32,765-byte piece size.
#include "runtime/io/file_functions.h"
#include "services/f_setfilesrv.h"
#include "tests/services/services_fixture.h"

namespace vr::test {
namespace {

using String = n_cst_filesrv::String;

// Each test gets a fresh service in srv and compares what it reads or writes with the real file,
// reached through the fixture's read and write.
class WholeFileTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        f_setfilesrv(srv, true);
    }
    Ref<n_cst_filesrv> srv;
};

// Repeats the alphabet. As 32765 is not a multiple of 26, the second piece starts with 'f' and the
// third with 'k', so pieces that are swapped or repeated change the joined text.
std::string pattern(size_t n)
{
    std::string s(n, ' ');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

TEST_F(WholeFileTest, ReadsInPiecesOf32765Bytes)
{
    struct Case {
        size_t size;
        int64_t pieces;
    };
    // The count is the size divided by 32765, rounded up, but at least 1: 65530 bytes fill exactly
    // two pieces, one more byte needs a third, and an empty file still gives one empty piece.
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{32765, 1}, Case{32766, 2}, Case{65530, 2}, Case{65531, 3}}) {
        std::string data = pattern(c.size);
        write("c/f.bin", data);
        // Old content shows that the read replaces the blob, even when the file is empty.
        Blob blob{"stale"};
        EXPECT_EQ(srv->of_fileread(String("c:\\f.bin"), blob), static_cast<int64_t>(c.size));
        EXPECT_EQ(blob.bytes, data);
        // Declared inside the loop because a read leaves elements past its count in place; an
        // array kept from a larger case would spoil the joined text.
        Array<std::string> text;
        EXPECT_EQ(srv->of_fileread(String("c:\\f.bin"), text), c.pieces) << c.size;
        std::string joined;
        for (const auto& piece : text) joined += piece;
        EXPECT_EQ(joined, data);
    }
}

TEST_F(WholeFileTest, TextReadKeepsElementsBeyondTheAnswer)
{
    std::string data = pattern(40000);
    write("c/f.bin", data);
    Array<std::string> text{"1", "2", "3", "4", "5"};
    // 40000 bytes make pieces of 32765 and 7235, so only elements 1 and 2 are overwritten.
    EXPECT_EQ(srv->of_fileread(String("c:\\f.bin"), text), 2);
    EXPECT_EQ(text[2], data.substr(32765));
    EXPECT_EQ(text[5], "5");
    write("c/small.txt", "line\r\n");
    EXPECT_EQ(srv->of_fileread(String("c:\\small.txt"), text), 1);
    EXPECT_EQ(text[1], "line\r\n");
    // Element 2 still belongs to the earlier file. Callers must go by the returned count, not by
    // the array's length.
    EXPECT_EQ(text[2], data.substr(32765));
}

TEST_F(WholeFileTest, MissingFileLeavesOutputsAlone)
{
    Blob blob{"keep"};
    Array<std::string> text{"keep"};
    // A missing file answers -1, which keeps it apart from an empty one, where the blob form
    // answers 0 and the text form 1.
    EXPECT_EQ(srv->of_fileread(String("c:\\missing"), blob), -1);
    EXPECT_EQ(srv->of_fileread(String("c:\\missing"), text), -1);
    EXPECT_EQ(blob.bytes, "keep");
    EXPECT_EQ(text, Array<std::string>{"keep"});
}

TEST_F(WholeFileTest, WritesTheWholeTextWhateverItsLength)
{
    // One full piece, the smallest size that needs two, and 70000 = 2 * 32765 + 4470, which needs
    // three. The same file is reused, so each write must also replace the one before.
    for (size_t n : {size_t(32765), size_t(32766), size_t(70000)}) {
        std::string data = pattern(n);
        EXPECT_EQ(srv->of_filewrite(String("c:\\w.txt"), String(data), false), 1);
        EXPECT_EQ(read("c/w.txt"), data);
    }
    // A second piece of blanks only is data too.
    std::string blanks = pattern(32765) + "     ";
    EXPECT_EQ(srv->of_filewrite(String("c:\\w.txt"), String(blanks), false), 1);
    EXPECT_EQ(read("c/w.txt"), blanks);
}

TEST_F(WholeFileTest, AppendReplaceAndNulls)
{
    EXPECT_EQ(srv->of_filewrite(String("c:\\log.txt"), String("a")), 1);  // two-argument form appends
    EXPECT_EQ(srv->of_filewrite(String("c:\\log.txt"), String("b")), 1);
    EXPECT_EQ(read("c/log.txt"), "ab");
    EXPECT_EQ(srv->of_filewrite(String("c:\\log.txt"), String("c"), null), 1);  // NULL replaces
    EXPECT_EQ(read("c/log.txt"), "c");
    // A NULL text succeeds and adds nothing, whereas the empty blob below, written with replace,
    // empties the file.
    EXPECT_EQ(srv->of_filewrite(String("c:\\log.txt"), String(null), true), 1);
    EXPECT_EQ(read("c/log.txt"), "c");
    EXPECT_EQ(srv->of_filewrite(String("c:\\log.txt"), Nullable<Blob>(Blob{}), false), 1);
    EXPECT_EQ(read("c/log.txt"), "");
    std::string big = pattern(100000);
    // The two-argument form appends for blobs too; the result equals big only because the file was
    // just emptied.
    EXPECT_EQ(srv->of_filewrite(String("c:\\log.txt"), Nullable<Blob>(Blob{big})), 1);
    EXPECT_EQ(read("c/log.txt"), big);
    EXPECT_EQ(srv->of_filewrite(String("c:\\nodir\\x.txt"), String("a")), -1);
    EXPECT_EQ(srv->of_filewrite(String(null), String("a")), -1);
}

TEST_F(WholeFileTest, ReplaceThatCannotOpenLeavesTheFileWhole)
{
    write("c/locked.txt", "precious");
    // The open handle locks out other readers and writers. The replace must fail before it
    // truncates anything, or "precious" would be lost.
    int holder = FileOpen("c:\\locked.txt", FileMode::Stream, FileAccess::Write, FileLock::LockReadWrite);
    ASSERT_GE(holder, 0);
    EXPECT_EQ(srv->of_filewrite(String("c:\\locked.txt"), String("new"), false), -1);
    FileClose(holder);
    EXPECT_EQ(read("c/locked.txt"), "precious");
}

TEST_F(WholeFileTest, Copy)
{
    write("c/src.txt", "abc");
    EXPECT_EQ(srv->of_filecopy(String("c:\\src.txt"), String("c:\\dst.txt")), 1);
    EXPECT_EQ(read("c/dst.txt"), "abc");
    // Copying a file onto itself keeps its content only if the source is read in full before the
    // target is emptied.
    EXPECT_EQ(srv->of_filecopy(String("c:\\src.txt"), String("c:\\src.txt"), false), 1);
    EXPECT_EQ(read("c/src.txt"), "abc");
    // Appending a file to itself adds the three bytes it had at the start, giving six.
    EXPECT_EQ(srv->of_filecopy(String("c:\\src.txt"), String("c:\\src.txt"), true), 1);
    EXPECT_EQ(read("c/src.txt"), "abcabc");
    // An unreadable source answers -1 and must not create the target; a target that cannot be
    // written answers -2.
    EXPECT_EQ(srv->of_filecopy(String("c:\\missing"), String("c:\\t.txt")), -1);
    EXPECT_FALSE(std::filesystem::exists(path("c/t.txt")));
    EXPECT_EQ(srv->of_filecopy(String("c:\\src.txt"), String("c:\\nodir\\t.txt")), -2);
}

}  // namespace
}  // namespace vr::test
