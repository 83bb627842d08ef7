// Windows: main, popup, child, response (modal), MDI frame and its sheets. A window holds its properties,
// its Control[] and its menu whether or not it is open; a window created but never opened has no widget at
// all. Opening shows it (its controls and menu bar with it), closing runs closequery and close and then
// destroys the window. Events are raised by name, so classes give them scripts with VR_EVENT.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/builtins/platform_enums.h"
#include "runtime/core/nullable.h"
#include "runtime/ui/graphic_object.h"

namespace vr {

class Menu;
class Control;

enum class WindowType : int16_t { Child = 0, Main = 1, Popup = 2, Response = 3, MDI = 4, MDIHelp = 5 };

// ArrangeSheets modes.
enum class ArrangeTypes : int16_t { Tile = 0, Layer = 1, Cascade = 2, Icons = 3, TileHorizontal = 4 };

struct ToolbarState {
    bool visible = true;
    ToolbarAlignment alignment = ToolbarAlignment::Top;
    std::string title;
    int32_t x = 0, y = 0, width = 0, height = 0;  // docked: line index and offset; floating: geometry
    bool floating = false;
};

class Window : public GraphicObject {
    VR_CLASS_EX(Window, GraphicObject, "window", ::vr::ObjectKind::Window)
public:
    Window();
    ~Window() override;

    Nullable<std::string> title() const;
    void setTitle(Nullable<std::string> v);
    int32_t x() const { return intProp("x"); }
    int32_t y() const { return intProp("y"); }
    int32_t width() const { return intProp("width"); }
    int32_t height() const { return intProp("height"); }
    void setX(int32_t v) { setProperty("x", v); }
    void setY(int32_t v) { setProperty("y", v); }
    void setWidth(int32_t v) { setProperty("width", v); }
    void setHeight(int32_t v) { setProperty("height", v); }
    vr::WindowState windowState() const { return static_cast<vr::WindowState>(intProp("windowstate")); }
    void setWindowState(vr::WindowState v) { setProperty("windowstate", static_cast<int32_t>(v)); }
    WindowType windowType() const { return static_cast<WindowType>(intProp("windowtype", 1)); }
    void setWindowType(WindowType v) { setProperty("windowtype", static_cast<int32_t>(v)); }
    int64_t backColor() const { return getProperty("backcolor").toInt64(); }
    void setBackColor(int64_t v) { setProperty("backcolor", static_cast<int32_t>(v)); }
    // The frame's options; a shown window's frame follows them.
    bool titleBar() const { return boolProp("titlebar", true); }
    void setTitleBar(bool v) { setProperty("titlebar", v); }
    bool controlMenu() const { return boolProp("controlmenu", true); }
    void setControlMenu(bool v) { setProperty("controlmenu", v); }
    bool minBox() const { return boolProp("minbox", true); }
    void setMinBox(bool v) { setProperty("minbox", v); }
    bool maxBox() const { return boolProp("maxbox", true); }
    void setMaxBox(bool v) { setProperty("maxbox", v); }
    bool resizable() const { return boolProp("resizable", true); }
    void setResizable(bool v) { setProperty("resizable", v); }
    bool border() const { return boolProp("border", true); }
    void setBorder(bool v) { setProperty("border", v); }
    bool topMost() const { return boolProp("topmost"); }
    void setTopMost(bool v) { setProperty("topmost", v); }

    // The menu: MenuName names its class; setting it creates the menu (MenuID). MenuID may be invalid.
    std::string menuName() const { return textProp("menuname"); }
    // Creates the named menu class and makes it this window's menu; 1, or -1 (menu left as it was).
    int setMenuName(std::string className);
    Ref<Menu> MenuID() const { return m_menu; }
    // Makes an existing menu this window's menu (the previous one is destroyed).
    void setMenu(const Ref<Menu>& menu);

    bool isOpen() const { return m_open; }
    // Whether the person may not save the data changed in this window: the framework's windows answer by
    // the rights applied to them; a plain window has no save for the rights to close. The DataPanes the
    // window holds ask it as their rows change, so that what is changed where saving is closed stays
    // unsaved by every other road.
    virtual bool saveClosedByRights() const { return false; }
    // Whether the changes made in this window are made for the window that opened it (ParentWindow): held,
    // saved and asked for as that window's. The framework's dialogs without a Save of their own answer yes.
    virtual bool makesChangesForOpener() const { return false; }
    // From its closequery on until it is gone (or the close was stopped): the window asks its own
    // questions then, and what it holds shows no messages of its own.
    bool isClosing() const { return m_closing; }
    // A number identifying the open window (owner of dialogs); 0 when it is not open.
    int64_t Handle() const { return m_open ? m_handle : 0; }
    // A number no other window of the run has: what records the changes made in the window.
    uint64_t serial() const { return m_serial; }
    bool isSheet() const { return m_sheet; }
    bool isFrame() const { return windowType() == WindowType::MDI || windowType() == WindowType::MDIHelp; }
    // Sheet -> frame; response window -> its opener; none for a top window.
    Ref<Window> ParentWindow() const { return m_parentWindow; }

    int Move(int32_t x, int32_t y);
    // Raises resize even when the size does not change.
    int Resize(int32_t width, int32_t height);
    int Hide() { setVisible(false); return 1; }
    int Show() { setVisible(true); return 1; }
    int SetFocus();
    int SetRedraw(bool on);
    // Brings the open window to the front and activates it.
    void bringToFront();
    // The window became active (a sheet moves to the front of its frame's sheet list); raises activate.
    void activated();
    // The client area in units (a frame: its MDI client area).
    int32_t WorkSpaceWidth() const;
    int32_t WorkSpaceHeight() const;
    // The pointer in this window's client units.
    int32_t PointerX() const;
    int32_t PointerY() const;

    // Starts (seconds > 0, fractions allowed) or stops (0) the window timer raising `timer`. 1 / -1.
    int Timer(double seconds);
    bool timerRunning() const { return m_timerId != 0; }

    // MDI frame.
    Ref<Window> GetActiveSheet() const;
    Ref<Window> GetFirstSheet() const;
    Ref<Window> GetNextSheet(const Ref<Window>& sheet) const;
    // 0 tile vertical, 1 layer, 2 cascade, 4 tile horizontal: 1, or -1 (not a frame, other mode).
    int ArrangeSheets(int32_t arrangement);
    int SetMicroHelp(std::string text);
    std::string microHelp() const { return m_microHelp; }

    // Toolbars built from the menu: the bar indexes that have at least one button.
    std::vector<int32_t> toolbarIndexes() const;
    int GetToolbar(int32_t bar, bool& visible, ToolbarAlignment& alignment, std::string& title) const;
    int SetToolbar(int32_t bar, bool visible, ToolbarAlignment alignment);
    int SetToolbar(int32_t bar, bool visible, ToolbarAlignment alignment, std::string title);
    int GetToolbarPos(int32_t bar, int32_t& x, int32_t& y) const;
    int GetToolbarPos(int32_t bar, int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;
    int SetToolbarPos(int32_t bar, int32_t x, int32_t y, bool floating);
    int SetToolbarPos(int32_t bar, int32_t x, int32_t y, int32_t width, int32_t height);
    const std::map<int32_t, ToolbarState>& toolbarStates() const { return m_toolbars; }

    // A control opened on the window at run time and closed again: 1 / -1.
    int OpenUserObject(const Ref<Control>& control, std::string name, int32_t x = 0, int32_t y = 0);
    int CloseUserObject(const Ref<Control>& control);

    VR_DECLARED_EVENT(open)
    VR_DECLARED_EVENT(close)
    VR_DECLARED_EVENT(closequery)
    VR_DECLARED_EVENT(activate)
    VR_DECLARED_EVENT(deactivate)
    VR_DECLARED_EVENT(resize)
    VR_DECLARED_EVENT(move)
    VR_DECLARED_EVENT(timer)
    VR_DECLARED_EVENT(show)
    VR_DECLARED_EVENT(hide)
    VR_DECLARED_EVENT(wininichange)
    VR_DECLARED_EVENT(key)
    VR_DECLARED_EVENT(clicked)
    VR_DECLARED_EVENT(doubleclicked)
    VR_DECLARED_EVENT(rbuttondown)
    VR_DECLARED_EVENT(rbuttonup)
    VR_DECLARED_EVENT(mousemove)

    // For the opening and closing functions and the Qt layer.
    struct Access;

protected:
    void onDestroyed() override;
    void propertyChanged(const std::string& lowerName) override;

private:
    friend struct Access;
    Ref<Menu> m_menu;
    Ref<Window> m_parentWindow;
    bool m_open = false;
    bool m_sheet = false;
    bool m_inClose = false;
    bool m_closing = false;
    bool m_modal = false;
    int m_timerId = 0;
    int64_t m_handle = 0;
    uint64_t m_serial;
    std::string m_microHelp;
    std::vector<Ref<Window>> m_sheets;  // a frame's sheets, most recently active first
    std::map<int32_t, ToolbarState> m_toolbars;

protected:
    // What the user did on screen, reported by the Qt side (or by a test standing in for the user).
    friend struct ::vr::ui::PeerAccess;
    // The screen side: the user moved toolbar `bar`. Docked: its edge, the line of that edge (0 nearest
    // the window's border) and its offset along the line in units; floating: its geometry in units.
    // Stored as SetToolbar/SetToolbarPos would store them, leaving the shown bars alone.
    void userMovedToolbar(int32_t bar, ToolbarAlignment alignment, int32_t x, int32_t y, int32_t width, int32_t height);
    // The screen side: the user hid or showed toolbar `bar` (the menu of a right click on the bars). Kept as
    // SetToolbar would keep it, so that the bar stays so when the bars are built again.
    void userShowedToolbar(int32_t bar, bool visible);
};

// Opening. `var` receives the window; when it already holds an open window, that window comes to the front
// (1). A response window returns only after it closed. Answers 1, or -1 (unknown class, not a window).
int Open(Ref<Window>& var, std::string_view className, const Ref<Window>& parent = {});
// Text goes to message.StringParm, a number to DoubleParm, an object to the message's object reference,
// before the window's open event runs.
int OpenWithParm(Ref<Window>& var, const Value& parm, std::string_view className, const Ref<Window>& parent = {});
// A sheet of an MDI frame.
int OpenSheet(Ref<Window>& var, std::string_view className, const Ref<Window>& frame);
int OpenSheetWithParm(Ref<Window>& var, const Value& parm, std::string_view className, const Ref<Window>& frame);
// Opens an existing window instance (created, not yet open); parent as for Open. 1 / -1.
int openWindow(const Ref<Window>& window, const Ref<Window>& parent = {});
int openSheet(const Ref<Window>& sheet, const Ref<Window>& frame);

template <class T>
int Open(Ref<T>& var, const Ref<Window>& parent = {})
{
    if (auto w = var.lock(); w && w->isOpen()) {
        w->bringToFront();
        return 1;
    }
    var = create<T>();
    return openWindow(var, parent);
}

template <class T>
int OpenWithParm(Ref<T>& var, const Value& parm, const Ref<Window>& parent = {});

// Runs closequery (an answer of 1 stops the close: -1), then close, then destroys the window. Inside the
// window's own close event it does nothing more and answers 1.
int Close(const Ref<Window>& window);
// Sets the message object from value (object: the object reference; number: DoubleParm; text: StringParm),
// then closes as Close does.
int CloseWithReturn(const Ref<Window>& window, const Value& value);

// The open window that is active (the last activated), or null.
Ref<Window> activeWindow();
// The control with input focus, in any window; null when none.
Ref<Control> GetFocus();
// The windows that are open, in opening order.
std::vector<Ref<Window>> openWindows();
// The program has ended: every open window is destroyed, newest first (a frame takes its sheets along),
// without closequery or close, so that no widget outlives the toolkit.
void destroyOpenWindows();
// Shows the application's toolbar settings (ToolbarText: large buttons with their text; ToolbarTips: tool
// tips) on the toolbars of every open window; call it after changing them.
void applyToolbarSettings();
// The first open top-level window (not a sheet) whose title is exactly title; null when none.
Ref<Window> findWindowByTitle(const std::string& title);

// Puts a parameter into the message object (creating the message object when there is none).
void setMessageParm(const Value& parm);

template <class T>
int OpenWithParm(Ref<T>& var, const Value& parm, const Ref<Window>& parent)
{
    if (auto w = var.lock(); w && w->isOpen()) {
        setMessageParm(parm);
        w->bringToFront();
        return 1;
    }
    setMessageParm(parm);
    var = create<T>();
    return openWindow(var, parent);
}

}  // namespace vr
