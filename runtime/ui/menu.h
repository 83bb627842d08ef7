// Menus: a tree of menu objects (the root, titles, items, cascades), each item an object whose ClassName is
// its name in its parent menu. Items carry the caption, micro-help, shortcut, state and toolbar attributes;
// the user's choice raises the item's clicked event. A window shows its menu as its menu bar and builds its
// toolbars from the items that have a toolbar button.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/nullable.h"
#include "runtime/ui/graphic_object.h"

namespace vr {

class Menu : public GraphicObject {
    VR_CLASS_EX(Menu, GraphicObject, "menu", ::vr::ObjectKind::Menu)
public:
    Menu();
    ~Menu() override;

    // An item answers its name in its parent; a root menu its class.
    std::string ClassName() const override;
    std::string errorWindowName() const override;
    const std::string& name() const { return m_name; }

    // Item[]: the items in menu order.
    const std::vector<Ref<Menu>>& items() const { return m_items; }
    template <class T>
    Ref<T> addItem(std::string name)
    {
        Ref<T> item = create<T>();
        attachItem(item, std::move(name));
        return item;
    }
    void attachItem(const Ref<Menu>& item, std::string name);
    void detachItem(Menu& item);
    // The direct item of that name, or null; findItemDeep searches all depths.
    Ref<Menu> findItem(std::string_view name) const;
    Ref<Menu> findItemDeep(std::string_view name) const;
    // An item's parent: the containing item or the root; run-time error 543 for a root.
    Ref<Menu> GetParent() const;
    bool isRoot() const { return m_parent == nullptr; }
    // The containing item or the root without the error of GetParent; null for a root.
    const Menu* parentItem() const { return m_parent; }
    Ref<Menu> rootMenu() const;
    // The window the menu belongs to (through the root); null when none.
    Ref<Window> ParentWindow() const;
    void setParentWindow(Window* window);

    std::string text() const { return textProp("text"); }
    void setText(std::string v) { setProperty("text", std::move(v)); }
    std::string microHelp() const { return textProp("microhelp"); }
    void setMicroHelp(std::string v) { setProperty("microhelp", std::move(v)); }
    bool checked() const { return boolProp("checked"); }
    // NULL counts as FALSE for the three states.
    void setChecked(Boolean v) { setProperty("checked", isTrue(v)); }
    void setItemEnabled(Boolean v) { setEnabled(isTrue(v)); }
    void setItemVisible(Boolean v) { setVisible(isTrue(v)); }
    // Virtual-key code, + 256 for Ctrl, + 512 for Shift, + 1024 for Alt; 0 none.
    int32_t shortcut() const { return intProp("shortcut"); }
    void setShortcut(int32_t v) { setProperty("shortcut", v); }
    bool shiftToRight() const { return boolProp("shifttoright"); }
    void setShiftToRight(bool v) { setProperty("shifttoright", v); }
    // The platform's merge option (0 file, 2 window; -1 never set) and menu item type (0 normal, 1 exit,
    // 2 about): kept for whoever reads them.
    int32_t mergeOption() const { return intProp("mergeoption", -1); }
    void setMergeOption(int32_t v) { setProperty("mergeoption", v); }
    int32_t menuItemType() const { return intProp("menuitemtype"); }
    void setMenuItemType(int32_t v) { setProperty("menuitemtype", v); }
    // Toolbar button: "" (or never set without ToolbarItemText) means none.
    std::string toolbarItemName() const { return textProp("toolbaritemname"); }
    void setToolbarItemName(std::string v) { setProperty("toolbaritemname", std::move(v)); }
    std::string toolbarItemText() const { return textProp("toolbaritemtext"); }
    void setToolbarItemText(std::string v) { setProperty("toolbaritemtext", std::move(v)); }
    int32_t toolbarItemOrder() const { return intProp("toolbaritemorder"); }
    void setToolbarItemOrder(int32_t v) { setProperty("toolbaritemorder", v); }
    int32_t toolbarItemSpace() const { return intProp("toolbaritemspace"); }
    void setToolbarItemSpace(int32_t v) { setProperty("toolbaritemspace", v); }
    bool toolbarItemVisible() const { return boolProp("toolbaritemvisible", true); }
    // Whether the program (or a person's stored preference) asked for the button, whatever the rights closed.
    bool requestedToolbarItemVisible() const { return flagOf(requestedProperty("toolbaritemvisible"), true); }
    void setToolbarItemVisible(bool v) { setProperty("toolbaritemvisible", v); }
    int32_t toolbarItemBarIndex() const { return intProp("toolbaritembarindex", 1); }
    void setToolbarItemBarIndex(int32_t v) { setProperty("toolbaritembarindex", v); }
    // Whether the item has a toolbar button (a picture, or text only when no picture name was ever set).
    bool hasToolbarButton() const;
    bool isSeparator() const { return text() == "-"; }

    // Shows the item's items as a popup at (x, y) in the units of the active window (of its MDI frame when
    // that is a sheet); returns after the menu closed and the chosen item's clicked event has run. 1, or -1
    // when nothing can be shown.
    int PopMenu(int32_t x, int32_t y);

    // A class gives them a script by overriding them (a plain override counts); a table item's command is
    // its clicked script (command_item.h).
    VR_HOOK(void, clicked, ())
    VR_HOOK(void, selected, ())

protected:
    void dropPeer() override;
    void onDestroyed() override;
    void propertyChanged(const std::string& lowerName) override;

private:
    void structureChanged();
    Menu* m_parent = nullptr;  // cleared when the parent goes
    Window* m_window = nullptr;  // root only; cleared when the window goes
    std::string m_name;
    std::vector<Ref<Menu>> m_items;

protected:
    // What the user did on screen, reported by the Qt side (or by a test standing in for the user).
    friend struct ::vr::ui::PeerAccess;
    // A user's choice of the item (menu, shortcut or toolbar button) that the gesture gate let through:
    // raises clicked, unless the item is disabled.
    void userChose();
    // The user opened the item's drop-down or cascade.
    void userOpened();
};

// While one lives, the menu bars and toolbars that changes of menu items and toolbar settings ask to be
// rebuilt wait, and each is rebuilt once when the outermost batch ends (a change of many items at once costs
// one rebuild instead of one per item).
class MenuChangeBatch {
public:
    MenuChangeBatch();
    ~MenuChangeBatch();
    MenuChangeBatch(const MenuChangeBatch&) = delete;
    MenuChangeBatch& operator=(const MenuChangeBatch&) = delete;
};

}  // namespace vr
