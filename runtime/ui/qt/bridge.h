// What the object model asks of the Qt layer, in Qt-free terms: realising windows and menus, showing,
// modal loops, geometry queries and popup menus. Private to runtime/ui.
#pragma once

#include <cstdint>

#include "runtime/core/ref.h"

namespace vr {
class Window;
class Menu;
class Control;
}  // namespace vr

namespace vr::ui {

// Creates the QApplication (once) and installs the event-loop backend.
void ensureApplication();
// Builds the widgets of the window, its controls, menu bar and toolbars (the window stays hidden).
void realiseWindow(Window& window);
// Builds the widget of a control added to a shown parent.
void realiseControl(Control& control);
// Builds or rebuilds the menu bar and toolbars of a shown window from its menu; while rebuilds are held, once
// when the last hold is released.
void rebuildMenuBar(Window& window);
void holdMenuBarRebuilds();
void releaseMenuBarRebuilds();
void showWindow(Window& window);
void raiseWindow(Window& window);
// Makes the top-level window that shows the window (a sheet's frame) the active one, without raising it.
void activateWindow(Window& window);
// Runs a modal loop until the window is closed (the program, and tests that drive the window in it by
// uitest::whenModal; other tests use the responder).
void runModal(Window& window);
// A test step (uitest::whenModal) waits for the next response window: that window runs its real modal loop
// even while the responder answers the other modals.
bool modalStepWaiting();
void endModal(Window& window);
// The client area and pointer in pixels; false when the window is not shown.
bool clientSizePixels(const Window& window, int32_t& width, int32_t& height);
bool pointerPixels(const Window& window, int32_t& x, int32_t& y);
// The height of a shown frame's micro-help line; false when there is none.
bool microHelpPixels(const Window& window, int32_t& height);
// The program's last window closed: the main loop ends.
void lastWindowClosed();
// Shows item's items as a popup at (x, y) pixels in the window's client area (screen when null); answers
// the chosen item or null.
Ref<Menu> execPopup(Menu& item, Window* window, int32_t x, int32_t y);

}  // namespace vr::ui
