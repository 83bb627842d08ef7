// Menu bars, toolbars and popup menus built from menu trees. Private.
#pragma once

#include <cstdint>
#include <vector>

class QMainWindow;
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
// Replaces the host's menu bar (built from barMenu; null: none) and toolbars.
void buildMenuBar(QMainWindow* host, Menu* barMenu, const std::vector<ToolbarSource>& toolbars);
// Shows item's items as a popup at global pixel position; answers the chosen item or null.
Menu* popupMenu(Menu& item, int32_t globalX, int32_t globalY);

}  // namespace vr::ui
