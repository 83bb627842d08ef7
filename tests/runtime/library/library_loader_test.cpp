// Reading library files: the model a valid file gives, and the error each kind of bad file gives.
#include <fstream>
#include <iterator>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "library_test_util.h"
#include "runtime/library/library_loader.h"
#include "runtime/library/shortcut_keys.h"

using namespace vr;
using namespace vr::library;
using namespace vr::library::test;

// Parses one text holding all four entry kinds, then checks the model field by field. The ASSERT
// lines on sizes come before the indexing they protect, since a vector index out of range is
// undefined.
TEST(LibraryLoader, ReadsEveryKindOfEntry)
{
    // The J delimiter is needed because the syntax text contains a parenthesis directly followed
    // by a quote, which would end a plain raw string.
    std::string text = doc(R"J(
      {"kind":"window","name":"w_a","ancestor":"window","modified":"2024-01-02 03:04:05","comment":"one\r\ntwo",
       "title":"A","windowType":"Response","menuName":"m_a","x":-10,"width":300,"tag":"t",
       "controls":[
         {"name":"cb_ok","kind":"CommandButton","text":"OK","enabled":false,"properties":{"Default":true,"TabOrder":10}},
         {"name":"tab_1","kind":"tab","pages":[{"name":"tp_1","text":"P","controls":[{"name":"st_1","kind":"statictext"}]}]},
         {"name":"dw_1","kind":"datapane","dataObject":"d_a"}]},
      {"kind":"menu","name":"m_a","ancestor":"menu","modified":"2024-01-02 03:04:05","text":"",
       "items":[{"name":"m_file","text":"&File","items":[{"name":"m_exit","text":"E&xit","microHelp":"Quit"}]}]},
      {"kind":"userobject","name":"u_a","ancestor":"singlelineedit","modified":"2024-01-02 03:04:05","width":40},
      {"kind":"datapane","name":"d_a","modified":"2024-01-02 03:04:05","syntax":["release 5;","datapane(units=0)"]})J");
    auto lib = LibraryLoader::parse(text, "a.bfl");
    ASSERT_TRUE(lib.ok()) << lib.error().text();
    const Library& l = *lib.value();
    ASSERT_EQ(l.entries.size(), 4u);

    const EntryDef& w = l.entries[0];
    EXPECT_EQ(w.kind, EntryKind::Window);
    EXPECT_EQ(w.modified.toText(), "2024-01-02 03:04:05");
    EXPECT_EQ(w.comment, "one\r\ntwo");
    // Given as "Response": the loader stores the window type in lower case, so code reading the
    // model can compare it directly.
    EXPECT_EQ(w.window.windowType, "response");
    EXPECT_EQ(w.window.x, -10);
    // A field absent from the file stays unset instead of becoming 0, so a position of 0 can be
    // told from none given.
    EXPECT_FALSE(w.window.y.has_value());
    ASSERT_EQ(w.controls.size(), 3u);
    // Kind names match in any case: this one is written "CommandButton", while the tab and the
    // datapane control use lower case.
    EXPECT_EQ(w.controls[0].kind, ObjectKind::CommandButton);
    EXPECT_EQ(w.controls[0].enabled, false);
    ASSERT_EQ(w.controls[0].properties.size(), 2u);
    EXPECT_EQ(w.controls[0].properties[1].second.number, 10);
    // The page gives no kind in the file and becomes a user object, the one kind a page may have.
    EXPECT_EQ(w.controls[1].pages[0].kind, ObjectKind::UserObject);
    EXPECT_EQ(w.controls[1].pages[0].controls[0].name, "st_1");
    // The pointer is the control's place in the JSON text with indexes from 0: the first entry,
    // its second control (tab_1), the first page, the first control.
    EXPECT_EQ(w.controls[1].pages[0].controls[0].pointer, "/entries/0/controls/1/pages/0/controls/0");
    EXPECT_EQ(w.controls[2].dataObject, "d_a");

    EXPECT_EQ(l.entries[1].items[0].items[0].microHelp, "Quit");
    EXPECT_EQ(l.entries[1].menuText, "");
    EXPECT_EQ(l.entries[2].body.kind, ObjectKind::SingleLineEdit);
    // Syntax may be an array of lines, which are joined by a line feed with none after the last.
    EXPECT_EQ(l.entries[3].syntax, "release 5;\ndatapane(units=0)");
    // Compares addresses: find ignores case and returns the element inside entries, not a copy.
    EXPECT_EQ(l.find("W_A"), &l.entries[0]);
}

// One bad file per line: the text and the error it must give (the file is always "bad.bfl").
struct BadCase {
    const char* label;
    std::string text;
    std::string error;  // the whole error text, or its start when `prefix`
    // Set where the JSON parser's own words follow the position, so that the test does not depend
    // on them. Other cases compare the whole text.
    bool prefix = false;
};

static std::string window(const std::string& extra)
{
    return doc(R"({"kind":"window","name":"w_a","ancestor":"window","modified":"2024-01-02 03:04:05")" + extra + "}");
}

static std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Wraps one user object in depth others and puts the result into a window. With depth 16 there are
// 17 user objects and 17 lists of controls, counting the window's own. The expected error lies on
// the 17th list, after sixteen "/controls/0" steps, so 16 levels are accepted.
static std::string nested(int depth)
{
    std::string c = R"({"name":"uo_x","kind":"userobject"})";
    for (int i = 0; i < depth; ++i) c = R"({"name":"uo_x","kind":"userobject","controls":[)" + c + "]}";
    return window(R"(,"controls":[)" + c + "]");
}

// Runs every bad text through the same parse call. Errors in the JSON itself are reported by line
// and column, errors in a well-formed library by JSON pointer, and both kinds carry the code
// kInvalid.
TEST(LibraryLoader, BadFilesGiveTheirErrors)
{
    // Some texts hold two problems to fix the order of checks: a wrong format is reported ahead of
    // a bad entry kind. 1e-99999 is too small for a double and passes, so the error names
    // 123456789e400; a quoted "1e99999" is just text. 18446744073709551615 is the largest unsigned
    // 64-bit number and would turn into -1 if narrowed to a signed one before the range check. Of
    // 200 opening brackets the 101st is refused, so 100 levels pass. For a field given twice, the
    // column is the opening quote of the second one.
    const std::vector<BadCase> cases = {
        {"empty file", "", "bad.bfl: line 1, column 1: not valid JSON:", true},
        {"truncated", "{\"format\":\"vrelmont-library\",\n\"version\":1,\n\"entries\":[", "bad.bfl: line 3, column 12: not valid JSON:", true},
        {"not utf-8", "{\"format\":\"\xff\"}", "bad.bfl: line 1, column 12: not valid JSON:", true},
        {"number overflow", window(R"(,"title":"1e99999",
  "x":-1e99999)"), "bad.bfl: line 2, column 7: not valid JSON: number overflow parsing '-1e99999'"},
        {"property number overflow", window(R"(,"properties":{"X":1e-99999,"Y":123456789e400})"),
         "bad.bfl: line 1, column 167: not valid JSON: number overflow parsing '123456789e400'"},
        {"array at top", "[]", "bad.bfl: /: a library must be a JSON object"},
        {"wrong format before a bad entry", R"({"format":"x","version":1,"entries":[{"kind":"function"}]})",
         "bad.bfl: /format: expected \"vrelmont-library\""},
        {"entries not an array", R"({"format":"vrelmont-library","version":1,"entries":{"w":{"kind":"function"}}})",
         "bad.bfl: /entries: expected an array"},
        {"wrong format", R"({"format":"x","version":1,"entries":[]})", "bad.bfl: /format: expected \"vrelmont-library\""},
        {"newer version", R"({"format":"vrelmont-library","version":2,"entries":[]})",
         "bad.bfl: /version: unsupported version (this program reads version 1)"},
        {"no entries", R"({"format":"vrelmont-library","version":1})", "bad.bfl: /: missing \"entries\""},
        {"unknown top field", R"({"format":"vrelmont-library","version":1,"entries":[],"script":"x"})",
         "bad.bfl: /script: unknown field \"script\""},
        {"unknown entry kind", doc(R"({"kind":"function","name":"f_a"})"),
         "bad.bfl: /entries/0/kind: unknown entry kind \"function\" (window, menu, userobject or datapane)"},
        {"unknown entry field", window(R"(,"open":"x")"), "bad.bfl: /entries/0/open: unknown field \"open\""},
        {"unknown control kind", window(R"(,"controls":[{"name":"cb_a","kind":"commandbutton"},{"name":"b","kind":"button"}])"),
         "bad.bfl: /entries/0/controls/1/kind: unknown control kind \"button\""},
        {"name with a blank", window(R"(,"controls":[{"name":"cb ok","kind":"commandbutton"}])"),
         "bad.bfl: /entries/0/controls/0/name: \"cb ok\" is not a valid name (a letter or _ first, then letters, digits, _ $ # % -, at most 40 characters)"},
        {"name with a quote", window(R"(,"controls":[{"name":"cb_o'k","kind":"commandbutton"}])"),
         "bad.bfl: /entries/0/controls/0/name: \"cb_o'k\" is not a valid name (a letter or _ first, then letters, digits, _ $ # % -, at most 40 characters)"},
        {"duplicate class", doc(R"({"kind":"menu","name":"m_a","ancestor":"menu","modified":"2024-01-02 03:04:05"},
                                  {"kind":"menu","name":"M_A","ancestor":"menu","modified":"2024-01-02 03:04:05"})"),
         "bad.bfl: /entries/1/name: duplicate class name \"M_A\""},
        {"duplicate control", window(R"(,"controls":[{"name":"cb_a","kind":"commandbutton"},{"name":"CB_A","kind":"checkbox"}])"),
         "bad.bfl: /entries/0/controls/1/name: duplicate control name \"CB_A\""},
        {"duplicate menu item", doc(R"({"kind":"menu","name":"m_a","ancestor":"menu","modified":"2024-01-02 03:04:05",
                                      "items":[{"name":"m_x"},{"name":"m_x"}]})"),
         "bad.bfl: /entries/0/items/1/name: duplicate menu item name \"m_x\""},
        {"x too large", window(R"(,"x":100000)"), "bad.bfl: /entries/0/x: value out of range -32768 to 32767"},
        {"huge unsigned", window(R"(,"y":18446744073709551615)"), "bad.bfl: /entries/0/y: value out of range -32768 to 32767"},
        {"negative width", window(R"(,"controls":[{"name":"cb_a","kind":"commandbutton","width":-5}])"),
         "bad.bfl: /entries/0/controls/0/width: value out of range 0 to 32767"},
        {"fractional x", window(R"(,"x":1.5)"), "bad.bfl: /entries/0/x: expected a whole number"},
        {"text as flag", window(R"(,"visible":"yes")"), "bad.bfl: /entries/0/visible: expected true or false"},
        {"bad date", doc(R"({"kind":"menu","name":"m_a","ancestor":"menu","modified":"2024-13-01 00:00:00"})"),
         "bad.bfl: /entries/0/modified: \"2024-13-01 00:00:00\" is not a date and time of the form yyyy-mm-dd hh:mm:ss"},
        {"no date", doc(R"({"kind":"menu","name":"m_a","ancestor":"menu"})"),
         "bad.bfl: /entries/0: missing \"modified\" (yyyy-mm-dd hh:mm:ss)"},
        {"no ancestor", doc(R"({"kind":"menu","name":"m_a","modified":"2024-01-02 03:04:05"})"),
         "bad.bfl: /entries/0: missing \"ancestor\""},
        {"inherits itself", doc(R"({"kind":"menu","name":"m_a","ancestor":"M_A","modified":"2024-01-02 03:04:05"})"),
         "bad.bfl: /entries/0/ancestor: class \"m_a\" inherits from itself"},
        {"window on a menu kind", doc(R"({"kind":"window","name":"w_a","ancestor":"menu","modified":"2024-01-02 03:04:05"})"),
         "bad.bfl: /entries/0/ancestor: a window cannot inherit from the built-in kind \"menu\""},
        {"class named like a kind", doc(R"({"kind":"window","name":"Window","ancestor":"window","modified":"2024-01-02 03:04:05"})"),
         "bad.bfl: /entries/0/name: \"Window\" is the name of a built-in kind"},
        {"window type", window(R"(,"windowType":"dialog")"),
         "bad.bfl: /entries/0/windowType: unknown window type \"dialog\" (main, child, popup, response, mdi or mdihelp)"},
        {"DataObject on a button", window(R"(,"controls":[{"name":"cb_a","kind":"commandbutton","dataObject":"d_a"}])"),
         "bad.bfl: /entries/0/controls/0/dataObject: only a DataPane control has a DataPane object"},
        {"pages on a user object", window(R"(,"controls":[{"name":"uo_a","kind":"userobject","pages":[]}])"),
         "bad.bfl: /entries/0/controls/0/pages: only tab controls hold pages"},
        {"controls in a button", window(R"(,"controls":[{"name":"cb_a","kind":"commandbutton","controls":[]}])"),
         "bad.bfl: /entries/0/controls/0/controls: only user objects and tab pages hold controls"},
        {"page of another kind", window(R"(,"controls":[{"name":"tab_a","kind":"tab","pages":[{"name":"p","kind":"checkbox"}]}])"),
         "bad.bfl: /entries/0/controls/0/pages/0/kind: a tab page is a user object"},
        {"NUL in a text", window(R"(,"title":"a\u0000b")"), "bad.bfl: /entries/0/title: text holds a NUL character"},
        {"property of a wrong type", window(R"(,"properties":{"Default":[1]})"),
         "bad.bfl: /entries/0/properties/Default: a property value must be a text, a number or true/false"},
        {"controls nested too deeply", nested(16), "bad.bfl: /entries/0" + repeat("/controls/0", 16) + "/controls: controls nested too deeply"},
        {"JSON nested too deeply", std::string(200, '['), "bad.bfl: line 1, column 101: nested too deeply"},
        {"empty syntax", doc(R"({"kind":"datapane","name":"d_a","modified":"2024-01-02 03:04:05","syntax":"  \n"})"),
         "bad.bfl: /entries/0/syntax: empty DataPane syntax"},
        {"DataPane inheriting", doc(R"({"kind":"datapane","name":"d_a","ancestor":"d_b","modified":"2024-01-02 03:04:05","syntax":"x"})"),
         "bad.bfl: /entries/0/ancestor: a DataPane object does not inherit (its ancestor is \"datapane\")"},
        {"user object on MDI client", doc(R"({"kind":"userobject","name":"u_a","ancestor":"mdiclient","modified":"2024-01-02 03:04:05"})"),
         "bad.bfl: /entries/0/ancestor: a user object cannot be built on an MDI client"},
        {"entry not an object", doc("42"), "bad.bfl: /entries/0: an entry must be an object"},
        {"entries given twice", "{\"format\":\"vrelmont-library\",\"version\":1,\n\"entries\":[],\n  \"entries\":[]}",
         "bad.bfl: line 3, column 3: \"entries\" is given twice in one object"},
        {"a control's name given twice", window(R"(,"controls":[{"name":"cb_a","kind":"commandbutton","name":"cb_b"}])"),
         "bad.bfl: line 1, column 186: \"name\" is given twice in one object"},
        {"unknown shortcut", doc(R"({"kind":"menu","name":"m_a","ancestor":"menu","modified":"2024-01-02 03:04:05",
                                   "items":[{"name":"m_x","shortcut":"Ctrl+Hyper+Q"}]})"),
         "bad.bfl: /entries/0/items/0/shortcut: \"Ctrl+Hyper+Q\" is not a shortcut (e.g. \"Ctrl+N\", \"Shift+F5\", \"Ctrl+Del\")"},
    };
    for (const BadCase& c : cases) {
        auto lib = LibraryLoader::parse(c.text, "bad.bfl");
        // Ends the test at the first text that is accepted, because error() is read next and the
        // result must hold one. The label tells which case it was.
        ASSERT_FALSE(lib.ok()) << c.label;
        EXPECT_EQ(lib.error().code, LibraryError::kInvalid) << c.label;
        if (c.prefix) EXPECT_THAT(lib.error().text(), ::testing::StartsWith(c.error)) << c.label;
        else EXPECT_EQ(lib.error().text(), c.error) << c.label;
    }
}

// The check is a function shared by all loads in the process: it returns nothing to accept a
// syntax, or a message to refuse it. The loader puts the file name and the place of the syntax
// field in front of that message.
TEST(LibraryLoader, SyntaxCheckRejectsBadDataPaneText)
{
    LibraryLoader::setSyntaxCheck([](const std::string& s) -> std::optional<std::string> {
        if (s.find("bad") != std::string::npos) return std::string("Line 1 Column 1: no good");
        return std::nullopt;
    });
    auto bad = LibraryLoader::parse(doc(R"({"kind":"datapane","name":"d_a","modified":"2024-01-02 03:04:05","syntax":"bad"})"),
                                    "x.bfl");
    auto good = LibraryLoader::parse(doc(R"({"kind":"datapane","name":"d_a","modified":"2024-01-02 03:04:05","syntax":"ok"})"),
                                     "x.bfl");
    // Restored before the first ASSERT, because a failing ASSERT leaves the function at once and
    // would keep the replaced check in force for later tests. Both results are therefore taken
    // first and examined afterwards.
    LibraryLoader::resetSyntaxCheck();
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().text(), "x.bfl: /entries/0/syntax: invalid DataPane syntax: Line 1 Column 1: no good");
    EXPECT_TRUE(good.ok());
}

// Uses the check the loader has by default, so it relies on the test before it having restored
// that. The line and column in the message count within the syntax text, not within the library
// file, and the column is left open.
TEST(LibraryLoader, DataPaneSyntaxIsParsedWhenLoading)
{
    auto bad = LibraryLoader::parse(
        doc(R"J({"kind":"datapane","name":"d_a","modified":"2024-01-02 03:04:05","syntax":"table(column=(type=blob name=a))"})J"),
        "x.bfl");
    ASSERT_FALSE(bad.ok());
    EXPECT_THAT(bad.error().text(), ::testing::StartsWith("x.bfl: /entries/0/syntax: invalid DataPane syntax: Line 1 Column "));
}

// Loads the example out of the format's documentation, so that the text and the loader cannot
// drift apart unnoticed. A file that cannot be opened gives an empty string, and the check for the
// heading then fails.
TEST(LibraryLoader, TheReferenceExampleLoads)
{
    std::ifstream in(std::string(VR_SOURCE_ROOT) + "/docs/library-format.md");
    // The extra parentheses around the first argument are needed: without them this line would
    // declare a function named md instead of a string.
    std::string md((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t example = md.find("## Example");
    ASSERT_NE(example, std::string::npos);
    // The 8 skips the opening fence: three backticks, "json" and the line feed. The search for the
    // closing fence starts behind it, or it would find the opening one again.
    size_t start = md.find("```json\n", example) + 8;
    size_t end = md.find("```", start);
    auto lib = LibraryLoader::parse(md.substr(start, end - start), "example");
    ASSERT_TRUE(lib.ok()) << lib.error().text();
    EXPECT_EQ(lib.value()->entries.size(), 3u);
}

// A code is the key plus 256 for Ctrl, 512 for Shift and 1024 for Alt. Letters count as capitals
// however they are written: ctrl+shift+s is 256 + 512 + 83 = 851. Function keys count up from F1
// at 0x70, so F4 is 0x73. An empty text is valid and gives 0, which differs from no value, the
// answer for a repeated or unknown modifier, a missing key or two letters.
TEST(LibraryLoader, ShortcutTexts)
{
    const std::vector<std::pair<std::string, std::optional<int32_t>>> cases = {
        {"", 0}, {"Ctrl+N", 256 + 'N'}, {"ctrl+shift+s", 256 + 512 + 'S'}, {"Alt+F4", 1024 + 0x73}, {"F1", 0x70},
        {"Ctrl+Del", 256 + 0x2E}, {"Ctrl+Ins", 256 + 0x2D}, {"Shift+7", 512 + '7'}, {"F25", std::nullopt},
        {"Ctrl+", std::nullopt}, {"Ctrl+Ctrl+A", std::nullopt}, {"Meta+A", std::nullopt}, {"+", std::nullopt},
        {"AB", std::nullopt},
    };
    for (const auto& [text, code] : cases) EXPECT_EQ(parseShortcut(text), code) << text;
}

TEST(LibraryLoader, TooManyDefinitionsAreRefused)
{
    std::string items;
    // The condition includes the limit itself, so the text holds one item more than
    // kMaxDefinitions. Numbered names keep the duplicate name check from refusing the file first.
    for (size_t i = 0; i <= LibraryLoader::kMaxDefinitions; ++i)
        items += (i ? "," : "") + std::string(R"({"name":"m)") + std::to_string(i) + R"("})";
    auto lib = LibraryLoader::parse(
        doc(R"({"kind":"menu","name":"m_a","ancestor":"menu","modified":"2024-01-02 03:04:05","items":[)" + items + "]}"),
        "big.bfl");
    ASSERT_FALSE(lib.ok());
    // Indexes start at 0, so this is the 200,001st item: the first 200,000 were accepted, and the
    // error names the one that went over.
    EXPECT_EQ(lib.error().text(), "big.bfl: /entries/0/items/200000: too many controls and menu items in one library");
}

// Definitions that take much more memory than the text giving them (short properties of deeply nested
// controls, each kept with its name, value and place) are refused once they would take more than the file's
// size allows, instead of exhausting memory as the file grows.
TEST(LibraryLoader, DefinitionsTakingMoreMemoryThanTheFileAllowsAreRefused)
{
    std::string properties;
    // Gives 256 different two-letter names from "aa" to "pp"; for i = 17 both letters are b. They
    // must differ, since a name given twice in one object is an error of its own. A property takes
    // about 7 bytes of text.
    for (int i = 0; i < 256; ++i) properties += std::string(i ? "," : "") + '"' + char('a' + i / 16) + char('a' + i % 16) + "\":1";
    std::string chain = R"({"name":"l","kind":"line","properties":{)" + properties + "}}";
    // Fifteen wraps around the line make 16 levels of controls, which the depth check still
    // accepts, so the memory limit is what refuses the file. Each level repeats the 256
    // properties, giving 4,096 for a chain.
    for (int level = 0; level < 15; ++level)
        chain = R"({"name":"u","kind":"userobject","properties":{)" + properties + R"(},"controls":[)" + chain + "]}";
    std::string chains;
    // Adds copies until the text passes 4 MB. substr(9) drops the opening {"name":" of the chain
    // and keeps its u, so the copies are called c0u, c1u and so on, and do not collide as
    // siblings.
    for (int i = 0; chains.size() < (size_t(4) << 20); ++i)
        chains += std::string(i ? "," : "") + R"({"name":"c)" + std::to_string(i) + chain.substr(9);
    auto lib = LibraryLoader::parse(window(R"(,"controls":[)" + chains + "]"), "big.bfl");
    ASSERT_FALSE(lib.ok());
    // Which control goes over the limit depends on the size of the structures in memory, so only
    // the start of the place is compared.
    EXPECT_THAT(lib.error().text(), ::testing::StartsWith("big.bfl: /entries/0/controls/"));
    // Eight times slightly more than 4 MB is about 32 MB, less than the 64 MB minimum, so the
    // limit named is the minimum: 64 * 1,048,576 = 67,108,864 bytes.
    EXPECT_THAT(lib.error().text(), ::testing::EndsWith(": the library holds more than its size allows: its controls, menu items and "
                                                        "properties would take more than 67,108,864 bytes of memory, the most "
                                                        "a library of this size may take (8 bytes for each byte of the file, "
                                                        "64 MB at least)"));
}

// Places are kept coded; each reads back as the pointer it was made from.
TEST(LibraryModel, PlacesReadBackAsTheirPointers)
{
    // Covers pointers that a coded form could easily change: "01" must not come back as 1, "-1" is
    // not an index, and 99999999999 does not fit into 32 bits. In "a~1b~0c" the escapes for / and
    // ~ must stay as written instead of being decoded. The empty pointer and "/" must stay
    // distinct.
    for (const char* pointer : {"", "/", "/entries/0", "/entries/19999/controls/127/pages/128/items/16384",
                                "/entries/3/controls/0/properties/Default", "/entries/3/properties/a~1b~0c",
                                "/entries/01/controls/2", "/entries/3/title", "/format", "/entries/-1",
                                "/entries/3/controls/99999999999"}) {
        EXPECT_EQ(Place(pointer).text(), pointer);
    }
    EXPECT_EQ(Place("/entries/19999/controls/127/pages/1").heapBytes(), 0u);  // small enough to need no heap
}

// A library of the size real applications have: 5,000 windows of 50 controls, more than 16 MB.
TEST(LibraryLoader, ALargeLibraryLoadsWhole)
{
    std::string controls;
    // A control takes about 95 characters, so 250,000 of them come to roughly 24 million. The
    // names repeat from window to window, which is allowed because they differ within each window.
    for (int c = 0; c < 50; ++c)
        controls += std::string(c ? "," : "") + R"({"name":"cb_)" + std::to_string(c) + R"(","kind":"commandbutton","text":"Object )" +
                    std::to_string(c) + R"(","x":10,"y":20,"width":300,"height":80})";
    std::string entries;
    for (int w = 0; w < 5000; ++w)
        entries += std::string(w ? "," : "") + R"({"kind":"window","name":"w_)" + std::to_string(w) +
                   R"(","ancestor":"window","modified":"2024-01-02 03:04:05","controls":[)" + controls + "]}\n";
    const std::string text = doc(entries);
    // Keeps the test meaningful: if the generated text were shortened below 16 MB, it would fail
    // here instead of passing on a small library.
    ASSERT_GT(text.size(), size_t(16) << 20);
    auto lib = LibraryLoader::parse(text, "large.bfl");
    ASSERT_TRUE(lib.ok()) << lib.error().text();
    ASSERT_EQ(lib.value()->entries.size(), 5000u);
    // The last window and its last control are examined because a load that stopped early would
    // lose these first.
    const EntryDef& last = lib.value()->entries.back();
    EXPECT_EQ(last.name, "w_4999");
    ASSERT_EQ(last.controls.size(), 50u);
    EXPECT_EQ(last.controls.back().pointer, "/entries/4999/controls/49");
    // Entry 2500 is w_2500 only if file order was kept, and the capital W again needs a search
    // that ignores case.
    EXPECT_EQ(lib.value()->find("W_2500"), &lib.value()->entries[2500]);
}
