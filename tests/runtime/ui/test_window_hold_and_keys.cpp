// Windows as a person meets them: a response window holds the person to itself (a click on the window
// behind it, as the window system sends it, reaches nothing there) and stays above its owner; Enter presses
// the focused command button; Ctrl+Tab inside a tab control on a sheet chooses its pages; and a window
// larger than the screen opens cut to it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "runtime/core/globals.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"

namespace hold_keys_test {

using vr::Ref;
using Log = std::vector<std::string>;

// Filled by the scripts of cb_logged and by w_owner::openClicked, and global because both must
// reach it. A test clears it before a gesture and then compares it whole, so an event too many, or
// one out of order, fails as surely as a missing one.
Log g_log;

// Gives null for an object that has no peer instead of reaching through it.
QWidget* widgetOf(const vr::GraphicObject& o)
{
    return vr::ui::PeerAccess::peer(o) ? vr::ui::PeerAccess::peer(o)->widget() : nullptr;
}

// Logs the name the button was added under, not its class: one added as "cb_exit" logs "cb_exit",
// so a single class serves both Select and Exit.
class cb_logged : public vr::CommandButton {
    VR_CLASS(cb_logged, vr::CommandButton)
public:
    void clicked() { g_log.push_back(ClassName()); }
    VR_EVENT(clicked)
};

// A response window with an edit and Cancel (Esc).
class w_held : public vr::Window {
    VR_CLASS(w_held, vr::Window)
public:
    Ref<vr::SingleLineEdit> sle_text;
    int32_t constructor() override
    {
        // The type is what makes the call that opens this window wait until it closes;
        // w_owner::openClicked counts on that.
        setWindowType(vr::WindowType::Response);
        setTitle(std::string("Held"));
        Move(900, 300);
        setWidth(1400);
        setHeight(500);
        sle_text = addControl<vr::SingleLineEdit>("sle_text");
        sle_text->Move(40, 40);
        sle_text->Resize(600, 88);
        auto cancel = addControl<vr::CommandButton>("cb_cancel");
        cancel->setText("Cancel");
        cancel->Move(700, 40);
        cancel->Resize(350, 100);
        // The tests close the window with Esc, which presses this button; without it the step run
        // by whenModal would have no way to end the modal loop.
        cancel->setCancelButton(true);
        cancel->on("clicked", *this, &w_held::cancelClicked);
        return 0;
    }
    VR_EVENT(constructor)
    void cancelClicked() { vr::Close(refAs<vr::Window>()); }
};

// A window with an edit, a check box and three buttons in tab order: Select (the default button), Exit and
// Open, which opens w_held.
class w_owner : public vr::Window {
    VR_CLASS(w_owner, vr::Window)
public:
    Ref<vr::SingleLineEdit> sle_name;
    Ref<vr::CheckBox> cbx_all;
    Ref<vr::CommandButton> cb_select, cb_exit, cb_open;
    int32_t constructor() override
    {
        setTitle(std::string("Owner"));
        Move(100, 100);
        setWidth(2400);
        setHeight(1200);
        sle_name = addControl<vr::SingleLineEdit>("sle_name");
        sle_name->Move(40, 40);
        sle_name->Resize(800, 88);
        // The tab orders 10, 15, 20, 30 and 40 are what the Enter test walks: two Tabs from here
        // reach Select (15, then 20), and two Shift+Tabs wrap round to Exit (40, then 30). A
        // control added between them breaks those counts.
        sle_name->setTabOrder(10);
        cbx_all = addControl<vr::CheckBox>("cbx_all");
        cbx_all->setText("All");
        cbx_all->Move(40, 200);
        cbx_all->Resize(200, 72);  // its box and text, which take the click, reach its middle
        cbx_all->setTabOrder(15);
        cb_select = addControl<cb_logged>("cb_select");
        cb_select->setText("Select");
        // Enter pressed in the edit goes to this button, while Enter on another command button
        // stays with that one.
        cb_select->setDefaultButton(true);
        cb_select->Move(40, 800);
        cb_select->Resize(350, 100);
        cb_select->setTabOrder(20);
        cb_exit = addControl<cb_logged>("cb_exit");
        cb_exit->setText("Exit");
        cb_exit->Move(440, 800);
        cb_exit->Resize(350, 100);
        cb_exit->setTabOrder(30);
        // A plain command button, so pressing it logs nothing itself; what the log shows of it
        // comes from openClicked alone.
        cb_open = addControl<vr::CommandButton>("cb_open");
        cb_open->setText("Open");
        cb_open->Move(840, 800);
        cb_open->Resize(350, 100);
        cb_open->setTabOrder(40);
        cb_open->on("clicked", *this, &w_owner::openClicked);
        return 0;
    }
    VR_EVENT(constructor)
    void openClicked()
    {
        Ref<vr::Window> held;
        // Returns only when w_held has closed, so the entry below marks the end of the hold. While
        // the response window is up, the log is still empty.
        vr::Open(held, "w_held");
        g_log.push_back("held closed");
    }
};

class w_frame_tabs : public vr::Window {
    VR_CLASS(w_frame_tabs, vr::Window)
public:
    int32_t constructor() override
    {
        setWindowType(vr::WindowType::MDIHelp);
        setTitle(std::string("Frame"));
        setWidth(3200);
        setHeight(2400);
        // The sheets opened in this frame are shown in this client area.
        addControl<vr::MdiClient>("mdi_1");
        return 0;
    }
    VR_EVENT(constructor)
};

// A sheet with an edit beside a tab control of three pages, each with an edit.
class w_sheet_tabs : public vr::Window {
    VR_CLASS(w_sheet_tabs, vr::Window)
public:
    Ref<vr::SingleLineEdit> sle_plain;
    Ref<vr::Tab> tab_1;
    // One edit for each page in page order, counted from 0: the edit of page 1 is edits[0].
    std::vector<Ref<vr::SingleLineEdit>> edits;
    int32_t constructor() override
    {
        setTitle(std::string("Sheet"));
        setWidth(2000);
        setHeight(1200);
        // Stands on the sheet itself, outside the tab control, so that a key pressed here shows
        // what Ctrl+Tab does when no tab page holds the focus.
        sle_plain = addControl<vr::SingleLineEdit>("sle_plain");
        sle_plain->Move(40, 40);
        sle_plain->Resize(600, 88);
        tab_1 = addControl<vr::Tab>("tab_1");
        tab_1->Move(40, 200);
        tab_1->Resize(1600, 700);
        for (const char* caption : {"Alpha", "Beta", "Gamma"}) {
            auto page = tab_1->addControl<vr::UserObject>(std::string("tabpage_") + caption);
            page->setText(caption);
            // Each page's edit has the same name, so the vector, not the name, tells them apart.
            edits.push_back(page->addControl<vr::SingleLineEdit>("sle_page"));
            edits.back()->Move(40, 40);
            edits.back()->Resize(500, 88);
        }
        return 0;
    }
    VR_EVENT(constructor)
};

class WindowHoldAndKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        // The log outlives a test, so entries left by the one before must go first.
        g_log.clear();
        vr::responder().reset();
        vr::responder().setScripted(true);
        // A failure the responder reports becomes a failure of the running test, with its text.
        vr::responder().setFailureHandler([](const std::string& text) { ADD_FAILURE() << text; });
    }
    void TearDown() override { vr::uitest::endWindowsTest(); }
};

TEST_F(WindowHoldAndKeys, AResponseWindowHoldsThePersonToItselfAndStaysAboveItsOwner)
{
    Ref<w_owner> owner;
    ASSERT_EQ(vr::Open(owner), 1);
    // The target is looked up through a function because the table is written apart from the owner
    // whose controls it names.
    struct Case {
        const char* what;
        std::function<vr::Control&(w_owner&)> target;
    };
    // Each target would betray a click that got through in its own way: the buttons by the log,
    // the check box by its checked value, the edit by taking the focus.
    const Case cases[] = {
        {"the default button", [](w_owner& w) -> vr::Control& { return *w.cb_select; }},
        {"another button", [](w_owner& w) -> vr::Control& { return *w.cb_exit; }},
        {"an edit", [](w_owner& w) -> vr::Control& { return *w.sle_name; }},
        {"a check box", [](w_owner& w) -> vr::Control& { return *w.cbx_all; }},
    };
    // Shows that the step below ran at all; if it had not, none of its expectations would have
    // been tested, and the test could pass without them.
    bool stepRan = false;
    // Must be set before the click on Open, since that click does not return until the response
    // window has closed.
    vr::uitest::whenModal([&](vr::Window& dialog) {
        stepRan = true;
        QWidget* held = widgetOf(dialog);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), held) << "the toolkit knows the response window as modal";
        ASSERT_NE(held->windowHandle(), nullptr);
        EXPECT_EQ(held->windowHandle()->transientParent(), widgetOf(*owner)->windowHandle())
            << "the window system keeps it above its owner";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            vr::uitest::clickThroughWindow(c.target(*owner));
            // Lets events still waiting arrive before the checks, so a click that comes through
            // late is caught too.
            vr::uitest::settle();
            EXPECT_TRUE(g_log.empty());
            // A checked value that is null counts as unchecked.
            EXPECT_FALSE(owner->cbx_all->checked().valueOr(false));
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->window(), held) << "the focus stays in the response window";
            EXPECT_TRUE(dialog.isOpen());
        }
        // Presses Cancel, which closes the window; openClicked then goes on and the click on Open
        // returns.
        vr::uitest::pressKey(Qt::Key_Escape);
    });
    ASSERT_TRUE(vr::uitest::click(*owner->cb_open));
    EXPECT_TRUE(vr::uitest::modalStepsDone());
    EXPECT_TRUE(stepRan);
    // Exactly one entry: none of the clicks made during the hold was stored up and delivered after
    // it.
    EXPECT_EQ(g_log, (Log{"held closed"}));
    // Once it has closed, the same road reaches the owner's controls again.
    g_log.clear();
    EXPECT_TRUE(vr::uitest::clickThroughWindow(*owner->cb_exit));
    EXPECT_TRUE(vr::uitest::clickThroughWindow(*owner->cbx_all));
    vr::uitest::settle();
    // The check box logs nothing, so its click shows only in its checked value below.
    EXPECT_EQ(g_log, (Log{"cb_exit"}));
    EXPECT_TRUE(owner->cbx_all->checked().valueOr(false));
}

// Each case starts from the edit, moves the focus by keys as a person would, then presses one key
// and expects exactly one click.
TEST_F(WindowHoldAndKeys, EnterPressesTheFocusedButtonAndTheDefaultButtonOnlyWhereNoButtonHasTheFocus)
{
    Ref<w_owner> w;
    ASSERT_EQ(vr::Open(w), 1);
    const struct {
        const char* what;
        int moveKey, moveModifiers;  // from the edit, 0 for none
        int key, modifiers;
        const char* focused;  // the button the move reaches, "" for none
        const char* clicked;
    } cases[] = {
        {"Enter in the edit", 0, 0, Qt::Key_Return, 0, "", "cb_select"},
        {"Shift+Tab to Exit, Enter", Qt::Key_Backtab, Qt::ShiftModifier, Qt::Key_Return, 0, "cb_exit", "cb_exit"},
        {"Shift+Tab to Exit, keypad Enter", Qt::Key_Backtab, Qt::ShiftModifier, Qt::Key_Enter, Qt::KeypadModifier, "cb_exit",
         "cb_exit"},
        {"Shift+Tab to Exit, Space", Qt::Key_Backtab, Qt::ShiftModifier, Qt::Key_Space, 0, "cb_exit", "cb_exit"},
        {"Tab to the default button, Enter", Qt::Key_Tab, 0, Qt::Key_Return, 0, "cb_select", "cb_select"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_log.clear();
        // Puts each case back at the same start, wherever the case before left the focus.
        ASSERT_TRUE(vr::uitest::focus(*w->sle_name));
        if (c.moveKey == Qt::Key_Tab) {
            // past the check box
            ASSERT_TRUE(vr::uitest::pressKey(c.moveKey, c.moveModifiers));
            ASSERT_TRUE(vr::uitest::pressKey(c.moveKey, c.moveModifiers));
        } else if (c.moveKey) {
            // round from the first control to the one before it: Open, then Exit
            ASSERT_TRUE(vr::uitest::pressKey(c.moveKey, c.moveModifiers));
            ASSERT_TRUE(vr::uitest::pressKey(c.moveKey, c.moveModifiers));
        }
        vr::Control* focused = vr::GetFocus().get();
        ASSERT_NE(focused, nullptr);
        // An empty name skips the check, as in the first case, where the focus stays in the edit.
        if (*c.focused) {
            ASSERT_EQ(focused->ClassName(), c.focused);
        }
        ASSERT_TRUE(vr::uitest::pressKey(c.key, c.modifiers));
        vr::uitest::settle();
        // In the last case the focused button is also the default one; comparing the whole log
        // shows that Enter pressed it once, not once for each role.
        EXPECT_EQ(g_log, (Log{c.clicked}));
    }
}

TEST_F(WindowHoldAndKeys, CtrlTabInATabControlOnASheetChoosesItsPagesAndElsewhereTheSheets)
{
    Ref<vr::Window> frame;
    ASSERT_EQ(vr::Open(frame, "w_frame_tabs"), 1);
    // Two sheets, so that Ctrl+Tab has another to go to; the one opened last is the active one,
    // where the cases begin.
    Ref<vr::Window> other, sheet;
    ASSERT_EQ(vr::OpenSheet(other, "w_sheet_tabs", frame), 1);
    ASSERT_EQ(vr::OpenSheet(sheet, "w_sheet_tabs", frame), 1);
    vr::uitest::settle();
    // The cast holds because the sheet was opened by this class's name.
    auto& tabs = static_cast<w_sheet_tabs&>(*sheet);
    ASSERT_EQ(frame->GetActiveSheet().get(), sheet.get());
    // The cases build on each other and must keep their order: the pages go 1, 2, 3 and back to 2.
    // The last case leaves page 2 shown and moves to the other sheet, so any case after it would
    // fail the check at the top of the loop.
    const struct {
        const char* what;
        int fromPage;  // 0: the edit beside the tab control
        int key, modifiers;
        int page;  // the page shown after
        bool sheetSwitches;
    } cases[] = {
        {"Ctrl+Tab on page 1", 1, Qt::Key_Tab, Qt::ControlModifier, 2, false},
        {"Ctrl+Tab on page 2", 2, Qt::Key_Tab, Qt::ControlModifier, 3, false},
        {"Ctrl+Shift+Tab on page 3", 3, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2, false},
        {"Ctrl+Tab beside the tab control", 0, Qt::Key_Tab, Qt::ControlModifier, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(frame->GetActiveSheet().get(), sheet.get());
        // Pages count from 1 and the vector from 0, so page 3 takes edits[2].
        vr::Control& from = c.fromPage ? static_cast<vr::Control&>(*tabs.edits[static_cast<size_t>(c.fromPage - 1)])
                                       : static_cast<vr::Control&>(*tabs.sle_plain);
        ASSERT_TRUE(vr::uitest::pressKey(from, c.key, c.modifiers));
        vr::uitest::settle();
        EXPECT_EQ(tabs.tab_1->selectedTab(), c.page);
        EXPECT_EQ(frame->GetActiveSheet().get(), c.sheetSwitches ? other.get() : sheet.get());
    }
}

// Each case asks for a place and size in pixels, opens the window, then measures the frame the
// desktop gave it and works out from that where it should stand.
TEST_F(WindowHoldAndKeys, AWindowOpensOnTheScreenCutToItWhereItCannotFit)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect room = screen->availableGeometry();
    auto across = [](int px) { return vr::PixelsToUnits(px, vr::UnitAxis::Horizontal); };
    auto down = [](int px) { return vr::PixelsToUnits(px, vr::UnitAxis::Vertical); };
    // Where its frame (the title bar and border the desktop draws around it, m) shows, X and Y placing the
    // frame's top-left corner as a person's move reports them.
    using Shown = std::function<QRect(const QMargins&)>;
    // The size asked is that of the inside, so the frame is larger by the margins: 300x200 with a
    // title bar of 30 and borders of 1 makes 302x231.
    auto framed = [](QPoint at, QSize size, const QMargins& m) { return QRect(at, size.grownBy(m)); };
    const struct {
        const char* what;
        QRect asked;  // pixels
        Shown shown;
    } cases[] = {
        {"fits where it stands", QRect(room.left() + 20, room.top() + 30, 300, 200),
         [&](const QMargins& m) { return framed(room.topLeft() + QPoint(20, 30), QSize(300, 200), m); }},
        {"wider and taller than the screen", QRect(room.left(), room.top(), room.width() + 184, room.height() + 60),
         [&](const QMargins&) { return room; }},
        {"wider, placed beyond the right edge", QRect(room.right() - 100, room.top() + 40, room.width() + 10, 200),
         [&](const QMargins& m) { return QRect(room.left(), room.top() + 40, room.width(), 200 + m.top() + m.bottom()); }},
        {"fits, but stands past the bottom right", QRect(room.right() - 100, room.bottom() - 50, 300, 200),
         [&](const QMargins& m) {
             // Measured at the origin first, then moved so that its last pixel is the screen's
             // last. QRect's right() is left + width - 1, hence the + 1: on a screen from 0 to
             // 1919 a frame 302 wide goes to 1920 - 302 = 1618 and ends at 1919.
             const QRect f = framed(QPoint(), QSize(300, 200), m);
             return f.translated(room.right() + 1 - f.width(), room.bottom() + 1 - f.height());
         }},
        {"fits, but stands above and left of the screen", QRect(room.left() - 500, room.top() - 400, 300, 200),
         [&](const QMargins& m) { return framed(room.topLeft(), QSize(300, 200), m); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Created first and opened after, so that its place and size are set before it is shown.
        Ref<vr::Window> w = vr::create<vr::Window>();
        w->setTitle(std::string("Large"));
        w->Move(across(c.asked.x()), down(c.asked.y()));
        w->setWidth(across(c.asked.width()));
        w->setHeight(down(c.asked.height()));
        ASSERT_EQ(vr::openWindow(w), 1);
        vr::uitest::settle();
        QWidget* shown = widgetOf(*w);
        ASSERT_NE(shown, nullptr);
        const QRect frame = shown->frameGeometry(), inside = shown->geometry();
        // The margins are known only once the window is open, which is why the expected place is a
        // function of them. A desktop that draws no frame gives zeros, and the same expectations
        // still apply.
        const QMargins margins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                               frame.bottom() - inside.bottom());
        EXPECT_EQ(frame, c.shown(margins));
        // what the program asked is kept
        EXPECT_EQ(w->width(), across(c.asked.width()));
        vr::Close(w);
    }
}

}  // namespace hold_keys_test

// These stand outside the namespace and so name each class in full, while the calls to Open and
// OpenSheet use the bare class name.
VR_DEFINE(hold_keys_test::cb_logged)
VR_DEFINE(hold_keys_test::w_held)
VR_DEFINE(hold_keys_test::w_owner)
VR_DEFINE(hold_keys_test::w_frame_tabs)
VR_DEFINE(hold_keys_test::w_sheet_tabs)
