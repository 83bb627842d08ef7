// A DataPane between two other controls of a shown window, driven only by real key presses and clicks
// delivered to the widget under the pointer: the events each gesture raises, in order, over every edit style
// of a column and a display-only column; focus coming in and going out; a right click raising its event
// once; a list that takes no input leaving Enter and Tab to its window and scrolling by whole rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include "runtime/core/application.h"
#include "runtime/core/error_object.h"
#include "runtime/core/globals.h"
#include "runtime/datapane/dw_object.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/ui/command_button.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/qt/custom_widget.h"
#include "runtime/ui/single_line_edit.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"
#include "tests/runtime/datapane/view/view_reset.h"

using vr::Ref;

// Named, so that the batch builds that put several test files into one unit keep their helpers apart.
namespace gesturetest {

std::vector<std::string> g_log;
int32_t g_itemErrorAnswer = 1;
// The pane's event whose script closes the pane's window, or (g_endByError) fails with a null reference.
std::string g_endIn;
bool g_endByError = false;

std::string nameOf(const Ref<vr::DwObject>& dwo) { return dwo.isValid() ? dwo->Name() : std::string("-"); }

class dw_gesture : public vr::DataPaneControl {
    VR_CLASS(dw_gesture, vr::DataPaneControl)
public:
    int32_t getfocus() { return log("getfocus"); }
    VR_EVENT(getfocus)
    int32_t losefocus() { return log("losefocus"); }
    VR_EVENT(losefocus)
    int32_t clicked(int32_t, int32_t, int32_t row, Ref<vr::DwObject> dwo) { return log("clicked " + std::to_string(row) + " " + nameOf(dwo)); }
    VR_EVENT(clicked)
    int32_t doubleclicked(int32_t, int32_t, int32_t row, Ref<vr::DwObject> dwo)
    {
        return log("doubleclicked " + std::to_string(row) + " " + nameOf(dwo));
    }
    VR_EVENT(doubleclicked)
    int32_t rbuttondown(int32_t, int32_t, int32_t row, Ref<vr::DwObject> dwo)
    {
        return log("rbuttondown " + std::to_string(row) + " " + nameOf(dwo));
    }
    VR_EVENT(rbuttondown)
    // as the framework declares it, so that a raise with another control's arguments would show here too
    int32_t rbuttonup(const Integer&, const Integer&, const Long& row, const Ref<vr::DwObject>& dwo)
    {
        return log("rbuttonup " + (row.isNull() ? std::string("null") : std::to_string(*row)) + " " + nameOf(dwo));
    }
    VR_EVENT(rbuttonup)
    int32_t rowfocuschanged(int32_t row) { return log("rowfocuschanged " + std::to_string(row)); }
    VR_EVENT(rowfocuschanged)
    int32_t itemfocuschanged(int32_t row, Ref<vr::DwObject> dwo) { return log("itemfocuschanged " + std::to_string(row) + " " + nameOf(dwo)); }
    VR_EVENT(itemfocuschanged)
    int32_t itemchanged(int32_t row, Ref<vr::DwObject> dwo, std::string data)
    {
        return log("itemchanged " + std::to_string(row) + " " + nameOf(dwo) + " " + data);
    }
    VR_EVENT(itemchanged)
    int32_t itemerror(int32_t row, Ref<vr::DwObject> dwo, std::string data)
    {
        log("itemerror " + std::to_string(row) + " " + nameOf(dwo) + " " + data);
        return g_itemErrorAnswer;
    }
    VR_EVENT(itemerror)
    int32_t editchanged(int32_t, Ref<vr::DwObject>, std::string data) { return log("editchanged " + data); }
    VR_EVENT(editchanged)
    int32_t lbuttondown(uint32_t, int32_t, int32_t) { return log("lbuttondown"); }
    VR_EVENT(lbuttondown)
    int32_t lbuttonup(uint32_t, int32_t, int32_t) { return log("lbuttonup"); }
    VR_EVENT(lbuttonup)

private:
    int32_t log(const std::string& what)
    {
        g_log.push_back(what);
        if (g_endIn.empty() || what.substr(0, what.find(' ')) != g_endIn) return 0;
        if (g_endByError) {
            Ref<vr::Window> none;
            none->Move(1, 1);
        }
        vr::Close(ParentWindow());
        return 0;
    }
};

class app_gesture : public vr::Application {
    VR_CLASS(app_gesture, vr::Application)
public:
    void systemerrorEvent() override { g_log.push_back("systemerror " + std::to_string(vr::globals().error->Number)); }
    VR_EVENT_AS(systemerrorEvent, "systemerror")
};

class sle_gesture : public vr::SingleLineEdit {
    VR_CLASS(sle_gesture, vr::SingleLineEdit)
public:
    int32_t getfocus() { return log("getfocus"); }
    VR_EVENT(getfocus)
    int32_t losefocus() { return log("losefocus"); }
    VR_EVENT(losefocus)
    int32_t rbuttonup(uint32_t, int16_t, int16_t) { return log("rbuttonup"); }
    VR_EVENT(rbuttonup)

private:
    int32_t log(const std::string& what)
    {
        g_log.push_back(ClassName() + " " + what);
        return 0;
    }
};

class cb_gesture : public vr::CommandButton {
    VR_CLASS(cb_gesture, vr::CommandButton)
public:
    void clicked() override { g_log.push_back(ClassName() + " clicked"); }
    int32_t getfocus()
    {
        g_log.push_back(ClassName() + " getfocus");
        return 0;
    }
    VR_EVENT(getfocus)
};

// One column of each edit style (the drop-down list once taking only a choice, once typed text too), then a
// display-only one; the edit style's number takes no letters.
const char* kStyles = R"dp(release 5; datapane(units=1 processing=1 color=16777215) header(height=24) detail(height=24)
table(column=(type=long name=e dbname="e" update=yes)
 column=(type=long name=m dbname="m" update=yes)
 column=(type=char(1) name=l dbname="l" update=yes values="Alpha	a/Beta	b/")
 column=(type=char(5) name=a dbname="a" update=yes values="Alpha	a/Beta	b/")
 column=(type=char(3) name=d dbname="d" update=yes)
 column=(type=char(1) name=c dbname="c" update=yes)
 column=(type=char(1) name=r dbname="r" update=yes values="Yes	Y/No	N/")
 column=(type=char(20) name=v dbname="v" update=yes))
text(name=e_t band=header text="Edit" x=2 y=2 width=80 height=20)
text(name=v_t band=header text="Shown" x=486 y=2 width=80 height=20)
column(name=e band=detail x=2 y=2 width=80 height=20 tabsequence=10)
column(name=m band=detail x=86 y=2 width=70 height=20 tabsequence=20 editmask.mask="###" editmask.spin=yes editmask.spinrange="0~~99")
column(name=l band=detail x=160 y=2 width=80 height=20 tabsequence=30 ddlb.allowedit=no)
column(name=a band=detail x=570 y=2 width=80 height=20 tabsequence=35 ddlb.allowedit=yes)
column(name=d band=detail x=244 y=2 width=80 height=20 tabsequence=40 dddw.name=d_codes dddw.datacolumn=code dddw.displaycolumn=label dddw.allowedit=no)
column(name=c band=detail x=328 y=2 width=50 height=20 tabsequence=50 checkbox.on="Y" checkbox.off="N")
column(name=r band=detail x=382 y=2 width=100 height=20 tabsequence=60 radiobuttons.columns=2)
column(name=v band=detail x=486 y=2 width=80 height=20 tabsequence=70 edit.displayonly=yes)
)dp";

const char* kCodes = R"dp(release 5; datapane(units=1 processing=1) header(height=0) detail(height=20)
table(column=(type=char(3) name=code dbname="code") column=(type=char(20) name=label dbname="label"))
column(name=code band=detail x=2 y=2 width=40 height=16) column(name=label band=detail x=46 y=2 width=100 height=16)
data("c1" "One" "c2" "Two"))dp";

// A list of 40 rows that takes no input, as the scanner's lists are.
const char* kList = R"dp(release 5; datapane(units=1 processing=1 color=16777215) header(height=24) detail(height=22)
table(column=(type=char(20) name=app dbname="app") column=(type=char(40) name=lib dbname="lib"))
text(name=app_t band=header text="Application" x=2 y=2 width=150 height=20)
column(name=app band=detail x=2 y=1 width=150 height=20)
column(name=lib band=detail x=156 y=1 width=200 height=20)
)dp";

class Gestures : public ::testing::Test {
public:
    void SetUp() override
    {
        vr::ensureUiApplication();
        g_log.clear();
        g_itemErrorAnswer = 1;
        g_endIn.clear();
        g_endByError = false;
        // the engine's own message box is answered here and recorded, never left open
        vr::responder().reset();
        vr::responder().setScripted(true);
        vr::responder().setFailureHandler([](const std::string& text) { ADD_FAILURE() << text; });
        vr::PaneFunctions::setSyntaxProvider([](const std::string& name) -> std::optional<std::string> {
            if (name == "d_codes") return std::string(kCodes);
            return std::nullopt;
        });
    }
    void TearDown() override
    {
        vr::responder().setFailureHandler(nullptr);
        vr::responder().setScripted(false);
        resetViewRuntime();
    }

    // A window: an edit before the pane, the pane, an edit after it and a default button, in that tab order.
    void open(const std::string& syntax, const std::string& rows)
    {
        window = vr::create<vr::Window>();
        before = window->addControl<sle_gesture>("before");
        before->Move(0, 0);
        before->Resize(400, 80);
        dw = window->addControl<dw_gesture>("dw");
        dw->Move(0, 100);
        dw->Resize(units(700, true), units(200, false));
        after = window->addControl<sle_gesture>("after");
        after->Move(0, 100 + units(210, false));
        after->Resize(400, 80);
        ok = window->addControl<cb_gesture>("ok");
        ok->Move(500, 100 + units(210, false));
        ok->Resize(300, 80);
        ok->setDefaultButton(true);
        window->Resize(units(740, true), 100 + units(260, false));
        std::string error;
        ASSERT_EQ(dw->Create(syntax, error), 1) << error;
        ASSERT_EQ(dw->ImportString(rows), static_cast<long>(std::count(rows.begin(), rows.end(), '\n')));
        ASSERT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();
        ASSERT_TRUE(vr::uitest::click(*before));
        vr::uitest::settle();
        g_log.clear();
    }
    static int32_t units(int pixels, bool across)
    {
        return vr::PixelsToUnits(pixels, across ? vr::UnitAxis::Horizontal : vr::UnitAxis::Vertical);
    }
    // A click at a pixel of the pane (right or double when asked).
    void clickPane(int x, int y, const char* how = "")
    {
        const std::string h = how;
        const int32_t ux = units(x, true), uy = units(y, false);
        const bool done = h == "right" ? vr::uitest::rightClick(*dw, ux, uy)
                          : h == "right double" ? vr::uitest::rightDoubleClick(*dw, ux, uy)
                          : h == "double" ? vr::uitest::doubleClick(*dw, ux, uy)
                                          : vr::uitest::click(*dw, ux, uy);
        ASSERT_TRUE(done);
        vr::uitest::settle();
    }
    // The pixel in the middle of a column's cell in a row.
    static QPoint cell(const std::string& column, int row)
    {
        const std::map<std::string, int> x{{"e", 40}, {"m", 110}, {"l", 200}, {"d", 284}, {"c", 340}, {"r", 400}, {"v", 520}, {"a", 610}};
        return QPoint(x.at(column), 24 + 24 * (row - 1) + 12);
    }
    std::string focused() const
    {
        Ref<vr::Control> c = vr::GetFocus();
        return c.isValid() ? c->ClassName() : std::string("none");
    }

    Ref<vr::Window> window;
    Ref<sle_gesture> before;
    Ref<dw_gesture> dw;
    Ref<sle_gesture> after;
    Ref<cb_gesture> ok;
};

const char* kRows = "12\t5\ta\tb\tc1\tN\tY\tshown\n34\t7\tb\ta\tc2\tY\tN\tshown\n";

// Focus comes into the pane by a click, by Tab and by SetFocus, and leaves it by Tab and by a click
// elsewhere: the pane raises getfocus and losefocus once each, whichever inner widget holds the focus.
TEST_F(Gestures, FocusEventsFollowThePaneNotItsInnerWidgets)
{
    open(kStyles, kRows);
    ASSERT_EQ(focused(), "before");
    clickPane(cell("e", 2).x(), cell("e", 2).y());
    EXPECT_EQ(g_log, (std::vector<std::string>{"before losefocus", "getfocus", "lbuttondown", "clicked 2 e", "rowfocuschanged 2",
                                               "itemfocuschanged 2 e", "lbuttonup"}));
    EXPECT_EQ(focused(), "dw");
    // clicks inside the pane move the cell, not the focus
    g_log.clear();
    clickPane(cell("e", 1).x(), cell("e", 1).y());
    EXPECT_EQ(g_log, (std::vector<std::string>{"lbuttondown", "clicked 1 e", "rowfocuschanged 1", "itemfocuschanged 1 e", "lbuttonup"}));
    g_log.clear();
    ASSERT_TRUE(vr::uitest::click(*after));
    EXPECT_EQ(g_log, (std::vector<std::string>{"losefocus", "after getfocus"}));
    g_log.clear();
    EXPECT_EQ(dw->SetFocus(), 1);
    vr::uitest::settle();
    EXPECT_EQ(g_log, (std::vector<std::string>{"after losefocus", "getfocus"}));
    EXPECT_EQ(focused(), "dw");
    // Shift+Tab from the pane's first cell goes back to the control before it
    ASSERT_EQ(dw->SetColumn("e"), 1);
    ASSERT_EQ(dw->SetRow(1), 1);
    g_log.clear();
    ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Backtab, Qt::ShiftModifier));
    EXPECT_EQ(focused(), "before");
    EXPECT_EQ(g_log, (std::vector<std::string>{"losefocus", "before getfocus"}));
    // and Tab from there comes in again
    g_log.clear();
    ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Tab));
    EXPECT_EQ(focused(), "dw");
    EXPECT_EQ(g_log, (std::vector<std::string>{"before losefocus", "getfocus"}));

    // the current cell's frame (on a check box, which no editor covers) shows only while the pane holds the focus
    ASSERT_EQ(dw->SetColumn("c"), 1);
    std::filesystem::create_directories(VR_SCREENSHOT_DIR);
    EXPECT_TRUE(vr::uitest::grabWindow(*window, std::string(VR_SCREENSHOT_DIR) + "/datapane_focused.png"));
    const QImage withFocus = vr::ui::customWidget(*dw)->grab().toImage();
    ASSERT_TRUE(vr::uitest::click(*after));
    EXPECT_TRUE(vr::uitest::grabWindow(*window, std::string(VR_SCREENSHOT_DIR) + "/datapane_unfocused.png"));
    EXPECT_TRUE(vr::ui::customWidget(*dw)->grab().toImage() != withFocus);
}

// A script of the pane's that closes its window, or fails, in the middle of a click or a key: nothing more of
// the gesture is done on the pane (a failure goes to systemerror), and the program goes on.
TEST_F(Gestures, AScriptThatClosesTheWindowOrFailsEndsTheGesture)
{
    vr::globals().application = vr::create<app_gesture>();
    struct Case {
        const char* endIn;
        bool byError;
        bool byKeys;  // 99 typed after the first row's 12 and Down, else a click on the second row
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"lbuttondown", false, false, {"before losefocus", "getfocus", "lbuttondown"}},
        {"clicked", false, false, {"before losefocus", "getfocus", "lbuttondown", "clicked 2 e"}},
        {"itemchanged", false, true, {"editchanged 129", "editchanged 1299", "itemchanged 1 e 1299"}},
        {"clicked", true, false, {"before losefocus", "getfocus", "lbuttondown", "clicked 2 e", "systemerror 502", "lbuttonup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.endIn) + (c.byError ? " fails" : " closes"));
        open(kStyles, kRows);
        if (c.byKeys) {
            clickPane(cell("e", 1).x(), cell("e", 1).y());
            g_log.clear();
        }
        g_endIn = c.endIn;
        g_endByError = c.byError;
        if (c.byKeys) {
            ASSERT_TRUE(vr::uitest::typeText(*dw, "99"));
            ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Down));
        } else {
            clickPane(cell("e", 2).x(), cell("e", 2).y());
        }
        vr::uitest::settle();
        g_endIn.clear();
        EXPECT_EQ(g_log, c.log);
        EXPECT_EQ(window.isValid(), c.byError);
        if (window.isValid()) vr::Close(window);
    }
}

// A right double-click on another control is two right clicks to it: each release raises rbuttonup.
TEST_F(Gestures, ARightDoubleClickOnAnEditRaisesRbuttonupForEachRelease)
{
    open(kStyles, kRows);
    ASSERT_TRUE(vr::uitest::rightDoubleClick(*after, 20, 20));
    vr::uitest::settle();
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "after rbuttonup"), 2);
}

// A pane without rows still takes the focus: SetFocus moves it there and the window's focus follows.
TEST_F(Gestures, APaneWithoutRowsTakesTheFocus)
{
    open(kStyles, "");
    EXPECT_EQ(dw->SetFocus(), 1);
    vr::uitest::settle();
    EXPECT_EQ(focused(), "dw");
    EXPECT_EQ(g_log, (std::vector<std::string>{"before losefocus", "getfocus"}));
    // with no cell to move to, Tab goes on to the next control
    g_log.clear();
    ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Tab));
    EXPECT_EQ(focused(), "after");
}

// What a click on another control leaves in the cell: a refused value (itemerror 0 or 1) stays in the edit
// to be corrected, and goes in with the next click once corrected; a rejected one (3) leaves the cell NULL.
TEST_F(Gestures, AClickElsewhereKeepsARefusedValueToCorrect)
{
    open(kStyles, kRows);
    for (const int32_t answer : {0, 1, 3}) {
        SCOPED_TRACE("itemerror " + std::to_string(answer));
        dw->Reset();
        ASSERT_EQ(dw->ImportString(kRows), 2);
        ASSERT_EQ(dw->SetColumn("e"), 1);
        ASSERT_EQ(dw->SetFocus(), 1);
        g_itemErrorAnswer = answer;
        if (answer == 0) vr::responder().answerMessageBox(1);
        ASSERT_TRUE(vr::uitest::typeText(*dw, "x"));
        ASSERT_TRUE(vr::uitest::click(*after));
        vr::uitest::settle();
        if (answer == 3) {
            EXPECT_TRUE(dw->GetItemNumber(1, "e").isNull());
            EXPECT_EQ(focused(), "after");
            continue;
        }
        EXPECT_EQ(focused(), "dw");
        EXPECT_EQ(vr::uitest::shownText(*dw), "x");
        EXPECT_EQ(dw->GetItemNumber(1, "e").valueOr(0), 12.0);
        // corrected, the same click goes through
        ASSERT_EQ(dw->SelectText(1, 1), 1);
        ASSERT_TRUE(vr::uitest::typeText(*dw, "42"));
        g_log.clear();
        ASSERT_TRUE(vr::uitest::click(*after));
        EXPECT_EQ(g_log, (std::vector<std::string>{"itemchanged 1 e 42", "losefocus", "after getfocus"}));
        EXPECT_EQ(dw->GetItemNumber(1, "e").valueOr(0), 42.0);
        EXPECT_EQ(focused(), "after");
    }
}

// The focus going to another window, or to the engine's own message box, leaves the edit pending: the box
// about a refused value does not raise itemerror again when it takes the focus, nor when it gives it back.
TEST_F(Gestures, AnotherWindowOrTheEnginesMessageBoxLeavesTheEditPending)
{
    open(kStyles, kRows);
    Ref<vr::Window> other = vr::create<vr::Window>();
    Ref<sle_gesture> there = other->addControl<sle_gesture>("there");
    there->Resize(400, 80);
    ASSERT_EQ(vr::openWindow(other), 1);
    vr::uitest::settle();
    ASSERT_EQ(dw->SetColumn("e"), 1);
    ASSERT_EQ(dw->SetFocus(), 1);
    vr::uitest::settle();
    ASSERT_TRUE(vr::uitest::typeText(*dw, "x"));
    g_log.clear();
    ASSERT_TRUE(vr::uitest::click(*there));
    vr::uitest::settle();
    EXPECT_EQ(g_log, (std::vector<std::string>{"losefocus", "there getfocus"}));
    EXPECT_EQ(dw->GetText(), "x") << "still pending";
    vr::Close(other);
    vr::uitest::settle();

    // the platform's own box, closed as the user closes it
    vr::responder().setScripted(false);
    g_itemErrorAnswer = 0;
    ASSERT_EQ(dw->SetFocus(), 1);
    vr::uitest::settle();
    int boxes = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&boxes] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            box->accept();
        }
    });
    closer.start(20);
    g_log.clear();
    ASSERT_TRUE(vr::uitest::click(*after));
    vr::uitest::settle();
    closer.stop();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "itemerror 1 e x"), 1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "after getfocus"), 0);
    EXPECT_EQ(focused(), "dw");
    EXPECT_EQ(vr::uitest::shownText(*dw), "x");
}

std::string listRows(int n)
{
    std::string rows;
    for (int i = 1; i <= n; ++i) rows += "app " + std::to_string(i) + "\tc:\\apps\\lib" + std::to_string(i) + ".bfl\n";
    return rows;
}

// A list that takes no input: Enter presses the window's default button, Tab and Shift+Tab go on to the next
// and prior controls, the first key moves the row, Ctrl+End and Ctrl+Home go to its ends, and it scrolls by whole
// rows (the top row never cut), a fine wheel's parts of a notch as far as whole notches.
TEST_F(Gestures, AListThatTakesNoInputLeavesEnterAndTabToItsWindow)
{
    open(kList, listRows(40));
    ASSERT_TRUE(vr::uitest::click(*dw, units(300, true), units(24 + 11, false)));
    EXPECT_EQ(focused(), "dw");
    EXPECT_EQ(dw->GetRow(), 1);
    ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Down));
    EXPECT_EQ(dw->GetRow(), 2) << "the first key moves";
    g_log.clear();
    ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Return));
    EXPECT_EQ(g_log, std::vector<std::string>{"ok clicked"});
    EXPECT_EQ(dw->GetRow(), 2);
    ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Tab));
    EXPECT_EQ(focused(), "after");
    ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Backtab, Qt::ShiftModifier));
    EXPECT_EQ(focused(), "dw");
    ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Backtab, Qt::ShiftModifier));
    EXPECT_EQ(focused(), "before");

    // the wheel, the scroll bar's arrow and the keys leave a row's top at the top
    ASSERT_TRUE(vr::uitest::turnWheel(*dw, 1));
    EXPECT_GT(dw->scrollY(), 0);
    EXPECT_EQ(dw->scrollY() % 22, 0) << dw->scrollY();
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Down));
    EXPECT_EQ(dw->GetRow(), 32);
    EXPECT_EQ(dw->scrollY() % 22, 0) << dw->scrollY();
    ASSERT_TRUE(vr::uitest::turnWheel(*dw, -1));
    EXPECT_EQ(dw->scrollY() % 22, 0) << dw->scrollY();
    // Ctrl+End and Ctrl+Home go to the last and the first row and show it
    ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_End, Qt::ControlModifier));
    EXPECT_EQ(dw->GetRow(), 40);
    EXPECT_EQ(dw->scrollY(), dw->maxScrollY());
    ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Home, Qt::ControlModifier));
    EXPECT_EQ(dw->GetRow(), 1);
    EXPECT_EQ(dw->scrollY(), 0);
    // a fine wheel's quarter notches add up to what whole notches scroll
    ASSERT_TRUE(vr::uitest::turnWheel(*dw, 2));
    const long twoNotches = dw->scrollY();
    ASSERT_TRUE(vr::uitest::turnWheel(*dw, -2));
    ASSERT_EQ(dw->scrollY(), 0);
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(vr::uitest::turnWheel(*dw, 0, 30));
    EXPECT_EQ(dw->scrollY(), twoNotches);
    EXPECT_GT(twoNotches, 0);
    std::filesystem::create_directories(VR_SCREENSHOT_DIR);
    EXPECT_TRUE(vr::uitest::grabWindow(*window, std::string(VR_SCREENSHOT_DIR) + "/datapane_list_scrolled.png"));
}

// The gesture table: each gesture from a known start (the focus in the pane on row 1 of the column, or on
// the edit before the pane for a click coming in) against the events it raises and where the focus ends, for
// each edit style. In the expected text {c} is the column, {n} and {p} the next and prior in the tab order.
TEST_F(Gestures, EachGestureRaisesItsEventsOnceInOrderForEveryEditStyle)
{
    open(kStyles, kRows);
    const std::vector<std::string> order{"e", "m", "l", "a", "d", "c", "r", "v"};
    struct Gesture {
        const char* what;
        std::function<void(Gestures&, const std::string&)> run;
        std::string expected;
        std::map<std::string, std::string> except;  // by column, where a style answers otherwise
    };
    auto key = [](int k, int mods = 0) { return [k, mods](Gestures&, const std::string&) { ASSERT_TRUE(vr::uitest::pressKey(k, mods)); }; };
    auto typeThen = [](int k) {
        return [k](Gestures& t, const std::string&) {
            ASSERT_TRUE(vr::uitest::typeText(*t.dw, "7"));
            ASSERT_TRUE(vr::uitest::pressKey(k));
        };
    };
    auto at = [](const char* how, bool header = false) {
        return [how, header](Gestures& t, const std::string& c) {
            const QPoint p = header ? QPoint(40, 12) : cell(c, 2);
            t.clickPane(p.x(), p.y(), how);
        };
    };
    // Typed into the cell, then a click on the edit after the pane or on the command button, with itemerror
    // answering `answer`: the pending edit goes in as Tab takes it, before the focus may leave.
    auto typeThenClick = [](const char* text, bool button, int32_t answer = 1) {
        return [text, button, answer](Gestures& t, const std::string&) {
            g_itemErrorAnswer = answer;
            if (answer == 0) vr::responder().answerMessageBox(1);
            ASSERT_TRUE(vr::uitest::typeText(*t.dw, text));
            if (button) ASSERT_TRUE(vr::uitest::click(*t.ok));
            else ASSERT_TRUE(vr::uitest::click(*t.after));
        };
    };
    const std::string leaves = "losefocus; after getfocus; in after", pressed = "losefocus; ok getfocus; ok clicked; in ok";
    const std::string refused = "editchanged x; itemerror 1 {c} x; ", message = "message Item 'x' does not pass validation test.; ";
    // the styles that take typed text: the edit and the edit mask (both of a number), the drop-down list that
    // takes typed text; the edit mask's "###" takes only digits, and a key it refuses types nothing
    auto typed = [](const std::string& expected, bool aDigit = true) {
        std::map<std::string, std::string> except{{"e", expected}, {"a", expected}};
        if (aDigit) except["m"] = expected;
        return except;
    };
    // the drop-down list that also takes typed text takes any text: nothing it is given is refused
    auto refusedOrTaken = [&typed](const std::string& expected, const std::string& taken) {
        auto except = typed(expected, false);
        except["a"] = "editchanged x; itemchanged 1 a x; " + taken;
        return except;
    };
    const std::string listOpen = "in dw; list open";
    const std::string clickIn = "lbuttondown; clicked 2 {c}; rowfocuschanged 2; itemfocuschanged 2 {c}; ";
    auto script = [&order](bool row) {
        return [&order, row](Gestures& t, const std::string& c) {
            const size_t i = static_cast<size_t>(std::find(order.begin(), order.end(), c) - order.begin());
            ASSERT_EQ(row ? t.dw->SetRow(2) : t.dw->SetColumn(order[(i + 1) % order.size()]), 1);
        };
    };
    auto keys = [](std::vector<std::pair<int, int>> presses) {
        return [presses](Gestures&, const std::string&) {
            for (const auto& [k, mods] : presses) ASSERT_TRUE(vr::uitest::pressKey(k, mods));
        };
    };
    const Gesture gestures[] = {
        {"click in from another control", at(""), "before losefocus; getfocus; " + clickIn + "lbuttonup; in dw",
         {{"c", "before losefocus; getfocus; " + clickIn + "itemchanged 2 c N; lbuttonup; in dw"},
          {"r", "before losefocus; getfocus; " + clickIn + "itemchanged 2 r Yes; lbuttonup; in dw"}}},
        {"Tab", key(Qt::Key_Tab), "itemfocuschanged 1 {n}; in dw",
         {{"v", "rowfocuschanged 2; itemfocuschanged 2 v; itemfocuschanged 2 e; in dw"}}},
        {"Shift+Tab", key(Qt::Key_Backtab, Qt::ShiftModifier), "itemfocuschanged 1 {p}; in dw",
         {{"e", "losefocus; before getfocus; in before"}}},
        {"type then Tab", typeThen(Qt::Key_Tab), "itemfocuschanged 1 {n}; in dw",
         {{"e", "editchanged 7; itemchanged 1 e 7; itemfocuschanged 1 m; in dw"},
          {"m", "editchanged 7; itemchanged 1 m 7; itemfocuschanged 1 l; in dw"},
          {"a", "editchanged 7; itemchanged 1 a 7; itemfocuschanged 1 d; in dw"},
          {"v", "rowfocuschanged 2; itemfocuschanged 2 v; itemfocuschanged 2 e; in dw"}}},
        {"type then Esc", typeThen(Qt::Key_Escape), "in dw", typed("editchanged 7; in dw")},
        {"Enter", key(Qt::Key_Return), "in dw", {}},
        // the radio buttons' choices stand in one row: Down chooses the next, as Right does
        {"Down", key(Qt::Key_Down), "rowfocuschanged 2; itemfocuschanged 2 {c}; in dw",
         {{"m", "editchanged 4; in dw"}, {"r", "itemchanged 1 r No; in dw"}}},
        {"Page Down with every row shown", key(Qt::Key_PageDown), "in dw", {}},
        {"a script's SetColumn", script(false), "itemfocuschanged 1 {n}; in dw", {}},
        {"a script's SetRow", script(true), "rowfocuschanged 2; itemfocuschanged 2 {c}; in dw", {}},
        // Space is text in an edit, flips a check box and opens a list that takes only a choice
        {"Space", key(Qt::Key_Space), "in dw", [&] {
             auto except = typed("editchanged  ; in dw", false);
             except.insert({{"c", "itemchanged 1 c Y; in dw"}, {"l", listOpen}, {"d", listOpen}});
             return except;
         }()},
        // on the first of two choices
        {"Right", key(Qt::Key_Right), "in dw", {{"r", "itemchanged 1 r No; in dw"}}},
        {"Left", key(Qt::Key_Left), "in dw", {}},
        {"Alt+Down", key(Qt::Key_Down, Qt::AltModifier), "rowfocuschanged 2; itemfocuschanged 2 {c}; in dw",
         {{"m", "editchanged 4; in dw"}, {"l", listOpen}, {"a", listOpen}, {"d", listOpen}}},
        {"Alt+Up", key(Qt::Key_Up, Qt::AltModifier), "in dw", {{"m", "editchanged 6; in dw"}, {"l", listOpen}, {"a", listOpen}, {"d", listOpen}}},
        {"F4", key(Qt::Key_F4), "in dw", {{"l", listOpen}, {"a", listOpen}, {"d", listOpen}}},
        {"Ctrl+End then Ctrl+Home", keys({{Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Home, Qt::ControlModifier}}),
         "rowfocuschanged 2; itemfocuschanged 2 {c}; rowfocuschanged 1; itemfocuschanged 1 {c}; in dw", {}},
        {"right click on a row", at("right"), "rbuttondown 2 {c}; rbuttonup 2 {c}; in dw", {}},
        {"right click on the header", at("right", true), "rbuttondown 0 e_t; rbuttonup 0 e_t; in dw", {}},
        {"right double click", at("right double"), "rbuttondown 2 {c}; rbuttonup 2 {c}; rbuttondown 2 {c}; rbuttonup 2 {c}; in dw", {}},
        // the second press lands on the list-only drop-down the first one put over the cell, and opens it
        {"double click", at("double"), clickIn + "lbuttonup; doubleclicked 2 {c}; lbuttonup; in dw",
         {{"l", clickIn + "lbuttonup; doubleclicked 2 l; lbuttonup; " + listOpen},
          {"d", clickIn + "lbuttonup; doubleclicked 2 d; lbuttonup; " + listOpen},
          {"c", clickIn + "itemchanged 2 c N; lbuttonup; doubleclicked 2 c; lbuttonup; in dw"},
          {"r", clickIn + "itemchanged 2 r Yes; lbuttonup; doubleclicked 2 r; lbuttonup; in dw"}}},
        {"type a valid value, click another control", typeThenClick("7", false), leaves, typed("editchanged 7; itemchanged 1 {c} 7; " + leaves)},
        {"type an invalid value, click another control, itemerror 0", typeThenClick("x", false, 0), leaves, refusedOrTaken(refused + message + "in dw", leaves)},
        {"type an invalid value, click another control, itemerror 1", typeThenClick("x", false, 1), leaves, refusedOrTaken(refused + "in dw", leaves)},
        {"type an invalid value, click another control, itemerror 2", typeThenClick("x", false, 2), leaves,
         refusedOrTaken(refused + "itemchanged 1 {c} x; " + leaves, leaves)},
        {"type an invalid value, click another control, itemerror 3", typeThenClick("x", false, 3), leaves, refusedOrTaken(refused + leaves, leaves)},
        {"type a valid value, click a command button", typeThenClick("7", true), pressed, typed("editchanged 7; itemchanged 1 {c} 7; " + pressed)},
        {"type an invalid value, click a command button, itemerror 0", typeThenClick("x", true, 0), pressed, refusedOrTaken(refused + message + "in dw", pressed)},
        {"type an invalid value, click a command button, itemerror 1", typeThenClick("x", true, 1), pressed, refusedOrTaken(refused + "in dw", pressed)},
        {"type an invalid value, click a command button, itemerror 3", typeThenClick("x", true, 3), pressed, refusedOrTaken(refused + pressed, pressed)},
    };
    auto fill = [&](std::string text, size_t i) {
        const std::pair<const char*, std::string> marks[] = {
            {"{c}", order[i]}, {"{n}", order[(i + 1) % order.size()]}, {"{p}", order[(i + order.size() - 1) % order.size()]}};
        for (const auto& [mark, column] : marks)
            for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) text.replace(at, 3, column);
        return text;
    };
    for (const Gesture& g : gestures) {
        for (size_t i = 0; i < order.size(); ++i) {
            const std::string& style = order[i];
            SCOPED_TRACE(std::string(g.what) + " on " + style);
            dw->Reset();
            ASSERT_EQ(dw->ImportString(kRows), 2);
            ASSERT_EQ(dw->SetRow(1), 1);
            ASSERT_EQ(dw->SetColumn(style), 1);
            if (std::string(g.what).starts_with("click in")) ASSERT_TRUE(vr::uitest::click(*before));
            else ASSERT_EQ(dw->SetFocus(), 1);
            vr::uitest::settle();
            g_log.clear();
            g.run(*this, style);
            vr::uitest::settle();
            std::string got;
            for (const auto& e : g_log) got += e + "; ";
            for (const vr::ModalRecord& m : vr::responder().shown()) got += "message " + m.text + "; ";
            got += "in " + focused();
            // a drop-down's list open over the window takes the keys
            QWidget* list = QApplication::activePopupWidget();
            if (list) got += "; list open";
            g_itemErrorAnswer = 1;
            vr::responder().reset();
            const auto special = g.except.find(style);
            EXPECT_EQ(got, fill(special == g.except.end() ? g.expected : special->second, i));
            // the keys go on to the current cell's editor (the pane itself when none shows), which shows the
            // cell's own text
            if (focused() == "dw" && !list) {
                QWidget* pane = vr::ui::customWidget(*dw);
                QWidget* editor = pane;
                for (QWidget* child : pane->findChildren<QWidget*>())
                    if (child->isVisible() && child->window() == pane->window() &&
                        (qobject_cast<QLineEdit*>(child) || qobject_cast<QComboBox*>(child)) && editor == pane)
                        editor = child;
                EXPECT_EQ(QApplication::focusWidget(), editor) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no widget");
                if (editor != pane) {
                    EXPECT_EQ(vr::uitest::shownText(*dw), dw->GetText());
                }
            }
            if (list) list->hide();
        }
    }
}

VR_DEFINE(dw_gesture)
VR_DEFINE(sle_gesture)
VR_DEFINE(cb_gesture)
VR_DEFINE(app_gesture)

}  // namespace gesturetest
