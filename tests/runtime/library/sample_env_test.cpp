// The sample environment end to end, as the scanner meets it: win.ini names the platform INI file, its
// "application" section names the applications and their library lists, every listed library lists its
// windows, and every window resolves with its menu, controls and DataPane columns.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "runtime/datapane/syntax/pane_definition.h"
#include "runtime/io/drive_map.h"
#include "runtime/io/profile.h"
#include "runtime/library/definition_resolver.h"
#include "runtime/library/library_functions.h"
#include "runtime/library/library_search_path.h"
#include "runtime/library/names.h"

using namespace vr;
using namespace vr::library;

namespace {

std::string lower(const std::string& s)
{
    return lowerAscii(s);
}

// The keys of one section of an INI file, in file order (the framework's key reader does the same).
std::vector<std::string> sectionKeys(const std::string& hostPath, const std::string& section)
{
    // A file that can't be opened ends the loop at once and gives no keys, the same result as a
    // missing section.
    std::ifstream in(hostPath);
    std::vector<std::string> keys;
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        // getline cuts at the line feed, so a file with Windows line ends can leave a carriage
        // return here. Left in place it would make the section comparison below fail.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            // The whole line is compared, brackets included and case ignored, so "[Application]"
            // matches "application". Any other header switches collecting off again.
            inSection = lower(line) == "[" + lower(section) + "]";
            continue;
        }
        size_t eq = line.find('=');
        // The key is the text before the first '=', with its case and spaces kept, so that it can
        // be handed back to ProfileString as it stands. A line without '=' gives no key.
        if (inSection && eq != std::string::npos) keys.push_back(line.substr(0, eq));
    }
    return keys;
}

// Keeps empty pieces: "a;b;" gives "a", "b" and "", and an empty string gives one empty piece.
// Callers that split listings therefore skip empty entries themselves.
std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t p = s.find(sep, start);
        out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return out;
}

// Takes the value of a "microhelp=" entry out of a tag. In "Microhelp = City ;x" the word is at 0,
// the '=' at 10 and the ';' at 17, so the six characters between them are cut out and trimmed to
// "City". A tag without such an entry, or with a blank value, is returned whole.
std::string microhelp(const std::string& tag)
{
    if (tag.empty()) return "";
    // The search runs on the lowered copy and the value is cut from the original, which keeps its
    // case. This relies on both strings having the same positions.
    std::string l = lower(tag);
    size_t p = l.find("microhelp");
    while (p != std::string::npos) {
        // 9 is the length of "microhelp"; spaces between the word and its '=' are allowed.
        size_t q = tag.find_first_not_of(' ', p + 9);
        if (q != std::string::npos && tag[q] == '=') {
            size_t end = tag.find(';', q + 1);
            std::string v = tag.substr(q + 1, end == std::string::npos ? std::string::npos : end - q - 1);
            size_t b = v.find_first_not_of(' '), e = v.find_last_not_of(' ');
            v = b == std::string::npos ? "" : v.substr(b, e - b + 1);
            return v.empty() ? tag : v;
        }
        // This occurrence had no '=' after it, so it was plain text. The search goes on behind it,
        // and "microhelp text;microhelp=City" still gives "City".
        p = l.find("microhelp", p + 9);
    }
    return tag;
}

// What the scan records of one window: "key|type|description" per object, in the order it meets them.
class ScanWalk {
public:
    // Grows with each call of window() and is not cleared there, so the tests use a new ScanWalk
    // for each window.
    std::vector<std::string> rows;

    // Menu rows come before control rows, and a window without a menu starts directly with its
    // controls.
    void window(const ResolvedWindow& w)
    {
        if (w.menu) {
            // The menu object first, then its items depth first, last sibling first.
            std::vector<const ResolvedMenuItem*> stack;
            // The top row is keyed by the menu's class name, while the items below it are keyed by
            // their own names.
            record(lower(w.menu->className), "MenuItem", w.menu->text.empty() ? "Top Level Menu Object" : w.menu->text);
            // Siblings are pushed in order and popped from the back, so the last comes out first:
            // with File, Edit and Help pushed, Help is recorded first.
            for (const auto& i : w.menu->items) stack.push_back(&i);
            while (!stack.empty()) {
                const ResolvedMenuItem* top = stack.back();
                stack.pop_back();
                record(lower(top->name), "MenuItem", top->text);
                // Children land on top of the parent's remaining siblings, so a whole submenu is
                // finished before the walk moves to the next sibling. The stack holds pointers
                // into the resolved menu, which is not changed during the walk.
                for (const auto& i : top->items) stack.push_back(&i);
            }
        }
        controls(w.controls, "");
    }

private:
    void record(const std::string& key, const std::string& type, const std::string& desc)
    {
        // The bars around the type matter to the tests, which count columns and menu items by
        // looking for "|Column|" and "|MenuItem|" in a row.
        rows.push_back(key + "|" + type + "|" + desc);
    }

    // Picks what a person would recognise the control by: its text, title or picture name,
    // depending on the kind, and the tag's microhelp where that is empty. Kinds without such a
    // property, such as a tab, go straight to the tag. When both are empty the description is
    // empty too, as in the row of mle_notes.
    static std::string description(const ResolvedControl& c)
    {
        switch (c.kind) {
        case ObjectKind::CommandButton: case ObjectKind::CheckBox: case ObjectKind::RadioButton:
        case ObjectKind::UserObject: case ObjectKind::DropDownListBox: case ObjectKind::DropDownPictureListBox:
        case ObjectKind::SingleLineEdit: case ObjectKind::MultiLineEdit: case ObjectKind::EditMask:
        case ObjectKind::StaticText: case ObjectKind::GroupBox: case ObjectKind::PictureButton:
            return c.text.empty() ? microhelp(c.tag) : c.text;
        case ObjectKind::DataPane: case ObjectKind::Graph: return c.title.empty() ? microhelp(c.tag) : c.title;
        case ObjectKind::Picture: return c.pictureName.empty() ? microhelp(c.tag) : c.pictureName;
        case ObjectKind::MdiClient: return "Unknown : " + c.name;
        default: return microhelp(c.tag);
        }
    }

    // The prefix is the dotted path of the containers around the list, already ending in a dot, or
    // empty at window level. Recursion extends it, which gives keys such as
    // "tab_order.tabpage_shipping.uo_shipto.st_city".
    void controls(const std::vector<ResolvedControl>& list, const std::string& prefix)
    {
        for (const ResolvedControl& c : list) {
            // The MDI client gets no row, though the test that collects control kinds still counts
            // it through its own walk.
            if (c.kind == ObjectKind::MdiClient) continue;
            std::string key = prefix + lower(c.name);
            switch (c.kind) {
            case ObjectKind::DataPane:
                record(key, "DataPane", description(c));
                columns(c, key);
                break;
            case ObjectKind::UserObject:
                record(key, "UserObject", description(c));
                controls(c.controls, key + ".");
                break;
            case ObjectKind::Tab:
                record(key, "Tab", description(c));
                // Pages are recorded here and not through controls(), which would label them by
                // their control kind instead of "TabPage". Their contents then go through
                // controls() one level deeper.
                for (const ResolvedControl& page : c.controls) {
                    record(key + "." + lower(page.name), "TabPage", description(page));
                    controls(page.controls, key + "." + lower(page.name) + ".");
                }
                break;
            // The remaining kinds are recorded under their enumerated type name, such as
            // "commandbutton!", and are not searched for children.
            default: record(key, typeOfName(c.kind), description(c)); break;
            }
        }
    }

    void columns(const ResolvedControl& c, const std::string& key)
    {
        auto syntax = LibrarySearchPath::instance().dataPaneSyntax(c.dataObject);
        // A DataPane whose data object has no syntax on the search path keeps its own row and gets
        // no column rows; this is not counted as a failure.
        if (!syntax) return;
        dp::PaneDefinition def;
        std::string error;
        // A fatal assertion leaves just this function, so the test is marked as failed but the
        // walk carries on with the next control. It also needs the function to return void.
        ASSERT_EQ(def.create(*syntax, &error), 1) << c.dataObject << ": " << error;
        for (const std::string& name : split(lower(def.describe("datapane.objects")), '\t')) {
            if (name.empty()) continue;
            // The object list names more than columns, so objects whose type does not contain
            // "column" are passed over.
            if (lower(def.describe(name + ".type ")).find("column") == std::string::npos) continue;
            // Gives rows such as "dw_header.order_id|Column|orders.order_id : long".
            record(key + "." + name, "Column", def.describe(name + ".dbname ") + " : " + def.describe(name + ".coltype"));
        }
    }
};

// The drive map and the library search path are shared by the whole process, so the fixture sets
// them up before a test and undoes its changes afterwards.
class SampleEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old drives must be read before the next line replaces them, or TearDown would have
        // nothing to restore.
        m_saved = DriveMap::instance().drives();
        DriveMap::instance().setDrives({{'c', std::string(VR_SAMPLES_DIR) + "/env/c"}});
        LibrarySearchPath::instance().reset();
    }
    void TearDown() override
    {
        LibrarySearchPath::instance().reset();
        DriveMap::instance().setDrives(m_saved);
    }

    // application name -> library list, as the application list window reads them.
    std::map<std::string, std::string> applications()
    {
        std::string bfini = ProfileString("c:\\windows\\win.ini", "brindleforge", "InitPath050", "c:\\kelv\\bf5i32\\BF.INI");
        EXPECT_EQ(bfini, "c:\\kelv\\bf5i32\\BF.INI");
        EXPECT_EQ(ProfileString(bfini, "application", "appname", "not_found"), "orders");
        std::map<std::string, std::string> apps;
        for (const std::string& key : sectionKeys(DriveMap::instance().toHost(bfini), "application")) {
            // Keys without '$', such as appname, are settings and not applications.
            if (key.find('$') == std::string::npos) continue;
            size_t p1 = key.find('('), p2 = key.find(')', p1);
            // The application's name stands between the parentheses: for a key "x$(orders)" they
            // are at 2 and 9, so six characters from 3 give "orders". The value is looked up with
            // the complete key.
            apps[key.substr(p1 + 1, p2 - p1 - 1)] = ProfileString(bfini, "Application", key, "");
        }
        return apps;
    }

    std::map<char, std::string> m_saved;
};

}  // namespace

TEST_F(SampleEnv, ApplicationsAndTheirLibraries)
{
    auto apps = applications();
    // Checked before the lookups below, because operator[] on a map would add a missing
    // application with an empty list.
    ASSERT_EQ(apps.size(), 2u);
    EXPECT_EQ(apps["orders"], "c:\\apps\\orders\\orders.bfl;c:\\apps\\orders\\ordcommon.bfl;c:\\apps\\framework\\bfbase.bfl");
    EXPECT_EQ(apps["customers"], "c:\\apps\\orders\\ordcommon.bfl;c:\\apps\\framework\\bfbase.bfl");

    std::string vrini = DriveMap::instance().windowsDirectory() + "/Vrelmont.ini";
    EXPECT_EQ(ProfileString(vrini, "Database", "DBMS", ""), "SQLite");
    EXPECT_EQ(ProfileString(vrini, "Database", "Database", ""), "c:\\vrelmont\\vrsecurity.db");
    EXPECT_EQ(ProfileString(vrini, "Database", "LogPassword", "none"), "");
    EXPECT_FALSE(DriveMap::instance().toHost("c:\\vrelmont").empty());

    // A listing has one line per window, made of name, time and comment separated by tabs. The
    // comment of w_order_entry itself contains a line break, which is why the walking test joins
    // such comments before splitting.
    EXPECT_EQ(LibraryDirectory("c:\\apps\\orders\\orders.bfl", LibDirType::Window),
              "w_orders_frame\t2024-04-02 08:15:00\tOrder entry frame\n"
              "w_order_entry\t2024-04-18 16:42:09\tEnter and change one order:\r\nheader, lines, shipping and notes\n"
              "w_order_options\t2024-04-20 11:05:47\tPrint options of an order\n"
              "w_order_dashboard\t2024-05-06 13:27:31\tOrder statistics\n");
    // Library paths are Windows paths: case and separators do not matter.
    EXPECT_EQ(LibraryDirectory("C:/APPS/Orders/ORDERS.BFL", LibDirType::Window),
              LibraryDirectory("c:\\apps\\orders\\orders.bfl", LibDirType::Window));
}

TEST_F(SampleEnv, EveryWindowOfEveryApplicationResolvesAndWalks)
{
    std::set<ObjectKind> kindsSeen;
    size_t windows = 0, columns = 0, items = 0;
    for (const auto& [app, liblist] : applications()) {
        std::vector<std::string> libs = split(liblist, ';');
        std::string comma;
        // The INI file separates libraries with semicolons, while SetLibraryList is given them
        // with commas.
        for (const auto& l : libs) comma += (comma.empty() ? "" : ",") + l;
        ASSERT_EQ(SetLibraryList(comma), 0) << LibrarySearchPath::instance().lastError()->text();
        // Built anew for each application, after SetLibraryList, so that it works on that
        // application's list.
        DefinitionResolver resolver(LibrarySearchPath::instance().list());
        for (const std::string& lib : libs) {
            std::string listing = LibraryDirectory(lib, LibDirType::Window);
            ASSERT_FALSE(listing.empty()) << lib;
            // As the window list does: comments spanning lines are joined before the lines are split.
            for (size_t p; (p = listing.find("\r\n")) != std::string::npos;) listing.erase(p, 2);
            // Carriage returns that were not part of a "\r\n" pair are still there and go now; the
            // single "\n" that ends an entry stays for the split.
            std::erase(listing, '\r');
            for (const std::string& line : split(listing, '\n')) {
                if (line.empty()) continue;
                std::string name = lower(split(line, '\t')[0]);  // the window list lowers every value
                auto w = resolver.window(name);
                ASSERT_TRUE(w.ok()) << app << " " << name << ": " << w.error().text();
                ++windows;
                ScanWalk walk;
                walk.window(w.value());
                for (const std::string& row : walk.rows) {
                    // The comparison adds 1 or 0, so this counts the matching rows.
                    columns += row.find("|Column|") != std::string::npos;
                    items += row.find("|MenuItem|") != std::string::npos;
                }
                // A std::function, because the lambda calls itself by name. It visits the children
                // of every control, including kinds that ScanWalk records without descending.
                std::function<void(const std::vector<ResolvedControl>&)> kinds = [&](const auto& list) {
                    for (const auto& c : list) {
                        kindsSeen.insert(c.kind);
                        kinds(c.controls);
                    }
                };
                kinds(w->controls);
            }
        }
    }
    // A window is counted once for each application whose list holds its library, so the shared
    // libraries count twice.
    EXPECT_EQ(windows, 11u + 7u);  // orders: 4 + 2 + 5 framework copies; customers: 2 + 5
    EXPECT_GT(columns, 0u);
    EXPECT_GT(items, 0u);
    EXPECT_EQ(kindsSeen.size(), 30u);  // the 29 control kinds and the MDI client
}

TEST_F(SampleEnv, OrderEntryWindowRecordsWhatTheScanWouldRecord)
{
    // The same libraries in the same order as the orders application lists them.
    ASSERT_EQ(SetLibraryList("c:\\apps\\orders\\orders.bfl,c:\\apps\\orders\\ordcommon.bfl,c:\\apps\\framework\\bfbase.bfl"), 0);
    auto w = DefinitionResolver(LibrarySearchPath::instance().list()).window("w_order_entry");
    ASSERT_TRUE(w.ok()) << w.error().text();
    ScanWalk walk;
    walk.window(w.value());
    // Items of a menu appear last to first, so the File menu comes after Help, and Exit before
    // New. Controls follow in the order the resolver gives them, with containers ahead of their
    // contents.
    const std::vector<std::string> expected = {
        "m_order_entry|MenuItem|Top Level Menu Object",
        "m_help|MenuItem|&Help",
        "m_about|MenuItem|&About...",
        "m_contents|MenuItem|&Contents",
        "m_window|MenuItem|&Window",
        "m_arrangeicons|MenuItem|&Arrange Icons",
        "m_cascade|MenuItem|&Cascade",
        "m_tile|MenuItem|&Tile",
        "m_order|MenuItem|&Order",
        "m_release|MenuItem|&Release",
        "m_releaselater|MenuItem|&Later...",
        "m_releasenow|MenuItem|&Now",
        "m_dash3|MenuItem|-",
        "m_deleteline|MenuItem|&Delete Line",
        "m_addline|MenuItem|&Add Line",
        "m_edit|MenuItem|&Edit",
        "m_paste|MenuItem|&Paste",
        "m_copy|MenuItem|&Copy",
        "m_cut|MenuItem|Cu&t",
        "m_file|MenuItem|&File",
        "m_exit|MenuItem|E&xit",
        "m_dash2|MenuItem|-",
        "m_print|MenuItem|&Print...",
        "m_dash1|MenuItem|-",
        "m_save|MenuItem|&Save",
        "m_close|MenuItem|&Close",
        "m_open|MenuItem|&Open...",
        "m_new|MenuItem|&New",
        "dw_header|DataPane|Order header",
        "dw_header.order_id|Column|orders.order_id : long",
        "dw_header.customer_id|Column|orders.customer_id : long",
        "dw_header.order_date|Column|orders.order_date : datetime",
        "dw_header.status|Column|orders.status : char(1)",
        "tab_order|Tab|Order details",
        "tab_order.tabpage_lines|TabPage|Lines",
        "tab_order.tabpage_lines.dw_lines|DataPane|Order lines",
        "tab_order.tabpage_lines.dw_lines.line_no|Column|order_line.line_no : long",
        "tab_order.tabpage_lines.dw_lines.item_code|Column|order_line.item_code : char(20)",
        "tab_order.tabpage_lines.dw_lines.quantity|Column|order_line.quantity : decimal(0)",
        "tab_order.tabpage_lines.dw_lines.unit_price|Column|order_line.unit_price : decimal(2)",
        "tab_order.tabpage_lines.cb_add_line|commandbutton!|&Add Line",
        "tab_order.tabpage_lines.cb_delete_line|commandbutton!|Deletes the current line",
        "tab_order.tabpage_shipping|TabPage|Shipping",
        "tab_order.tabpage_shipping.uo_shipto|UserObject|Postal address",
        "tab_order.tabpage_shipping.uo_shipto.st_street|statictext!|Street:",
        "tab_order.tabpage_shipping.uo_shipto.sle_street|singlelineedit!|Street and number",
        "tab_order.tabpage_shipping.uo_shipto.st_city|statictext!|City:",
        "tab_order.tabpage_shipping.uo_shipto.sle_city|singlelineedit!|City",
        "tab_order.tabpage_shipping.uo_shipto.st_zip|statictext!|Postal code:",
        "tab_order.tabpage_shipping.uo_shipto.em_zip|editmask!|Postal code",
        "tab_order.tabpage_shipping.uo_shipto.ddlb_country|dropdownlistbox!|Country",
        "tab_order.tabpage_shipping.cbx_rush|checkbox!|Rush order",
        "tab_order.tabpage_shipping.ddlb_carrier|dropdownlistbox!|Carrier",
        "tab_order.tabpage_shipping.rb_ground|radiobutton!|Ground",
        "tab_order.tabpage_shipping.rb_air|radiobutton!|Air",
        "tab_order.tabpage_notes|TabPage|Notes",
        "tab_order.tabpage_notes.mle_notes|multilineedit!|",
        "tab_order.tabpage_notes.rte_letter|richtextedit!|Covering letter",
        "gb_totals|groupbox!|Totals",
        "st_total|statictext!|Total:",
        "em_discount|editmask!|Discount in percent",
        "sle_reference|singlelineedit!|customer reference",
        "p_logo|picture!|orders.bmp",
        "ln_separator|line!|",
        "r_frame|rectangle!|Logo frame",
    };
    // Compares the complete vectors, so a missing, extra or reordered row fails as well as a
    // changed one.
    EXPECT_EQ(walk.rows, expected);
}
