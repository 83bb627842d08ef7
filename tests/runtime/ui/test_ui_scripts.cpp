// Scripts of controls and menu items without a class each: two windows with a control of the same name,
// each running its own window's member; a descendant window overriding an inherited control's script;
// menus built from a table, whose command items send their event through the root menu.
#include <gtest/gtest.h>

#include "runtime/core/event_loop.h"
#include "runtime/core/globals.h"
#include "runtime/ui/command_button.h"
#include "runtime/ui/command_item.h"
#include "runtime/ui/window.h"
#include "runtime/ui/peer_access.h"

namespace {

// Checks which script runs for an event by having each script write a line to one shared log,
// which the tests compare as a whole. Window classes bind a control's clicked event to a member of
// their own, and menu classes build their items from rows whose events arrive at the root menu's
// of_sendmessage. Both happen in onCreated, so creating the object is enough and nothing is
// opened. The order of the log lines matters, and the fixture empties the log before each test.
std::vector<std::string> g_log;

class w_first : public vr::Window {
    VR_CLASS(w_first, vr::Window)
public:
    vr::Ref<vr::CommandButton> cb_ok;
    virtual void cb_ok_clicked() { g_log.push_back("w_first.cb_ok"); }

protected:
    void onCreated() override
    {
        Super::onCreated();
        cb_ok = addControl<vr::CommandButton>("cb_ok");
        // Binds the event to this window's member. The member is virtual, so w_first_child
        // replaces the script by overriding it and needs no binding of its own.
        cb_ok->on("clicked", *this, &w_first::cb_ok_clicked);
    }
};

// Uses the same control and member names as w_first but shares no base with it beyond the window
// class, so a lookup by control name alone would mix the two up.
class w_second : public vr::Window {
    VR_CLASS(w_second, vr::Window)
public:
    vr::Ref<vr::CommandButton> cb_ok;
    virtual void cb_ok_clicked() { g_log.push_back("w_second.cb_ok"); }

protected:
    void onCreated() override
    {
        Super::onCreated();
        cb_ok = addControl<vr::CommandButton>("cb_ok");
        cb_ok->on("clicked", *this, &w_second::cb_ok_clicked);
    }
};

class w_first_child : public w_first {
    VR_CLASS(w_first_child, w_first)
public:
    // Logs before it calls the inherited script, so one click on the descendant leaves "child
    // before" followed by "w_first.cb_ok".
    void cb_ok_clicked() override
    {
        g_log.push_back("child before");
        Super::cb_ok_clicked();
    }
};

// A row names its parent, which has to exist when the row is read, so m_file stands first. Fields
// left out keep their defaults, and a row without an event, such as m_file or m_dash, makes an
// item without a script.
const vr::MenuItemRow kMenu[] = {
    {.name = "m_file", .text = "&File"},
    {.parent = "m_file", .name = "m_save", .text = "&Save\tCtrl+S", .microHelp = "Save", .shortcut = 339,
     .toolbarItemName = "Save!", .toolbarItemText = "Save", .toolbarItemOrder = 25, .event = "zeb_save"},
    {.parent = "m_file", .name = "m_dash", .text = "-"},
    {.parent = "m_file", .name = "m_print", .text = "&Print", .event = "zeb_print", .hourglass = true,
     .visible = false},
};

class m_table : public vr::Menu {
    VR_CLASS(m_table, vr::Menu)
public:
    // Receives the event name of whichever command item was chosen, so "zeb_save" in a row ends up
    // in the log as "sent zeb_save".
    VR_FUNC(int16_t, of_sendmessage, (const String& as_message))
    {
        g_log.push_back("sent " + *as_message);
        return 1;
    }

protected:
    void onCreated() override
    {
        Super::onCreated();
        vr::addMenuItems(*this, kMenu);
    }
};

// A descendant menu changes an inherited item with a row of the same name.
class m_table_child : public m_table {
    VR_CLASS(m_table_child, m_table)
protected:
    void onCreated() override
    {
        // The inherited rows must be in place first: the row below needs m_file as its parent and
        // finds m_save there to change.
        Super::onCreated();
        const vr::MenuItemRow changed[] = {{.parent = "m_file", .name = "m_save", .text = "&Keep", .event = "zeb_keep"}};
        vr::addMenuItems(*this, changed);
    }
};

// A control class that forgot nothing: its plain override is its clicked script.
class u_cb_plain : public vr::CommandButton {
    VR_CLASS(u_cb_plain, vr::CommandButton)
public:
    void clicked() override { g_log.push_back("u_cb_plain clicked"); }
};

// Resets the runtime on both sides, so that neither objects left by an earlier test nor those of
// this one disturb the live object counts.
class UiScripts : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::resetRuntime();
        g_log.clear();
    }
    void TearDown() override { vr::resetRuntime(); }
};

TEST_F(UiScripts, SameNamedControlsRunTheirOwnWindowsScripts)
{
    auto first = vr::create<w_first>();
    auto second = vr::create<w_second>();
    auto child = vr::create<w_first_child>();
    // The three references are turned into references to the base window, so the loop reaches each
    // button by name and not through the typed cb_ok member.
    for (const vr::Ref<vr::Window>& w : {vr::Ref<vr::Window>(first), vr::Ref<vr::Window>(second), vr::Ref<vr::Window>(child)}) {
        auto cb = w->findControl("cb_ok");
        ASSERT_TRUE(cb.isValid());
        EXPECT_EQ(cb->ClassName(), "cb_ok");
        EXPECT_EQ(cb->TriggerEvent("clicked"), 1);
    }
    EXPECT_EQ(g_log, (std::vector<std::string>{"w_first.cb_ok", "w_second.cb_ok", "child before", "w_first.cb_ok"}));
    // The control answers "cb_ok" as its class name, yet no such class is registered; the name
    // belongs to the object alone.
    EXPECT_EQ(vr::ClassRegistry::instance().find("cb_ok"), nullptr);
    const size_t before = vr::liveObjectCount();
    vr::destroy(first);
    EXPECT_EQ(vr::liveObjectCount(), before - 2);  // the window and its control
}

TEST_F(UiScripts, ControlClassOverridesClickedWithoutARegistrationLine)
{
    auto plain = vr::create<vr::CommandButton>();
    // A button without a clicked script answers -1, which sets it apart from the 1 of a script
    // that ran.
    EXPECT_EQ(plain->TriggerEvent("clicked"), -1);
    auto button = vr::create<u_cb_plain>();
    EXPECT_EQ(button->TriggerEvent("clicked"), 1);
    EXPECT_EQ(g_log, std::vector<std::string>{"u_cb_plain clicked"});
}

TEST_F(UiScripts, MenuFromATableSendsItsCommandsThroughTheRoot)
{
    auto menu = vr::create<m_table>();
    auto save = menu->findItemDeep("m_save");
    ASSERT_TRUE(save.isValid());
    EXPECT_EQ(save->text(), "&Save\tCtrl+S");
    EXPECT_EQ(save->microHelp(), "Save");
    EXPECT_EQ(save->shortcut(), 339);
    EXPECT_EQ(save->toolbarItemName(), "Save!");
    EXPECT_EQ(save->toolbarItemOrder(), 25);
    EXPECT_TRUE(save->hasToolbarButton());
    EXPECT_FALSE(menu->findItemDeep("m_dash")->hasToolbarButton());
    EXPECT_FALSE(menu->findItemDeep("m_print")->visible());

    // Acts as the user choosing the item, and the message arrives at the root although the item
    // sits one level down, under m_file.
    vr::ui::PeerAccess::userChose(*save);
    EXPECT_EQ(g_log, std::vector<std::string>{"sent zeb_save"});
    EXPECT_EQ(menu->findItemDeep("m_file")->TriggerEvent("clicked"), -1);  // titles have no script
    EXPECT_EQ(menu->findItemDeep("m_dash")->TriggerEvent("clicked"), -1);
    // The item is hidden by its row, but triggering its event from code still runs it.
    menu->findItemDeep("m_print")->TriggerEvent("clicked");
    // SetPointer answers the pointer that was in force before, so this line both proves that the
    // row's hourglass flag took effect and puts the arrow back.
    EXPECT_EQ(vr::SetPointer(vr::Pointer::Arrow), vr::Pointer::HourGlass);
    EXPECT_EQ(g_log.back(), "sent zeb_print");
}

TEST_F(UiScripts, DescendantMenuChangesAnInheritedItemInPlace)
{
    auto menu = vr::create<m_table_child>();
    auto file = menu->findItem("m_file");
    // Three items and not four: the row named m_save changed the existing item and kept its place
    // instead of adding another.
    ASSERT_EQ(file->items().size(), 3u);
    EXPECT_EQ(file->items()[0]->ClassName(), "m_save");
    EXPECT_EQ(file->items()[0]->text(), "&Keep");
    vr::ui::PeerAccess::userChose(*file->items()[0]);
    EXPECT_EQ(g_log, std::vector<std::string>{"sent zeb_keep"});
}

TEST_F(UiScripts, ChangesWriteOnlyWhatTheyGiveAndCheckEveryNameFirst)
{
    auto menu = vr::create<m_table>();
    // An empty text counts as given and is written, which takes the toolbar button away. A field
    // left out, such as the text of m_save, is not touched.
    const vr::MenuItemChange changes[] = {{.name = "m_save", .toolbarItemName = "", .visible = false},
                                          {.name = "m_print", .enabled = false}};
    vr::changeMenuItems(*menu, changes);
    auto save = menu->findItemDeep("m_save");
    EXPECT_FALSE(save->hasToolbarButton());
    EXPECT_FALSE(save->visible());
    EXPECT_TRUE(save->enabled());
    // What the change does not name stays as the row made it.
    EXPECT_EQ(save->text(), "&Save\tCtrl+S");
    EXPECT_EQ(save->shortcut(), 339);
    EXPECT_EQ(save->toolbarItemOrder(), 25);
    EXPECT_EQ(save->toolbarItemText(), "Save");
    EXPECT_FALSE(menu->findItemDeep("m_print")->enabled());

    // One unknown name: nothing is written.
    const vr::MenuItemChange bad[] = {{.name = "m_print", .visible = true}, {.name = "m_nothing", .visible = false}};
    EXPECT_THROW(vr::changeMenuItems(*menu, bad), vr::RuntimeError);
    EXPECT_FALSE(menu->findItemDeep("m_print")->visible());
}

TEST_F(UiScripts, RowsKeepMergeOptionAndItemType)
{
    auto menu = vr::create<vr::Menu>();
    // A merge option of 0 is a real value and must not be taken for one left out, which gives -1.
    // For the item type the value left out is 0 itself.
    const vr::MenuItemRow rows[] = {{.name = "m_file", .text = "&File", .mergeOption = 0},
                                    {.parent = "m_file", .name = "m_exit", .text = "E&xit", .menuItemType = 1},
                                    {.parent = "m_file", .name = "m_plain", .text = "Plain"}};
    vr::addMenuItems(*menu, rows);
    EXPECT_EQ(menu->findItem("m_file")->mergeOption(), 0);
    EXPECT_EQ(menu->findItemDeep("m_exit")->menuItemType(), 1);
    EXPECT_EQ(menu->findItemDeep("m_plain")->mergeOption(), -1);
    EXPECT_EQ(menu->findItemDeep("m_plain")->menuItemType(), 0);
}

TEST_F(UiScripts, RowWithoutItsParentIsAClearError)
{
    auto menu = vr::create<vr::Menu>();
    // The new menu has no items, so the parent name cannot be found and the row is refused with an
    // error.
    const vr::MenuItemRow orphan[] = {{.parent = "m_nothing", .name = "m_x", .text = "X"}};
    EXPECT_THROW(vr::addMenuItems(*menu, orphan), vr::RuntimeError);
}

}  // namespace

// The button cb_ok has no entry here because its scripts are window members bound with on(), not a
// class of its own.
VR_DEFINE(w_first, w_second, w_first_child, m_table, m_table_child, u_cb_plain)
