// The one question asked wherever a person's gesture (a click, a key, a drop, a choice in a menu) becomes a
// script event, a popup or a command: does the gesture reach its target? A target it does not reach gets
// nothing. The toolkit hands disabled widgets their mouse events (to its watchers, and through its own
// look-ups of the widget under the pointer), so the screen side asks here, never the widget's state.
#pragma once

namespace vr {
class GraphicObject;
class Menu;
}  // namespace vr

namespace vr::ui {

// A control: it and every user object, tab and tab page it lies in enabled and visible, and its window
// enabled. A window (a gesture on its own background): enabled, which it is not while the rights close it.
// A menu item: it and every item above it up to the menu whose items are on screen (shownFrom: the
// window's menu for its menu bar, the menu popped up), enabled and visible. With no shownFrom, its toolbar
// button: the item alone, enabled, with its button on the bar; its Visible in the drop-down and the
// drop-downs above it do not count.
bool gestureReaches(const GraphicObject& target, const Menu* shownFrom = nullptr);

}  // namespace vr::ui
