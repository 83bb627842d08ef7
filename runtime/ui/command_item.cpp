// Command items and the building of menus from tables.
#include "runtime/ui/command_item.h"

#include "runtime/core/event_loop.h"

// Builds and alters menus from tables and lets an item send its command through its root menu.
// addMenuItems finds or creates one item per row and applyRow fills it, ending in setCommand,
// which installs a clicked script. That script calls sendCommand, which passes the event text to
// the root's of_sendmessage. changeMenuItems works only on items that already exist.
VR_DEFINE(vr::CommandItem)

namespace vr {

void CommandItem::setCommand(std::string event, bool hourglass)
{
    m_event = std::move(event);
    m_hourglass = hourglass;
    // An empty event means no command, so an item that is given a new row without one loses its
    // earlier script.
    if (m_event.empty()) {
        removeScript("clicked");
        return;
    }
    Handler h;
    h.name = "clicked";
    // The script captures nothing and reads the item's fields when it runs; the cast holds because
    // it is installed on a CommandItem.
    h.fn = [](Object& self, std::vector<Value>&) {
        static_cast<CommandItem&>(self).sendCommand();
        return Value(defaultAnswer());
    };
    setScript(std::move(h));
}

void CommandItem::sendCommand()
{
    if (m_hourglass) SetPointer(Pointer::HourGlass);
    // The answer is not used: the menu reports a message nobody received itself.
    rootMenu().checked()->Dynamic("of_sendmessage", {Value(m_event)});
}

namespace {

void applyRow(CommandItem& item, const MenuItemRow& row)
{
    item.setText(row.text);
    item.setMicroHelp(row.microHelp);
    // Zero or empty fields guarded like this one leave an existing item's value alone, while
    // texts, flags and the command are written every time.
    if (row.shortcut) item.setShortcut(row.shortcut);
    if (!row.toolbarItemName.empty()) item.setToolbarItemName(row.toolbarItemName);
    if (!row.toolbarItemText.empty()) item.setToolbarItemText(row.toolbarItemText);
    if (row.toolbarItemOrder) item.setToolbarItemOrder(row.toolbarItemOrder);
    if (row.toolbarItemSpace) item.setToolbarItemSpace(row.toolbarItemSpace);
    item.setToolbarItemVisible(row.toolbarItemVisible);
    item.setItemVisible(row.visible);
    item.setItemEnabled(row.enabled);
    item.setShiftToRight(row.shiftToRight);
    if (row.mergeOption) item.setMergeOption(*row.mergeOption);
    if (row.menuItemType) item.setMenuItemType(row.menuItemType);
    item.setCommand(row.event, row.hourglass);
}

}  // namespace

void addMenuItems(Menu& root, std::span<const MenuItemRow> rows)
{
    for (const MenuItemRow& row : rows) {
        // Parents are looked up row by row, so a parent may come from an earlier row of the same
        // table but not from a later one.
        Ref<Menu> parent = row.parent.empty() ? root.refAs<Menu>() : root.findItemDeep(row.parent);
        auto p = parent.lock();
        if (!p) throw RuntimeError(ErrorCode::BadArgument, "Menu item " + row.name + ": no item " + row.parent + " before it");
        Ref<CommandItem> item = p->findItem(row.name).as<CommandItem>();
        if (!item) {
            // The cast comes back empty both for a missing name and for an item of another class;
            // this second lookup tells them apart.
            if (p->findItem(row.name)) {
                throw RuntimeError(ErrorCode::BadArgument, "Menu item " + row.name + " exists and is not a table item");
            }
            item = p->addItem<CommandItem>(row.name);
        }
        applyRow(*item.checked(), row);
    }
}

void changeMenuItems(Menu& root, std::span<const MenuItemChange> changes)
{
    // All names are resolved before the first change, so an unknown one throws with the menu
    // untouched.
    std::vector<Ref<Menu>> items;
    items.reserve(changes.size());
    for (const MenuItemChange& change : changes) {
        Ref<Menu> item = root.findItemDeep(change.name);
        if (!item) throw RuntimeError(ErrorCode::BadArgument, "Menu item " + change.name + " does not exist");
        items.push_back(item);
    }
    for (size_t i = 0; i < changes.size(); ++i) {
        const MenuItemChange& change = changes[i];
        Menu& item = *items[i].checked();
        if (change.toolbarItemName) item.setToolbarItemName(*change.toolbarItemName);
        if (change.visible) item.setItemVisible(*change.visible);
        if (change.enabled) item.setItemEnabled(*change.enabled);
    }
}

}  // namespace vr
