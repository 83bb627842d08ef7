// Shown windows under the offscreen platform: opening with controls and a menu, menu choices reaching item
// events, response windows returning through the message object, scripted message boxes and popups,
// closequery, MDI sheets and their arrangements, the timer, and a screenshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <sys/wait.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QTabWidget>
#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>
#include <QLineEdit>
#include <QToolButton>
#include <QToolBar>
#include <QToolTip>
#include <QHelpEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QMenuBar>
#include <QTimer>
#include <QKeyEvent>

#include "runtime/core/application.h"
#include "runtime/core/clock.h"
#include "runtime/core/error_object.h"
#include "runtime/core/dispatch.h"
#include "runtime/core/event_loop.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/core/timer_service.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/custom_control.h"
#include "runtime/ui/drag.h"
#include "runtime/ui/qt/custom_widget.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/list_view.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/platform_dialogs.h"
#include "runtime/ui/text_measurer.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"
#include "runtime/ui/peer_access.h"

// The font library keeps its configuration cache for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer finds this hook by its exact name, which is why it has C linkage, and reads
    // one suppression per line. A leak report is dropped when the pattern after "leak:" matches a
    // function, source file or module in its stack, so leaks of the program's own code are still
    // reported.
    return "leak:libfontconfig\n";
}

namespace {

using vr::Ref;

// The event scripts below append to this log in the order they run, and the tests compare it as a
// whole. An event too many therefore fails a test just as a missing one does. SetUp empties it,
// and tests clear it again right before the step whose events they check.
std::vector<std::string> g_windowLog;

// Where the pictures of the test windows go, for a person to look at.
std::string windowShotPath(const std::string& name)
{
    // Every call may create the directory, because create_directories accepts one that is already
    // there; it throws if the directory cannot be made. The name comes without its extension,
    // which the return line adds.
    std::filesystem::create_directories(VR_SCREENSHOT_DIR);
    return std::string(VR_SCREENSHOT_DIR) + "/" + name + ".png";
}

// Logging the parent window's class shows which window the menu hangs on, as in "m_open clicked in
// w_main_test". The script needs a parent window for that, so the popup tests, whose menu is
// created without one, choose m_about instead.
class m_main_open : public vr::Menu {
    VR_CLASS(m_main_open, vr::Menu)
public:
    void clicked() { g_windowLog.push_back("m_open clicked in " + ParentWindow()->ClassName()); }
    VR_EVENT(clicked)
};

class m_main_about : public vr::Menu {
    VR_CLASS(m_main_about, vr::Menu)
public:
    void clicked() { g_windowLog.push_back("m_about clicked"); }
    VR_EVENT(clicked)
};

class m_main_close : public vr::Menu {
    VR_CLASS(m_main_close, vr::Menu)
public:
    // The script keeps running after Close has destroyed the window together with this very item,
    // so the item must stay usable until clicked returns. Asking ParentWindow() again afterwards
    // logs "window gone" once the closed window is no longer reachable from here.
    void clicked()
    {
        g_windowLog.push_back("m_close clicked");
        vr::Close(ParentWindow());
        g_windowLog.push_back(vr::IsValid(ParentWindow()) ? "window still there" : "window gone");
    }
    VR_EVENT(clicked)
};

// One top item, m_file, with four children. The tests find them by the names given to addItem, not
// by their texts, and a popup records these same names: m_open, m_sep, m_about, m_close.
class m_main : public vr::Menu {
    VR_CLASS(m_main, vr::Menu)
public:
    int32_t constructor() override
    {
        auto file = addItem<vr::Menu>("m_file");
        file->setText("&File");
        auto open = file->addItem<m_main_open>("m_open");
        open->setText("&Open...\tCtrl+O");
        // This number has to stay in step with the key named in the label: the main window test
        // sends Ctrl+O to an edit and expects this item's clicked.
        open->setShortcut(335);
        // No other item of this menu names a toolbar picture, so a window with this menu has a
        // single toolbar: toolbarIndexes() gives {1}, and GetToolbar for bar 2 answers -1.
        open->setToolbarItemName("Custom039!");
        open->setToolbarItemText("Open");
        file->addItem<vr::Menu>("m_sep")->setText("-");
        auto about = file->addItem<m_main_about>("m_about");
        about->setText("&About");
        file->addItem<m_main_close>("m_close")->setText("&Close");
        return 0;
    }
    VR_EVENT(constructor)
};

// The string given here is one of two values the window returns. The close script of w_answer then
// asks for a close with 42.0, and the opener finds both: the string in StringParm and the number
// in DoubleParm.
class cb_close_button : public vr::CommandButton {
    VR_CLASS(cb_close_button, vr::CommandButton)
public:
    void clicked() { vr::CloseWithReturn(ParentWindow(), vr::Value(std::string("from button"))); }
    VR_EVENT(clicked)
};

// ClassName() gives the name passed to addControl, not the C++ class, so two buttons of this one
// class log different lines: "cb_ok clicked" and "cb_cancel clicked".
class cb_logging : public vr::CommandButton {
    VR_CLASS(cb_logging, vr::CommandButton)
public:
    void clicked() { g_windowLog.push_back(ClassName() + " clicked"); }
    VR_EVENT(clicked)
};

// The main window of many tests, with common control kinds, a menu and a closequery that can
// refuse. Positions and sizes are in units, 32 units being 7 pixels across and 4 units one pixel
// down. The 2400 by 1600 window is thus 525 by 400 pixels, which the screenshot test checks.
class w_main_test : public vr::Window {
    VR_CLASS(w_main_test, vr::Window)
public:
    // Only the two controls that tests use often are kept as members; the others are looked up by
    // name with findControl. The references do not outlive what they name: once the window is
    // closed, isValid() on a copy of one answers false.
    Ref<vr::SingleLineEdit> sle_name;
    Ref<vr::CommandButton> cb_ok;
    int32_t constructor() override
    {
        setTitle(std::string("Main Test"));
        Move(100, 100);
        setWidth(2400);
        setHeight(1600);
        // The static text has to be added directly before the edit. Its "&" makes the control that
        // follows it the label's buddy, and a test checks that this is sle_name, so a control
        // added in between would break it.
        auto st = addControl<vr::StaticText>("st_name");
        st->setText("&Name:");
        st->Move(40, 40);
        st->Resize(300, 72);
        sle_name = addControl<vr::SingleLineEdit>("sle_name");
        sle_name->Move(360, 32);
        sle_name->Resize(800, 88);
        auto gb = addControl<vr::GroupBox>("gb_options");
        gb->setText("Options");
        gb->Move(40, 160);
        gb->Resize(1100, 400);
        auto cbx = addControl<vr::CheckBox>("cbx_case");
        cbx->setText("Match &Case  ");
        cbx->Move(80, 240);
        cbx->Resize(500, 72);
        cbx->setChecked(true);
        // Both radio buttons are controls of the window itself, like the group box they lie in.
        // Starting with rb_down checked gives the test something to see: a click on rb_up must
        // uncheck it.
        auto rb1 = addControl<vr::RadioButton>("rb_up");
        rb1->setText("&Up");
        rb1->Move(80, 340);
        rb1->Resize(300, 72);
        auto rb2 = addControl<vr::RadioButton>("rb_down");
        rb2->setText("&Down");
        rb2->Move(400, 340);
        rb2->Resize(300, 72);
        rb2->setChecked(true);
        auto dd = addControl<vr::DropDownListBox>("ddlb_kind");
        dd->Move(80, 440);
        dd->Resize(600, 300);
        dd->AddItem("Windows");
        dd->AddItem("Menus");
        // Positions in lists count from 1, so this chooses "Windows".
        dd->SelectItem(1);
        auto lb = addControl<vr::ListBox>("lb_items");
        lb->Move(1200, 40);
        lb->Resize(1000, 500);
        for (const char* s : {"First item", "Second item", "Third item"}) lb->AddItem(s);
        lb->SetState(2, true);
        auto mle = addControl<vr::MultiLineEdit>("mle_notes");
        mle->Move(40, 600);
        mle->Resize(1100, 400);
        // The text holds a carriage return and a line feed between its lines, while the widget
        // shows a plain line feed: the test reads "Line one\nLine two" from the screen.
        mle->setText("Line one\r\nLine two");
        auto lv = addControl<vr::ListView>("lv_files");
        lv->Move(1200, 600);
        lv->Resize(1000, 400);
        // View 1 is the one with columns. The tab in the item's label below splits it over them:
        // "readme.txt" goes under File and "12" under Size.
        lv->setView(1);
        lv->AddColumn("File", 0, 500);
        lv->AddColumn("Size", 1, 300);
        vr::ListViewItem item;
        item.Label = "readme.txt\t12";
        lv->AddItem(item);
        auto ln = addControl<vr::Line>("ln_sep");
        ln->setBeginX(40);
        ln->setBeginY(1060);
        ln->setEndX(2200);
        ln->setEndY(1060);
        auto rect = addControl<vr::Rectangle>("r_box");
        rect->Move(1200, 1100);
        rect->Resize(400, 200);
        auto oval = addControl<vr::Oval>("oval_1");
        oval->Move(1700, 1100);
        oval->Resize(400, 200);
        cb_ok = addControl<cb_logging>("cb_ok");
        cb_ok->setText("OK");
        cb_ok->setDefaultButton(true);
        cb_ok->Move(40, 1120);
        cb_ok->Resize(353, 93);
        auto cb_cancel = addControl<cb_logging>("cb_cancel");
        cb_cancel->setText("Cancel");
        cb_cancel->setCancelButton(true);
        cb_cancel->Move(440, 1120);
        cb_cancel->Resize(353, 93);
        // The menu is created from its class name, so m_main has to be registered by the VR_DEFINE
        // lines at the end. Each window gets its own menu this way, reached through MenuID().
        setMenuName("m_main");
        return 0;
    }
    VR_EVENT(constructor)
    void open() { g_windowLog.push_back("open"); }
    VR_EVENT(open)
    void resize(uint32_t, int16_t w, int16_t h)
    {
        // Only whether each side is positive is logged, so the entry does not depend on fonts or
        // on the height of the menu bar: a window with a real client area logs "resize 11".
        g_windowLog.push_back("resize " + std::to_string(w > 0) + std::to_string(h > 0));
    }
    VR_EVENT(resize)
    int32_t closequery() { return refuse ? 1 : 0; }
    VR_EVENT(closequery)
    void close() { g_windowLog.push_back("close"); }
    VR_EVENT(close)
    void deactivate() { g_windowLog.push_back("deactivate " + ClassName()); }
    VR_EVENT(deactivate)
    void timer() { ++ticks; }
    VR_EVENT(timer)
    bool refuse = false;
    // A count rather than log entries, so that the timer tests can compare exact numbers of
    // events, or wait until two have come.
    int ticks = 0;
};

// A response window: the call that opens it returns only after it has closed. Whatever is to close
// it, an answer queued at the responder or a zero timer, must therefore be set up before the
// opening.
class w_answer : public vr::Window {
    VR_CLASS(w_answer, vr::Window)
public:
    int32_t constructor() override
    {
        setWindowType(vr::WindowType::Response);
        setTitle(std::string("Answer"));
        setWidth(1200);
        setHeight(600);
        auto cb = addControl<cb_close_button>("cb_done");
        cb->setText("Done");
        cb->Move(40, 40);
        cb->Resize(353, 93);
        return 0;
    }
    VR_EVENT(constructor)
    void open()
    {
        // The parameter has to be read here, at open. The value returned by the closing travels
        // through the same message object and replaces StringParm.
        auto msg = vr::globals().message.lock();
        received = msg ? msg->StringParm : "";
        g_windowLog.push_back("answer open with " + received);
    }
    VR_EVENT(open)
    void close()
    {
        // A close requested inside close only hands back the value.
        EXPECT_EQ(vr::CloseWithReturn(refAs<vr::Window>(), vr::Value(42.0)), 1);
        g_windowLog.push_back("answer close");
    }
    VR_EVENT(close)
    std::string received;
};

// An MDI frame needs both the window type and the client control; the sheets opened in it are
// arranged in that area. Tests look up mdi_1 by name to measure the line that shows the MicroHelp
// text.
class w_frame_test : public vr::Window {
    VR_CLASS(w_frame_test, vr::Window)
public:
    int32_t constructor() override
    {
        setWindowType(vr::WindowType::MDIHelp);
        setTitle(std::string("Frame"));
        setWidth(3200);
        setHeight(2400);
        addControl<vr::MdiClient>("mdi_1");
        return 0;
    }
    VR_EVENT(constructor)
};

class w_sheet_test : public vr::Window {
    VR_CLASS(w_sheet_test, vr::Window)
public:
    int32_t constructor() override
    {
        setTitle(std::string("Sheet"));
        setWidth(1200);
        setHeight(800);
        return 0;
    }
    VR_EVENT(constructor)
};

// Controls that log their user events.
class ddlb_logging : public vr::DropDownListBox {
    VR_CLASS(ddlb_logging, vr::DropDownListBox)
public:
    // When the event runs, text() already holds the edited text: typing "x" behind "set by
    // program" logs "cbneditchange set by programx".
    void cbneditchange() { g_windowLog.push_back("cbneditchange " + text()); }
    VR_EVENT(cbneditchange)
};

class lv_logging : public vr::ListView {
    VR_CLASS(lv_logging, vr::ListView)
public:
    // The index counts items from 1, and 0 stands for a press on the background. A press on the
    // second row logs "rightclicked 2".
    void rightclicked(int32_t index) { g_windowLog.push_back("rightclicked " + std::to_string(index)); }
    VR_EVENT(rightclicked)
    void rbuttonup(uint32_t, int16_t, int16_t) { g_windowLog.push_back("rbuttonup"); }
    VR_EVENT(rbuttonup)
};

// Its endlabeledit deletes the first item, under the label being edited.
class lv_deleting : public vr::ListView {
    VR_CLASS(lv_deleting, vr::ListView)
public:
    int32_t endlabeledit(int32_t index, std::string label)
    {
        g_windowLog.push_back("endlabeledit " + std::to_string(index) + " " + label);
        // Item 2 is being edited when item 1 goes, so the edited item moves to position 1 and the
        // index passed to this event names nothing any more. The test then expects one item left
        // with its old label, so the new label must not be written through the outdated position.
        DeleteItem(1);
        return 0;
    }
    VR_EVENT(endlabeledit)
};

class tab_logging : public vr::Tab {
    VR_CLASS(tab_logging, vr::Tab)
public:
    // Both numbers are the pages' places in the tab's Control[], counted from 1, and not the
    // positions of the visible tabs. The two differ once a page has been destroyed.
    void selectionchanged(int16_t oldIndex, int16_t newIndex)
    {
        g_windowLog.push_back("selectionchanged " + std::to_string(oldIndex) + "->" + std::to_string(newIndex));
    }
    VR_EVENT(selectionchanged)
};

// Logs the two events whose order matters when the user moves between edits: the edit that is left
// reports modified before the next one reports getfocus.
class sle_logging : public vr::SingleLineEdit {
    VR_CLASS(sle_logging, vr::SingleLineEdit)
public:
    void modified() { g_windowLog.push_back("modified " + text()); }
    VR_EVENT(modified)
    int32_t getfocus() { g_windowLog.push_back("getfocus " + ClassName()); return 0; }
    VR_EVENT(getfocus)
};

// The tab numbers deliberately disagree with the order of creation: the drop-down comes first but
// has 30, sle_a has 10 and sle_b 20. Focus on sle_a after opening therefore shows that tab order
// decides, not creation order.
class w_events : public vr::Window {
    VR_CLASS(w_events, vr::Window)
public:
    int32_t constructor() override
    {
        setWidth(2000);
        setHeight(1400);
        auto dd = addControl<ddlb_logging>("ddlb_find");
        dd->setAllowEdit(true);
        dd->Move(20, 20);
        dd->Resize(600, 300);
        dd->setTabOrder(30);
        auto a = addControl<sle_logging>("sle_a");
        a->Move(700, 20);
        a->Resize(400, 88);
        a->setTabOrder(10);
        auto b = addControl<sle_logging>("sle_b");
        b->Move(1200, 20);
        b->Resize(400, 88);
        b->setTabOrder(20);
        auto skipped = addControl<vr::CommandButton>("cb_skip");
        skipped->setTabOrder(0);
        auto lv = addControl<lv_logging>("lv_1");
        lv->Move(20, 200);
        lv->Resize(1000, 600);
        lv->setView(1);
        lv->AddColumn("Name", 0, 600);
        vr::ListViewItem item;
        item.Label = "one";
        lv->AddItem(item);
        auto tab = addControl<tab_logging>("tab_1");
        tab->Move(1100, 200);
        tab->Resize(800, 800);
        // Each user object added to a tab becomes a page, and its text the title of its tab.
        // "First" is page 1 and is chosen when the window opens.
        tab->addControl<vr::UserObject>("tabpage_1")->setText("First");
        tab->addControl<vr::UserObject>("tabpage_2")->setText("Second");
        return 0;
    }
    VR_EVENT(constructor)
};

// A popup stripped of title bar and border through its properties. Opened with a frame as parent,
// it becomes a child widget inside that frame instead of a window of its own.
class w_statusbar_test : public vr::Window {
    VR_CLASS(w_statusbar_test, vr::Window)
public:
    int32_t constructor() override
    {
        setWindowType(vr::WindowType::Popup);
        setProperty("TitleBar", false);
        setProperty("Border", false);
        return 0;
    }
    VR_EVENT(constructor)
};

// Closes itself in the middle of its own opening. The resize script is there as a trap: if the
// opening went on after the close, its entry would show up in the log.
class w_selfclose_test : public vr::Window {
    VR_CLASS(w_selfclose_test, vr::Window)
public:
    void open()
    {
        g_windowLog.push_back("selfclose open");
        vr::Close(refAs<vr::Window>());
    }
    VR_EVENT(open)
    void resize(uint32_t, int16_t, int16_t) { g_windowLog.push_back("resize after close"); }
    VR_EVENT(resize)
};

// Scripts that close a window while it opens: its first control's getfocus, or the deactivate of the window
// active before it.
bool g_closeOnFocus = false;
// Set right before the opening it is to interrupt and emptied right after. SetUp resets
// g_closeOnFocus but not this reference, so a test that sets it has to empty it itself, or a later
// deactivate would close the window it names.
Ref<vr::Window> g_closedOnDeactivate;

class sle_closing_focus : public vr::SingleLineEdit {
    VR_CLASS(sle_closing_focus, vr::SingleLineEdit)
public:
    void getfocus()
    {
        g_windowLog.push_back("getfocus");
        // The control is destroyed together with its window inside this call, so nothing of the
        // control may be used after it. That is why the log entry is written first.
        if (g_closeOnFocus) vr::Close(ParentWindow());
    }
    VR_EVENT(getfocus)
};

// Logs the steps of an opening so that the tests can see where it stopped. The single edit gives
// the window a control that takes the focus, which is what raises the getfocus that may close it.
class w_opening_log : public vr::Window {
    VR_CLASS(w_opening_log, vr::Window)
protected:
    void onCreated() override { addControl<sle_closing_focus>("sle_1")->Resize(400, 80); }

public:
    void open() { g_windowLog.push_back("open"); }
    VR_EVENT(open)
    void show() { g_windowLog.push_back("show"); }
    VR_EVENT(show)
    void activate() { g_windowLog.push_back("activate"); }
    VR_EVENT(activate)
    void deactivate()
    {
        // This runs in the window that was active before, in the middle of another window's
        // opening. The entry comes first, and then the window being opened is closed from
        // underneath its own opening.
        g_windowLog.push_back("deactivate");
        vr::Close(g_closedOnDeactivate);
    }
    VR_EVENT(deactivate)
};

// Destroys itself when it loses the focus.
class sle_gone_on_losefocus : public vr::SingleLineEdit {
    VR_CLASS(sle_gone_on_losefocus, vr::SingleLineEdit)
public:
    void losefocus()
    {
        // Logged before destroy, after which the object must not be touched. A second losefocus
        // for the same control would add a second entry and fail the test.
        g_windowLog.push_back("losefocus");
        vr::destroy(refAs<vr::Object>());
    }
    VR_EVENT(losefocus)
};

// A frame whose sheet's close script closes the frame.
class w_frame_closed_by_sheet : public w_frame_test {
    VR_CLASS(w_frame_closed_by_sheet, w_frame_test)
public:
    void close() { g_windowLog.push_back("frame close"); }
    VR_EVENT(close)
};

// Closing the frame closes its sheets first, so this script asks for a close of a frame that is
// already closing. The nested request must not raise the frame's close a second time: the log has
// to read "sheet close", "frame close".
class w_sheet_closing_frame : public w_sheet_test {
    VR_CLASS(w_sheet_closing_frame, w_sheet_test)
public:
    void close()
    {
        g_windowLog.push_back("sheet close");
        vr::Close(ParentWindow());
    }
    VR_EVENT(close)
};

// The two entries mark how far the script came. "before" appears, the error then abandons the
// script and is reported as "systemerror 502", and "after" must not appear.
class cb_failing : public vr::CommandButton {
    VR_CLASS(cb_failing, vr::CommandButton)
public:
    void clicked()
    {
        g_windowLog.push_back("before");
        vr::Ref<vr::Window> none;
        none->Move(1, 1);  // a null reference: run-time error 502
        g_windowLog.push_back("after");
    }
    VR_EVENT(clicked)
};

// Halts from inside a click while a response window is open, so the halt has to leave the window's
// modal loop and the script that opened it, and not just this event.
class cb_halting : public vr::CommandButton {
    VR_CLASS(cb_halting, vr::CommandButton)
public:
    void clicked() { vr::halt(); }
    VR_EVENT(clicked)
};

// Logs the application's own events. The C++ methods have other names than the events, and
// VR_EVENT_AS ties them to "systemerror" and "close". The error number is read from the global
// error object while the event runs. The toolbar test uses the same class for its toolbar
// settings.
class app_test : public vr::Application {
    VR_CLASS(app_test, vr::Application)
public:
    void systemerrorEvent() override { g_windowLog.push_back("systemerror " + std::to_string(vr::globals().error->Number)); }
    VR_EVENT_AS(systemerrorEvent, "systemerror")
    void closeEvent() override { g_windowLog.push_back("app close"); }
    VR_EVENT_AS(closeEvent, "close")
};

class w_errors : public vr::Window {
    VR_CLASS(w_errors, vr::Window)
protected:
    void onCreated() override
    {
        setWindowType(vr::WindowType::Response);
        // The first button ends at 80 units down and the second starts at 100, so a click in the
        // middle of one cannot land on the other.
        addControl<cb_failing>("cb_fail")->Resize(300, 80);
        addControl<cb_halting>("cb_halt")->Move(0, 100);
    }
};

// Logs a window's events with their parameters in units: resize gives the width of the client
// area, which equals WorkSpaceWidth() and not width(). A plain opening logs open, show, resize and
// activate, in this order.
class w_events_log : public vr::Window {
    VR_CLASS(w_events_log, vr::Window)
public:
    void open() { g_windowLog.push_back("open"); }
    VR_EVENT(open)
    void show() { g_windowLog.push_back("show"); }
    VR_EVENT(show)
    void hide() { g_windowLog.push_back("hide"); }
    VR_EVENT(hide)
    void resize(uint32_t, int16_t w, int16_t) { g_windowLog.push_back("resize " + std::to_string(w)); }
    VR_EVENT(resize)
    void move(int16_t x, int16_t y) { g_windowLog.push_back("move " + std::to_string(x) + "," + std::to_string(y)); }
    VR_EVENT(move)
    void activate() { g_windowLog.push_back("activate"); }
    VR_EVENT(activate)
    int32_t rbuttonup(uint32_t flags, int16_t x, int16_t y)
    {
        // The position arrives in units, not pixels. A release at pixel 14,10 is logged as 64,40,
        // because 14 * 32 / 7 = 64 and 10 * 4 = 40.
        g_windowLog.push_back("rbuttonup " + std::to_string(flags) + " " + std::to_string(x) + "," + std::to_string(y));
        return 1;
    }
    VR_EVENT(rbuttonup)
};

// Logs the target, the source passed to the event and DraggedObject(). The last one shows that the
// drag is still on while dragdrop runs; the test checks that it has ended once the release is
// done.
class lb_dropzone : public vr::ListBox {
    VR_CLASS(lb_dropzone, vr::ListBox)
public:
    void dragdrop(Ref<vr::Control> source)
    {
        g_windowLog.push_back("dragdrop on " + ClassName() + " from " + source->ClassName() + ", dragged " +
                        vr::DraggedObject()->ClassName());
    }
    VR_EVENT(dragdrop)
};

// Records the client area its open event and its resize events see.
class w_measure : public vr::Window {
    VR_CLASS(w_measure, vr::Window)
public:
    // The open script sees the client area before the window has had its first resize event. Every
    // resize overwrites inResize, so at the end it holds the latest size, which has to equal what
    // open measured.
    void open() { inOpen = {WorkSpaceWidth(), WorkSpaceHeight()}; }
    VR_EVENT(open)
    void resize(uint32_t, int16_t w, int16_t h) { inResize = {w, h}; }
    VR_EVENT(resize)
    std::pair<int32_t, int32_t> inOpen, inResize;
};

class w_dragdrop : public vr::Window {
    VR_CLASS(w_dragdrop, vr::Window)
protected:
    void onCreated() override
    {
        // The two lists cover 0 to 600 and 800 to 1400 units across. A release over the middle of
        // one therefore has just one possible target.
        auto left = addControl<lb_dropzone>("lb_available");
        left->Resize(600, 600);
        auto right = addControl<lb_dropzone>("lb_sorted");
        right->Move(800, 0);
        right->Resize(600, 600);
    }
};

class UiWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before any widget is made, so this comes first.
        vr::ensureUiApplication();
        g_windowLog.clear();
        g_closeOnFocus = false;
        vr::responder().reset();
        vr::responder().setScripted(true);
        // A modal window or dialog for which no answer was queued is reported here and fails the
        // running test, where a real one would wait for a user. ADD_FAILURE does not end the test,
        // so the lines after the dialog still run.
        vr::responder().setFailureHandler([](const std::string& text) { ADD_FAILURE() << text; });
    }
    void TearDown() override
    {
        // Tests may leave windows open, above all when a failed ASSERT ends them early. These go
        // first, while the runtime they belong to is still in place.
        for (auto& w : vr::openWindows()) vr::destroy(w);
        vr::processUiEvents();
        // An answer still queued means that a dialog the test prepared for never appeared, which
        // is a failure too. The count has to be taken before the responder is reset.
        EXPECT_EQ(vr::responder().pendingAnswers(), 0u);
        // One test installs a handler that refers to a local vector of its own. That vector is
        // gone by now, so the handler must not stay installed for the next test.
        vr::responder().setFailureHandler(nullptr);
        vr::responder().reset();
        // Some tests replace the clock or the application object, or halt the program, and do not
        // undo it themselves: they count on this reset. The UI application is then set up again on
        // the fresh runtime.
        vr::resetRuntime();
        vr::ensureUiApplication();
        vr::processUiEvents();
    }
};

TEST_F(UiWindows, MainWindowOpensWithControlsAndMenuRoutesClicks)
{
    Ref<w_main_test> w;
    ASSERT_EQ(vr::Open(w), 1);
    EXPECT_TRUE(w->isOpen());
    // The events that w_main_test has scripts for, in order: the open script runs before the first
    // resize, and the size is already positive by then.
    EXPECT_EQ(g_windowLog, (std::vector<std::string>{"open", "resize 11"}));
    // Every control has its widget and shows its properties.
    for (const auto& c : w->controls()) EXPECT_NE(vr::ui::PeerAccess::peer(*c), nullptr) << c->ClassName();
    EXPECT_EQ(vr::uitest::shownText(*w->cb_ok), "OK");
    EXPECT_EQ(vr::uitest::shownText(*w->findControl("mle_notes")), "Line one\nLine two");

    // A menu choice reaches the item's clicked event.
    g_windowLog.clear();
    auto open = w->MenuID()->findItemDeep("m_open");
    ASSERT_TRUE(vr::uitest::chooseMenuItem(*open));
    EXPECT_EQ(g_windowLog, std::vector<std::string>{"m_open clicked in w_main_test"});
    // Its shortcut (Ctrl+O) fires it too, while the item is visible and enabled.
    g_windowLog.clear();
    // The key press goes to an edit rather than to the menu, because a shortcut has to work
    // wherever the focus is. sendEvent delivers it before returning, so the log can be read on the
    // next line.
    auto ctrlO = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier, "o");
        QApplication::sendEvent(vr::ui::PeerAccess::peer(*w->sle_name)->widget(), &press);
    };
    ctrlO();
    EXPECT_EQ(g_windowLog, std::vector<std::string>{"m_open clicked in w_main_test"});
    open->setVisible(false);
    g_windowLog.clear();
    ctrlO();
    EXPECT_TRUE(g_windowLog.empty());
    // Shown again before it is disabled, so that the next check depends on the disabled state
    // alone.
    open->setVisible(true);
    // Disabled items do not fire.
    open->setEnabled(false);
    g_windowLog.clear();
    ctrlO();
    EXPECT_TRUE(g_windowLog.empty());
    g_windowLog.clear();
    // Goes past the widget and reports the user's choice directly. The runtime itself has to
    // refuse a disabled item, not just the greyed entry of the menu.
    vr::ui::PeerAccess::userChose(*open);
    EXPECT_TRUE(g_windowLog.empty());
    EXPECT_EQ(w->toolbarIndexes(), std::vector<int32_t>{1});
    // The starting values differ from the expected ones (false, Left and "x" against true, Top and
    // ""), so the checks below pass only if GetToolbar writes all three.
    bool visible = false;
    vr::ToolbarAlignment align = vr::ToolbarAlignment::Left;
    std::string title = "x";
    EXPECT_EQ(w->GetToolbar(1, visible, align, title), 1);
    EXPECT_TRUE(visible);
    EXPECT_EQ(align, vr::ToolbarAlignment::Top);
    EXPECT_EQ(title, "");
    EXPECT_EQ(w->GetToolbar(2, visible, align, title), -1);
    EXPECT_EQ(w->SetToolbarPos(1, 3, 120, false), 1);
    int32_t x = 0, y = 0;
    EXPECT_EQ(w->GetToolbarPos(1, x, y), 1);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 120);

    // Typing goes into the model; the program's text goes to the widget.
    ASSERT_TRUE(vr::uitest::typeText(*w->sle_name, "abc"));
    EXPECT_EQ(w->sle_name->text(), "abc");
    w->sle_name->setText("xyz");
    EXPECT_EQ(vr::uitest::shownText(*w->sle_name), "xyz");
    // Typing through the test helper leaves the focus in the edit, as it would for a person.
    EXPECT_TRUE(vr::GetFocus().sameAs(w->sle_name));

    // Clicking a radio button unchecks its sibling.
    auto up = w->findControl("rb_up").as<vr::RadioButton>();
    ASSERT_TRUE(vr::uitest::click(*up));
    EXPECT_TRUE(up->checked());
    EXPECT_FALSE(w->findControl("rb_down").as<vr::RadioButton>()->checked());

    // Closing raises close and destroys the window with its controls and menu.
    auto cb = w->cb_ok;
    // References taken while the window is open. After the close they show that the control and
    // the menu went with it; they could no longer be reached through w by then.
    auto menu = w->MenuID();
    g_windowLog.clear();
    EXPECT_EQ(vr::Close(w), 1);
    EXPECT_EQ(g_windowLog, std::vector<std::string>{"close"});
    EXPECT_FALSE(w.isValid());
    EXPECT_FALSE(cb.isValid());
    EXPECT_FALSE(menu.isValid());
}

// A window whose open script puts the focus on its second control, before the window is shown.
class w_focus_test : public vr::Window {
    VR_CLASS(w_focus_test, vr::Window)
public:
    Ref<vr::SingleLineEdit> sle_first;
    Ref<vr::SingleLineEdit> sle_second;
protected:
    void onCreated() override
    {
        // The base class does its part first. Both edits have to exist before the open script
        // runs, as that uses sle_second.
        Super::onCreated();
        setTitle(std::string("Focus Test"));
        sle_first = addControl<vr::SingleLineEdit>("sle_first");
        sle_first->Move(40, 40);
        sle_first->Resize(600, 88);
        sle_second = addControl<vr::SingleLineEdit>("sle_second");
        sle_second->Move(40, 160);
        sle_second->Resize(600, 88);
    }

public:
    VR_SCRIPT(int32_t, open, ())
    {
        // The window is not on screen yet, so the toolkit cannot give this edit the focus now. The
        // choice has to be remembered until the window shows, and must then outrank the focus
        // given to the first control.
        sle_second->SetFocus();
        return 0;
    }
};

TEST_F(UiWindows, FocusPlacedByTheOpenScriptHoldsOnceTheWindowShows)
{
    Ref<w_focus_test> w;
    ASSERT_EQ(vr::Open(w), 1);
    EXPECT_TRUE(vr::GetFocus().sameAs(w->sle_second));
    vr::Close(w);
}

TEST_F(UiWindows, WindowEventsInOrderAndParametersThroughTheMessageObject)
{
    Ref<vr::Window> w;
    auto record = vr::create<vr::NonVisualObject>();
    // The variable is a plain window reference, so the class comes by name. An object passed as
    // parameter arrives in PowerObjectParm; strings and numbers go to StringParm and DoubleParm.
    ASSERT_EQ(vr::OpenWithParm(w, vr::Value(Ref<vr::Object>(record)), "w_events_log"), 1);
    EXPECT_TRUE(vr::globals().message->PowerObjectParm.sameAs(record));
    const int32_t ws = w->WorkSpaceWidth();
    EXPECT_EQ(g_windowLog, (std::vector<std::string>{"open", "show", "resize " + std::to_string(ws), "activate"}));
    g_windowLog.clear();
    // 320 and 200 units are exactly 70 and 50 pixels. Whole pixels survive the way through the
    // widget, so the move event gives back the same numbers.
    w->Move(320, 200);
    w->Resize(w->width(), w->height());  // the same size still raises resize
    EXPECT_EQ(g_windowLog, (std::vector<std::string>{"move 320,200", "resize " + std::to_string(w->WorkSpaceWidth())}));
    g_windowLog.clear();
    w->Hide();
    w->Show();
    // Gives queued events a chance to run before the comparison: a late resize or activate after
    // the window is shown again would then be in the log and fail it.
    vr::Yield();
    EXPECT_EQ(g_windowLog, (std::vector<std::string>{"hide", "show"}));
    // A right click on the window's background, Ctrl held.
    g_windowLog.clear();
    // The background a user clicks is the main window's central widget, not the main window
    // itself, so the mouse events have to be sent there.
    QWidget* client = qobject_cast<QMainWindow*>(vr::ui::PeerAccess::peer(*w)->widget())->centralWidget();
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(14, 10), QPointF(14, 10), Qt::RightButton, Qt::RightButton, Qt::ControlModifier);
    QApplication::sendEvent(client, &down);
    // In a release event the set of held buttons no longer contains the released one. Ctrl is all
    // that is still held, and the flags in the log are 8 for it.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(14, 10), QPointF(14, 10), Qt::RightButton, Qt::NoButton, Qt::ControlModifier);
    QApplication::sendEvent(client, &up);
    EXPECT_EQ(g_windowLog, std::vector<std::string>{"rbuttonup 8 64,40"});
    // The integer comes back through DoubleParm as 7.0. Closing with a return value works for a
    // window of any type, not just for response windows.
    EXPECT_EQ(vr::CloseWithReturn(w, vr::Value(7)), 1);
    EXPECT_DOUBLE_EQ(vr::globals().message->DoubleParm, 7.0);
    EXPECT_EQ(vr::Close(w), -1);  // already gone
}

TEST_F(UiWindows, ManualDragDropsOnTheControlUnderTheMouse)
{
    Ref<vr::Window> w;
    ASSERT_EQ(vr::Open(w, "w_dragdrop"), 1);
    auto left = w->findControl("lb_available");
    auto right = w->findControl("lb_sorted");
    EXPECT_EQ(left->Drag(vr::DragMode::End), -1);  // not dragging
    left->setDragIcon("ARROWR.ICO");
    ASSERT_EQ(left->Drag(vr::DragMode::Begin), 1);
    EXPECT_TRUE(vr::DraggedObject().sameAs(left));
    // Dragging replaces the cursor of the whole application. Qt keeps such cursors on a stack, so
    // each one set must be taken off again, or the program would go on showing the drag cursor;
    // the check after the drop covers that.
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    g_windowLog.clear();
    ASSERT_TRUE(vr::uitest::releaseOver(*right));
    EXPECT_EQ(g_windowLog, std::vector<std::string>{"dragdrop on lb_sorted from lb_available, dragged lb_available"});
    EXPECT_FALSE(vr::DraggedObject().isValid());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A drop on the source itself reaches it too (its script decides); Cancel ends a drag without a drop.
    left->Drag(vr::DragMode::Begin);
    g_windowLog.clear();
    vr::uitest::releaseOver(*left);
    EXPECT_EQ(g_windowLog, std::vector<std::string>{"dragdrop on lb_available from lb_available, dragged lb_available"});
    left->Drag(vr::DragMode::Begin);
    // Cancel answers 1 while a drag is on, unlike End without a drag above, which answers -1.
    EXPECT_EQ(left->Drag(vr::DragMode::Cancel), 1);
    EXPECT_FALSE(vr::DraggedObject().isValid());
}

TEST_F(UiWindows, OddPropertyValuesOnEveryShownKindAreHarmless)
{
    // Library files set properties by name with whatever values they hold.
    const std::vector<std::pair<std::string, vr::Value>> odd = {
        {"X", vr::Value(int32_t{-99999999})}, {"Width", vr::Value(int32_t{2147483647})},
        {"Height", vr::Value(std::string("tall"))}, {"Text", vr::Value::nullOf(vr::ValueType::String)},
        {"Checked", vr::Value(std::string("maybe"))}, {"SelectedTab", vr::Value(int32_t{99})},
        {"View", vr::Value(int32_t{7})}, {"PictureName", vr::Value(std::string("/nonexistent/x.bmp"))},
        {"BorderStyle", vr::Value(int32_t{99})}, {"TextColor", vr::Value(int32_t{-5})},
        {"FaceName", vr::Value(std::string())}, {"TextSize", vr::Value(int32_t{0})},
        {"LineThickness", vr::Value(int32_t{-3})}, {"Mask", vr::Value(std::string("###"))},
        {"MultiSelect", vr::Value(true)}, {"AllowEdit", vr::Value(true)}, {"VScrollBar", vr::Value(true)},
        {"Password", vr::Value(true)}, {"Position", vr::Value(int32_t{500})}, {"MaxPosition", vr::Value(int32_t{-1})},
        {"Visible", vr::Value::nullOf(vr::ValueType::Boolean)}, {"Enabled", vr::Value(std::string("no"))},
        {"BeginX", vr::Value(int32_t{-40000})}, {"EndY", vr::Value(1e12)}, {"Alignment", vr::Value(int32_t{-2})},
    };
    std::vector<vr::ObjectKind> kinds;
    // Walks the enumeration by number from DataPane to MdiClient, so a kind added between the two
    // is covered without a change here, and one added outside is not.
    for (int k = static_cast<int>(vr::ObjectKind::DataPane); k <= static_cast<int>(vr::ObjectKind::MdiClient); ++k) {
        kinds.push_back(static_cast<vr::ObjectKind>(k));
    }
    Ref<vr::Window> w = vr::create<vr::Window>();
    int n = 0;
    for (auto kind : kinds) {
        // The runtime class of each kind; a kind whose module is not linked is a custom control answering it.
        std::string name = vr::typeOfName(kind);
        // typeOfName gives the name as written in scripts, such as "datapane!", while classes are
        // registered without the exclamation mark.
        if (!name.empty() && name.back() == '!') name.pop_back();
        const vr::ClassInfo* info = vr::ClassRegistry::instance().find(name);
        Ref<vr::Control> c;
        // Takes only classes derived from dragobject, which the cast to Control below relies on.
        // DataPane has no class of its own here and is played by a custom control that answers
        // that kind; other kinds without a class are skipped.
        if (info && info->isA("dragobject")) {
            c = vr::createFrom(*info).as<vr::Control>();
        } else if (kind == vr::ObjectKind::DataPane) {
            Ref<vr::CustomControl> custom = vr::create<vr::CustomControl>();
            custom->setFallbackKind(kind);
            c = custom;
        }
        if (!c) continue;
        w->attachControl(c, "c_" + std::to_string(n++));
    }
    // Guards the test itself: if the lookup by name stopped finding the classes, the loops below
    // would have little to check and pass without a word.
    EXPECT_GE(n, 29);
    // The window is opened before the properties are set, so each value also has to pass through
    // the code that updates a live widget.
    ASSERT_EQ(vr::openWindow(w), 1);
    for (const auto& c : w->controls()) {
        // Every control gets the whole list, including properties its kind does not have. The
        // click and the typing then make it work with the values it has kept.
        for (const auto& [name, value] : odd) c->setProperty(name, value);
        vr::uitest::click(*c);
        vr::uitest::typeText(*c, "x");
    }
    vr::uitest::settle();
    // Taking the picture makes the controls paint, so sizes, fonts and line widths that make no
    // sense also reach the drawing code.
    EXPECT_TRUE(vr::uitest::grabWindow(*w, windowShotPath("ui_odd_properties")));
    EXPECT_EQ(vr::Close(w), 1);
}

TEST_F(UiWindows, AMenuChoiceMayCloseItsOwnWindow)
{
    Ref<w_main_test> w;
    ASSERT_EQ(vr::Open(w), 1);
    auto item = w->MenuID()->findItemDeep("m_close");
    g_windowLog.clear();
    // The window is destroyed while the toolkit is still delivering the choice made in its own
    // menu. The helper answers true although the item no longer exists when it returns.
    ASSERT_TRUE(vr::uitest::chooseMenuItem(*item));
    EXPECT_EQ(g_windowLog, (std::vector<std::string>{"m_close clicked", "close", "window gone"}));
    EXPECT_FALSE(w.isValid());
    EXPECT_FALSE(item.isValid());
    // Runs what is still queued after the close. A late event or deletion that touched the closed
    // window would come up here, inside this test.
    vr::uitest::settle();
}

TEST_F(UiWindows, ClosequeryStopsTheCloseAndTitleBarCloseRunsIt)
{
    Ref<w_main_test> w;
    ASSERT_EQ(vr::Open(w), 1);
    // Makes closequery answer 1, which stops a close. The same script is asked for both ways:
    // Close answers -1, and a close from the title bar leaves the window open. closeByUser still
    // answers true then, because it reports that the request was made, not that it succeeded.
    w->refuse = true;
    EXPECT_EQ(vr::Close(w), -1);
    EXPECT_TRUE(w->isOpen());
    ASSERT_TRUE(vr::uitest::closeByUser(*w));
    EXPECT_TRUE(w.isValid());
    w->refuse = false;
    ASSERT_TRUE(vr::uitest::closeByUser(*w));
    EXPECT_FALSE(w.isValid());
    // Reopening an open variable brings the same window to the front.
    ASSERT_EQ(vr::Open(w), 1);
    auto first = w;
    ASSERT_EQ(vr::Open(w), 1);
    EXPECT_TRUE(w.sameAs(first));
}

TEST_F(UiWindows, ResponseWindowReturnsThroughTheMessageObject)
{
    Ref<w_main_test> main;
    ASSERT_EQ(vr::Open(main), 1);
    // The answer is queued before the opening because OpenWithParm does not return until the
    // window has closed. The callback gets the open window and has to close it, here through its
    // button. The class name at the end says which window the answer is meant for.
    vr::responder().answerResponseWindow([](vr::Window& w) {
        EXPECT_EQ(w.ClassName(), "w_answer");
        EXPECT_TRUE(vr::uitest::click(*w.findControl("cb_done")));
    }, "w_answer");
    Ref<vr::Window> answer;
    g_windowLog.clear();
    ASSERT_EQ(vr::OpenWithParm(answer, vr::Value(std::string("hello")), "w_answer"), 1);
    // The opener continues only after the window closed.
    EXPECT_FALSE(answer.isValid());
    // The opener loses the activation only after the open script of the response window has run,
    // and the close script runs last. All three entries are present when OpenWithParm returns.
    EXPECT_EQ(g_windowLog, (std::vector<std::string>{"answer open with hello", "deactivate w_main_test", "answer close"}));
    EXPECT_TRUE(vr::activeWindow().sameAs(main));  // the opener is active again
    auto msg = vr::globals().message.lock();
    ASSERT_TRUE(msg);
    // Two closes have each left a value: the button's string, then 42.0 from the close script. A
    // number goes to DoubleParm and leaves StringParm alone, so the opener sees both.
    EXPECT_EQ(msg->StringParm, "from button");
    EXPECT_DOUBLE_EQ(msg->DoubleParm, 42.0);
    ASSERT_EQ(vr::responder().shown().size(), 1u);
    EXPECT_EQ(vr::responder().shown()[0].kind, vr::ModalKind::ResponseWindow);
}

TEST_F(UiWindows, ScriptedMessageBoxesAndUnexpectedModals)
{
    // Answers are queued first and taken when a dialog comes up. The number is the button the user
    // would have pressed, counted from 1, so 2 is No in a Yes/No box.
    vr::responder().answerMessageBox(2);
    EXPECT_EQ(vr::MessageBox("Confirm Delete", "Delete?", vr::Icon::Question, vr::Button::YesNo, 2), 2);
    const auto& box = vr::responder().shown().back();
    EXPECT_EQ(box.title, "Confirm Delete");
    EXPECT_EQ(box.text, "Delete?");
    EXPECT_EQ(box.icon, vr::Icon::Question);
    EXPECT_EQ(box.buttons, vr::Button::YesNo);
    EXPECT_EQ(box.defaultButton, 2);

    // An unscripted modal fails instead of blocking; so does an answer of the wrong kind.
    std::vector<std::string> failures;
    // Replaces the fixture's handler, so the failures provoked below are collected instead of
    // failing this test.
    vr::responder().setFailureHandler([&](const std::string& t) { failures.push_back(t); });
    EXPECT_EQ(vr::MessageBox("System Error", "boom", vr::Icon::StopSign), 1);
    vr::responder().answerFile("/tmp/x.ini");
    // The queued answer is for a file dialog and does not fit a message box. The box reports a
    // failure and returns a substitute, 3 for these three buttons and 1 for the box above. The
    // file answer stays queued, and GetFileOpenName takes it below.
    EXPECT_EQ(vr::MessageBox("Filter", "bad", vr::Icon::Information, vr::Button::YesNoCancel), 3);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].find("System Error"), std::string::npos);
    std::string path, file;
    // Fills both output arguments: the whole path, and the file name alone.
    EXPECT_EQ(vr::GetFileOpenName("Specify the Location of BF.INI", path, file, "INI", "INI Files (*.INI),*.INI"), 1);
    EXPECT_EQ(path, "/tmp/x.ini");
    EXPECT_EQ(file, "x.ini");
    vr::responder().cancelFile();
    std::string p2 = "Output", f2 = "prn";
    // A cancelled dialog answers 0 and leaves the caller's path as it was.
    EXPECT_EQ(vr::GetFileSaveName("Print to File", p2, f2, "prn", "Print Files (*.prn),*.prn"), 0);
    EXPECT_EQ(p2, "Output");
    // The script's filter is a flat list of description and pattern in turns, separated by commas.
    // Qt wants "description (pattern)" joined by ";;". A description that already names its
    // pattern, like the first one here, therefore shows it twice.
    EXPECT_EQ(vr::fileDialogFilter("INI Files (*.INI),*.INI,All,*.*"), "INI Files (*.INI) (*.INI);;All (*.*)");
    vr::PrintDialogSettings settings;
    vr::responder().cancelPrintDialog();
    // A cancelled print dialog answers -1, where a cancelled file dialog answers 0.
    EXPECT_EQ(vr::PrintDialog(settings), -1);
}

TEST_F(UiWindows, PopMenuRunsTheChosenItemBeforeReturning)
{
    Ref<w_main_test> w;
    ASSERT_EQ(vr::Open(w), 1);
    // A menu of its own, not the one in the window's menu bar. No window owns it, so the test has
    // to destroy it at the end.
    auto popup = vr::createByName("m_main").as<vr::Menu>();
    g_windowLog.clear();
    // PopMenu returns after the choice has been made and its script has run, so the choice has to
    // be queued before the call. It names the item, not its text.
    vr::responder().choosePopMenuItem("m_about");
    EXPECT_EQ(popup->findItem("m_file")->PopMenu(w->PointerX(), w->PointerY()), 1);
    EXPECT_EQ(g_windowLog, std::vector<std::string>{"m_about clicked"});
    const auto& shown = vr::responder().shown().back();
    EXPECT_EQ(shown.items, (std::vector<std::string>{"m_open", "m_sep", "m_about", "m_close"}));
    // With the popup dismissed no item is chosen, so no clicked may run.
    vr::responder().dismissPopMenu();
    g_windowLog.clear();
    popup->findItem("m_file")->PopMenu(0, 0);
    EXPECT_TRUE(g_windowLog.empty());
    vr::destroy(popup);
}

TEST_F(UiWindows, KeysClipboardAndDefaultButton)
{
    Ref<w_main_test> w;
    ASSERT_EQ(vr::Open(w), 1);
    vr::Clipboard("copied text");
    EXPECT_EQ(vr::Clipboard(), "copied text");
    w->sle_name->setText("abc");
    // Positions in the text count from 1, so 4 is the place behind the last letter of "abc", and a
    // length of 0 selects nothing. Paste inserts there and answers the number of characters
    // inserted, 11 for "copied text".
    w->sle_name->SelectText(4, 0);
    EXPECT_EQ(w->sle_name->Paste(), 11);
    EXPECT_EQ(vr::uitest::shownText(*w->sle_name), "abccopied text");
    EXPECT_FALSE(vr::KeyDown(46));
    // Enter in an edit clicks the window's default button, Esc its cancel button.
    g_windowLog.clear();
    // The keys go to the edit, which has no use for them itself. cb_ok is the default button and
    // cb_cancel the cancel button, so each key has to reach one of them.
    ASSERT_TRUE(vr::uitest::pressKey(*w->sle_name, Qt::Key_Return));
    ASSERT_TRUE(vr::uitest::pressKey(*w->sle_name, Qt::Key_Escape));
    EXPECT_EQ(g_windowLog, (std::vector<std::string>{"cb_ok clicked", "cb_cancel clicked"}));
    // A disabled default button is passed over.
    w->cb_ok->setEnabled(false);
    g_windowLog.clear();
    vr::uitest::pressKey(*w->sle_name, Qt::Key_Return);
    EXPECT_TRUE(g_windowLog.empty());
    // The "&" of a static text points at the control after it.
    auto* label = qobject_cast<QLabel*>(vr::ui::PeerAccess::peer(*w->findControl("st_name"))->widget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->buddy(), vr::ui::PeerAccess::peer(*w->sle_name)->widget());
    EXPECT_TRUE(label->wordWrap()) << "a static text breaks at words where it is tall enough";
}

TEST_F(UiWindows, SheetsOfAFrameAreListedAndArranged)
{
    Ref<vr::Window> frame;
    ASSERT_EQ(vr::Open(frame, "w_frame_test"), 1);
    EXPECT_FALSE(frame->GetActiveSheet().isValid());
    Ref<vr::Window> s1, s2, s3;
    ASSERT_EQ(vr::OpenSheet(s1, "w_sheet_test", frame), 1);
    ASSERT_EQ(vr::OpenSheet(s2, "w_sheet_test", frame), 1);
    ASSERT_EQ(vr::OpenSheet(s3, "w_sheet_test", frame), 1);
    EXPECT_TRUE(s1->ParentWindow().sameAs(frame));
    // Activation order, most recent first.
    EXPECT_TRUE(frame->GetActiveSheet().sameAs(s3));
    // Brings s1 to the front of the order of activation, which becomes s1, s3, s2. The
    // arrangements below place the sheets in this order, and the expected positions rely on it.
    s1->SetFocus();
    EXPECT_TRUE(frame->GetFirstSheet().sameAs(s1));
    EXPECT_TRUE(frame->GetNextSheet(s1).sameAs(s3));
    EXPECT_TRUE(frame->GetNextSheet(s3).sameAs(s2));
    EXPECT_FALSE(frame->GetNextSheet(s2).isValid());

    const int32_t W = frame->WorkSpaceWidth(), H = frame->WorkSpaceHeight();
    ASSERT_GT(W, 0);
    ASSERT_GT(H, 0);
    EXPECT_EQ(frame->ArrangeSheets(0), 1);  // side by side
    EXPECT_EQ(s1->x(), 0);
    EXPECT_EQ(s3->x(), W / 3);
    // Multiplied before it is divided, which keeps the remainder of the division: a width of 101
    // gives 67 here, while twice 101 / 3 would give 66.
    EXPECT_EQ(s2->x(), 2 * W / 3);
    EXPECT_EQ(s2->height(), H);
    EXPECT_EQ(frame->ArrangeSheets(4), 1);  // stacked
    EXPECT_EQ(s3->y(), H / 3);
    EXPECT_EQ(s3->width(), W);
    EXPECT_EQ(frame->ArrangeSheets(1), 1);  // layered: each covers the client area
    for (auto& s : {s1, s2, s3}) {
        EXPECT_EQ(s->x(), 0);
        EXPECT_EQ(s->width(), W);
        EXPECT_EQ(s->height(), H);
    }
    EXPECT_EQ(frame->ArrangeSheets(2), 1);  // cascade: the active sheet in front, lowest
    EXPECT_GT(s1->y(), s3->y());
    EXPECT_GT(s3->y(), s2->y());
    EXPECT_EQ(frame->ArrangeSheets(3), -1);
    // An arrangement first brings a maximized sheet back to its normal state, since it could not
    // be placed otherwise.
    s2->setWindowState(vr::WindowState::Maximized);
    EXPECT_EQ(frame->ArrangeSheets(1), 1);
    EXPECT_EQ(s2->windowState(), vr::WindowState::Normal);
    // Undoing an arrangement writes the state first, then the geometry: the geometry is the normal one and
    // a maximized sheet stays maximized.
    auto* sub2 = vr::ui::PeerAccess::peer(*s2)->widget()->parentWidget();
    // sub2 is the widget around the sheet, with its title bar and frame, and it is the one that
    // gets maximized. The sizes set now must wait in the sheet until the state goes back to
    // normal.
    s2->setWindowState(vr::WindowState::Maximized);
    s2->setWidth(640);
    s2->setHeight(400);
    EXPECT_TRUE(sub2->isMaximized());
    s2->setWindowState(vr::WindowState::Normal);
    EXPECT_FALSE(sub2->isMaximized());
    // 640 units * 7 / 32 = 140 pixels across, and 400 units / 4 = 100 pixels down.
    EXPECT_EQ(sub2->size(), QSize(140, 100));
    // A sheet the user minimized stays so through a tile, and the two shown share the width.
    vr::ui::PeerAccess::peer(*s3)->widget()->parentWidget()->showMinimized();  // its title bar's minimize button
    // The state was changed on the widget and not through the sheet, so the sheet learns of it
    // from the toolkit's events, which have to run first.
    vr::uitest::settle();
    ASSERT_EQ(s3->windowState(), vr::WindowState::Minimized);
    EXPECT_EQ(frame->ArrangeSheets(0), 1);
    EXPECT_EQ(s3->windowState(), vr::WindowState::Minimized);
    // Which of the two sheets comes first is left open. The test only asks that one starts at 0,
    // the other at half the width, and that the minimized sheet takes no share.
    EXPECT_EQ(std::min(s1->x(), s2->x()), 0);
    EXPECT_EQ(std::max(s1->x(), s2->x()), W / 2);
    EXPECT_EQ(s1->width(), W / 2);
    EXPECT_EQ(s2->width(), W / 2);

    EXPECT_EQ(frame->SetMicroHelp("Ready"), 1);
    EXPECT_EQ(frame->microHelp(), "Ready");
    auto mdi = frame->findControl("mdi_1").as<vr::MdiClient>();
    EXPECT_GT(mdi->microHelpHeight(), 0);  // the line's real height, in units
    // Closing a sheet drops it from the list; closing the frame closes the rest.
    EXPECT_EQ(vr::Close(s3), 1);
    std::vector<Ref<vr::Window>> left;
    // The usual walk over the sheets: GetNextSheet gives an invalid reference after the last one,
    // which ends the loop.
    for (auto s = frame->GetFirstSheet(); s.isValid(); s = frame->GetNextSheet(s)) left.push_back(s);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(frame->GetActiveSheet().sameAs(s1) || frame->GetActiveSheet().sameAs(s2));
    // A sheet of no window class: -1, and the frame keeps its sheets.
    Ref<vr::Window> unknown;
    EXPECT_EQ(vr::OpenSheet(unknown, "no_such_sheet", frame), -1);
    // The third step from the first sheet finds nothing, so the frame still has just its two
    // sheets and the failed opening left no trace.
    EXPECT_FALSE(frame->GetNextSheet(frame->GetNextSheet(frame->GetFirstSheet())).isValid());
    EXPECT_EQ(vr::Close(frame), 1);
    EXPECT_FALSE(s1.isValid());
    EXPECT_FALSE(s2.isValid());
    // A sheet needs an open frame.
    Ref<vr::Window> orphan;
    // The frame has been closed, so the reference passed as frame is no longer valid and no sheet
    // can be opened in it.
    EXPECT_EQ(vr::OpenSheet(orphan, "w_sheet_test", frame), -1);
}

TEST_F(UiWindows, WindowTimerRaisesTimerUntilStoppedOrClosed)
{
    // Time stands still with this clock except when the test advances it, so the number of ticks
    // does not depend on how fast the machine is.
    auto manual = std::make_shared<vr::ManualClock>(vr::clock().now());
    vr::setClock(manual);
    Ref<w_main_test> w;
    ASSERT_EQ(vr::Open(w), 1);
    EXPECT_EQ(w->Timer(0.5), 1);
    manual->advance(600'000);
    // The advance alone raises nothing: due timers fire when the script yields. After 0.6 s an
    // interval of 0.5 s has passed once, and after another 0.5 s, at 1.1 s, twice.
    vr::Yield();
    EXPECT_EQ(w->ticks, 1);
    manual->advance(500'000);
    vr::Yield();
    EXPECT_EQ(w->ticks, 2);
    // An interval of 0 stops the timer, so the second that passes next must not change the count.
    EXPECT_EQ(w->Timer(0), 1);
    manual->advance(1'000'000);
    vr::Yield();
    EXPECT_EQ(w->ticks, 2);
    // Started again so that the timer is running when its window closes. A timer still alive after
    // that would call into a destroyed window at the Yield below.
    w->Timer(1);
    vr::Close(w);
    manual->advance(2'000'000);
    vr::Yield();  // the timer died with the window
}

TEST_F(UiWindows, WindowTimerFiresWhileTheEventLoopWaits)
{
    Ref<w_main_test> w;
    ASSERT_EQ(vr::Open(w), 1);
    EXPECT_EQ(w->Timer(0.02), 1);
    // Only Qt's loop runs here (no Yield); wait for two ticks, giving up after a generous while.
    QEventLoop loop;
    QTimer poll;
    // Looks at the count every 5 ms and ends the loop at the second tick; with an interval of 20
    // ms that takes a small part of a second.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (w->ticks >= 2) loop.quit();
    });
    poll.start(5);
    // If no tick ever came, the loop would run for ever. After ten seconds this ends it, and the
    // check below fails instead of the test hanging.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_GE(w->ticks, 2);
    w->Timer(0);
}

TEST_F(UiWindows, CloseInsideOpenEndsTheOpening)
{
    // A window whose open closes it: Open answers 1 and nothing acts on the destroyed window.
    Ref<vr::Window> closing;
    ASSERT_EQ(vr::Open(closing, "w_selfclose_test"), 1);
    EXPECT_FALSE(closing.isValid());
    EXPECT_EQ(g_windowLog, std::vector<std::string>{"selfclose open"});
}

TEST_F(UiWindows, AWindowClosedByTheFocusOrActivationOfItsOpeningGetsNoMoreEvents)
{
    // The window active before it closes it when it deactivates.
    Ref<vr::Window> before;
    ASSERT_EQ(vr::Open(before, "w_opening_log"), 1);
    g_windowLog.clear();
    // Created before it is opened, so that a reference to it can be handed to the deactivate
    // script, which has to close it during the opening.
    Ref<vr::Window> next = vr::create<w_opening_log>();
    g_closedOnDeactivate = next;
    ASSERT_EQ(vr::openWindow(next), 1);
    // Emptied before the next opening: the first window is deactivated again then and must only
    // log it this time.
    g_closedOnDeactivate = {};
    EXPECT_FALSE(next.isValid());
    EXPECT_TRUE(before.isValid());
    // "open" comes from the new window and "deactivate" from the old one. Nothing follows for the
    // new window, neither activate nor show, because it is gone.
    EXPECT_EQ(g_windowLog, (std::vector<std::string>{"open", "deactivate"}));

    // Its first control's getfocus closes it (once the window before it has given up the activation).
    g_closeOnFocus = true;
    g_windowLog.clear();
    Ref<vr::Window> w;
    ASSERT_EQ(vr::Open(w, "w_opening_log"), 1);
    EXPECT_FALSE(w.isValid());
    // This opening gets further than the one above: the window is activated and its edit receives
    // the focus, whose script closes the window. No show may follow.
    EXPECT_EQ(g_windowLog, (std::vector<std::string>{"open", "deactivate", "activate", "getfocus"}));
}

TEST_F(UiWindows, AFocusedControlHiddenOrDisabledByAScriptMayBeDestroyedByItsLoseFocus)
{
    for (const char* property : {"visible", "enabled"}) {
        SCOPED_TRACE(property);
        g_windowLog.clear();
        Ref<vr::Window> w = vr::create<vr::Window>();
        auto going = w->addControl<sle_gone_on_losefocus>("sle_going");
        going->Resize(400, 80);
        auto next = w->addControl<vr::SingleLineEdit>("sle_next");
        next->Move(0, 100);
        next->Resize(400, 80);
        ASSERT_EQ(vr::openWindow(w), 1);
        ASSERT_TRUE(vr::uitest::focus(*going));
        // A second reference to the control, to ask afterwards whether the object still exists.
        const Ref<vr::Control> held = going;
        // Hiding or disabling a widget takes the focus away from it, which raises losefocus, and
        // that destroys the control while setProperty is still at work on it. dispatch runs this
        // as a script, and its true answer says that the script came to its end.
        EXPECT_TRUE(vr::dispatch([&] { going->setProperty(property, false); }));
        EXPECT_FALSE(held.isValid());
        EXPECT_EQ(g_windowLog, std::vector<std::string>{"losefocus"});
        // The focus has moved on to the control that remains, rather than being lost with the old
        // one.
        EXPECT_EQ(vr::GetFocus().get(), next.get());
        vr::Close(w);
    }
}

TEST_F(UiWindows, ASheetWhoseCloseClosesItsFrameEndsTheFramesCloseOnce)
{
    Ref<vr::Window> frame, sheet;
    ASSERT_EQ(vr::Open(frame, "w_frame_closed_by_sheet"), 1);
    ASSERT_EQ(vr::OpenSheet(sheet, "w_sheet_closing_frame", frame), 1);
    // The user's close starts with the frame, goes on to the sheet and comes back to the frame
    // through the sheet's close script. Both windows have to be gone afterwards, with one close
    // event each.
    ASSERT_TRUE(vr::uitest::closeByUser(*frame));
    EXPECT_FALSE(frame.isValid());
    EXPECT_FALSE(sheet.isValid());
    EXPECT_EQ(g_windowLog, (std::vector<std::string>{"sheet close", "frame close"}));
}

TEST_F(UiWindows, UserGeometryOfSheetsAndRunTimeUserObjects)
{
    Ref<vr::Window> frame, sheet;
    ASSERT_EQ(vr::Open(frame, "w_frame_test"), 1);
    ASSERT_EQ(vr::OpenSheet(sheet, "w_sheet_test", frame), 1);
    auto* sub = vr::ui::PeerAccess::peer(*sheet)->widget()->parentWidget();
    ASSERT_NE(sub, nullptr);
    sub->setGeometry(14, 20, 280, 200);  // as the user drags it
    // The new geometry in pixels comes back in units: 14 * 32 / 7 = 64 and 20 * 4 = 80 for the
    // position, 280 * 32 / 7 = 1280 and 200 * 4 = 800 for the size.
    EXPECT_EQ(sheet->x(), 64);
    EXPECT_EQ(sheet->y(), 80);
    EXPECT_EQ(sheet->width(), 1280);
    EXPECT_EQ(sheet->height(), 800);

    // A control opened on a shown window at run time gets its widget, and goes again.
    auto st = vr::create<vr::StaticText>();
    st->setText("measure me");
    ASSERT_EQ(sheet->OpenUserObject(st, "st_temp", 32, 40), 1);
    ASSERT_NE(vr::ui::PeerAccess::peer(*st), nullptr);
    // 32 units across are 7 pixels and 40 units down are 10.
    EXPECT_EQ(vr::ui::PeerAccess::peer(*st)->widget()->pos(), QPoint(7, 10));
    EXPECT_EQ(st->ClassName(), "st_temp");
    // A temporary invisible picture takes its image's own size.
    QImage image(35, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    const std::string picture = windowShotPath("ui_picture_source");
    ASSERT_TRUE(image.save(QString::fromStdString(picture)));
    auto pic = vr::create<vr::Picture>();
    pic->setVisible(false);
    ASSERT_EQ(sheet->OpenUserObject(pic, "p_measure"), 1);
    // Set before the picture is named, so the size is taken from the image as soon as the name is
    // set. This has to work for an invisible control too, as scripts use one to measure a picture.
    pic->setOriginalSize(true);
    pic->setPictureName(picture);
    // The image is 35 by 20 pixels: 35 * 32 / 7 = 160 units and 20 * 4 = 80 units.
    EXPECT_EQ(pic->width(), 160);
    EXPECT_EQ(pic->height(), 80);
    EXPECT_EQ(sheet->CloseUserObject(pic), 1);
    EXPECT_EQ(sheet->CloseUserObject(st), 1);
    EXPECT_FALSE(st.isValid());
    // The sheet's class adds no controls itself, so an empty list means that both run-time
    // controls have been taken out again.
    EXPECT_TRUE(sheet->controls().empty());
}

TEST_F(UiWindows, RealPopupMenuRunsTheChosenItem)
{
    // With scripting off, PopMenu opens a real menu and waits in a loop of its own. The step that
    // makes the choice therefore has to be queued before the call.
    vr::responder().setScripted(false);
    Ref<w_main_test> w;
    ASSERT_EQ(vr::Open(w), 1);
    auto popup = vr::createByName("m_main").as<vr::Menu>();
    vr::uitest::whenPopup([] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) {
            // Making the item the active one is what moving onto it with the arrow keys would do;
            // Return then triggers it. The text still has its "&" here, because the action keeps
            // it.
            if (a->text() == "&About") menu->setActiveAction(a);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &enter);
    });
    g_windowLog.clear();
    EXPECT_EQ(popup->findItem("m_file")->PopMenu(100, 100), 1);
    EXPECT_EQ(g_windowLog, std::vector<std::string>{"m_about clicked"});
    vr::destroy(popup);
}

// The two tests below run only in a program of their own (the test after them starts it), in this order:
// the first queues a popup step and a modal step and opens neither window; the second queues its own popup
// step and opens a popup.
std::vector<std::string> g_popupStepsRun;

// The prefix DISABLED_ keeps this test and the next out of a normal run. This one is meant to
// fail, for the steps it leaves queued.
TEST_F(UiWindows, DISABLED_LeftStepFirstQueuesStepsAndOpensNoWindow)
{
    Ref<w_main_test> w;
    ASSERT_EQ(vr::Open(w), 1);
    vr::uitest::whenPopup([] {
        g_popupStepsRun.push_back("first");
        vr::uitest::pressKey(Qt::Key_Escape);
    });
    vr::uitest::whenModal([](vr::Window&) { g_popupStepsRun.push_back("modal"); });
}

TEST_F(UiWindows, DISABLED_LeftStepSecondOpensAPopupForItsOwnStep)
{
    vr::responder().setScripted(false);
    Ref<w_main_test> w;
    ASSERT_EQ(vr::Open(w), 1);
    auto popup = vr::createByName("m_main").as<vr::Menu>();
    vr::uitest::whenPopup([] {
        g_popupStepsRun.push_back("second");
        // Escape closes the popup; without it the PopMenu call below would not return.
        vr::uitest::pressKey(Qt::Key_Escape);
    });
    popup->findItem("m_file")->PopMenu(100, 100);
    // If the step left by the test before were still queued, it would have run for this popup and
    // put "first" into the list.
    EXPECT_EQ(g_popupStepsRun, std::vector<std::string>{"second"});
    vr::destroy(popup);
}

// A step whose popup never opened fails the test that queued it, though its fixture drops nothing as it
// ends, and the next test's popup runs that test's own step.
TEST(UiTestSteps, AStepLeftAtTheEndOfATestFailsThatTestAndNotTheNext)
{
    // The link names the program that is running, so the child is this same test program, wherever
    // it was built. This way of finding it needs Linux.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The single quotes keep the shell from expanding the "*" of the filter and protect blanks in
    // the path. Order, repetition and colour are given outright because flags outrank the GTEST_
    // environment variables: a shuffled or coloured run would upset the comparisons below.
    // Standard error is joined to the output so that all of it can be searched.
    const std::string command = "QT_QPA_PLATFORM=offscreen '" + self +
                                "' --gtest_also_run_disabled_tests --gtest_filter='UiWindows.DISABLED_LeftStep*' "
                                "--gtest_shuffle=0 --gtest_repeat=1 --gtest_color=no 2>&1";
    FILE* child = ::popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string out;
    char buffer[4096];
    // Reads to the end of the output before the child is waited for. A child with much to say
    // would otherwise block on a full pipe while this program waits for it to end.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, child)) > 0;) out.append(buffer, n);
    const int status = ::pclose(child);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    // Googletest ends with status 1 when a test has failed, and the first of the two must fail.
    EXPECT_EQ(WEXITSTATUS(status), 1) << out;
    // The " (" after the name belongs to the result line printed as the test ends, with its time.
    // The list of failed tests at the end of the output has no time, so it cannot match by
    // mistake.
    EXPECT_NE(out.find("[  FAILED  ] UiWindows.DISABLED_LeftStepFirstQueuesStepsAndOpensNoWindow ("),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("1 uitest::whenPopup step(s) still queued: no popup opened for them"), std::string::npos)
        << out;
    EXPECT_NE(out.find("1 uitest::whenModal step(s) still queued"), std::string::npos) << out;
    EXPECT_NE(out.find("[       OK ] UiWindows.DISABLED_LeftStepSecondOpensAPopupForItsOwnStep ("),
              std::string::npos)
        << out;
}

TEST_F(UiWindows, RunTimeErrorsOfUserEventsGoToSystemErrorAndHaltEndsModalLoops)
{
    vr::globals().application = vr::create<app_test>();
    vr::responder().setScripted(false);
    // Queued before the window is opened, because Open waits in the modal loop of the response
    // window until it closes. The zero timer then fires inside that loop and does the clicking.
    QTimer::singleShot(0, [] {
        for (auto& w : vr::openWindows()) {
            if (w->ClassName() != "w_errors") continue;
            vr::uitest::click(*w->findControl("cb_fail"));  // the error abandons that click only
            vr::uitest::click(*w->findControl("cb_halt"));
        }
    });
    // The halt ends this script inside Open, so the line after the opening is not run and dispatch
    // answers false for a script that did not complete.
    const bool completed = vr::dispatch([] {
        Ref<vr::Window> w;
        vr::Open(w, "w_errors");
        g_windowLog.push_back("not reached after halt");
    });
    EXPECT_FALSE(completed);
    EXPECT_TRUE(vr::halted());
    EXPECT_EQ(g_windowLog, (std::vector<std::string>{"before", "systemerror 502", "app close"}));
}

TEST_F(UiWindows, HourglassLastsUntilTheScriptReturnsAndPostsRunOnYield)
{
    // The script sets the pointer and does not set it back. That happens when the outermost script
    // returns, which is why the cursor is checked inside and again after dispatch.
    vr::dispatch([] {
        vr::SetPointer(vr::Pointer::HourGlass);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    });
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    int ran = 0;
    // A posted call waits in the queue and runs at the next Yield, not at the post.
    vr::post([&] { ++ran; });
    vr::Yield();
    EXPECT_EQ(ran, 1);
}

TEST_F(UiWindows, RealModalLoopReturnsWhenTheWindowCloses)
{
    vr::responder().setScripted(false);
    Ref<w_main_test> main;
    ASSERT_EQ(vr::Open(main), 1);
    // As the opening below does not return before the window closes, the click on its button has
    // to be queued first. The zero timer fires once the modal loop runs.
    QTimer::singleShot(0, [] {
        for (auto& w : vr::openWindows()) {
            if (w->ClassName() == "w_answer") vr::uitest::click(*w->findControl("cb_done"));
        }
    });
    Ref<vr::Window> answer;
    ASSERT_EQ(vr::Open(answer, "w_answer"), 1);
    EXPECT_FALSE(answer.isValid());
    EXPECT_EQ(vr::globals().message->StringParm, "from button");
    // The opener (the active window) was deactivated while the response window ran.
    EXPECT_NE(std::find(g_windowLog.begin(), g_windowLog.end(), "deactivate w_main_test"), g_windowLog.end());
}

class pane_like : public vr::CustomControl {
    // Registers the class under another name than its C++ one and gives it the DataPane kind. The
    // kind is what chooses the widget: the factory below is registered under "datapane".
    VR_CLASS_EX(pane_like, vr::CustomControl, "pane_like_test", ::vr::ObjectKind::DataPane)
};

TEST_F(UiWindows, CustomControlsGetTheirWidgetFromTheRegisteredFactory)
{
    int made = 0;
    // The factory keeps a reference to the local counter, so it has to be unregistered before this
    // test ends. It runs when the window opens, and by then the control already has its name.
    vr::ui::registerCustomWidgetFactory("datapane", [&](vr::CustomControl& c, QWidget* parent) {
        ++made;
        EXPECT_EQ(c.ClassName(), "dw_list");
        auto* l = new QLabel("pane", parent);
        return l;
    });
    Ref<vr::Window> w = vr::create<vr::Window>();
    auto dw = w->addControl<pane_like>("dw_list");
    EXPECT_EQ(vr::typeOfName(dw->TypeOf()), "datapane!");
    dw->Resize(345, 247);
    ASSERT_EQ(vr::openWindow(w), 1);
    // One control makes one widget: the factory may not be called again for the same control.
    EXPECT_EQ(made, 1);
    QWidget* widget = vr::ui::customWidget(*dw);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->width(), vr::UnitsToPixels(345, vr::UnitAxis::Horizontal));
    dw->setVisible(false);
    EXPECT_FALSE(widget->isVisible());
    vr::ui::unregisterCustomWidgetFactory("datapane");
}

// A single title, "&Edit", which differs from the "&File" of the frame's menu, so the titles in
// the bar tell whose menu is showing.
class m_sheet_menu : public vr::Menu {
    VR_CLASS(m_sheet_menu, vr::Menu)
public:
    int32_t constructor() override
    {
        addItem<vr::Menu>("m_edit")->setText("&Edit");
        return 0;
    }
    VR_EVENT(constructor)
};

TEST_F(UiWindows, ActiveSheetMenuReplacesTheFrameMenuBar)
{
    Ref<vr::Window> frame;
    ASSERT_EQ(vr::Open(frame, "w_frame_test"), 1);
    frame->setMenuName("m_main");
    auto* host = qobject_cast<QMainWindow*>(vr::ui::PeerAccess::peer(*frame)->widget());
    // Reads the menu bar afresh on every call, because its entries change with the active sheet.
    auto titles = [&] {
        std::vector<std::string> out;
        for (QAction* a : host->menuBar()->actions()) out.push_back(a->text().toStdString());
        return out;
    };
    EXPECT_EQ(titles(), std::vector<std::string>{"&File"});
    Ref<vr::Window> plain, withMenu;
    ASSERT_EQ(vr::OpenSheet(plain, "w_sheet_test", frame), 1);
    EXPECT_EQ(titles(), std::vector<std::string>{"&File"});
    ASSERT_EQ(vr::OpenSheet(withMenu, "w_sheet_test", frame), 1);
    // The sheet is already open and active, so its menu has to replace the frame's at once, not
    // just at the next activation.
    withMenu->setMenuName("m_sheet_menu");
    EXPECT_EQ(titles(), std::vector<std::string>{"&Edit"});
    // The sheet that becomes active has no menu of its own, so the frame's comes back.
    plain->SetFocus();
    EXPECT_EQ(titles(), std::vector<std::string>{"&File"});
}

// A window whose open script puts the focus in its second edit.
class w_focus_at_open : public vr::Window {
    VR_CLASS(w_focus_at_open, vr::Window)
public:
    int32_t constructor() override
    {
        for (auto [name, x, tab] : {std::tuple{"sle_first", 20, 10}, std::tuple{"sle_second", 500, 20}}) {
            auto e = addControl<vr::SingleLineEdit>(name);
            e->Move(x, 20);
            e->Resize(400, 88);
            // sle_first has the lower number and would receive the focus by tab order. Focus on
            // sle_second after the opening can thus only come from the script.
            e->setTabOrder(tab);
        }
        return 0;
    }
    VR_EVENT(constructor)
    int32_t open()
    {
        findControl("sle_second")->SetFocus();
        return 0;
    }
    VR_EVENT(open)
};

TEST_F(UiWindows, TheOpenScriptsFocusOutranksTheTabOrder)
{
    Ref<vr::Window> w;
    ASSERT_EQ(vr::Open(w, "w_focus_at_open"), 1);
    EXPECT_TRUE(vr::GetFocus().sameAs(w->findControl("sle_second")));
}

TEST_F(UiWindows, UserEventsReachTheControlsAndTabOrderHolds)
{
    Ref<vr::Window> w;
    ASSERT_EQ(vr::Open(w, "w_events"), 1);
    // The first enabled control in tab order has the focus; TabOrder 0 is skipped.
    EXPECT_TRUE(vr::GetFocus().sameAs(w->findControl("sle_a")));
    EXPECT_EQ(vr::ui::PeerAccess::peer(*w->findControl("cb_skip"))->widget()->focusPolicy(), Qt::NoFocus);
    // The toolkit's own chain must lead from tab number 10 to 20, since that is what the Tab key
    // follows.
    EXPECT_EQ(vr::ui::PeerAccess::peer(*w->findControl("sle_a"))->widget()->nextInFocusChain(), vr::ui::PeerAccess::peer(*w->findControl("sle_b"))->widget());

    // Typing raises modified only when the user leaves the edit.
    g_windowLog.clear();
    auto a = w->findControl("sle_a");
    vr::uitest::typeText(*a, "hi");
    EXPECT_TRUE(g_windowLog.empty());
    vr::uitest::focus(*w->findControl("sle_b"));
    // The edit that is left reports its change first, and only then does the next one report the
    // focus.
    EXPECT_EQ(g_windowLog, (std::vector<std::string>{"modified hi", "getfocus sle_b"}));

    // The edit of a drop-down list raises cbneditchange for the user, never for the program.
    g_windowLog.clear();
    auto dd = w->findControl("ddlb_find").as<vr::DropDownListBox>();
    dd->setText("set by program");
    EXPECT_TRUE(g_windowLog.empty());
    vr::uitest::typeText(*dd, "x");
    EXPECT_EQ(g_windowLog, std::vector<std::string>{"cbneditchange set by programx"});

    // A right press on the list view's background gives rightclicked(0), then the release rbuttonup.
    g_windowLog.clear();
    auto lv = w->findControl("lv_1");
    // A scroll area receives its mouse events through an inner viewport widget, which Qt gives
    // this object name.
    auto* tree = vr::ui::PeerAccess::peer(*lv)->widget()->findChild<QWidget*>("qt_scrollarea_viewport");
    ASSERT_NE(tree, nullptr);
    // The point lies below the list's only row, so the press hits the background and the event
    // carries 0 instead of an item's position.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(200, 120), QPointF(200, 120), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(tree, &press);
    EXPECT_EQ(g_windowLog, std::vector<std::string>{"rightclicked 0"});
    vr::uitest::rightClick(*lv, 10, 10);
    // Only the last entry is compared, as the press of this click logs its own event before the
    // release.
    EXPECT_EQ(g_windowLog.back(), "rbuttonup");

    // Choosing a tab page raises selectionchanged(old, new); the program's SelectTab does too.
    g_windowLog.clear();
    auto tab = w->findControl("tab_1").as<vr::Tab>();
    EXPECT_EQ(tab->selectedTab(), 1);
    EXPECT_EQ(tab->SelectTab(2), 1);
    EXPECT_EQ(g_windowLog, std::vector<std::string>{"selectionchanged 1->2"});
    // The tab has two pages, so 3 is refused and the selection stays.
    EXPECT_EQ(tab->SelectTab(3), -1);
    EXPECT_GT(w->Handle(), 0);
    w->setTitle(std::string("Find Me"));
    EXPECT_TRUE(vr::findWindowByTitle("Find Me").sameAs(w));
    // The title has to match in upper and lower case.
    EXPECT_FALSE(vr::findWindowByTitle("find me").isValid());
    // The screen's metrics measure something for any font.
    vr::TextExtent e;
    EXPECT_EQ(vr::MeasureText("Width", vr::FontSpec{}, e), 1);
    EXPECT_GT(e.width, 0);
    EXPECT_GT(e.height, 0);
}

TEST_F(UiWindows, BorderlessPopupOfAFrameSitsInsideIt)
{
    Ref<vr::Window> frame;
    ASSERT_EQ(vr::Open(frame, "w_frame_test"), 1);
    frame->SetMicroHelp("Ready");
    Ref<vr::Window> bar;
    ASSERT_EQ(vr::Open(bar, "w_statusbar_test", frame), 1);
    // Like the frame, the popup is placed by the coordinates of the screen. Inside the frame it
    // must end up 400 and 200 units from the frame's corner, whatever the position of the frame.
    bar->Move(frame->x() + 400, frame->y() + 200);
    QWidget* widget = vr::ui::PeerAccess::peer(*bar)->widget();
    EXPECT_EQ(widget->parentWidget(), vr::ui::PeerAccess::peer(*frame)->widget());
    EXPECT_EQ(widget->pos(), QPoint(vr::UnitsToPixels(400, vr::UnitAxis::Horizontal), vr::UnitsToPixels(200, vr::UnitAxis::Vertical)));
    auto labels = vr::ui::PeerAccess::peer(*frame)->widget()->findChildren<QLabel*>();
    // The label that shows the MicroHelp text is not reachable through the runtime, so the labels
    // of the frame are searched for one with this text.
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == "Ready"; }));
    // The popup belongs to the frame: it closes with it, and closing it afterwards does nothing, harmlessly.
    EXPECT_EQ(vr::Close(frame), 1);
    EXPECT_FALSE(bar.isValid());
    EXPECT_EQ(vr::Close(bar), -1);
}

TEST_F(UiWindows, ScreenshotOfARealisedWindow)
{
    Ref<w_main_test> w;
    ASSERT_EQ(vr::Open(w), 1);
    vr::uitest::settle();
    ASSERT_TRUE(vr::uitest::grabWindow(*w, windowShotPath("test_w_main_test")));
    QImage img(QString::fromStdString(windowShotPath("test_w_main_test")));
    ASSERT_FALSE(img.isNull());
    // 2400 units * 7 / 32 = 525 pixels across and 1600 / 4 = 400 down: the picture covers the
    // whole window, menu bar included.
    EXPECT_EQ(img.width(), vr::UnitsToPixels(2400, vr::UnitAxis::Horizontal));
    EXPECT_EQ(img.height(), vr::UnitsToPixels(1600, vr::UnitAxis::Vertical));

    // The other kinds: tab with pages, edit mask, picture button, scroll bars, tree view, graph, OLE
    // placeholder, round rectangle, rich text.
    Ref<vr::Window> more = vr::create<vr::Window>();
    more->setTitle(std::string("More kinds"));
    more->setWidth(2400);
    more->setHeight(1200);
    auto tab = more->addControl<vr::Tab>("tab_1");
    tab->Move(40, 40);
    tab->Resize(1100, 600);
    auto page1 = tab->addControl<vr::UserObject>("tabpage_general");
    page1->setText("General");
    // Added to the page, not to the tab, so its position counts from the page's corner and it is
    // seen only while the page is.
    auto inner = page1->addControl<vr::SingleLineEdit>("sle_inner");
    inner->setText("on page one");
    inner->Move(40, 40);
    inner->Resize(700, 88);
    tab->addControl<vr::UserObject>("tabpage_more")->setText("More");
    auto em = more->addControl<vr::EditMask>("em_zoom");
    em->setMask("###");
    // The mask has three places for digits and none for the percent sign, so the widget shows
    // "100".
    em->setText("100%");
    em->Move(1200, 40);
    em->Resize(300, 88);
    auto pb = more->addControl<vr::PictureButton>("pb_go");
    pb->setText("Go");
    pb->Move(1600, 40);
    pb->Resize(353, 93);
    auto vs = more->addControl<vr::VScrollBar>("vsb_1");
    vs->Move(2200, 40);
    vs->Resize(73, 500);
    auto hs = more->addControl<vr::HScrollBar>("hsb_1");
    hs->Move(1200, 200);
    hs->Resize(900, 64);
    auto tv = more->addControl<vr::TreeView>("tv_1");
    tv->Move(1200, 300);
    tv->Resize(900, 300);
    auto gr = more->addControl<vr::Graph>("gr_1");
    gr->setTitle("Graph");
    gr->Move(40, 700);
    gr->Resize(600, 400);
    auto ole = more->addControl<vr::OleControl>("ole_1");
    ole->Move(700, 700);
    ole->Resize(400, 400);
    auto rr = more->addControl<vr::RoundRectangle>("rr_1");
    rr->Move(1200, 700);
    rr->Resize(400, 300);
    auto rte = more->addControl<vr::RichTextEdit>("rte_1");
    rte->setText("Rich text");
    rte->Move(1700, 700);
    rte->Resize(600, 400);
    ASSERT_EQ(vr::openWindow(more), 1);
    EXPECT_EQ(vr::uitest::shownText(*em), "100");
    page1->setText("General settings");
    auto* tabs = qobject_cast<QTabWidget*>(vr::ui::PeerAccess::peer(*tab)->widget());
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(0).toStdString(), "General settings");
    // Put back so that the picture shows the short title; the longer one was there to see that a
    // page's new text reaches its tab while the window is open.
    page1->setText("General");
    ASSERT_TRUE(vr::uitest::grabWindow(*more, windowShotPath("test_more_kinds")));
}

TEST_F(UiWindows, ScreenshotsOfTheOtherTestWindows)
{
    Ref<vr::Window> frame;
    ASSERT_EQ(vr::Open(frame, "w_frame_test"), 1);
    Ref<vr::Window> s1, s2;
    ASSERT_EQ(vr::OpenSheet(s1, "w_sheet_test", frame), 1);
    ASSERT_EQ(vr::OpenSheet(s2, "w_sheet_test", frame), 1);
    frame->SetMicroHelp("Ready");
    // Cascaded, so that the picture shows parts of both sheets.
    EXPECT_EQ(frame->ArrangeSheets(2), 1);
    EXPECT_TRUE(vr::uitest::grabWindow(*frame, windowShotPath("test_w_frame_test")));
    for (const char* name : {"w_events", "w_dragdrop"}) {
        Ref<vr::Window> w;
        ASSERT_EQ(vr::Open(w, name), 1);
        EXPECT_TRUE(vr::uitest::grabWindow(*w, windowShotPath(std::string("test_") + name)));
    }
    for (const char* name : {"w_answer", "w_errors"}) {
        // A response window is gone by the time Open returns, so its picture has to be taken
        // inside the answer. The answer must then close the window itself, or Open would not come
        // back. The name is captured by value, as the callback is kept until the window shows.
        vr::responder().answerResponseWindow([name](vr::Window& w) {
            EXPECT_TRUE(vr::uitest::grabWindow(w, windowShotPath(std::string("test_") + name)));
            vr::Close(w.refAs<vr::Window>());
        });
        Ref<vr::Window> w;
        EXPECT_EQ(vr::Open(w, name), 1);
    }
}

TEST_F(UiWindows, WidthAndHeightIncludeTheMenuBarAndTheClientAreaIsOneMeasure)
{
    Ref<vr::Window> frame = vr::create<w_frame_test>();
    frame->setMenuName("m_main");
    ASSERT_EQ(vr::openWindow(frame), 1);
    // "what" labels a failure, "menu" gives the window the menu bar of m_main, and "sheet" opens
    // it inside the frame made above instead of on its own.
    struct Case {
        const char* what;
        vr::WindowType type;
        bool menu, sheet;
    };
    for (const Case& c : {Case{"main with menu", vr::WindowType::Main, true, false},
                          Case{"main without menu", vr::WindowType::Main, false, false},
                          Case{"response with menu", vr::WindowType::Response, true, false},
                          Case{"sheet", vr::WindowType::Main, true, true},
                          Case{"frame", vr::WindowType::MDIHelp, true, false}}) {
        SCOPED_TRACE(c.what);
        Ref<w_measure> w = vr::create<w_measure>();
        w->setWindowType(c.type);
        w->setWidth(2400);
        w->setHeight(1600);
        if (c.type == vr::WindowType::MDIHelp) w->addControl<vr::MdiClient>("mdi_1");
        if (c.menu) w->setMenuName("m_main");
        // The response case does its checks inside the answer, because the window is already
        // closed when openWindow returns. For the same reason the loop goes on to the next case
        // right after the opening.
        if (c.type == vr::WindowType::Response) {
            vr::responder().answerResponseWindow([](vr::Window& rw) {
                // The window opened in this case is the w_measure created above, which makes the
                // cast valid.
                auto& m = static_cast<w_measure&>(rw);
                EXPECT_EQ(m.inOpen, std::make_pair(m.WorkSpaceWidth(), m.WorkSpaceHeight()));
                EXPECT_LT(m.WorkSpaceHeight(), 1600);  // the menu bar takes its share of the height
                vr::Close(rw.refAs<vr::Window>());
            });
        }
        ASSERT_EQ(c.sheet ? vr::openSheet(w, frame) : vr::openWindow(w), 1);
        if (c.type == vr::WindowType::Response) continue;
        vr::uitest::settle();
        // The open event measures the client area as the resize events and later reads do.
        EXPECT_EQ(w->inOpen, w->inResize);
        EXPECT_EQ(w->inOpen, std::make_pair(w->WorkSpaceWidth(), w->WorkSpaceHeight()));
        // Width and Height stay the whole window: menu bar, toolbars and status line (or a sheet's frame)
        // included; a window with none of them has its whole height as client area.
        EXPECT_EQ(w->height(), 1600);
        const QWidget* outer = vr::ui::PeerAccess::peer(*w)->widget();
        // The height of a sheet includes its title bar and frame, and these belong to the widget
        // around the sheet's own.
        if (c.sheet) outer = outer->parentWidget();
        EXPECT_EQ(outer->height(), vr::UnitsToPixels(1600, vr::UnitAxis::Vertical));
        // Just one of the cases, the main window without a menu, reaches the else branch: there
        // the 1600 units are all client area.
        if (c.menu || c.sheet) EXPECT_LT(w->WorkSpaceHeight(), 1600);
        else EXPECT_EQ(w->WorkSpaceHeight(), 1600);
        EXPECT_EQ(vr::Close(w), 1);
    }
}

TEST_F(UiWindows, ListViewShowsEachViewWithTheSameItems)
{
    Ref<vr::Window> w = vr::create<vr::Window>();
    w->setWidth(1600);
    w->setHeight(1000);
    auto lv = w->addControl<lv_logging>("lv_views");
    lv->Resize(1400, 800);
    lv->AddColumn("Name", 0, 500);
    lv->AddColumn("Size", 1, 300);
    // Each label holds both columns, separated by a tab. They are added in descending order, so
    // that the sort below has something to change.
    for (const char* label : {"beta\t20", "alpha\t10"}) {
        vr::ListViewItem item;
        item.Label = label;
        lv->AddItem(item);
    }
    ASSERT_EQ(vr::openWindow(w), 1);
    QWidget* box = vr::ui::PeerAccess::peer(*lv)->widget();
    // The control's widget is a box with two faces, a tree for the view with columns and a list
    // for the others. Both hold the items, and one of them is visible.
    auto* tree = box->findChild<QTreeWidget*>();
    auto* list = box->findChild<QListWidget*>();
    ASSERT_TRUE(tree && list);

    // One row for each view. The last three fields describe the list face and are not looked at in
    // the view with details, where the tree is shown.
    struct Case { int32_t view; bool details; QListView::ViewMode mode; QListView::Flow flow; int icon; };
    for (const Case& c : {Case{0, false, QListView::IconMode, QListView::LeftToRight, 32},
                          Case{1, true, QListView::ListMode, QListView::LeftToRight, 0},
                          Case{2, false, QListView::ListMode, QListView::LeftToRight, 16},
                          Case{3, false, QListView::ListMode, QListView::TopToBottom, 16}}) {
        SCOPED_TRACE(c.view);
        lv->setView(c.view);
        EXPECT_EQ(tree->isVisible(), c.details);
        EXPECT_EQ(list->isVisible(), !c.details);
        // Focus given to the box has to go on to the visible face, or keys would reach a hidden
        // widget.
        EXPECT_EQ(box->focusProxy(), c.details ? static_cast<QWidget*>(tree) : list);
        if (!c.details) {
            EXPECT_EQ(list->viewMode(), c.mode);
            EXPECT_EQ(list->flow(), c.flow);
            EXPECT_EQ(list->iconSize().width(), c.icon);
        }
    }

    // Both faces follow the items, their order and the selection.
    lv->setView(3);
    EXPECT_EQ(lv->Sort(vr::GrSortType::Ascending, 1), 1);
    vr::ListViewItem got;
    ASSERT_EQ(lv->GetItem(2, got), 1);
    // GetItem fills a copy, so the change takes effect only when SetItem writes it back. After the
    // sort item 2 is "beta", which is index 1 in the widgets, as these count from 0.
    got.Selected = true;
    lv->SetItem(2, got);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text().toStdString(), "alpha");
    EXPECT_TRUE(list->item(1)->isSelected());
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->text(1).toStdString(), "20");
    EXPECT_TRUE(tree->topLevelItem(1)->isSelected());
    // The second column was added with alignment 1, which comes out as right. The mask removes the
    // vertical part of the flags before the comparison.
    EXPECT_EQ(tree->headerItem()->textAlignment(1) & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    // A right press on an item of the list face reports that item; a user's label edit keeps the details.
    g_windowLog.clear();
    // The rectangle is in the viewport's coordinates, so the press is sent to the viewport and not
    // to the list.
    const QRect r = list->visualItemRect(list->item(1));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(r.center()), QPointF(r.center()), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    EXPECT_EQ(g_windowLog, std::vector<std::string>{"rightclicked 2"});
    // Changing the text on the widget is what the toolkit does at the end of a user's label edit.
    // Only the part before the tab may change: "beta\t20" becomes "gamma\t20".
    list->item(1)->setText("gamma");
    vr::processUiEvents();
    ASSERT_EQ(lv->GetItem(2, got), 1);
    EXPECT_EQ(got.Label, "gamma\t20");
    EXPECT_EQ(tree->topLevelItem(1)->text(0).toStdString(), "gamma");
    tree->topLevelItem(1)->setText(1, "99");  // a detail column is not the user's to edit
    EXPECT_EQ(tree->topLevelItem(1)->text(1).toStdString(), "20");
    ASSERT_EQ(lv->GetItem(2, got), 1);
    EXPECT_EQ(got.Label, "gamma\t20");

    // Auto arrange lets the icon view lay the icons out again on every resize.
    lv->setView(0);
    lv->setAutoArrange(true);
    EXPECT_EQ(list->resizeMode(), QListView::Adjust);
    lv->setAutoArrange(false);
    EXPECT_EQ(list->resizeMode(), QListView::Fixed);
    EXPECT_EQ(lv->getProperty("AutoArrange").toBool(), false);
}

TEST_F(UiWindows, AnEndLabelEditThatDeletesItemsLeavesTheOthersAsTheyAre)
{
    Ref<vr::Window> w = vr::create<vr::Window>();
    w->setWidth(1600);
    w->setHeight(1000);
    auto lv = w->addControl<lv_deleting>("lv_edit");
    lv->Resize(1400, 800);
    // Labels longer than a short string's inner room: a label written after its item went is caught.
    for (const char* label : {"the first item of the list", "the second item of the list"}) {
        vr::ListViewItem item;
        item.Label = label;
        lv->AddItem(item);
    }
    ASSERT_EQ(vr::openWindow(w), 1);
    ASSERT_TRUE(vr::uitest::focus(*lv));
    // The steps of a person renaming the last item: End moves to it, F2 opens its label for
    // editing, and Return confirms the new text.
    ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_End));
    ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_F2));
    ASSERT_TRUE(vr::uitest::typeText(*lv, "renamed"));
    ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Return));
    vr::uitest::settle();
    // The event named the item by its position before the deletion. One entry also means that
    // deleting an item inside the script did not raise the event again.
    EXPECT_EQ(g_windowLog, std::vector<std::string>{"endlabeledit 2 renamed"});
    ASSERT_EQ(lv->TotalItems(), 1);
    vr::ListViewItem left;
    ASSERT_EQ(lv->GetItem(1, left), 1);
    EXPECT_EQ(left.Label, "the second item of the list");
}

// What the person sees selected in a shown list: the list box's selected rows, or the drop-down's current
// item (an edit field may show other text).
std::vector<std::string> shownSelection(vr::Control& c)
{
    // Reads the widget and not the control's own answers, so that tests can compare the two. The
    // selected items come in the order of their rows, whatever the order of picking. A widget of
    // another kind gives an empty result.
    QWidget* widget = vr::ui::PeerAccess::peer(c)->widget();
    std::vector<std::string> out;
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->isSelected()) out.push_back(list->item(i)->text().toStdString());
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->currentIndex() >= 0) {
        out.push_back(combo->itemText(combo->currentIndex()).toStdString());
    }
    return out;
}

std::vector<std::string> shownItems(vr::Control& c)
{
    // Like shownSelection, this reads the widget itself; a drop-down's items come from its list,
    // whether or not that is open.
    QWidget* widget = vr::ui::PeerAccess::peer(c)->widget();
    std::vector<std::string> out;
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
        for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        for (int i = 0; i < combo->count(); ++i) out.push_back(combo->itemText(i).toStdString());
    }
    return out;
}

// A click on the shown list box's item, at its middle.
bool clickItem(vr::ListBox& lb, int32_t index)
{
    // The index counts from 1 as in scripts, while the widget's rows count from 0. An index
    // outside the list, or a control without a list widget, answers false and clicks nothing.
    auto* list = qobject_cast<QListWidget*>(vr::ui::PeerAccess::peer(lb)->widget());
    if (!list || index < 1 || index > list->count()) return false;
    // The item's rectangle is relative to the viewport, inside the list's frame. It is mapped to
    // the list and turned into units, because the click helper takes a position in the control in
    // units.
    const QPoint at = list->viewport()->mapTo(list, list->visualItemRect(list->item(index - 1)).center());
    return vr::uitest::click(lb, vr::PixelsToUnits(at.x(), vr::UnitAxis::Horizontal),
                             vr::PixelsToUnits(at.y(), vr::UnitAxis::Vertical));
}

// A window with a list box of single and one of multiple selection, a drop-down list and a drop-down list
// with an edit, side by side, not yet open.
struct ListsWindow {
    // The window has to stay the first member: the initializers below use it, and members are
    // initialized in the order of their declaration.
    Ref<vr::Window> w = vr::create<vr::Window>();
    Ref<vr::ListBox> single = w->addControl<vr::ListBox>("lb_single");
    Ref<vr::ListBox> multi = w->addControl<vr::ListBox>("lb_multi");
    Ref<vr::DropDownListBox> drop = w->addControl<vr::DropDownListBox>("ddlb_pick");
    Ref<vr::DropDownListBox> edit = w->addControl<vr::DropDownListBox>("ddlb_edit");
    ListsWindow()
    {
        w->setWidth(2300);
        w->setHeight(1000);
        multi->setMultiSelect(true);
        edit->setAllowEdit(true);
        const vr::Ref<vr::Control> placed[] = {single, multi, drop, edit};
        for (int32_t i = 0; i < 4; ++i) {
            // The controls start at 40, 600, 1160 and 1720 units and are 500 wide. The last ends
            // at 2220, inside the width of 2300, and none covers another.
            placed[i]->Move(40 + 560 * i, 40);
            placed[i]->Resize(500, i < 2 ? 600 : 500);
        }
    }
};

// Picks the items in turn as a person does: a click on each row of a list box; Down arrows in a closed
// drop-down that shows no item yet. True once the control shows them picked.
bool pickAsAPerson(vr::ListControl& list, const std::vector<std::string>& items)
{
    // The items have to be given from top to bottom and must not be empty: the final comparison is
    // with the rows in order, and the first item is what SelectedItem answers. In the multiple
    // selection every click adds a row to those already picked.
    auto* lb = dynamic_cast<vr::ListBox*>(&list);
    for (const std::string& item : items) {
        const int32_t at = list.FindItem(item, 0);
        if (lb) {
            if (!clickItem(*lb, at)) return false;
            continue;
        }
        // From no item shown, the first Down goes to item 1, so an item at position 2 takes two
        // presses. This fits a single item per drop-down, as a second one would start from the
        // first.
        for (int32_t i = 1; i <= at; ++i) {
            if (!vr::uitest::pressKey(list, Qt::Key_Down)) return false;
        }
    }
    // The widget and the control must both have the choice before the test goes on, so it waits
    // for the two to agree.
    return vr::uitest::waitFor([&] { return shownSelection(list) == items && list.SelectedItem() == items[0]; });
}

TEST_F(UiWindows, DeletingAListItemKeepsTheOthersSelected)
{
    ListsWindow lists;
    Ref<vr::Window> w = lists.w;
    auto single = lists.single, multi = lists.multi;
    auto drop = lists.drop, edit = lists.edit;
    ASSERT_EQ(vr::openWindow(w), 1);

    using Texts = std::vector<std::string>;
    const Texts none;
    struct Case {
        vr::ListControl* list;
        Texts chosen;     // the items the person picks, in turn
        int32_t deleted;  // the position deleted afterwards, of a, b, c and d
        Texts selected;   // what stays selected
        std::string text; // a drop-down's text afterwards, shown and answered
    };
    // A deletion above the chosen item moves it up, and the selection has to follow the item, not
    // the position: with b at 2, deleting 1 leaves b selected at 1. Deleting the chosen item
    // itself selects no other. The two drop-downs then differ: the plain one loses its text, while
    // the one with an edit keeps "b" as typed text without an item.
    const Case cases[] = {
        {single.get(), {"b"}, 1, {"b"}, ""},
        {single.get(), {"b"}, 3, {"b"}, ""},
        {single.get(), {"b"}, 2, none, ""},
        {multi.get(), {"b", "c"}, 1, {"b", "c"}, ""},
        {multi.get(), {"b", "c"}, 4, {"b", "c"}, ""},
        {multi.get(), {"b", "c"}, 2, {"c"}, ""},
        {multi.get(), {"b", "c"}, 3, {"b"}, ""},
        {multi.get(), {"a", "c"}, 2, {"a", "c"}, ""},
        {drop.get(), {"b"}, 1, {"b"}, "b"},
        {drop.get(), {"b"}, 3, {"b"}, "b"},
        {drop.get(), {"b"}, 2, none, ""},
        {edit.get(), {"b"}, 1, {"b"}, "b"},
        {edit.get(), {"b"}, 2, none, "b"},
    };
    for (const Case& c : cases) {
        vr::ListControl& list = *c.list;
        auto* lb = dynamic_cast<vr::ListBox*>(&list);
        SCOPED_TRACE(list.ClassName() + " deleting " + std::to_string(c.deleted));
        // The same four controls serve all the cases, so each case starts from an empty list and
        // fills it again.
        list.Reset();
        // A drop-down shows no item once its items are gone, and answers no text for one.
        if (&list == drop.get()) {
            EXPECT_EQ(list.text(), "") << "after Reset";
        }
        for (const char* item : {"a", "b", "c", "d"}) list.AddItem(item);
        // The drop-down shows no item after the reset.
        ASSERT_TRUE(pickAsAPerson(list, c.chosen)) << "picked " << testing::PrintToString(shownSelection(list));

        // The answer is the number of items left, 3 of the 4.
        EXPECT_EQ(list.DeleteItem(c.deleted), 3);
        vr::uitest::settle();
        Texts left{"a", "b", "c", "d"};
        left.erase(left.begin() + (c.deleted - 1));
        EXPECT_EQ(shownItems(list), left);
        EXPECT_EQ(shownSelection(list), c.selected) << "shown";
        // The control answers the same, by position and by text.
        const int32_t first = c.selected.empty() ? 0 : list.FindItem(c.selected[0], 0);
        EXPECT_EQ(list.selectedIndex(), first);
        EXPECT_EQ(list.SelectedItem(), c.selected.empty() ? "" : c.selected[0]);
        if (lb) {
            Texts states;
            // A list box can be asked item by item. The items it reports as selected must be the
            // ones shown, and TotalSelected has to count the same.
            for (int32_t i = 1; i <= lb->TotalItems(); ++i) {
                if (lb->State(i) == 1) states.push_back(lb->Text(i));
            }
            EXPECT_EQ(states, c.selected) << "State";
            EXPECT_EQ(lb->TotalSelected(), static_cast<int32_t>(c.selected.size()));
        } else {
            EXPECT_EQ(vr::uitest::shownText(list), c.text) << "shown text";
            EXPECT_EQ(list.text(), c.text);
        }
        // Pictures for a person: b deleted from b and c in the multiple selection; a deleted above the
        // drop-down's b.
        if ((&list == multi.get() && c.selected == Texts{"c"}) || (&list == drop.get() && c.deleted == 1)) {
            EXPECT_TRUE(vr::uitest::grabWindow(*w, windowShotPath("ui_lists_after_deleting_from_" + list.ClassName())));
        }
    }
}

// A button whose clicked script selects an item of a list by its position, keeping the answer.
class cb_select_item : public vr::CommandButton {
    VR_CLASS(cb_select_item, vr::CommandButton)
public:
    Ref<vr::ListControl> list;
    int32_t index = 0;
    // 99 stands for "the script has not run": SelectItem answers 0, -1 or a position here, and the
    // lists have three items.
    int32_t answer = 99;
    void clicked()
    {
        // The answer stays as it was while no list has been set, so such a click does not end the
        // wait in the test.
        if (list.isValid()) answer = list->SelectItem(index);
    }
    VR_EVENT(clicked)
};

// SelectItem(0) from a script on a click clears the selection a person made, a drop-down's text with it,
// and answers 0; a position outside the list answers -1 and leaves the selection as it was.
TEST_F(UiWindows, SelectItemZeroClearsTheSelectionAndABadPositionKeepsIt)
{
    ListsWindow lists;
    Ref<vr::Window> w = lists.w;
    auto single = lists.single, multi = lists.multi;
    auto drop = lists.drop, edit = lists.edit;
    auto button = w->addControl<cb_select_item>("cb_select");
    button->setText("Select");
    // Below the lists, which end at 640 units, and inside the window's height of 1000, so the
    // button can be clicked without covering a list.
    button->Move(40, 760);
    button->Resize(353, 93);
    ASSERT_EQ(vr::openWindow(w), 1);

    using Texts = std::vector<std::string>;
    const Texts none;
    struct Case {
        Ref<vr::ListControl> list;
        Texts chosen;      // the items the person picks, in turn
        int32_t index;     // the position the script selects
        int32_t answer;
        Texts selected;    // what is selected afterwards
        std::string text;  // a drop-down's text afterwards, shown and answered
    };
    // Position 0 clears all four kinds, and here the drop-down with an edit loses its text too,
    // unlike after the deletion of its item in the test above. The positions 4 and -1 lie outside
    // three items and change nothing.
    const Case cases[] = {
        {single, {"b"}, 0, 0, none, ""},
        {multi, {"a", "c"}, 0, 0, none, ""},
        {drop, {"b"}, 0, 0, none, ""},
        {edit, {"b"}, 0, 0, none, ""},
        {single, {"b"}, 4, -1, {"b"}, ""},
        {multi, {"a", "c"}, -1, -1, {"a", "c"}, ""},
        {drop, {"b"}, -1, -1, {"b"}, "b"},
        {edit, {"b"}, 4, -1, {"b"}, "b"},
    };
    for (const Case& c : cases) {
        vr::ListControl& list = *c.list;
        auto* lb = dynamic_cast<vr::ListBox*>(&list);
        SCOPED_TRACE(list.ClassName() + " selecting " + std::to_string(c.index));
        list.Reset();
        for (const char* item : {"a", "b", "c"}) list.AddItem(item);
        ASSERT_TRUE(pickAsAPerson(list, c.chosen)) << "picked " << testing::PrintToString(shownSelection(list));

        button->list = c.list;
        button->index = c.index;
        // Set back before every click, so that the wait below sees the answer of this click and
        // not the one of the case before.
        button->answer = 99;
        ASSERT_TRUE(vr::uitest::click(*button));
        ASSERT_TRUE(vr::uitest::waitFor([&] { return button->answer != 99; })) << "the click ran no script";
        EXPECT_EQ(button->answer, c.answer);
        vr::uitest::settle();
        EXPECT_EQ(shownSelection(list), c.selected) << "shown";
        // selectedIndex() is 0 when nothing is selected, the same number that clears the selection
        // when passed to SelectItem.
        EXPECT_EQ(list.selectedIndex(), c.selected.empty() ? 0 : list.FindItem(c.selected[0], 0));
        EXPECT_EQ(list.SelectedItem(), c.selected.empty() ? "" : c.selected[0]);
        if (lb) {
            EXPECT_EQ(lb->TotalSelected(), static_cast<int32_t>(c.selected.size()));
        } else {
            EXPECT_EQ(vr::uitest::shownText(list), c.text) << "shown text";
            EXPECT_EQ(list.text(), c.text);
        }
        if (c.list.sameAs(edit) && c.index == 0) {
            EXPECT_TRUE(vr::uitest::grabWindow(*w, windowShotPath("ui_lists_after_select_item_0")));
        }
    }
}

// A sorted list places every item by its letters whatever their case, an item inserted at a position
// included; an unsorted one keeps the order it is given. Read from the widgets on screen.
TEST_F(UiWindows, ListsPlaceAddedAndInsertedItemsByTheirSortedSwitch)
{
    Ref<vr::Window> w = vr::create<vr::Window>();
    w->setWidth(1800);
    w->setHeight(700);
    auto sorted = w->addControl<vr::ListBox>("lb_sorted");
    sorted->setSorted(true);
    sorted->Move(40, 40);
    sorted->Resize(500, 600);
    auto plain = w->addControl<vr::ListBox>("lb_plain");
    plain->Move(600, 40);
    plain->Resize(500, 600);
    auto drop = w->addControl<vr::DropDownListBox>("ddlb_sorted");
    drop->setSorted(true);
    drop->Move(1160, 40);
    drop->Resize(500, 600);
    ASSERT_EQ(vr::openWindow(w), 1);

    using Texts = std::vector<std::string>;
    const Texts sortedAdded{"alpha", "Beta", "delta", "Gamma"};
    const Texts sortedInserted{"alpha", "Beta", "charlie", "delta", "Echo", "Gamma"};
    struct Case {
        vr::ListControl* list;
        std::vector<int32_t> addedAt;  // where "Gamma", "alpha", "Beta" and "delta" went, in turn
        Texts added;
        int32_t charlieAt, echoAt;  // where "charlie" (asked for 1) and "Echo" (asked for 3) went
        Texts inserted;
    };
    // In a sorted list "Gamma" goes to 1, "alpha" before it to 1, "Beta" between them to 2 and
    // "delta" to 3. The place asked for in an insertion is ignored: "charlie" lands at 3 and
    // "Echo" at 5. The unsorted list appends, and inserts exactly where asked. An order by
    // character codes would put "Beta" and "Gamma" before "alpha".
    const Case cases[] = {
        {sorted.get(), {1, 1, 2, 3}, sortedAdded, 3, 5, sortedInserted},
        {drop.get(), {1, 1, 2, 3}, sortedAdded, 3, 5, sortedInserted},
        {plain.get(), {1, 2, 3, 4}, {"Gamma", "alpha", "Beta", "delta"}, 1, 3,
         {"charlie", "Gamma", "Echo", "alpha", "Beta", "delta"}},
    };
    for (const Case& c : cases) {
        vr::ListControl& list = *c.list;
        SCOPED_TRACE(list.ClassName() + (list.sorted() ? " sorted" : " unsorted"));
        std::vector<int32_t> at;
        for (const char* item : {"Gamma", "alpha", "Beta", "delta"}) at.push_back(list.AddItem(item));
        EXPECT_EQ(at, c.addedAt);
        vr::uitest::settle();
        EXPECT_EQ(shownItems(list), c.added);
        EXPECT_EQ(list.InsertItem("charlie", 1), c.charlieAt);
        EXPECT_EQ(list.InsertItem("Echo", 3), c.echoAt);
        // Positions outside 1 to one past the last item change nothing.
        EXPECT_EQ(list.InsertItem("x", 0), -1);
        // The list has six items by now, so 7 would still be accepted, as one past the last, and 8
        // is the first position refused.
        EXPECT_EQ(list.InsertItem("x", 8), -1);
        vr::uitest::settle();
        EXPECT_EQ(shownItems(list), c.inserted);
        EXPECT_EQ(list.items(), c.inserted);
    }
    EXPECT_TRUE(vr::uitest::grabWindow(*w, windowShotPath("ui_lists_sorted_and_unsorted")));
}

// Logs both change events of an edit mask: enchange comes with each change the user makes,
// modified when the user leaves the field.
class em_logging : public vr::EditMask {
    VR_CLASS(em_logging, vr::EditMask)
public:
    void modified() { g_windowLog.push_back("modified " + text()); }
    VR_EVENT(modified)
    int32_t enchange() { g_windowLog.push_back("enchange " + text()); return 0; }
    VR_EVENT(enchange)
};

TEST_F(UiWindows, EditMaskWidgetTakesOnlyWhatItsMaskAllowsAndSpins)
{
    Ref<vr::Window> w = vr::create<vr::Window>();
    w->setWidth(1600);
    w->setHeight(600);
    auto code = w->addControl<em_logging>("em_code");
    // Three places for characters in upper case, a fixed hyphen and three places for digits.
    code->setMask("!!!-###");
    code->Resize(400, 88);
    auto margin = w->addControl<em_logging>("em_margin");
    margin->setMask("##0.00#");
    // Alignment 1 is centred here, which the check on the line edit below confirms.
    margin->setProperty("Alignment", 1);
    margin->Move(0, 150);
    margin->Resize(300, 88);
    auto zoom = w->addControl<em_logging>("em_zoom");
    zoom->setMask("###");
    zoom->setSpin(true);
    // The smallest and the largest value, separated by a tilde. The text set below has a percent
    // sign that the mask does not take, so the field starts at "199", one step below the largest.
    zoom->setMinMax("10~200");
    zoom->setText("199%");
    zoom->Move(0, 300);
    zoom->Resize(300, 88);
    ASSERT_EQ(vr::openWindow(w), 1);
    vr::uitest::settle();

    // A string mask turns case and skips what a position refuses; the text read back carries the literal.
    vr::uitest::typeText(*code, "ab1c2x3");
    EXPECT_EQ(code->text(), "AB1-23");
    EXPECT_EQ(vr::uitest::shownText(*code), "AB1-23");

    // A numeric mask refuses letters and digits beyond its places, and shows the number under the mask when left.
    g_windowLog.clear();
    // "2" is taken and "x" refused, the point moves on to the decimals, and "567" fills all three
    // of them, so "8" is dropped.
    vr::uitest::typeText(*margin, "2x.5678");
    EXPECT_EQ(margin->text(), "2.567");
    vr::uitest::focus(*code);
    EXPECT_EQ(margin->text(), "2.567");
    margin->setText("");
    // Three places lie before the point, so "4" is refused and the text reads "123.5" while
    // typing. Leaving the field applies the mask: two decimals are required by its "0" places and
    // the third is optional, which gives "123.50".
    vr::uitest::typeText(*margin, "1234.5");
    EXPECT_EQ(margin->text(), "123.5");
    vr::uitest::focus(*code);
    EXPECT_EQ(margin->text(), "123.50");
    EXPECT_EQ(vr::uitest::shownText(*margin), "123.50");
    EXPECT_EQ(g_windowLog.back(), "modified 123.50");
    auto* marginEdit = qobject_cast<QLineEdit*>(vr::ui::PeerAccess::peer(*margin)->widget());
    ASSERT_NE(marginEdit, nullptr);
    EXPECT_TRUE(marginEdit->alignment() & Qt::AlignHCenter);

    // The spin: arrow keys and buttons step within MinMax; each step is the user's change.
    EXPECT_EQ(zoom->text(), "199");
    g_windowLog.clear();
    // The first step goes from 199 to 200. The second would pass the largest value and changes
    // nothing, so there is one event and not two.
    vr::uitest::pressKey(*zoom, Qt::Key_Up);
    vr::uitest::pressKey(*zoom, Qt::Key_Up);
    EXPECT_EQ(zoom->text(), "200");
    EXPECT_EQ(vr::uitest::shownText(*zoom), "200");
    EXPECT_EQ(g_windowLog, std::vector<std::string>{"enchange 200"});
    auto* down = vr::ui::PeerAccess::peer(*zoom)->widget()->findChild<QToolButton*>("spin_down");
    ASSERT_NE(down, nullptr);
    EXPECT_TRUE(down->isVisible());
    down->click();
    EXPECT_EQ(zoom->text(), "199");
    // Without the spin both ways of stepping have to go: the buttons are hidden and the Up key
    // leaves the value alone.
    zoom->setSpin(false);
    EXPECT_FALSE(down->isVisible());
    vr::uitest::pressKey(*zoom, Qt::Key_Up);
    EXPECT_EQ(zoom->text(), "199");
}

// Two buttons on two toolbars: m_save uses the default bar, number 1, and m_find asks for bar 2.
class m_bars : public vr::Menu {
    VR_CLASS(m_bars, vr::Menu)
public:
    int32_t constructor() override
    {
        auto file = addItem<vr::Menu>("m_file");
        file->setText("&File");
        auto save = file->addItem<vr::Menu>("m_save");
        save->setText("&Save");
        save->setToolbarItemName("Save!");
        save->setToolbarItemText("Save");
        auto find = file->addItem<vr::Menu>("m_find");
        find->setText("&Find");
        find->setToolbarItemName("Search!");
        find->setToolbarItemText("Find");
        find->setToolbarItemBarIndex(2);
        return 0;
    }
    VR_EVENT(constructor)
};

TEST_F(UiWindows, ToolbarsFollowTheApplicationSettingsAndKeepUserMoves)
{
    auto app = vr::create<app_test>();
    // The toolbar settings are read from the global application object, so it has to be in place
    // before the window with its bars is opened.
    vr::globals().application = app;
    Ref<vr::Window> w = vr::create<vr::Window>();
    w->setWidth(2000);
    w->setHeight(1200);
    w->setMenuName("m_bars");
    ASSERT_EQ(vr::openWindow(w), 1);
    vr::uitest::settle();
    auto* host = qobject_cast<QMainWindow*>(vr::ui::PeerAccess::peer(*w)->widget());
    ASSERT_NE(host, nullptr);
    // Finds a bar by the text of its first button. The bars are built anew when the settings are
    // applied, so a pointer from before may be stale; the test asks again after every such step.
    auto barTitled = [&](const char* button) -> QToolBar* {
        for (QToolBar* tb : host->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!tb->actions().isEmpty() && tb->actions().front()->text() == QLatin1String(button)) return tb;
        }
        return nullptr;
    };
    auto tipShownFor = [&](QToolBar* tb) {
        QWidget* button = tb->widgetForAction(tb->actions().front());
        // Another tip is put up first. If the button shows none of its own, the text stays
        // different from "Save" and the answer is false. The comparison with "Save" means that the
        // helper suits that bar alone.
        QToolTip::showText(QPoint(0, 0), QStringLiteral("nothing yet"));
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(button, &help);
        return QToolTip::text() == QLatin1String("Save");
    };
    ASSERT_NE(barTitled("Save"), nullptr);
    EXPECT_EQ(barTitled("Save")->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_TRUE(tipShownFor(barTitled("Save")));

    // Changed settings reach the shown bars.
    app->ToolbarText = true;
    app->ToolbarTips = false;
    vr::applyToolbarSettings();
    QToolBar* save = barTitled("Save");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_FALSE(tipShownFor(save));

    // Program positions: lines of an edge in order, the numbers kept as given.
    EXPECT_EQ(w->SetToolbarPos(1, 1, 0, false), 1);
    EXPECT_EQ(w->SetToolbarPos(2, 0, 0, false), 1);
    vr::uitest::settle();
    save = barTitled("Save");
    QToolBar* find = barTitled("Find");
    ASSERT_TRUE(save && find);
    EXPECT_LT(find->y(), save->y());
    EXPECT_EQ(host->toolBarBreak(save), true);

    // The user drags the Save bar to the bottom edge: the window keeps its edge, line and offset.
    host->addToolBar(Qt::BottomToolBarArea, save);
    save->show();
    vr::uitest::settle();
    // Moving the bar through the toolkit leaves out the mouse, so the release that would end the
    // user's drag is sent by hand. The window takes over the bar's new place after it.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(save->mapToGlobal(QPoint(2, 2))), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(save, &release);
    vr::uitest::settle();
    bool visible = false;
    vr::ToolbarAlignment align = vr::ToolbarAlignment::Top;
    std::string title;
    ASSERT_EQ(w->GetToolbar(1, visible, align, title), 1);
    EXPECT_EQ(align, vr::ToolbarAlignment::Bottom);
    int32_t x = -1, y = -1;
    ASSERT_EQ(w->GetToolbarPos(1, x, y), 1);
    EXPECT_EQ(x, 0);
    // On the bottom edge the first number is the line, 0 for the only one there. The second is the
    // distance along the edge, which for a horizontal bar is its x in units.
    EXPECT_EQ(y, vr::PixelsToUnits(save->x(), vr::UnitAxis::Horizontal));
    // The other bar was not touched by the user: its numbers stay as the program gave them.
    ASSERT_EQ(w->GetToolbarPos(2, x, y), 1);
    EXPECT_EQ(x, 0);
    // Rebuilt bars come back where the user left them.
    vr::applyToolbarSettings();
    ASSERT_NE(barTitled("Save"), nullptr);
    EXPECT_EQ(host->toolBarArea(barTitled("Save")), Qt::BottomToolBarArea);
}

TEST_F(UiWindows, TabPagesRemovedWhileShownTakeTheirTabsAlong)
{
    Ref<vr::Window> w = vr::create<vr::Window>();
    w->setWidth(1600);
    w->setHeight(1000);
    auto tab = w->addControl<tab_logging>("tab_1");
    tab->Resize(1200, 800);
    std::vector<Ref<vr::UserObject>> pages;
    for (const char* name : {"tabpage_a", "tabpage_b", "tabpage_c", "tabpage_d"}) {
        pages.push_back(tab->addControl<vr::UserObject>(name));
        // Cuts off "tabpage_", which is 8 characters long, so the tabs are titled a, b, c and d.
        pages.back()->setText(std::string(name).substr(8));
    }
    pages[1]->addControl<vr::SingleLineEdit>("sle_on_b");
    ASSERT_EQ(vr::openWindow(w), 1);
    auto* tabs = qobject_cast<QTabWidget*>(vr::ui::PeerAccess::peer(*tab)->widget());
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 4);
    // Chooses page c. The pages removed next lie on both sides of it, so its tab moves while the
    // page itself must stay the chosen one.
    EXPECT_EQ(tab->SelectTab(3), 1);
    g_windowLog.clear();

    // Destroyed and detached pages leave no tab behind, and the shown page stays the chosen one.
    vr::destroy(Ref<vr::Object>(pages[1]));
    // Detaching takes the page out of the tab but leaves the object alive, so the test has to
    // destroy it at the end.
    tab->detachControl(*pages[3]);
    vr::uitest::settle();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0).toStdString(), "a");
    EXPECT_EQ(tabs->tabText(1).toStdString(), "c");
    // Page c now has the second of two tabs. That its tab moved is no choice by the user, so no
    // event may be logged.
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_TRUE(g_windowLog.empty());
    // The user's choice still names the page by its place in Control[].
    tabs->setCurrentIndex(0);
    // Page c is still number 3 in Control[], although its tab was the second: the destroyed page b
    // keeps its place in the numbering. Positions of the tabs would have given "2->1".
    EXPECT_EQ(g_windowLog, std::vector<std::string>{"selectionchanged 3->1"});
    // A page added later gets its tab at the end.
    tab->addControl<vr::UserObject>("tabpage_e")->setText("e");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(2).toStdString(), "e");
    vr::destroy(Ref<vr::Object>(pages[3]));
}

}  // namespace

namespace {

// Eleven toolbar buttons with stock pictures. The last name, "save!", is in lower case and must
// find its picture all the same. Each item's text is the name of its picture, so a failure tells
// which one is missing.
class m_stock : public vr::Menu {
    VR_CLASS(m_stock, vr::Menu)
public:
    int32_t constructor() override
    {
        auto edit = addItem<vr::Menu>("m_edit");
        edit->setText("&Edit");
        int n = 0;
        for (const char* picture : {"Cut!", "Copy!", "Paste!", "SelectAll!", "Replace!", "SaveAs!", "EditDataFreeform!",
                                    "Custom009!", "Horizontal!", "Layer!", "save!"}) {
            auto item = edit->addItem<vr::Menu>("m_item" + std::to_string(++n));
            item->setText(picture);
            item->setToolbarItemName(picture);
        }
        return 0;
    }
    VR_EVENT(constructor)
};

int lightness(QRgb c)
{
    // From 0 for black to 255 for white, which lets the border test compare colours by a single
    // number.
    return QColor(c).lightness();
}

}  // namespace

TEST_F(UiWindows, DisabledControlsLookDisabled)
{
    Ref<vr::Window> w = vr::create<vr::Window>();
    auto st = w->addControl<vr::StaticText>("st_1");
    st->setText("Label");
    st->setTextColor(255);  // red by program
    auto cb = w->addControl<vr::CommandButton>("cb_1");
    cb->setText("Button");
    auto sle = w->addControl<vr::SingleLineEdit>("sle_1");
    // Disabled before the window opens, so the widgets have to be created with the disabled look.
    for (auto c : {Ref<vr::Control>(st), Ref<vr::Control>(cb), Ref<vr::Control>(sle)}) c->setEnabled(false);
    ASSERT_EQ(vr::openWindow(w), 1);
    const QPalette app = QApplication::palette();
    struct Case {
        Ref<vr::Control> control;
        QPalette::ColorRole role;
    };
    // Each case names the palette role that draws the control's text; the edit also has its
    // background checked. In the disabled state all of them have to be the application's own
    // colours, even for the label with a colour set by program.
    for (const Case& c : {Case{st, QPalette::WindowText}, Case{cb, QPalette::ButtonText}, Case{sle, QPalette::Text},
                          Case{sle, QPalette::Base}}) {
        SCOPED_TRACE(c.control->ClassName() + " role " + std::to_string(c.role));
        const QPalette pal = vr::ui::PeerAccess::peer(*c.control)->widget()->palette();
        EXPECT_EQ(pal.color(QPalette::Disabled, c.role), app.color(QPalette::Disabled, c.role));
    }
    // The program's colour stays the enabled look.
    EXPECT_EQ(vr::ui::PeerAccess::peer(*st)->widget()->palette().color(QPalette::Active, QPalette::WindowText), QColor(255, 0, 0));
    st->setEnabled(true);
    EXPECT_TRUE(vr::ui::PeerAccess::peer(*st)->widget()->isEnabled());
}

TEST_F(UiWindows, BorderAndScrollBarsFollowTheirProperties)
{
    Ref<vr::Window> w = vr::create<vr::Window>();
    auto plain = w->addControl<vr::MultiLineEdit>("mle_plain");
    plain->setProperty("border", false);
    auto framed = w->addControl<vr::MultiLineEdit>("mle_framed");
    framed->setVScrollBar(true);
    auto lv = w->addControl<vr::ListView>("lv_1");
    lv->setProperty("border", false);
    lv->setProperty("scrolling", false);
    ASSERT_EQ(vr::openWindow(w), 1);
    // The widget of a multi-line edit is the scroll area itself, while a list view's widget is a
    // box with the scroll area inside, so both places are tried.
    auto areaOf = [](const Ref<vr::Control>& c) {
        QWidget* widget = vr::ui::PeerAccess::peer(*c)->widget();
        auto* area = qobject_cast<QAbstractScrollArea*>(widget);
        return area ? area : widget->findChild<QAbstractScrollArea*>();
    };
    // Without its border an edit has no frame; without its scroll bar it shows none, not one as needed.
    EXPECT_EQ(areaOf(plain)->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(areaOf(plain)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_NE(areaOf(framed)->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(areaOf(framed)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // A list without scrolling shows no scroll bars.
    ASSERT_NE(areaOf(lv), nullptr);
    EXPECT_EQ(areaOf(lv)->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(areaOf(lv)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(areaOf(lv)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(UiWindows, StaticTextOnATabPageShowsThePageBackground)
{
    Ref<vr::Window> w = vr::create<vr::Window>();
    auto tab = w->addControl<vr::Tab>("tab_1");
    tab->Resize(1600, 800);
    auto page = tab->addControl<vr::UserObject>("tabpage_1");
    page->setText("Page");
    auto st = page->addControl<vr::StaticText>("st_1");
    st->setText("A");
    st->Move(40, 40);
    st->Resize(800, 80);
    ASSERT_EQ(vr::openWindow(w), 1);
    vr::uitest::settle();
    // As the window shows it: inside the label right of its text, and on the page below the label.
    QWidget* top = vr::ui::PeerAccess::peer(*w)->widget();
    // The whole window is drawn, not the label alone, so that the picture has the page's
    // background behind the label as on screen.
    const QImage img = top->grab().toImage();
    QWidget* pageWidget = vr::ui::PeerAccess::peer(*page)->widget();
    // The label spans 40 to 840 units across and 40 to 120 down, and its text is one letter at the
    // left. The point 700,60 is therefore inside the label and clear of the text, and 700,400 is
    // on the bare page below.
    const int x = vr::UnitsToPixels(700, vr::UnitAxis::Horizontal);
    const QPoint inLabelAt = pageWidget->mapTo(top, QPoint(x, vr::UnitsToPixels(60, vr::UnitAxis::Vertical)));
    const QPoint onPageAt = pageWidget->mapTo(top, QPoint(x, vr::UnitsToPixels(400, vr::UnitAxis::Vertical)));
    const QRgb inLabel = img.pixel(inLabelAt);
    const QRgb onPage = img.pixel(onPageAt);
    EXPECT_EQ(QColor(inLabel).name().toStdString(), QColor(onPage).name().toStdString());
}

TEST_F(UiWindows, LoweredBorderShowsOnAllFourSides)
{
    Ref<vr::Window> w = vr::create<vr::Window>();
    auto uo = w->addControl<vr::UserObject>("uo_1");
    uo->Move(40, 40);
    uo->Resize(800, 400);
    uo->setBorderStyle(5);
    ASSERT_EQ(vr::openWindow(w), 1);
    vr::uitest::settle();
    const QImage img = vr::ui::PeerAccess::peer(*uo)->widget()->grab().toImage();
    const int W = img.width(), H = img.height();
    // The middle of the control has no border, so it gives the lightness that the edges are
    // compared with.
    const int inside = lightness(img.pixel(W / 2, H / 2));
    struct Side {
        const char* name;
        int x, y;
    };
    for (const Side& s : {Side{"top", W / 2, 0}, Side{"bottom", W / 2, H - 1}, Side{"left", 0, H / 2},
                          Side{"right", W - 1, H / 2}}) {
        SCOPED_TRACE(s.name);
        // Within the outer two pixels of each edge there is a line darker than the inside.
        int darkest = 255;
        for (int d = 0; d < 2; ++d) {
            // Moves the point d pixels inwards from its edge and leaves the other coordinate
            // alone. For the right side this looks at W - 1 and then W - 2, both at half the
            // height.
            const int x = s.x == 0 ? d : s.x == W - 1 ? W - 1 - d : s.x;
            const int y = s.y == 0 ? d : s.y == H - 1 ? H - 1 - d : s.y;
            darkest = std::min(darkest, lightness(img.pixel(x, y)));
        }
        // A margin of 20 on the scale to 255, so that a barely different shade does not pass for a
        // border line.
        EXPECT_LT(darkest, inside - 20);
    }
}

TEST_F(UiWindows, StockToolbarPicturesAndTheProgramIconAreDrawn)
{
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    Ref<vr::Window> frame;
    ASSERT_EQ(vr::Open(frame, "w_frame_test"), 1);
    frame->setMenuName("m_stock");
    Ref<vr::Window> sheet;
    ASSERT_EQ(vr::OpenSheet(sheet, "w_sheet_test", frame), 1);
    // A sheet's title bar shows the program's icon.
    const QWidget* sub = vr::ui::PeerAccess::peer(*sheet)->widget()->parentWidget();
    ASSERT_NE(sub, nullptr);
    // Equal cache keys mean that it is the same icon, not merely one that looks like it.
    EXPECT_EQ(sub->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    auto bars = vr::ui::PeerAccess::peer(*frame)->widget()->findChildren<QToolBar*>();
    // None of the items asks for a bar number, so all eleven buttons share one toolbar.
    ASSERT_EQ(bars.size(), 1);
    ASSERT_EQ(bars[0]->actions().size(), 11);
    for (QAction* a : bars[0]->actions()) {
        SCOPED_TRACE(a->text().toStdString());
        EXPECT_FALSE(a->icon().isNull());
    }
}

// All classes declared above with VR_CLASS or VR_CLASS_EX are listed in these lines, and a new one
// has to be added. Tests and scripts refer to many of them by name alone, as in Open(w,
// "w_events") or setMenuName("m_main"), so a class left out could not be found.
VR_DEFINE(m_main_open, m_main_about, m_main_close, m_main, cb_close_button, cb_logging, w_main_test, w_answer)
VR_DEFINE(w_frame_test, w_sheet_test, ddlb_logging, lv_logging, tab_logging, sle_logging, w_events, w_statusbar_test)
VR_DEFINE(w_selfclose_test, cb_failing, cb_halting, app_test, w_errors, w_events_log, lb_dropzone, w_measure)
VR_DEFINE(sle_closing_focus, w_opening_log, w_frame_closed_by_sheet, w_sheet_closing_frame, lv_deleting, sle_gone_on_losefocus)
VR_DEFINE(w_dragdrop, w_focus_test, pane_like, m_sheet_menu, w_focus_at_open, em_logging, m_bars, m_stock)
VR_DEFINE(cb_select_item)
