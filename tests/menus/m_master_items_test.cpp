// The master menu's tree as built, compared with the menu as its users must find it: the drop-downs and
// their items in order, what each drop-down shows, the toolbar buttons and their order, the shortcuts, and
// the command each item sends.
#include <algorithm>
#include <map>

#include "menus_fixture.h"

namespace menus_test {
namespace {

using Names = std::vector<std::string>;

// Lists the direct children only, by class name, with hidden items and separators included;
// shownCaptions gives the visible side of the same menu.
Names namesOf(const vr::Menu& m)
{
    Names out;
    for (const auto& it : m.items()) out.push_back(it->ClassName());
    return out;
}


// Builds a fresh master menu for each test and flattens its tree into a list. The pointers in that
// list are plain ones into the tree, so they are good only as long as the menu member holds it.
class MasterItems : public MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        menu = vr::create<m_master>();
        collect(*menu, all);
    }
    // Finds an item at any depth, such as m_object1 inside m_edit, which the tests use to reach
    // nested drop-downs by name alone.
    vr::Menu& item(const char* name) { return *menu->findItemDeep(name).checked(); }
    vr::Ref<m_master> menu;
    std::vector<vr::Menu*> all;
};

// Checks the structure in two steps: the items under each title in order, then the size of the
// whole tree, which catches an item added beneath something the table does not list.
TEST_F(MasterItems, DropDownsAndTheirItemsInMenuOrder)
{
    EXPECT_EQ(namesOf(*menu), (Names{"m_file", "m_edit", "m_view", "m_insert", "m_tools", "m_window", "m_help"}));
    EXPECT_EQ(shownCaptions(*menu), (Names{"&File", "&Edit", "&View", "&Insert", "&Tools", "&Window", "&Help"}));
    // Keyed by the title's class name, nested titles included. The map's alphabetical order does
    // not matter, as each title is compared by itself; the order inside each list does.
    const std::map<std::string, Names> items = {
        {"m_file", {"m_new", "m_open", "m_close", "m_dash11", "m_save", "m_saveas", "m_dash12", "m_print", "m_printpreview",
                    "m_pagesetup", "m_printimmediate", "m_dash13", "m_delete", "m_properties", "m_dash14", "m_exit"}},
        {"m_edit", {"m_undo", "m_dash21", "m_cut", "m_copy", "m_paste", "m_pastespecial", "m_clear", "m_dash22",
                    "m_selectall", "m_dash23", "m_find", "m_replace", "m_dash24", "m_updatelinks", "m_object1"}},
        {"m_object1", {"m_edit1", "m_open1"}},
        {"m_view", {"m_ruler", "m_dash31", "m_largeicon", "m_smallicons", "m_list", "m_details", "m_dash32",
                    "m_arrangeicons", "m_dash34", "m_first", "m_nextpage", "m_priorpage", "m_lastpage", "m_dash35",
                    "m_sort", "m_filter", "m_dash36", "m_zoom"}},
        {"m_arrangeicons", {"m_by1", "m_dash33", "m_autoarrange"}},
        {"m_insert", {"m_insertfile", "m_picture", "m_dash41", "m_object"}},
        {"m_tools", {"m_toolbars"}},
        {"m_window", {"m_cascade", "m_tilehorizontal", "m_tilevertical", "m_layer", "m_dash51", "m_minimizeall",
                      "m_undoarrange"}},
        {"m_help", {"m_helptopics", "m_dash61", "m_about"}},
    };
    for (const auto& [title, names] : items) EXPECT_EQ(namesOf(item(title.c_str())), names) << title;
    // One term for each list above, beginning with the seven titles: 76 items in all. The menu
    // itself is not counted, while separators are. Adding or removing an item means changing both
    // its list and its term here.
    EXPECT_EQ(all.size(), 7u + 16 + 15 + 2 + 18 + 3 + 4 + 1 + 7 + 3);
}

TEST_F(MasterItems, EachDropDownShowsTheseCaptions)
{
    // Hidden items are missing from these lists: m_file has 16 items but shows 12. Visibility is
    // each item's own setting, so m_arrangeicons still lists its three captions although m_view
    // does not show it. The part after a tab is the shortcut as the user reads it.
    const std::map<std::string, Names> shown = {
        {"m_file", {"&New\tCtrl+N", "&Open...\tCtrl+O", "&Close", "-", "&Save\tCtrl+S", "Save &As...", "-",
                    "&Print...\tCtrl+P", "Print Pre&view", "Page Set&up...", "-", "E&xit"}},
        {"m_edit", {"&Undo\tCtrl+Z", "-", "Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V", "Paste &Special...",
                    "Cle&ar", "-", "Select A&ll\tCtrl+A", "-", "&Find...\tCtrl+F", "&Replace...\tCtrl+H", "-",
                    "Update Lin&ks", "&Object"}},
        {"m_object1", {"&Edit", "&Open"}},
        {"m_view", {"&Ruler", "-", "&First", "&Next", "&Prior", "L&ast", "-", "&Sort...", "Fil&ter...", "-", "&Zoom..."}},
        {"m_arrangeicons", {"by", "-", "&Auto Arrange"}},
        {"m_insert", {"&File...", "&Picture...", "-", "&Object..."}},
        {"m_tools", {"&Customize Toolbars..."}},
        {"m_window", {"&Cascade", "Tile &Horizontal", "Tile &Vertical", "&Layer", "-", "&Minimize All Windows", "&Undo"}},
        {"m_help", {"&Help Topics", "-", "&About"}},
    };
    for (const auto& [title, captions] : shown) EXPECT_EQ(shownCaptions(item(title.c_str())), captions) << title;
    // Hidden items are disabled too where the menu says so; everything else starts enabled.
    Names disabled;
    // Walks the whole tree, so the result is in menu order and also proves that no other item is
    // disabled. The setting is not passed down: m_arrangeicons is in the list, its children are
    // not. Nor does hidden imply disabled, as m_printimmediate is not shown in its menu but is
    // enabled.
    for (vr::Menu* m : all) {
        if (!m->enabled()) disabled.push_back(m->ClassName());
    }
    EXPECT_EQ(disabled, (Names{"m_delete", "m_properties", "m_largeicon", "m_smallicons", "m_list", "m_details",
                               "m_arrangeicons"}));
}

// Takes the items that have a toolbar button, sorts them by order number and splits them into
// shown and hidden. The shown ones are compared as a sequence, the hidden ones by their number, so
// a hidden button whose number changes is noticed too.
TEST_F(MasterItems, ToolbarButtonsShowInTheirOrderAndHiddenOnesKeepTheirs)
{
    std::vector<vr::Menu*> buttons;
    std::copy_if(all.begin(), all.end(), std::back_inserter(buttons), [](vr::Menu* m) { return m->hasToolbarButton(); });
    // A stable sort, so buttons with equal order numbers stay in menu order and the expected
    // sequence is well defined.
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](vr::Menu* a, vr::Menu* b) { return a->toolbarItemOrder() < b->toolbarItemOrder(); });
    Names shown;
    // Keyed by the button's text, so two hidden buttons with the same text would fall together
    // into one entry.
    std::map<std::string, int32_t> hidden;
    for (vr::Menu* m : buttons) {
        // The space is added to the label only when it is not zero, so a plain label such as
        // "Copy" also states that the button has no gap set.
        const std::string label = m->toolbarItemText() + (m->toolbarItemSpace() ? " (space " + std::to_string(m->toolbarItemSpace()) + ")" : "");
        if (m->toolbarItemVisible()) shown.push_back(label);
        else hidden[m->toolbarItemText()] = m->toolbarItemOrder();
    }
    // Sort and Filter carry a button text and no picture: text-only buttons, before the ordered ones.
    EXPECT_EQ(shown, (Names{"Sort", "Filter", "New", "Open", "Save", "Print (space 2)", "Print Preview",
                            "Cut (space 2)", "Copy", "Paste", "Undo (space 2)", "Find (space 2)", "Replace"}));
    EXPECT_EQ(hidden, (std::map<std::string, int32_t>{
                          {"Close", 20}, {"Save As", 30}, {"Delete", 60}, {"Properties", 65}, {"Clear", 85},
                          {"Select All", 90}, {"Exit", 9999}, {"Large Icons", 145}, {"Small Icons", 150},
                          {"List", 155}, {"Details", 160}, {"First", 165}, {"Next", 170}, {"Prior", 175},
                          {"Last", 180}, {"Cascade", 220}, {"Tile Horizontal", 225}, {"Tile Vertical", 230},
                          {"Layer", 235}, {"Help Topics", 255}}));
    // Spot checks of the picture name, which is separate from the button's text. m_printimmediate
    // has one although its menu does not show the item.
    EXPECT_EQ(item("m_new").toolbarItemName(), "ScriptNo!");
    EXPECT_EQ(item("m_printimmediate").toolbarItemName(), "Print!");
    EXPECT_EQ(item("m_helptopics").toolbarItemName(), "helptop.bmp");
    // Every button sits on the first bar.
    for (vr::Menu* m : buttons) EXPECT_EQ(m->toolbarItemBarIndex(), 1) << m->ClassName();
}

// Compares the complete set of shortcuts, so an item that gains one by mistake fails the test just
// as a changed number does.
TEST_F(MasterItems, ShortcutsAreCtrlKeys)
{
    std::map<std::string, int32_t> shortcuts;
    for (vr::Menu* m : all) {
        // Zero stands for no shortcut, and such items are left out of the map.
        if (m->shortcut()) shortcuts[m->ClassName()] = m->shortcut();
    }
    // Each number is 256 plus the character code of the capital letter: Ctrl+N is 256 + 78 = 334
    // and Ctrl+A is 256 + 65 = 321, matching the letters in the captions. m_delete has one as well
    // (256 + 68 = 324, the letter D), although it is hidden and disabled.
    EXPECT_EQ(shortcuts, (std::map<std::string, int32_t>{
                             {"m_new", 334}, {"m_open", 335}, {"m_save", 339}, {"m_print", 336}, {"m_delete", 324},
                             {"m_undo", 346}, {"m_cut", 344}, {"m_copy", 323}, {"m_paste", 342},
                             {"m_selectall", 321}, {"m_find", 326}, {"m_replace", 328}}));
}

// Goes through every item once against a table of commands, then checks by name what the table
// cannot hold: the micro-help of items without a command, and the merge, type and shift settings.
TEST_F(MasterItems, CommandsMicroHelpAndTheOtherSettings)
{
    // Filled by position in the table below, so the order of these fields must match the braces:
    // event, hourglass, micro-help.
    struct Command {
        const char* event;
        bool hourglass;
        const char* microHelp;
    };
    // An item missing here is expected to have no command at all. That covers separators and
    // titles, and also m_exit, m_about, m_delete and m_properties. A new item with a command
    // therefore needs a row, or the loop reports it.
    const std::map<std::string, Command> commands = {
        {"m_new", {"zeb_new", true, "New"}},
        {"m_open", {"zeb_open", true, "Open"}},
        {"m_close", {"zeb_close", false, "Close"}},
        {"m_save", {"zeb_save", false, "Save"}},
        {"m_saveas", {"zeb_saveas", true, "Save As"}},
        {"m_print", {"zeb_print", true, "Prints the item"}},
        {"m_printpreview", {"zeb_printpreview", false, "View pages as they will be printed"}},
        {"m_pagesetup", {"zeb_pagesetup", true, "Changes page layout settings"}},
        {"m_printimmediate", {"zeb_printimmediate", false, "Prints the item"}},
        {"m_undo", {"zeb_undo", false, "Reverses last action"}},
        {"m_cut", {"zeb_cut", false, "Moves the selection to the Clipboard"}},
        {"m_copy", {"zeb_copy", false, "Copies the selection to the Clipboard"}},
        {"m_paste", {"zeb_paste", false, "Inserts Clipboard contents at current insertion point"}},
        {"m_pastespecial", {"zeb_pastespecial", false, "Inserts the clipboard contents as a link, object, or other format"}},
        {"m_clear", {"zeb_clear", false, "Removes the selection"}},
        {"m_selectall", {"zeb_selectall", false, "Selects all items or information"}},
        {"m_find", {"zeb_finddlg", true, "Finds the specified text"}},
        {"m_replace", {"zeb_replacedlg", true, "Replaces specific text with different text"}},
        {"m_updatelinks", {"zeb_updatelinks", true, "Allows links to be updated"}},
        {"m_edit1", {"zeb_editobject", true, "Activates selected object"}},
        {"m_open1", {"zeb_openobject", true, "Activates selected object"}},
        {"m_ruler", {"zeb_ruler", false, "Shows or hides the ruler"}},
        {"m_first", {"zeb_firstpage", false, "First"}},
        {"m_nextpage", {"zeb_nextpage", false, "Next"}},
        {"m_priorpage", {"zeb_previouspage", false, "Prior"}},
        {"m_lastpage", {"zeb_lastpage", false, "Last"}},
        {"m_sort", {"zeb_sortdlg", true, "Sorts items"}},
        {"m_filter", {"zeb_filterdlg", true, "Filters items"}},
        {"m_zoom", {"zeb_zoom", true, "Scales the display of the print preview"}},
        {"m_insertfile", {"zeb_insertfile", true, "Inserts the text of another file"}},
        {"m_picture", {"zeb_insertpicture", true, "Inserts a picture from a graphics file"}},
        {"m_object", {"zeb_insertobject", true, "Inserts an object"}},
        {"m_toolbars", {"zeb_toolbars", true, "Arranges toolbar buttons"}},
        {"m_cascade", {"zeb_cascade", false, "Cascade windows so that each title bar is visible"}},
        {"m_tilehorizontal", {"zeb_tilehorizontal", false, "Tile windows horizontally so that none are overlapping"}},
        {"m_tilevertical", {"zeb_tilevertical", false, "Tile windows vertically so that none are overlapping"}},
        {"m_layer", {"zeb_layer", false, "Layer windows so that each one completely covers the one below it"}},
        {"m_minimizeall", {"zeb_minimizeall", false, "Minimizes all windows"}},
        {"m_undoarrange", {"zeb_undoarrange", false, "Undo"}},
        {"m_helptopics", {"zeb_help", false, "Displays help topics"}},
    };
    for (vr::Menu* m : all) {
        SCOPED_TRACE(m->ClassName());
        auto* command = dynamic_cast<vr::CommandItem*>(m);
        // An ASSERT, because the lines after it use the pointer. It also requires separators and
        // titles to be command items, not only the entries that send something.
        ASSERT_NE(command, nullptr);
        auto it = commands.find(m->ClassName());
        // Items without a row are done after this check, so their micro-help is not looked at in
        // the loop; the checks by name after it cover the ones that matter here.
        if (it == commands.end()) {
            EXPECT_EQ(command->command(), "");
            continue;
        }
        // The event name is compared as text, so this shows what the item would send and not that
        // a window answers it.
        EXPECT_EQ(command->command(), it->second.event);
        EXPECT_EQ(command->hourglass(), it->second.hourglass);
        EXPECT_EQ(m->microHelp(), it->second.microHelp);
    }
    // These six have no row in the table, so the loop skipped their micro-help.
    EXPECT_EQ(item("m_exit").microHelp(), "Quits the application");
    EXPECT_EQ(item("m_about").microHelp(), "Displays program information");
    EXPECT_EQ(item("m_delete").microHelp(), "Deletes the item");
    EXPECT_EQ(item("m_properties").microHelp(), "Displays or changes properties of the item");
    EXPECT_EQ(item("m_object1").microHelp(), "Contains commands for activating an object");
    EXPECT_EQ(item("m_arrangeicons").microHelp(), "Contains commands for arranging items");
    EXPECT_EQ(item("m_file").mergeOption(), 0);
    EXPECT_EQ(item("m_window").mergeOption(), 2);
    EXPECT_EQ(item("m_exit").menuItemType(), 1);
    EXPECT_EQ(item("m_about").menuItemType(), 2);
    // Gathered over the whole tree in menu order, so the list is complete: an item not named in it
    // must have the setting off.
    Names shifted;
    for (vr::Menu* m : all) {
        if (m->shiftToRight()) shifted.push_back(m->ClassName());
    }
    // The setting belongs to each item and does not follow from its title: m_window is listed but
    // none of its items are, and m_object1 is listed without m_edit1 and m_open1.
    EXPECT_EQ(shifted, (Names{"m_delete", "m_properties", "m_dash14", "m_exit", "m_updatelinks", "m_object1", "m_ruler",
                              "m_dash31", "m_largeicon", "m_smallicons", "m_list", "m_details", "m_dash32",
                              "m_arrangeicons", "m_dash33", "m_autoarrange", "m_dash34", "m_first", "m_nextpage",
                              "m_priorpage", "m_lastpage", "m_dash35", "m_sort", "m_filter", "m_dash36", "m_zoom",
                              "m_insertfile", "m_picture", "m_dash41", "m_object", "m_toolbars", "m_window",
                              "m_help", "m_dash61", "m_about"}));
}

}  // namespace
}  // namespace menus_test
