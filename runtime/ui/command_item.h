// Menus from a table: one row per item (where it goes, its caption, micro-help, shortcut, toolbar button and
// the command it sends), and the one generic item class that carries a command. A framework menu declares
// its items as a table and builds them with addMenuItems; no item needs a class of its own.
//
// Choosing a command item sets the hourglass when its row asks for it, then calls `of_sendmessage` by name
// on the item's root menu with the row's event name ("zeb_save"): the most derived menu's version answers.
// Items without a command (titles, cascades, separators) run no script when chosen.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "runtime/ui/menu.h"

namespace vr {

struct MenuItemRow {
    std::string parent;  // "" an item of the root (a drop-down title); else the title or cascade it belongs to
    std::string name;
    std::string text;  // "-" a separator
    std::string microHelp;
    int32_t shortcut = 0;  // virtual-key code + 256 Ctrl, + 512 Shift, + 1024 Alt
    std::string toolbarItemName;  // "" no toolbar picture (the property stays unset)
    std::string toolbarItemText;
    int32_t toolbarItemOrder = 0;
    int32_t toolbarItemSpace = 0;
    bool toolbarItemVisible = true;
    std::string event;  // the command sent when chosen; "" none
    bool hourglass = false;  // set the hourglass pointer before sending
    bool visible = true;
    bool enabled = true;
    bool shiftToRight = false;
    std::optional<int16_t> mergeOption;  // the platform's merge option (0 file, 2 window); unset: none
    int16_t menuItemType = 0;  // 1 the item that exits, 2 the about item; 0 a normal item
};

// A descendant menu's change of an inherited item: only the properties given are written, so that
// everything else the ancestor's row sets (caption, micro-help, shortcut, toolbar order) reaches the
// descendant unchanged.
struct MenuItemChange {
    std::string name;  // the item, at any depth below the root
    std::optional<std::string> toolbarItemName;  // "" takes the toolbar picture away
    std::optional<bool> visible;
    std::optional<bool> enabled;
};

class CommandItem : public Menu {
    VR_CLASS_EX(CommandItem, Menu, "commanditem", ::vr::ObjectKind::Inherit)
public:
    const std::string& command() const { return m_event; }
    bool hourglass() const { return m_hourglass; }
    // "" takes the command away: the item then has no clicked script.
    void setCommand(std::string event, bool hourglass);

private:
    void sendCommand();
    std::string m_event;
    bool m_hourglass = false;
};

// Builds the rows under root in order. A row naming an item that already exists under its parent changes
// that item in place (a descendant menu's version of an inherited item); a row's parent must come first.
// A missing parent raises a run-time error naming the row.
void addMenuItems(Menu& root, std::span<const MenuItemRow> rows);
// Applies the changes in order; a change naming no item raises a run-time error naming it, before
// anything is written.
void changeMenuItems(Menu& root, std::span<const MenuItemChange> changes);

}  // namespace vr
