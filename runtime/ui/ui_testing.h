// What tests drive on shown windows without pixels: click, type into, focus and right-click controls,
// choose menu items as the user would, close or resize a window by its frame, and grab a window as a PNG file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vr {

class Control;
class Menu;
class Window;

namespace uitest {

// Mouse gestures at a point of the control (units from its top-left; -1, -1 is its centre). As the window
// system delivers them: the window becomes active, the press goes to the widget under the pointer (an inner
// edit or list of the control, say), which takes the focus by its policy, and the release goes where the
// press went. False when the control has no widget or it is disabled (the window must be open); a disabled
// control shown on screen still gets the press and release where it stands, as from a person.
bool click(Control& control, int32_t xUnits = -1, int32_t yUnits = -1);
bool doubleClick(Control& control, int32_t xUnits = -1, int32_t yUnits = -1);
bool rightClick(Control& control, int32_t xUnits = 0, int32_t yUnits = 0);
bool rightDoubleClick(Control& control, int32_t xUnits = 0, int32_t yUnits = 0);
// A double click of the left button at a point of the control, on the window system's road: the press,
// release, press and release go to the control's window, as the window system hands them over, and the
// toolkit makes the double click and passes each on to the widget under the pointer. The window's watchers
// see both presses at the window; the widget gets the first press, the double click in place of the second
// press, and both releases. Answers as doubleClick does.
bool doubleClickThroughWindow(Control& control, int32_t xUnits = -1, int32_t yUnits = -1);
// A click of the left button at a point of the control (units from its top-left; -1, -1 is its centre)
// on the window system's road, as a person's click on a window that may lie behind another: the press and
// release go to the control's window as the window system hands them over, with no activation first, and
// the toolkit passes them on to the widget under the pointer, or drops them when a modal window blocks
// that window. False when the control has no shown widget or it is disabled.
bool clickThroughWindow(Control& control, int32_t xUnits = -1, int32_t yUnits = -1);
// The same with the right button, where the toolkit makes the press a request for the widget's context menu.
bool rightClickThroughWindow(Control& control, int32_t xUnits = -1, int32_t yUnits = -1);
// Moves the pointer, no button down, to a point of the control (units from its top-left; -1, -1 is its
// centre) on the window system's road: the move comes to the control's window, and the toolkit hands it on
// to the widget under the pointer (the pointer takes that widget's shape), or to the widget still holding a
// press it took. A move to where the pointer stands already is none: the toolkit drops it. False when the
// control has no shown widget.
bool movePointer(Control& control, int32_t xUnits = -1, int32_t yUnits = -1);
// The shape the pointer shows at a point of the control, moved there as movePointer moves it: a
// Qt::CursorShape (the window's own while a program holds none over it, Qt::ArrowCursor where no widget
// sets one); -1 when the control has no shown widget.
int pointerShapeAt(Control& control, int32_t xUnits, int32_t yUnits);
// Clicks at a point of the shown window's client area (units), on whatever stands there; false, with the
// press and release delivered all the same, when the window is disabled.
bool click(Window& window, int32_t xUnits, int32_t yUnits);
bool doubleClick(Window& window, int32_t xUnits, int32_t yUnits);
bool rightClick(Window& window, int32_t xUnits, int32_t yUnits);
// Turns the mouse wheel over the control's centre by notches (positive scrolls down), as the widget under
// the pointer gets it, in one event, passed on to the widgets it lies in while each leaves it. A fine-resolution wheel or a touchpad sends parts of a notch: eighths
// of a degree (a notch is 120) are added to the turn.
bool turnWheel(Control& control, int notches, int eighths = 0);
// The same turn at a point of the control (units from its top-left; -1, -1 is its centre), down or, with
// `across`, sideways as a tilted wheel or a touchpad's sideways swipe turns it (positive scrolls right).
bool turnWheelAt(Control& control, int32_t xUnits, int32_t yUnits, int notches, int eighths = 0, bool across = false);
// Keys go where the keyboard goes: to the focused widget, unhandled ones on to its parents and the window.
// These give the control the focus first when the focus is not already inside it. typeText sends one key per
// character of the UTF-8 text as a person sees it, as the window system or an input method sends it: an emoji,
// a flag, a letter with its combining accent or an emoji sequence is one key carrying its whole character.
bool typeText(Control& control, const std::string& text);
// The text as an input method commits it to the focused widget inside the control (a character composed there,
// an emoji picked from its panel), in one event; false when nothing there takes an input method's text.
bool commitText(Control& control, const std::string& text);
bool pressKey(Control& control, int qtKey, int qtModifiers = 0);
// A key at whatever holds the focus now; false when nothing does.
bool pressKey(int qtKey, int qtModifiers = 0);
// A key at the shown window, made the active one first (a sheet's at its frame): to what holds its focus, or
// the window itself (its menu bar's Alt keys, say).
bool pressKey(Window& window, int qtKey, int qtModifiers = 0);
bool focus(Control& control);
// A press of the left (or right) button held at a point of the control (units from its top-left; -1, -1 is
// its centre), delivered as click delivers its press; letGo() releases it later. Answers as click does.
bool pressAndHold(Control& control, int32_t xUnits = -1, int32_t yUnits = -1, bool rightButton = false);
// Lets go of the button pressAndHold held: the release goes to the widget that took the press, at the same
// point (or where moveHeld last took the pointer), unless a modal window opened since blocks that widget's
// window, where the toolkit drops the window system's release and nothing is delivered. False when nothing was
// held or the widget is gone.
bool letGo();
// Moves the pointer, the button pressAndHold holds still down, to a point of the control (units from its
// top-left): the widget that took the press gets the move at the pointer's place on the screen, as the window
// system delivers it (a drag in as many moves as called). False when nothing is held or either widget is gone.
bool moveHeld(Control& control, int32_t xUnits, int32_t yUnits);
// Releases the mouse over target while a drag runs (the drop of a manual drag).
bool releaseOver(Control& target);
// A drag with the left button held: pressed at a point of source (units from its top-left; -1, -1 is its
// centre) on the widget there, moved to a point of target and released there. As the window system delivers
// them, the widget pressed holds the pointer: it gets the moves and the release, at the pointer's place on
// the screen. False when either control has no shown widget.
bool drag(Control& source, int32_t fromX, int32_t fromY, Control& target, int32_t toX, int32_t toY);
// The parts of a scroll bar control: the arrow towards the start of the range and the one towards its end,
// the track before and after the thumb, and the thumb.
enum class ScrollBarPart { LineBack, LineOn, PageBack, PageOn, Thumb };
// The middle of the part where the bar shows it now, in units from its top-left, for click and drag above;
// false when the control has no scroll bar widget or the part no room (a track with the thumb filling it).
bool scrollBarPart(Control& bar, ScrollBarPart part, int32_t& xUnits, int32_t& yUnits);
// The same part of a control's own scroll bar (a DataPane's), the one down or the one across, in units from
// the control's top-left; false when that bar does not show or the part has no room.
bool scrollBarPart(Control& control, bool across, ScrollBarPart part, int32_t& xUnits, int32_t& yUnits);
// What a person sees on top at a point of the shown control (units from its top-left), the widget a click
// there reaches: "control" for the control's own widget, the class name of a widget inside it ("QScrollBar",
// "QLineEdit", "QComboBox"), "" for anything else.
std::string widgetOnTop(Control& control, int32_t xUnits, int32_t yUnits);
// Triggers the item's action in its window's menu bar (as a user choice), found down the item's own drop-down
// and cascades; false when it is not there.
bool chooseMenuItem(Menu& item);
// The mouse road to a menu item: a click on its title in the window's menu bar opens the drop-down, a click
// on each cascade on the way opens it, and a press and release on the item chooses it. False when the item
// is not shown (the window must be open).
bool clickMenuItem(Menu& item);
// A press and release on the item's own toolbar button (not another item's of the same text, the frame's
// beside a sheet's); false when it has none shown, or it is disabled.
bool clickToolbarButton(Menu& item);
// A right click at the free end of the window's first shown toolbar (a sheet's: its frame's), or of its
// menu bar where no toolbar shows, on the window system's road: where the toolkit opens the menu of the bars
// to show or hide. False when the window shows neither.
bool rightClickBars(Window& window);
// The title-bar close of a shown window.
bool closeByUser(Window& window);
// A click of the minimize (maximize) box in a shown sheet's title bar, on the window system's road: the
// pointer moves onto the box, presses and lets go there; false when its title bar shows no such box. A
// top-level window's boxes are the desktop's, and some desktops draw both on every window whatever it asks:
// the desktop minimizes (maximizes) the window and tells the toolkit so. False for a window not shown.
bool minimizeByUser(Window& window);
bool maximizeByUser(Window& window);
// A click of a shown sheet's restore box, the same way: in its title bar while it is minimized, at the right
// end of its frame's menu bar while it is maximized. False when it shows none (a sheet in its normal state).
bool restoreByUser(Window& sheet);
// A click on the caption in a shown sheet's title bar, as a person brings a sheet forward: its frame made
// active as the desktop does with a click, then the press and release on the window system's road. False
// when its title bar does not show (a maximized sheet).
bool clickSheetTitle(Window& sheet);
// A drag of a shown window's frame that leaves it (its menu bar included) this many pixels wide and high, as
// the desktop allows: within the least and most sizes the window gives it.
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
// The control's edit as drawn, an edit mask's empty positions as blanks, with its caret and the other end of
// its selection (the caret's own place without one), in UTF-16 code units; "" when it has no edit.
std::string drawnText(Control& control, int& caret, int& anchor);
// Lets pending window-system events run.
void settle();
// Lets events run for a while, as time passes between a person's gestures (a button chosen by its "&"
// letter shows itself pressed for a moment before it clicks).
void pause(int milliseconds = 200);
// Lets events run until condition holds, however long a busy machine takes to get there; false when it
// still does not hold after timeoutMs (the test then fails, saying what never came).
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000);

// Runs step inside the modal loop of the next response window that opens, once it is shown and the events
// posted by its open have run, with that window. Steps queue: each takes the next response window opened.
// The step drives the window by keys and clicks and closes it (by keys); a window the step left open is
// closed after the step, and a window not opened within timeoutMs ends the wait; both count as failures.
// While steps are queued or running, a response window opened with no step left for it is a failure and is
// closed (the responder, when scripting, answers it instead, as it answers message boxes and popup menus).
void whenModal(std::function<void(Window& dialog)> step, int timeoutMs = 20000);
// True when every queued step ran and closed its window; false after a failure above (then resets). Waits,
// letting events run, for the windows of steps still queued (up to each one's timeout).
bool modalStepsDone();

// Runs step inside the loop of the next popup menu that opens (a popup runs its own loop while it is up),
// once it is on screen and takes the keyboard, however long the gesture takes to open it. Steps queue: each
// takes the next popup. The step drives the popup by keys (or closes it); a step whose popup never opens
// does not run, and fails the test as it ends (endOfTestSteps).
void whenPopup(std::function<void()> step);

// How a test that showed windows ends: every open window destroyed and what it posted run, a button
// pressAndHold still held forgotten, the modal responder's answers, failures and failure handler cleared, steps still queued dropped (for
// endOfTestSteps to report), and a fresh runtime with its UI application for the next test.
void endWindowsTest();

// The end of a test for its steps, whatever its fixture did: popup and modal steps still queued are
// dropped, so that none runs in the next test with references into this one, and a modal step's failure
// that modalStepsDone() never took is cleared. Answers what was left ("" when nothing), for the ending test
// to fail on; the test programs call it as each test ends (tests/support/ui_steps_check.cpp).
std::string endOfTestSteps();

}  // namespace uitest
}  // namespace vr
