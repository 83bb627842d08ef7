// LibraryDirectory and SetLibraryList on files: the listing's exact form, and the answers for missing,
// unreadable and invalid libraries, which leave the list in force untouched.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "library_test_util.h"
#include "runtime/library/library_functions.h"
#include "runtime/library/library_loader.h"
#include "runtime/library/library_search_path.h"

using namespace vr;
using namespace vr::library;
using namespace vr::library::test;
namespace fs = std::filesystem;

namespace {

// Gives each test a directory of its own and a reset LibrarySearchPath. The search path is one
// instance shared by the whole process, so it is reset before and after a test: state left behind
// by one test could change the answers in the next.
class LibraryFunctions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time apart. Tests within one
        // process use the same name in turn, which works because TearDown removes the directory.
        m_dir = fs::temp_directory_path() / ("vr_libfn_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        LibrarySearchPath::instance().reset();
    }
    void TearDown() override
    {
        LibrarySearchPath::instance().reset();
        fs::remove_all(m_dir);
    }
    // Stores the text byte for byte and returns the full path. Binary mode stops line ends from
    // being translated, and the temporary stream closes at the end of its statement, so the file
    // is complete before a test loads it.
    std::string write(const std::string& name, const std::string& text)
    {
        fs::path p = m_dir / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    fs::path m_dir;
};

// In this raw string \r, \n and \t are JSON escapes: the JSON parser, not the C++ compiler, turns
// them into control characters.
const char* kEntries = R"(
  {"kind":"window","name":"w_orders","ancestor":"window","modified":"2024-04-18 16:42:09","comment":"two\r\nlines"},
  {"kind":"menu","name":"m_orders","ancestor":"menu","modified":"2024-04-18 16:40:00","comment":"menu"},
  {"kind":"window","name":"W_Customers","ancestor":"window","modified":"2023-12-31 23:59:59","comment":"lone\rcr"},
  {"kind":"window","name":"w_plain","ancestor":"window","modified":"2000-01-01 00:00:00"},
  {"kind":"window","name":"w_odd","ancestor":"window","modified":"2000-01-01 00:00:00","comment":"bare\nlf\tand tab"},
  {"kind":"datapane","name":"d_orders","modified":"2024-01-01 12:00:00","syntax":"release 5;"})";

}  // namespace

TEST_F(LibraryFunctions, DirectoryListsOneLinePerClassOfTheKind)
{
    std::string lib = write("orders.bfl", doc(kEntries));
    // Windows come in file order, with tabs between name, date and comment. A tab inside a comment
    // becomes a blank, since it would read as a column break, and a bare LF becomes CRLF; CRLF and
    // a lone CR stay. A missing comment still leaves its tab, as in w_plain.
    EXPECT_EQ(LibraryDirectory(lib, LibDirType::Window),
              "w_orders\t2024-04-18 16:42:09\ttwo\r\nlines\n"
              "W_Customers\t2023-12-31 23:59:59\tlone\rcr\n"
              "w_plain\t2000-01-01 00:00:00\t\n"
              "w_odd\t2000-01-01 00:00:00\tbare\r\nlf and tab\n");
    EXPECT_EQ(LibraryDirectory(lib, LibDirType::Menu), "m_orders\t2024-04-18 16:40:00\tmenu\n");
    EXPECT_EQ(LibraryDirectory(lib, LibDirType::DataPane), "d_orders\t2024-01-01 12:00:00\t\n");
    EXPECT_EQ(LibraryDirectory(lib, LibDirType::UserObject), "");
    // Nine characters cover the 8 of w_orders and its tab; the rest of the listing is not
    // compared.
    EXPECT_EQ(LibraryDirectory(lib, LibDirType::All).substr(0, 9), "w_orders\t");
}

TEST_F(LibraryFunctions, DirectoryOfABadLibraryIsEmptyAndSaysWhy)
{
    // Larger than a library may be: the size alone refuses it, before anything is read.
    const std::string huge = write("huge.bfl", "");
    fs::resize_file(huge, LibraryLoader::kMaxFileBytes + 1);
    const std::string missing = (m_dir / "missing.bfl").string();
    // The text is 10 characters long, so parsing fails at column 11, just past its end.
    const std::string bad = write("bad.bfl", "{\"format\":");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {missing, missing + ": no such file"},
        {m_dir.string(), m_dir.string() + ": not a file"},
        {"", "no library named"},
        {bad, bad + ": line 1, column 11: not valid JSON: "},
        {huge, huge + ": the file holds 268,435,457 bytes, more than a library may hold (256 MB, 268,435,456 bytes)"},
    };
    for (const auto& [library, why] : cases) {
        // Starting from a text shows that a failure replaces it and, further down, that a success
        // clears it.
        std::string error = "stale";
        EXPECT_EQ(LibraryDirectory(library, LibDirType::Window, &error), "") << library;
        EXPECT_EQ(error.substr(0, why.size()), why) << library;
        EXPECT_EQ(LibraryDirectory(library, LibDirType::Window), "") << "no reason asked for: " << library;
    }
    // A library without windows is no error.
    std::string error = "stale";
    EXPECT_EQ(LibraryDirectory(write("empty.bfl", doc("")), LibDirType::Window, &error), "");
    EXPECT_EQ(error, "");
}

TEST_F(LibraryFunctions, SetLibraryListAnswersAndKeepsTheListOnFailure)
{
    std::string a = write("a.bfl", doc(R"({"kind":"window","name":"w_a","ancestor":"window","modified":"2020-01-01 00:00:00"})"));
    // w_b inherits from w_a, which lives in the other file, and the list below names the
    // descendant's library first.
    std::string b = write("b.bfl", doc(R"({"kind":"window","name":"w_b","ancestor":"w_a","modified":"2020-01-01 00:00:00"})"));
    std::string bad = write("bad.bfl", "not a library");
    auto& path = LibrarySearchPath::instance();

    EXPECT_EQ(SetLibraryList(b + ", " + a), 0);
    ASSERT_EQ(path.list().libraries().size(), 2u);
    EXPECT_TRUE(path.list().find("W_A"));
    EXPECT_FALSE(path.lastError().has_value());

    struct Case {
        std::string list;
        int code;
        std::string error;
    };
    // The code is -2 when a name leads to no usable file and -3 when the file is there but is not
    // a valid library. In "not a library" the n could still begin null; the o rules that out,
    // hence column 2.
    const std::vector<Case> cases = {
        {a + "," + (m_dir / "none.bfl").string(), -2, (m_dir / "none.bfl").string() + ": no such file"},
        {a + "," + m_dir.string(), -2, m_dir.string() + ": not a file"},
        {a + ",," + b, -2, "no library named"},
        {"", -2, "no library named"},
        {"z:\\apps\\x.bfl", -2, "z:\\apps\\x.bfl: the path cannot be mapped to a file"},
        {a + "," + bad, -3, bad + ": line 1, column 2: not valid JSON: "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetLibraryList(c.list), c.code) << c.list;
        ASSERT_TRUE(path.lastError().has_value());
        EXPECT_EQ(path.lastError()->text().substr(0, c.error.size()), c.error) << c.list;
        // The list adopted before stays in force.
        ASSERT_EQ(path.list().libraries().size(), 2u);
        // The count alone would prove little: the list with the double comma also names two
        // libraries, but has a in front.
        EXPECT_EQ(path.list().libraries()[0]->path, b);
    }

    EXPECT_EQ(SetLibraryList(a), 0);
    EXPECT_EQ(path.list().libraries().size(), 1u);
}

// Blanks around an element are trimmed, but the element stays even if nothing is left: three
// commas give four elements. SetLibraryList answers such an empty element with "no library named".
TEST_F(LibraryFunctions, SplitListKeepsEmptyElements)
{
    EXPECT_EQ(LibraryList::splitList(" a , b,,c "), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(LibraryList::splitList(""), (std::vector<std::string>{""}));
}

TEST_F(LibraryFunctions, SystemLibrariesWinForDataPaneObjects)
{
    auto& path = LibrarySearchPath::instance();
    // The units value tells which definition answered: 0 is the system's, 1 and 2 are the scanned
    // library's. The blank after each datapane(...) also matters, because a parenthesis directly
    // followed by a quote would end the raw string.
    std::string scanned = write("scanned.bfl", doc(R"(
        {"kind":"datapane","name":"d_security_apps","modified":"2020-01-01 00:00:00","syntax":"release 5; datapane(units=1) "},
        {"kind":"datapane","name":"d_orders","modified":"2020-01-01 00:00:00","syntax":"release 5; datapane(units=2) "})"));
    ASSERT_EQ(SetLibraryList(scanned), 0);
    auto system = LibraryLoader::parse(
        doc(R"({"kind":"datapane","name":"d_security_apps","modified":"2020-01-01 00:00:00","syntax":"release 5; datapane(units=0) "})"), "system");
    ASSERT_TRUE(system.ok());
    path.addSystemLibrary(system.value());
    EXPECT_EQ(path.dataPaneSyntax("D_SECURITY_APPS"), "release 5; datapane(units=0) ");
    EXPECT_EQ(path.dataPaneSyntax("d_orders"), "release 5; datapane(units=2) ");
    EXPECT_FALSE(path.dataPaneSyntax("d_none").has_value());

    // A reserved name the system does not define is not taken from the scanned library either.
    path.reserveDataPanePrefix("D_SECURITY_");
    EXPECT_EQ(path.dataPaneSyntax("d_security_apps"), "release 5; datapane(units=0) ");
    ASSERT_EQ(SetLibraryList(write("scanned2.bfl", doc(R"(
        {"kind":"datapane","name":"d_security_templateupdate","modified":"2020-01-01 00:00:00","syntax":"release 5;"})"))), 0);
    // The scanned library does define this name, so without the reserved prefix it would be found
    // there, as d_orders was.
    EXPECT_FALSE(path.dataPaneSyntax("d_security_templateupdate").has_value());
}
