// Library classes created as runtime objects: the sample windows as inert object trees (Control[], MenuID,
// DataPane controls with their DataObject), the separate namespace of library classes, and failures that
// leave nothing behind.
#include <filesystem>
#include <fstream>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "library_test_util.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/globals.h"
#include "runtime/core/object.h"
#include "runtime/datapane/syntax/pane_definition.h"
#include "runtime/io/drive_map.h"
#include "runtime/library/library_classes.h"
#include "runtime/library/library_functions.h"
#include "runtime/library/library_search_path.h"
#include "runtime/library/names.h"
#include "runtime/ui/command_button.h"
#include "runtime/ui/control.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/window.h"

using namespace vr;
using namespace vr::library;

// A program class with the name of a class of the sample libraries: creation from a library must not reach it.
class w_master : public vr::Window {
    // The tests tell this class from the library's w_master by the address of its class record,
    // staticClassInfo(), because both answer the same name.
    VR_CLASS(w_master, vr::Window)
};

// A program control class with the name of a library user object: a library control of that class is the
// library's, never this one.
class u_cb : public vr::CommandButton {
    VR_CLASS(u_cb, vr::CommandButton)
};

namespace {

// The c: paths only resolve once SetUp has mapped the drive to the sample tree, so this list
// cannot be set before that.
const char* kOrdersList = "c:\\apps\\orders\\orders.bfl,c:\\apps\\orders\\ordcommon.bfl,c:\\apps\\framework\\bfbase.bfl";

// A null property reads as empty text, so the rows built from it do not tell a null value from an
// empty one.
std::string text(const GraphicObject& o, const char* prop)
{
    Value v = o.getProperty(prop);
    return v.isNull() ? std::string() : v.toString();
}

// One line per object the scan would meet: "key|TypeOf|Text|Tag|extra" (extra: DataObject, title, picture).
void walk(const std::vector<Ref<Control>>& list, const std::string& prefix, std::vector<std::string>& out)
{
    // Depth first: a control's row comes directly before the rows of its children, so the expected
    // lists depend on the order of controls() at each level.
    for (const Ref<Control>& ref : list) {
        auto c = ref.lock();
        // A fatal assertion leaves only this call of walk. The caller goes on with the rows
        // gathered so far, and its comparison of the rows then fails too.
        ASSERT_TRUE(c);
        // The key is the dotted path from the window down, in lower case, so that two controls of
        // one name in different containers stay apart, as in "tab_order.tabpage_lines.dw_lines".
        std::string key = prefix + lowerAscii(c->ClassName());
        // The three properties are joined without a separator: dw_lines, with DataObject
        // "d_order_lines" and title "Order lines", gives "d_order_linesOrder lines".
        std::string extra = text(*c, "dataobject") + text(*c, "title") + text(*c, "picturename");
        // The state flags are added only when they differ from enabled and visible. A hidden
        // control without extra text therefore ends in "||hidden": one bar closes the tag, the
        // other belongs to the flag.
        out.push_back(key + "|" + typeOfName(c->TypeOf()) + "|" + c->text() + "|" + c->tag() + "|" + extra +
                      (c->enabled() ? "" : "|disabled") + (c->visible() ? "" : "|hidden"));
        walk(c->controls(), key + ".", out);
    }
}

// Writes the menu tree depth first, two more blanks of indent for each level, so the indent in an
// expected row tells how deep the item sits. Names keep their case here, unlike the keys of walk.
// The menu passed in gets no row itself, only its items do.
void walkMenu(const Menu& m, const std::string& indent, std::vector<std::string>& out)
{
    for (const Ref<Menu>& ref : m.items()) {
        auto i = ref.lock();
        ASSERT_TRUE(i);
        // The microhelp field is written even when it is empty, so a hidden item without one reads
        // "&Later...||hidden". Flags follow in the fixed order disabled, hidden, notoolbar.
        out.push_back(indent + i->ClassName() + "|" + i->text() + "|" + i->microHelp() + (i->enabled() ? "" : "|disabled") +
                      (i->visible() ? "" : "|hidden") + (i->toolbarItemVisible() ? "" : "|notoolbar"));
        walkMenu(*i, indent + "  ", out);
    }
}

// Gives each test the sample libraries as its library list and puts the drive map back afterwards.
// The drive map, the search path and the library classes are process-wide singletons, so whatever
// a test changes in them would otherwise reach the next one.
class LibraryClassesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the map is replaced, since TearDown restores exactly this value.
        m_saved = DriveMap::instance().drives();
        DriveMap::instance().setDrives({{'c', std::string(VR_SAMPLES_DIR) + "/env/c"}});
        LibrarySearchPath::instance().reset();
        LibraryClasses::instance().install();
        // Comes last because it needs the mapped drive. A fatal failure in SetUp keeps the test
        // body from running, so no test works with an empty list.
        ASSERT_EQ(SetLibraryList(kOrdersList), 0);
    }
    void TearDown() override
    {
        LibrarySearchPath::instance().reset();
        DriveMap::instance().setDrives(m_saved);
    }
    std::map<char, std::string> m_saved;
};

}  // namespace

// Creates the largest sample window without opening it and checks the whole result: class chain,
// control tree, menu tree, and that destroying the window brings the object count back to where it
// was.
TEST_F(LibraryClassesTest, OrderEntryIsAnInertTreeOfRuntimeObjects)
{
    size_t before = liveObjectCount();
    // Asked for in upper case on purpose: the lookup must ignore case, while the object answers
    // its name in lower case below.
    Ref<Window> w = LibraryClasses::instance().createWindow("W_ORDER_ENTRY");
    ASSERT_TRUE(w) << LibraryClasses::instance().lastError()->text();
    EXPECT_FALSE(w->isOpen());
    EXPECT_EQ(w->ClassName(), "w_order_entry");
    EXPECT_EQ(w->TypeOf(), ObjectKind::Window);
    EXPECT_EQ(w->title().valueOr(""), "Order");
    EXPECT_EQ(w->windowType(), WindowType::Main);
    EXPECT_EQ(w->width(), 2800);
    EXPECT_EQ(w->tag(), "microhelp=Ready");  // from w_master
    EXPECT_TRUE(w->classInfo().isA("w_sheet"));
    EXPECT_TRUE(w->classInfo().isA("window"));

    std::vector<std::string> rows;
    walk(w->controls(), "", rows);
    // The order matters as much as the content, since the vectors are compared element by element.
    // A control added to the sample window or to one of its user objects needs its row at the
    // matching place.
    const std::vector<std::string> expected = {
        "dw_header|datapane!||microhelp=Order header|d_order_header",
        "tab_order|tab!||microhelp=Order details|",
        "tab_order.tabpage_lines|userobject!|Lines|microhelp=Order lines|",
        "tab_order.tabpage_lines.dw_lines|datapane!|||d_order_linesOrder lines",
        "tab_order.tabpage_lines.cb_add_line|commandbutton!|&Add Line|microhelp=Adds an order line|",
        "tab_order.tabpage_lines.cb_delete_line|commandbutton!||microhelp=Deletes the current line;confirm=yes|",
        "tab_order.tabpage_shipping|userobject!|Shipping|microhelp=Shipping|",
        "tab_order.tabpage_shipping.uo_shipto|userobject!||microhelp=Postal address|",
        "tab_order.tabpage_shipping.uo_shipto.st_street|statictext!|Street:||",
        "tab_order.tabpage_shipping.uo_shipto.sle_street|singlelineedit!||microhelp=Street and number|",
        "tab_order.tabpage_shipping.uo_shipto.st_city|statictext!|City:||",
        "tab_order.tabpage_shipping.uo_shipto.sle_city|singlelineedit!||microhelp=City|",
        "tab_order.tabpage_shipping.uo_shipto.st_zip|statictext!|Postal code:||",
        "tab_order.tabpage_shipping.uo_shipto.em_zip|editmask!||microhelp=Postal code;mask=#####|",
        "tab_order.tabpage_shipping.uo_shipto.ddlb_country|dropdownlistbox!||microhelp=Country|",
        "tab_order.tabpage_shipping.cbx_rush|checkbox!|Rush order||",
        "tab_order.tabpage_shipping.ddlb_carrier|dropdownlistbox!||microhelp=Carrier|",
        "tab_order.tabpage_shipping.rb_ground|radiobutton!|Ground||",
        "tab_order.tabpage_shipping.rb_air|radiobutton!|Air||",
        "tab_order.tabpage_notes|userobject!|Notes|microhelp=Notes|",
        "tab_order.tabpage_notes.mle_notes|multilineedit!|||",
        "tab_order.tabpage_notes.rte_letter|richtextedit!||microhelp=Covering letter||hidden",
        "gb_totals|groupbox!|Totals||",
        "st_total|statictext!|Total:||",
        "em_discount|editmask!||microhelp=Discount in percent|",
        "sle_reference|singlelineedit!||customer reference|",
        "p_logo|picture!|||orders.bmp",
        "ln_separator|line!|||",
        "r_frame|rectangle!||microhelp=Logo frame|",
    };
    EXPECT_EQ(rows, expected);

    // Standard visual user objects keep their library class; the instance answers its own name.
    auto dw = w->findControl("dw_header").lock();
    ASSERT_TRUE(dw);
    EXPECT_TRUE(dw->classInfo().isA("u_dw"));
    EXPECT_EQ(dw->classInfo().name(), "u_dw");
    // The control keeps the class name u_dw in its record while findControl reaches it by its
    // instance name; size and name belong to the instance.
    EXPECT_EQ(dw->width(), 2700);

    // MenuID with the whole item tree, inherited items first, overrides in place.
    EXPECT_EQ(w->menuName(), "m_order_entry");
    auto menu = w->MenuID().lock();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->ClassName(), "m_order_entry");
    EXPECT_EQ(menu->text(), "");
    EXPECT_TRUE(menu->classInfo().isA("m_master"));
    std::vector<std::string> items;
    walkMenu(*menu, "", items);
    // Counts the items of all levels, not just the five top menus. The fixed indexes below rely on
    // the depth-first order: index 0 is the first top menu and index 4 one of its items.
    EXPECT_EQ(items.size(), 27u);
    EXPECT_EQ(items[0], "m_file|&File|");
    EXPECT_EQ(items[4], "  m_save|&Save|Saves the order");
    // Four blanks of indent place the item two levels below the top menus.
    EXPECT_THAT(items, ::testing::Contains("    m_releaselater|&Later...||hidden"));
    std::vector<std::string> top;
    for (const Ref<Menu>& i : menu->items()) top.push_back(i->ClassName());
    // The descendant's menu stands before the inherited ones that shift to the right.
    EXPECT_EQ(top, (std::vector<std::string>{"m_file", "m_edit", "m_order", "m_window", "m_help"}));
    EXPECT_TRUE(menu->findItem("m_help")->shiftToRight());
    auto newItem = menu->findItemDeep("m_new").lock();
    ASSERT_TRUE(newItem);
    EXPECT_EQ(newItem->shortcut(), 256 + 'N');
    EXPECT_EQ(newItem->toolbarItemName(), "New!");

    // dw, menu and newItem still hold pointers into the tree here, yet the count must be back at
    // its start: it follows destruction, not the release of the last pointer.
    destroy(Ref<Object>(w));
    EXPECT_EQ(liveObjectCount(), before);
}

// Creates each window that the three sample libraries list, finds every DataPane in its tree,
// builds the pane's definition from library syntax and counts the columns. The totals at the end
// catch a window or pane that was silently passed over.
TEST_F(LibraryClassesTest, EverySampleWindowCreatesWithItsDataPaneColumns)
{
    size_t windows = 0, columns = 0;
    for (const char* lib : {"c:\\apps\\orders\\orders.bfl", "c:\\apps\\orders\\ordcommon.bfl", "c:\\apps\\framework\\bfbase.bfl"}) {
        std::string listing = LibraryDirectory(lib, LibDirType::Window);
        // Entries are split at a bare line feed, so CRLF pairs are taken out first and cannot cut
        // an entry in two: "a\tx\r\ny\nb" becomes "a\txy\nb", two entries.
        for (size_t p; (p = listing.find("\r\n")) != std::string::npos;) listing.erase(p, 2);
        std::erase(listing, '\r');
        size_t start = 0;
        while (start < listing.size()) {
            size_t end = listing.find('\n', start);
            // The name is the part of the entry before its first tab; the rest of the entry is not
            // used.
            std::string name = lowerAscii(listing.substr(start, listing.find('\t', start) - start));
            start = end + 1;
            Ref<Window> w = LibraryClasses::instance().createWindow(name);
            ASSERT_TRUE(w) << name << ": " << LibraryClasses::instance().lastError()->text();
            ++windows;
            // A std::function rather than a plain lambda variable, because the body calls itself
            // by name for nested controls. A fatal assertion inside leaves only the current call,
            // not the test.
            std::function<void(const std::vector<Ref<Control>>&)> visit = [&](const auto& list) {
                for (const auto& ref : list) {
                    auto c = ref.lock();
                    if (c->TypeOf() == ObjectKind::DataPane) {
                        auto syntax = LibrarySearchPath::instance().dataPaneSyntax(text(*c, "dataobject"));
                        ASSERT_TRUE(syntax.has_value()) << name << "." << c->ClassName();
                        dp::PaneDefinition def;
                        ASSERT_EQ(def.create(*syntax), 1);
                        std::string objects = def.describe("datapane.objects");
                        size_t p = 0;
                        // The bound is inclusive so that a list ending in a tab takes one last
                        // pass with an empty name, which is skipped. For "a\tb" the passes start
                        // at 0 and 2; the second finds no tab, takes the rest and breaks.
                        while (p <= objects.size()) {
                            size_t tab = objects.find('\t', p);
                            std::string obj = objects.substr(p, tab == std::string::npos ? std::string::npos : tab - p);
                            if (!obj.empty() && def.describe(obj + ".type ") == "column") {
                                EXPECT_NE(def.describe(obj + ".dbname "), "!");
                                ++columns;
                            }
                            if (tab == std::string::npos) break;
                            p = tab + 1;
                        }
                    }
                    // Runs for every control, not only for containers, because panes may sit deep
                    // down, such as dw_lines on a tab page.
                    visit(c->controls());
                }
            };
            visit(w->controls());
            destroy(Ref<Object>(w));
        }
    }
    // Both totals are tied to the sample libraries: adding a window there, or a column to a shown
    // pane, changes them. Columns count once for each control that shows them, so a pane shown
    // twice would count twice.
    EXPECT_EQ(windows, 11u);
    EXPECT_EQ(columns, 15u);  // d_order_header 4, d_order_lines 4, d_customer_list 3, d_customer_detail 4
}

TEST_F(LibraryClassesTest, FrameHoldsItsMdiClientAndResponseInheritsButtons)
{
    Ref<Window> frame = LibraryClasses::instance().createWindow("w_orders_frame");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->windowType(), WindowType::MDIHelp);
    // Fatal, because the next lines index the first control.
    ASSERT_EQ(frame->controls().size(), 1u);
    EXPECT_EQ(frame->controls()[0]->TypeOf(), ObjectKind::MdiClient);
    EXPECT_EQ(frame->controls()[0]->ClassName(), "mdi_1");
    destroy(Ref<Object>(frame));

    Ref<Window> options = LibraryClasses::instance().createWindow("w_order_options");
    ASSERT_TRUE(options);
    std::vector<std::string> rows;
    walk(options->controls(), "", rows);
    // Only the first three rows are compared, so the window may hold more controls; the assertion
    // guards the indexes.
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], "cb_ok|commandbutton!|&Print||");
    EXPECT_EQ(rows[1], "cb_cancel|commandbutton!|Cancel||");
    EXPECT_EQ(rows[2], "rb_print|radiobutton!|Print||");
    EXPECT_EQ(options->controls()[0]->getProperty("default").toString(), "true");
    EXPECT_FALSE(options->resizable());
    EXPECT_FALSE(options->MenuID());
    destroy(Ref<Object>(options));
}

TEST_F(LibraryClassesTest, LibraryClassesLiveApartFromTheProgramsClasses)
{
    // The program's own class keeps its name for create-by-name...
    Ref<Object> own = createByName("w_master");
    ASSERT_TRUE(own);
    // Compared by address, since the library list holds a class of the same name and the name
    // alone would prove nothing.
    EXPECT_EQ(&own->classInfo(), &w_master::staticClassInfo());
    destroy(own);

    // ...while a library window's ancestors are the library's classes of those names.
    Ref<Window> w = LibraryClasses::instance().createWindow("w_customer_list");
    ASSERT_TRUE(w);
    const ClassInfo* sheet = w->classInfo().ancestor();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->name(), "w_sheet");
    ASSERT_TRUE(sheet->ancestor());
    EXPECT_EQ(sheet->ancestor()->name(), "w_master");
    // The chain is w_customer_list, w_sheet, w_master. Its last link has the program class's name
    // but must be a different record.
    EXPECT_NE(sheet->ancestor(), &w_master::staticClassInfo());
    // Asked with the record instead of a name: by name the answer would not tell the library's
    // w_master from the program's.
    EXPECT_FALSE(w->classInfo().isA(w_master::staticClassInfo()));
    destroy(Ref<Object>(w));

    // A library class no program class shadows is found by create-by-name too, never opened.
    Ref<Object> byName = createByName("W_Order_Options");
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->ClassName(), "w_order_options");
    EXPECT_FALSE(byName.as<Window>()->isOpen());
    destroy(byName);

    // The library's w_master is reached through the library, not through the program's class.
    Ref<Window> libMaster = LibraryClasses::instance().createWindow("w_master");
    ASSERT_TRUE(libMaster);
    EXPECT_NE(&libMaster->classInfo(), &w_master::staticClassInfo());
    destroy(Ref<Object>(libMaster));
}

TEST_F(LibraryClassesTest, BrokenClassesFailWithoutLeavingObjects)
{
    namespace fs = std::filesystem;
    // The process id in the directory name keeps test runs going on at the same time from writing
    // to each other's library.
    fs::path dir = fs::temp_directory_path() / ("vr_libcls_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string lib = (dir / "broken.bfl").string();
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the list below reads it.
    std::ofstream(lib) << test::doc(R"(
      {"kind":"window","name":"w_bad_menu","ancestor":"w_sheet","modified":"2024-01-01 00:00:00","menuName":"m_none",
       "controls":[{"name":"cb_1","kind":"commandbutton"}]},
      {"kind":"window","name":"w_bad_ancestor","ancestor":"w_gone","modified":"2024-01-01 00:00:00"},
      {"kind":"window","name":"w_good","ancestor":"w_response","modified":"2024-01-01 00:00:00"})");
    // The framework library has to follow in the list because the entries take w_sheet and
    // w_response from it, and the last case takes m_master.
    ASSERT_EQ(SetLibraryList(lib + ",c:\\apps\\framework\\bfbase.bfl"), 0);

    // Taken after the list is set, so that the comparison covers the failed creations alone.
    size_t before = liveObjectCount();
    struct Case {
        const char* name;
        std::string error;
    };
    // The entry index in a message counts from 0: w_bad_menu is /entries/0, w_bad_ancestor
    // /entries/1. A name that no library holds has no such place, so its message gives neither
    // file nor path.
    for (const Case& c : {Case{"w_bad_menu", lib + ": /entries/0/menuName: no class \"m_none\" in the library list"},
                          Case{"w_bad_ancestor", lib + ": /entries/1/ancestor: unknown ancestor \"w_gone\""},
                          Case{"w_nothing", "no class \"w_nothing\" in the library list"},
                          Case{"m_master", "\"m_master\" is not a window"}}) {
        EXPECT_FALSE(LibraryClasses::instance().createWindow(c.name)) << c.name;
        ASSERT_TRUE(LibraryClasses::instance().lastError().has_value());
        EXPECT_EQ(LibraryClasses::instance().lastError()->text(), c.error);
        EXPECT_EQ(liveObjectCount(), before) << c.name;
    }
    // Create-by-name reports the failure as a run-time error and answers null.
    globals().creating = true;
    EXPECT_FALSE(createByName("w_bad_menu"));
    globals().creating = false;

    Ref<Window> good = LibraryClasses::instance().createWindow("w_good");
    ASSERT_TRUE(good);
    // The entry of w_good declares no controls, so both come from w_response.
    EXPECT_EQ(good->controls().size(), 2u);
    destroy(Ref<Object>(good));

    // A new list replaces the classes: the old window classes are gone.
    ASSERT_EQ(SetLibraryList(kOrdersList), 0);
    EXPECT_FALSE(LibraryClasses::instance().classInfo("w_good"));
    EXPECT_TRUE(LibraryClasses::instance().classInfo("w_order_entry"));
    // The list was switched back first, so it no longer names the file being deleted.
    fs::remove_all(dir);
}

TEST_F(LibraryClassesTest, DataPaneModuleReceivesEachDataObject)
{
    std::vector<std::string> seen;
    // The setter captures the local vector by reference and is stored in a singleton, so it must
    // be taken out again before this test returns.
    LibraryClasses::instance().setDataObjectSetter([&](Control& c, const std::string& name) {
        seen.push_back(c.ClassName() + "=" + name);
    });
    Ref<Window> w = LibraryClasses::instance().createWindow("w_order_entry");
    // Stands before the assertion, which may return early: a setter left in place would write to a
    // dead vector when a later test creates a window.
    LibraryClasses::instance().setDataObjectSetter(nullptr);
    ASSERT_TRUE(w);
    // One call for each DataPane, in tree order: the header on the window itself, then the lines
    // pane nested in a tab page.
    EXPECT_EQ(seen, (std::vector<std::string>{"dw_header=d_order_header", "dw_lines=d_order_lines"}));
    destroy(Ref<Object>(w));
}

TEST_F(LibraryClassesTest, UserObjectsAndMenusCreateOnTheirOwn)
{
    Ref<Object> contact = LibraryClasses::instance().create("u_contact");
    ASSERT_TRUE(contact);
    EXPECT_EQ(contact->TypeOf(), ObjectKind::UserObject);
    EXPECT_EQ(contact->ClassName(), "u_contact");
    auto uo = contact.as<Control>().lock();
    ASSERT_TRUE(uo);
    std::vector<std::string> rows;
    walk(uo->controls(), "", rows);
    // walk descends into nested user objects, so this counts eleven controls at all depths;
    // u_contact itself is not among them.
    EXPECT_EQ(rows.size(), 4u + 7u);
    destroy(contact);

    Ref<Object> button = LibraryClasses::instance().create("u_cb");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->TypeOf(), ObjectKind::CommandButton);
    destroy(button);

    Ref<Menu> m = LibraryClasses::instance().createMenu("m_customer");
    ASSERT_TRUE(m);
    std::vector<std::string> items;
    walkMenu(*m.lock(), "", items);
    EXPECT_EQ(items[1], "  m_new|&New|Creates a new customer");
    EXPECT_THAT(items, ::testing::Contains("  m_mergecustomers|&Merge...|Merges two customers|disabled"));
    EXPECT_EQ(m->items()[2]->ClassName(), "m_customers");
    destroy(Ref<Object>(m));
}

TEST_F(LibraryClassesTest, ControlsOfALibraryClassAreTheLibrarysEvenWhenTheProgramHasOne)
{
    Ref<Window> w = LibraryClasses::instance().createWindow("w_response");
    ASSERT_TRUE(w);
    Ref<Control> ok = w->findControl("cb_ok");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->classInfo().name(), "u_cb");
    EXPECT_NE(&ok->classInfo(), &u_cb::staticClassInfo());
    // The button shares the very record the lookup answers, so a class has one record however it
    // is reached.
    EXPECT_EQ(&ok->classInfo(), LibraryClasses::instance().classInfo("u_cb"));
    EXPECT_TRUE(ok->getProperty("default").toBool());
    destroy(Ref<Object>(w));
}

// Replaces the library list while a window of the old list is alive, and checks that its class
// records are kept as retired until the object is gone, then dropped.
TEST_F(LibraryClassesTest, ClassRecordsOfAReplacedListGoWithTheirLastObject)
{
    Ref<Window> w = LibraryClasses::instance().createWindow("w_order_entry");
    ASSERT_TRUE(w);
    std::shared_ptr<Window> held = w.lock();  // a script may hold the window past its destruction
    ASSERT_EQ(SetLibraryList("c:\\apps\\framework\\bfbase.bfl"), 0);
    EXPECT_TRUE(LibraryClasses::instance().classInfo("w_master"));  // the new list is in force
    EXPECT_GT(LibraryClasses::instance().retiredClassCount(), 0u);
    EXPECT_EQ(held->ClassName(), "w_order_entry");  // its class record is still there
    destroy(Ref<Object>(w));
    // Destroying the window is not enough, because the shared pointer still keeps the object and
    // with it the need for its class record. Both must go before the count can reach 0.
    held.reset();
    ASSERT_EQ(SetLibraryList(kOrdersList), 0);
    EXPECT_TRUE(LibraryClasses::instance().classInfo("w_order_entry"));
    // Read after another change of list. The records of the list in between had no objects, so
    // they must not stay behind as retired either.
    EXPECT_EQ(LibraryClasses::instance().retiredClassCount(), 0u);
}

TEST_F(LibraryClassesTest, FanOutLibraryAnswersItsBoundForEveryWindow)
{
    // A path of the host system, not one on the mapped c: drive.
    ASSERT_EQ(SetLibraryList(std::string(VR_SOURCE_ROOT) + "/tests/runtime/library/data/library-fanout.bfl"), 0);
    const size_t before = liveObjectCount();
    // Each of the windows w0 to w15 must fail with the same message about u0, and the count after
    // the loop shows that none of the refused trees left objects behind.
    for (int i = 0; i < 16; ++i) {
        const std::string name = "w" + std::to_string(i);
        EXPECT_FALSE(LibraryClasses::instance().createWindow(name)) << name;
        ASSERT_TRUE(LibraryClasses::instance().lastError().has_value());
        EXPECT_THAT(LibraryClasses::instance().lastError()->text(),
                    ::testing::HasSubstr("\"u0\" holds more than 100000 controls once its user objects are expanded"));
    }
    EXPECT_EQ(liveObjectCount(), before);
    // The bound applies to what is being created, not to the library as a whole: a small class
    // from the same file still succeeds. The 31 live objects are 1 + 2 + 4 + 8 + 16 and include
    // u12 itself.
    Ref<Object> small = LibraryClasses::instance().create("u12");  // 2^5 - 1 controls
    ASSERT_TRUE(small);
    EXPECT_EQ(liveObjectCount(), before + 31);
    destroy(small);
}

VR_DEFINE(w_master, u_cb)
