// What tests drive on shown windows without pixels: click, type into, focus and right-click controls,
// choose menu items as the user would, close or resize a window by its frame, and grab a window as a PNG file.
#pragma once

#include <cstdint>
#include <string>

namespace vr {

class Control;
class Menu;
class Window;

namespace uitest {

// Mouse gestures at a point of the control (units from its top-left; -1, -1 is its centre). As the window
// system delivers them: the window becomes active, the press goes to the widget under the pointer (an inner
// edit or list of the control, say), which takes the focus by its policy, and the release goes where the
// press went. False when the control has no widget or it is disabled (the window must be open).
bool click(Control& control, int32_t xUnits = -1, int32_t yUnits = -1);
bool doubleClick(Control& control, int32_t xUnits = -1, int32_t yUnits = -1);
bool rightClick(Control& control, int32_t xUnits = 0, int32_t yUnits = 0);
// Turns the mouse wheel over the control's centre by notches (positive scrolls down), as the widget under
// the pointer gets it.
bool turnWheel(Control& control, int notches);
// Keys go where the keyboard goes: to the focused widget, unhandled ones on to its parents and the window.
// These give the control the focus first when the focus is not already inside it.
bool typeText(Control& control, const std::string& text);
bool pressKey(Control& control, int qtKey, int qtModifiers = 0);
// A key at whatever holds the focus now; false when nothing does.
bool pressKey(int qtKey, int qtModifiers = 0);
bool focus(Control& control);
// Releases the mouse over target while a drag runs (the drop of a manual drag).
bool releaseOver(Control& target);
// Triggers the item's action in its window's menu bar (as a user choice), false when not shown.
bool chooseMenuItem(Menu& item);
// The mouse road to a menu item: a click on its title in the window's menu bar opens the drop-down, a click
// on each cascade on the way opens it, and a press and release on the item chooses it. False when the item
// is not shown (the window must be open).
bool clickMenuItem(Menu& item);
// A press and release on the item's toolbar button; false when it has none shown.
bool clickToolbarButton(Menu& item);
// The title-bar close of a shown window.
bool closeByUser(Window& window);
// A drag of a shown window's frame that leaves it (its menu bar included) this many pixels wide and high.
bool resizeByUser(Window& window, int widthPixels, int heightPixels);
// A drag of a shown window's title bar that leaves its top-left corner at this pixel position.
bool moveByUser(Window& window, int xPixels, int yPixels);
// Saves a picture of the shown window; false when it is not shown or the file cannot be written.
bool grabWindow(Window& window, const std::string& pngPath);
// The widget's current text as shown (for following checks), "" when none. A control that hands its
// focus to an edit inside it (the DataPane's edit over the current cell) shows that edit's text.
std::string shownText(Control& control);
// The text selected in the control's edit as shown, "" when none.
std::string shownSelectedText(Control& control);
// Lets pending window-system events run.
void settle();

}  // namespace uitest
}  // namespace vr
