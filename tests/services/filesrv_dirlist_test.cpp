// Listing filter, attribute words, sorting and tree deletion, on both variants over real folders.
#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "services/f_setfilesrv.h"
#include "services/n_cst_filesrvwin32.h"
#include "tests/services/services_fixture.h"

namespace vr::test {
namespace {

using String = n_cst_filesrv::String;

// Opens the family-internal operations to the tests.
class Probe : public n_cst_filesrvwin32 {
public:
    using zeb_n_cst_filesrv::of_calculatefileattributes;
    using zeb_n_cst_filesrv::of_includefile;
};

using DirListFilterTest = ServicesTest;

// Each row gives a name, a filter mask and a file's attribute bits. With mask 0, bits 1 and 32 do
// not hide a file (33 passes) but bit 2 does. Adding 32768 makes the filter exclusive: 32768 alone
// rejects 33, while 32769 admits it because bit 1 is asked for and present.
TEST_F(DirListFilterTest, IncludeFile)
{
    auto srv = create<Probe>();
    struct Case {
        const char* name;
        Nullable<int32_t> mask;
        uint32_t attrib;
        bool expected;
    };
    // The dot entry is refused even when directories are requested, since 55 includes 16, while
    // the parent entry needs the 16. The value 2080 is 2048 + 32 and passes mask 55, whereas 128
    // is refused under both 0 and 55. A null mask gives the same answers as 0 for attributes 0 and
    // 2.
    const Case cases[] = {
        {".", 55, 16, false},       {"..", 16, 16, true},      {"..", 0, 16, false},
        {"f", 0, 33, true},         {"f", 32768, 33, false},   {"f", 32769, 33, true},
        {"f", 0, 2, false},         {"f", 2, 2, true},         {"f", 32770, 2, true},
        {"f", 32770, 0, false},     {"f", 0, 128, false},      {"f", 55, 2080, true},
        {"f", 55, 128, false},      {"f", 16384, 0, true},     {"f", 16384, 2, false},
        {"f", null, 0, true},       {"f", null, 2, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(srv->of_includefile(String(c.name), c.mask, c.attrib), c.expected)
            << c.name << " " << c.mask.value() << " " << c.attrib;
    // A null name does not make the answer null or false: with mask 0 and no attributes the entry
    // is let in.
    EXPECT_TRUE(srv->of_includefile(String(null), 0, 0));
}

TEST_F(DirListFilterTest, CalculateFileAttributes)
{
    auto srv = create<Probe>();
    write("c/f.txt", "x");
    ASSERT_TRUE(osSetFileAttributes("c:\\f.txt", kAttrHidden | kAttrArchive));
    // A null flag keeps the bit the file already has, so hidden (2) plus archive (32) comes back
    // as 34.
    EXPECT_EQ(srv->of_calculatefileattributes(String("c:\\f.txt"), null, null, null, null), 34u);
    // A true flag adds its bit to the current ones: 34 + 1 = 35.
    EXPECT_EQ(srv->of_calculatefileattributes(String("c:\\f.txt"), true, null, null, null), 35u);
    // A false flag takes its bit away: 34 - 32 = 2.
    EXPECT_EQ(srv->of_calculatefileattributes(String("c:\\f.txt"), null, null, null, false), 2u);
    EXPECT_EQ(srv->of_calculatefileattributes(String("c:\\windows"), null, null, null, null), 16u);
    // For a missing file the result is the all-ones value, whatever flags are passed, so a caller
    // must test for it before reading single bits.
    EXPECT_EQ(srv->of_calculatefileattributes(String("c:\\missing"), true, true, true, true), 4294967295u);
    // Changing one attribute must keep the others: clearing hidden leaves archive set, and below,
    // setting hidden keeps both read-only and archive.
    EXPECT_EQ(srv->of_setfilehidden(String("c:\\f.txt"), false), 1);
    EXPECT_EQ(osFileAttributes("c:\\f.txt"), kAttrArchive);
    ASSERT_TRUE(osSetFileAttributes("c:\\f.txt", kAttrReadOnly | kAttrArchive));
    EXPECT_EQ(srv->of_setfilehidden(String("c:\\f.txt"), true), 1);
    EXPECT_EQ(osFileAttributes("c:\\f.txt"), kAttrReadOnly | kAttrHidden | kAttrArchive);
    Boolean ro, hidden, system, subdir, archive;
    EXPECT_EQ(srv->of_getfileattributes(String("c:\\f.*"), ro, hidden, system, subdir, archive), 1);  // first match
    EXPECT_TRUE(isTrue(ro) && isTrue(hidden) && isFalse(system) && isFalse(subdir) && isTrue(archive));
    // Set to null beforehand so that a value written by the failing call would show.
    ro = null;
    EXPECT_EQ(srv->of_getfileattributes(String("c:\\missing"), ro, hidden, system, subdir, archive), -1);
    EXPECT_TRUE(ro.isNull());
    EXPECT_EQ(srv->of_setfilereadonly(String("c:\\missing"), true), -1);
}

// Builds a listing entry by hand. The sort tests need only the name, the two kind flags, size,
// date and time; the brackets in a name are the caller's job, as nothing here adds them.
n_cst_dirattrib entry(std::string name, bool dir = false, bool drive = false, double size = 0,
                      Date date = Date(), Time time = Time())
{
    n_cst_dirattrib e;
    e.is_filename = std::move(name);
    e.ib_subdirectory = dir;
    e.ib_drive = drive;
    e.idb_filesize = size;
    e.id_lastwritedate = date;
    e.it_lastwritetime = time;
    return e;
}

// Keeps the list's order, so comparing the result checks the sequence as well as the content.
std::vector<std::string> namesOf(const Array<n_cst_dirattrib>& list)
{
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e.is_filename);
    return out;
}

// Whatever the sort type, directories come first, then files, then drives. The direction turns
// round directories and files within their groups, but the drives stay ascending: [-c-] precedes
// [-d-] in the descending row too.
TEST_F(DirListFilterTest, SortDirList)
{
    auto srv = create<n_cst_filesrv>();
    Date d1 = *Date::fromYmd(2000, 1, 1), d2 = *Date::fromYmd(2001, 1, 1);
    Array<n_cst_dirattrib> base{entry("b.txt", false, false, 5, d2), entry("[-d-]", false, true),
                                entry("[zz]", true),         entry("a", false, false, 5, d1),
                                entry("[-c-]", false, true), entry("c.doc.txt", false, false, 1, d1),
                                entry("[..]", true),         entry(".x", false, false, 9, d2)};
    struct Case {
        Nullable<int16_t> type;
        Boolean ascending;
        std::vector<std::string> expected;
    };
    // Type 1 sorts by name. Type 2 sorts by extension, and its row fits one that starts at the
    // first dot: "doc.txt" comes before "txt", so c.doc.txt precedes b.txt. Type 3 sorts by date
    // and type 4 by size, with ties falling back to the name: a and b.txt both have size 5. Type 5
    // keeps the incoming order inside the directory and file groups, so [zz] stays before [..],
    // yet still groups the entries and sorts the drives.
    const Case cases[] = {
        {int16_t(1), true, {"[..]", "[zz]", ".x", "a", "b.txt", "c.doc.txt", "[-c-]", "[-d-]"}},
        {int16_t(1), false, {"[zz]", "[..]", "c.doc.txt", "b.txt", "a", ".x", "[-c-]", "[-d-]"}},
        {int16_t(2), true, {"[..]", "[zz]", "a", "c.doc.txt", "b.txt", ".x", "[-c-]", "[-d-]"}},
        {int16_t(3), true, {"[..]", "[zz]", "a", "c.doc.txt", ".x", "b.txt", "[-c-]", "[-d-]"}},
        {int16_t(4), true, {"[..]", "[zz]", "c.doc.txt", "a", "b.txt", ".x", "[-c-]", "[-d-]"}},
        {int16_t(5), true, {"[zz]", "[..]", "b.txt", "a", "c.doc.txt", ".x", "[-c-]", "[-d-]"}},
    };
    for (const auto& c : cases) {
        // Sorting works in place, so each case starts from a fresh copy of the unsorted list.
        Array<n_cst_dirattrib> list = base;
        EXPECT_EQ(srv->of_sortdirlist(list, c.type, c.ascending), 1);
        EXPECT_EQ(namesOf(list), c.expected) << c.type.value() << c.ascending.value();
    }
    Array<n_cst_dirattrib> list = base;
    EXPECT_EQ(srv->of_sortdirlist(list, null, true), -1);
    EXPECT_EQ(srv->of_sortdirlist(list, int16_t(1), null), -1);
    // A null type or direction is refused before anything moves; the list still equals its
    // unsorted source.
    EXPECT_EQ(list, base);
    Array<n_cst_dirattrib> empty;
    // An empty list counts as success, and the direction may be left out.
    EXPECT_EQ(srv->of_sortdirlist(empty, int16_t(1)), 1);
}

// Short lists come back sorted whatever order their entries came in: each list below, given in its sorted
// order, is sorted from every order of its entries.
TEST_F(DirListFilterTest, SortDirListShortListsInEveryOrder)
{
    auto srv = create<n_cst_filesrv>();
    // The sizes run against the names (a is 3, b is 1, c is 2), so a sort by size gives b, c, a
    // and cannot be mistaken for a sort by name.
    const n_cst_dirattrib a = entry("a", false, false, 3), b = entry("b", false, false, 1);
    const n_cst_dirattrib c = entry("c", false, false, 2);
    const n_cst_dirattrib sub = entry("[sub]", true), drive = entry("[-c-]", false, true);
    struct Case {
        int16_t type;
        bool ascending;
        std::vector<n_cst_dirattrib> sorted;
    };
    const Case cases[] = {
        {1, true, {}},           {1, true, {a}},           {1, true, {a, b}},        {1, false, {b, a}},
        {1, true, {a, b, c}},    {1, false, {c, b, a}},    {4, true, {b, c, a}},     {4, false, {a, c, b}},
        {1, true, {sub, a}},     {1, true, {a, drive}},    {1, false, {sub, b, drive}},
    };
    for (const Case& k : cases) {
        // Positions are permuted instead of the entries, because std::next_permutation needs an
        // ordering and integers have one. Starting from 0, 1, 2 matters: it is the lowest
        // permutation, so the loop visits all of them, six for three entries, before the function
        // returns false.
        std::vector<size_t> order(k.sorted.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::vector<std::string> expected;
        for (const auto& e : k.sorted) expected.push_back(e.is_filename);
        // The body runs before the first step, so the empty list and the single entry are tested
        // once as well.
        do {
            Array<n_cst_dirattrib> list;
            std::string given;
            for (size_t i : order) {
                list.append(k.sorted[i]);
                given += k.sorted[i].is_filename + " ";
            }
            EXPECT_EQ(srv->of_sortdirlist(list, k.type, k.ascending), 1);
            EXPECT_EQ(namesOf(list), expected)
                << "sort " << k.type << (k.ascending ? " up" : " down") << " of " << given;
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

// The listing and the tree deletion on each variant.
class VariantTest : public ServicesTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // The flag has to be set before the factory call, as the factory chooses the variant when
        // it makes the service.
        setWin16(GetParam());
        f_setfilesrv(srv, true);
    }
    Ref<n_cst_filesrv> srv;
};

TEST_P(VariantTest, DirListFiltersAndBracketsDirectories)
{
    write("c/d/a.txt", "12345");
    write("c/d/b.doc", "");
    write("c/d/.hid", "");
    std::filesystem::create_directory(path("c/d/sub"));
    // The leftover entry shows that a listing replaces the caller's list instead of adding to it.
    Array<n_cst_dirattrib> list{entry("stale")};
    // Mask 0 leaves out the subfolder, the parent entry and .hid, whose leading dot makes it count
    // as hidden.
    EXPECT_EQ(srv->of_dirlist(String("c:\\d\\*.*"), 0, list), 2);
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"a.txt", "b.doc"}));
    // These lists are indexed from 1, so this is a.txt with its five bytes.
    EXPECT_EQ(list[1]->idb_filesize, 5);
    EXPECT_TRUE(list[1]->ib_archive);
    // Adding 16 brings in the directories and 2 the hidden file. The listing is not grouped as a
    // sorted one is: [sub] comes after the files.
    EXPECT_EQ(srv->of_dirlist(String("c:\\d\\*.*"), 16 + 2, list), 5);
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"[..]", ".hid", "a.txt", "b.doc", "[sub]"}));
    EXPECT_TRUE(list[5]->ib_subdirectory);
    EXPECT_EQ(srv->of_dirlist(String("c:\\d\\*.*"), 32768 + 16, list), 2);  // exclusive: only directories
    EXPECT_EQ(srv->of_dirlist(String("c:\\d\\*.*"), 16384, list), 3);  // drive c follows the files
    EXPECT_EQ(list[3]->is_filename, "[-c-]");
    EXPECT_TRUE(list[3]->ib_drive);
    EXPECT_EQ(list[3]->is_altfilename, "[-c-]");
    // A drive entry is marked by its own flag alone and carries none of the file attributes.
    EXPECT_FALSE(list[3]->ib_readonly || list[3]->ib_hidden || list[3]->ib_system || list[3]->ib_subdirectory ||
                 list[3]->ib_archive);
    EXPECT_EQ(srv->of_dirlist(String("c:\\d\\*.*"), 32768 + 16384, list), 1);  // the drives alone
    EXPECT_EQ(list[1]->is_filename, "[-c-]");
    // A null mask lists the same number of entries as mask 0.
    EXPECT_EQ(srv->of_dirlist(String("c:\\d\\*.*"), null, list), 2);

    // Nothing matches: the 32-bit variant answers -1 and lists no drives, the 16-bit one lists the drives.
    int expected = GetParam() ? 1 : -1;
    EXPECT_EQ(srv->of_dirlist(String("c:\\d\\*.none"), 16384, list), expected);
    EXPECT_EQ(list.upperBound(), GetParam() ? 1 : 0);
}

TEST_P(VariantTest, DeltreeRemovesBottomUp)
{
    write("c/tree/a.txt", "a");
    write("c/tree/sub/b.txt", "b");
    write("c/tree/sub/deeper/.c", "c");
    // The path may end in a separator. A folder can only be removed once it is empty, so the files
    // two levels down, the dot file among them, have to go first.
    EXPECT_EQ(srv->of_deltree(String("c:\\tree\\")), 1);
    EXPECT_FALSE(std::filesystem::exists(path("c/tree")));
    EXPECT_EQ(srv->of_deltree(String("c:\\tree")), 1);  // nothing there: nothing to do
}

// A link is removed as an entry of the tree, while what it points to stays. Inside the tree both a
// folder link and a file link are tried, then a link given as the root itself.
TEST_P(VariantTest, DeltreeNeverFollowsALinkOutOfTheTree)
{
    write("outside/keep.txt", "keep");
    write("outside/inner/keep2.txt", "keep");
    write("c/tree/a.txt", "a");
    std::filesystem::create_directory_symlink(path("outside"), path("c/tree/link"));
    std::filesystem::create_symlink(path("outside/keep.txt"), path("c/tree/filelink"));
    EXPECT_EQ(srv->of_deltree(String("c:\\tree")), 1);
    EXPECT_FALSE(std::filesystem::exists(path("c/tree")));
    EXPECT_EQ(read("outside/keep.txt"), "keep");
    EXPECT_EQ(read("outside/inner/keep2.txt"), "keep");

    std::filesystem::create_directory_symlink(path("outside"), path("c/toplink"));
    EXPECT_EQ(srv->of_deltree(String("c:\\toplink")), 1);
    // symlink_status looks at the link itself; a plain exists would follow it and report a
    // dangling link as gone.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path("c/toplink"))));
    EXPECT_EQ(read("outside/inner/keep2.txt"), "keep");
}

// The read-only a.txt comes up first and ends the whole deletion with -1, so b.txt must still be
// there.
TEST_P(VariantTest, DeltreeStopsAtAFileItCannotDelete)
{
    write("c/tree/a.txt", "a");
    write("c/tree/b.txt", "b");
    ASSERT_TRUE(osSetFileAttributes("c:\\tree\\a.txt", kAttrReadOnly));
    EXPECT_EQ(srv->of_deltree(String("c:\\tree")), -1);
    EXPECT_TRUE(std::filesystem::exists(path("c/tree/b.txt")));
}

// The 32-bit listing names each entry's alternate name too: a file or folder without a short name of its own
// (every one, on a host that makes none) is listed under its own name there, a folder's in brackets as its
// name is, whatever the name holds (blanks, several dots, capitals, no extension, more than eight letters).
TEST_F(DirListFilterTest, AnEntryWithoutAShortNameHasItsOwnNameAsItsAlternateName)
{
    setWin16(false);
    Ref<n_cst_filesrv> srv;
    f_setfilesrv(srv, true);
    for (const char* file : {"a.txt", "Long File Name.document", "UPPER.TXT", "no_extension", "x.y.z"})
        write(std::string("c/d/") + file, "x");
    std::filesystem::create_directories(path("c/d/sub"));
    std::filesystem::create_directories(path("c/d/Long Folder Name"));
    Array<n_cst_dirattrib> list;
    // Nine entries: five files, the parent entry, two folders and the drive. The assertion stops
    // the test here if the count is off, before the names are compared.
    ASSERT_EQ(srv->of_dirlist(String("c:\\d\\*.*"), 16 + 16384, list), 9);
    std::map<std::string, std::string> altOf;
    // Keyed by the displayed name, so the comparison does not depend on the listing's order.
    for (long i = 1; i <= list.upperBound(); ++i) altOf[list[i]->is_filename] = list[i]->is_altfilename;
    const std::map<std::string, std::string> expected = {
        {"a.txt", "a.txt"},
        {"Long File Name.document", "Long File Name.document"},
        {"UPPER.TXT", "UPPER.TXT"},
        {"no_extension", "no_extension"},
        {"x.y.z", "x.y.z"},
        {"[..]", "[..]"},
        {"[sub]", "[sub]"},
        {"[Long Folder Name]", "[Long Folder Name]"},
        {"[-c-]", "[-c-]"},  // the drive
    };
    EXPECT_EQ(altOf, expected);
}

// The parameter is the 16-bit flag itself: false runs the tests on the 32-bit variant and true on
// the 16-bit one, and the suffix names the variant in the test output.
INSTANTIATE_TEST_SUITE_P(Win32AndWin16, VariantTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Win16" : "Win32"; });

}  // namespace
}  // namespace vr::test
