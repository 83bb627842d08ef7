// Menu bars, toolbars and popup menus built from menu trees. Private.
#pragma once

#include <cstdint>

class QMainWindow;
class QWidget;

namespace vr {
class Menu;
class Window;
}  // namespace vr

namespace vr::ui {

// Replaces the window's menu bar and toolbars with ones built from menu (null: none).
void buildMenuBar(QMainWindow* host, Window& window, Menu* menu);
// Shows item's items as a popup at global pixel position; answers the chosen item or null.
Menu* popupMenu(Menu& item, int32_t globalX, int32_t globalY);

}  // namespace vr::ui
