// Menu bars, toolbars and popup menus built from menu trees. Private.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/core/ref.h"

class QMainWindow;
class QObject;
class QWidget;

namespace vr {
class Menu;
class Window;
}  // namespace vr

namespace vr::ui {

// Toolbars come from the menus of one or more windows (a frame and its active sheet), each with its own
// toolbar settings.
struct ToolbarSource {
    Window* owner;
    Menu* menu;
};
// Rebuilds the host's menu bar in place (from barMenu; null: none, the bar hidden) and replaces its toolbars.
void buildMenuBar(QMainWindow* host, Menu* barMenu, const std::vector<ToolbarSource>& toolbars);
// A person's gesture on a menu, a menu item or a toolbar button, from the press that chose it until its
// handler returns. The handler may run modal loops, which carry out deferred deletions: the menu that took
// the key or click, its action and the toolbar button are still on the stack below such a loop, so menu
// objects retired while any gesture's handler runs are kept until the outermost one has returned.
class MenuGesture {
public:
    MenuGesture();
    ~MenuGesture();
    MenuGesture(const MenuGesture&) = delete;
    MenuGesture& operator=(const MenuGesture&) = delete;
};
// Deletes a menu bar's, a menu's, a toolbar's or a window's object once no gesture's handler can still be
// inside it (at once, through the event loop, when none runs). The object should be hidden or detached first.
void retire(QObject* object);

// True when rebuilds are held (see holdMenuBarRebuilds): the window's rebuild is noted and done on release.
bool deferMenuBarRebuild(Window& window);

// Shows item's items as a popup at global pixel position; answers the chosen item (null when none, or when a
// script destroyed it while the popup was open).
Ref<Menu> popupMenu(Menu& item, int32_t globalX, int32_t globalY);

}  // namespace vr::ui
