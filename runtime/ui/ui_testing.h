// What tests drive on shown windows without pixels: click, type into, focus and right-click controls,
// choose menu items as the user would, close a window by its title bar, and grab a window as a PNG file.
#pragma once

#include <cstdint>
#include <string>

namespace vr {

class Control;
class Menu;
class Window;

namespace uitest {

// Each acts on the control's widget (the window must be open); false when it has none.
bool click(Control& control);
// A left click at a point of the control (platform units from its top-left).
bool clickAt(Control& control, int32_t xUnits, int32_t yUnits);
bool doubleClick(Control& control);
bool rightClick(Control& control, int32_t xUnits = 0, int32_t yUnits = 0);
// Types text as key presses into the control, which takes focus first.
bool typeText(Control& control, const std::string& text);
bool pressKey(Control& control, int qtKey);
bool focus(Control& control);
// Releases the mouse over target while a drag runs (the drop of a manual drag).
bool releaseOver(Control& target);
// Triggers the item's action in its window's menu bar (as a user choice), false when not shown.
bool chooseMenuItem(Menu& item);
// The title-bar close of a shown window.
bool closeByUser(Window& window);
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
