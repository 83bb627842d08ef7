// The popup menu of the DataPane control: its items as one table, and the routing of a chosen item's
// command to the DataPane.
#include "menus/m_dw.h"

#include "menus/popup_target.h"

// Creates the popup's items, keeps the DataPane they act on, and passes a chosen item's event name
// on to it. The order of calls matters: onCreated fills m_table, through which item() looks names
// up, and of_setparent must have succeeded before of_sendmessage, which otherwise raises the
// null-object error. The DataPane is tested again at each command, so one destroyed after
// of_setparent is still noticed.
VR_DEFINE(zeb_m_dw, zev_m_dw, m_dw)

void zeb_m_dw::onCreated()
{
    Super::onCreated();
    // Every command starts disabled and the query-mode and descendant items hidden: the control's
    // right-button event shows and enables what fits the object under the pointer.
    static const vr::MenuItemRow items[] = {
        {.name = "m_table", .text = "&Table"},
        {.parent = "m_table", .name = "m_cut", .text = "C&ut", .microHelp = "Moves the selection to the Clipboard", .event = "zeb_cut", .enabled = false},
        {.parent = "m_table", .name = "m_copy", .text = "&Copy", .microHelp = "Copies the selection to the Clipboard", .event = "zeb_copy", .enabled = false},
        {.parent = "m_table", .name = "m_paste", .text = "&Paste", .microHelp = "Inserts Clipboard contents at current insertion point", .event = "zeb_paste", .enabled = false},
        {.parent = "m_table", .name = "m_selectall", .text = "Select A&ll", .microHelp = "Selects all items or information", .event = "zeb_selectall", .enabled = false},
        {.parent = "m_table", .name = "m_dash11", .text = "-"},
        {.parent = "m_table", .name = "m_insert", .text = "&Insert", .microHelp = "Inserts a new row", .event = "zeb_insertrow", .enabled = false},
        {.parent = "m_table", .name = "m_addrow", .text = "&Add", .microHelp = "Adds a new row to the end", .event = "zeb_addrow", .enabled = false},
        {.parent = "m_table", .name = "m_delete", .text = "&Delete", .microHelp = "Deletes selected rows", .event = "zeb_deleterow", .enabled = false},
        {.parent = "m_table", .name = "m_restorerow", .text = "Re&store...", .microHelp = "Restores rows that have been deleted", .event = "zeb_restorerow", .visible = false, .enabled = false},
        {.parent = "m_table", .name = "m_dash12", .text = "-", .visible = false},
        {.parent = "m_table", .name = "m_columns", .text = "C&olumns...", .microHelp = "Select from a list of available column names", .event = "zeb_columns", .visible = false, .enabled = false},
        {.parent = "m_table", .name = "m_functions", .text = "&Functions...", .microHelp = "Select from a list of available functions", .event = "zeb_functions", .visible = false, .enabled = false},
        {.parent = "m_table", .name = "m_operators", .text = "Op&erators...", .microHelp = "Select from a list of available operators", .event = "zeb_operators", .visible = false, .enabled = false},
        {.parent = "m_table", .name = "m_values", .text = "&Values...", .microHelp = "Select from a list of available values", .event = "zeb_values", .visible = false, .enabled = false},
        {.parent = "m_table", .name = "m_dash13", .text = "-", .visible = false, .shiftToRight = true},
        {.parent = "m_table", .name = "m_debug", .text = "Data&Pane Properties...", .microHelp = "Displays or changes properties of the DataPane", .event = "zeb_debug", .visible = false, .enabled = false, .shiftToRight = true},
        {.parent = "m_table", .name = "m_properties", .text = "P&roperties", .microHelp = "Displays or changes properties of the item", .visible = false, .enabled = false, .shiftToRight = true},
    };
    vr::addMenuItems(*this, items);
    // Looked up only once addMenuItems has made the items; item() answers null for each name while
    // m_table is unset.
    m_table = findItem("m_table");
}

zeb_m_dw::Integer zeb_m_dw::of_setparent(const vr::Ref<vr::DataPaneControl>& adw_parent)
{
    if (!adw_parent.isValid()) return -1;
    idw_parent = adw_parent;
    return 1;
}

zeb_m_dw::Integer zeb_m_dw::of_sendmessage(const String& as_message)
{
    // Tested before reachability to keep two cases apart: a DataPane never set or since destroyed
    // is an error, one merely disabled or hidden gives -1. It also comes before the NULL test, so
    // a NULL message without a DataPane throws.
    if (!idw_parent.isValid()) throw vr::RuntimeError(vr::ErrorCode::NullObjectReference, "Null object reference: the menu has no DataPane");
    // The returned shared pointer keeps the DataPane alive until the event's script has run, even
    // if that script closes it.
    auto parent = vr::menus::reachableTarget(idw_parent);
    if (!parent || as_message.isNull()) return -1;
    // The message is dereferenced only after the NULL test above. The 1 that follows means the
    // event was raised, not that a script handled it.
    parent->TriggerEvent(*as_message);
    return 1;
}

vr::Ref<vr::Menu> zeb_m_dw::item(std::string_view name) const
{
    // A drop-down that is unset or already gone locks to null, so the caller gets a null item and
    // must test it before use.
    auto table = m_table.lock();
    return table ? table->findItem(name) : vr::Ref<vr::Menu>();
}
