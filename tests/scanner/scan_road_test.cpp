// The scanner's whole road in the GUI, driven headless: start-up and logon (answered in place of the logon
// window), the application list, the window list with rows selected by clicks, the scan run and its rows in
// the security template, a rescan after the library changed, a window that cannot be created, and a logon
// that fails.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include "app/n_cst_logonattrib.h"
#include "runtime/core/application.h"
#include "runtime/core/dispatch.h"
#include "runtime/core/event_loop.h"
#include "runtime/core/message.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/qt/custom_widget.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"
#include "scanner/n_zebscanner_appmanager.h"
#include "scanner/w_zebsecurity_applist.h"
#include "scanner/w_zebsecurity_windowlist.h"
#include "scanner/zebvrelmont.h"
#include "services/platform_seams.h"
#include "tests/scanner/scanner_fixture.h"

namespace scannertest {
namespace {

// A library of three windows: two that can be created and one whose ancestor is missing.
std::string roadLibrary(const std::string& extra)
{
    // The text in extra lands inside W_Alpha's controls array, right after cb_ok, so it must be
    // empty or start with a comma to keep the JSON valid. The mixed-case name and the line break
    // in the comment are deliberate input: the window list is expected to show them as "w_alpha"
    // and "firstwindow".
    return R"J({ "format": "vrelmont-library", "version": 1, "entries": [
  { "kind": "window", "name": "W_Alpha", "ancestor": "window", "modified": "2024-01-02 03:04:05",
    "comment": "First\r\nwindow", "controls": [ { "name": "cb_ok", "kind": "commandbutton", "text": "&OK" } )J" + extra + R"J( ] },
  { "kind": "window", "name": "w_beta", "ancestor": "window", "modified": "2024-01-02 03:04:05", "comment": "second",
    "controls": [ { "name": "sle_name", "kind": "singlelineedit", "tag": "microhelp=Name" } ] },
  { "kind": "window", "name": "w_broken", "ancestor": "w_nowhere", "modified": "2024-01-02 03:04:05", "comment": "" }
] })J";
}

// Clicks at a pixel of a DataPane's widget, with Ctrl held as a key around it when asked.
void clickPane(vr::DataPaneControl& dw, QPoint at, bool ctrl)
{
    QWidget* w = vr::ui::customWidget(dw);
    // A fatal assertion leaves only this helper; the calling test goes on and fails at its next
    // check of the selection.
    ASSERT_NE(w, nullptr);
    // The Ctrl events go to the application object rather than to the pane's widget, and they
    // bracket the whole click so that the key is down for both press and release.
    auto key = [](bool down) {
        QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QApplication::sendEvent(QApplication::instance(), &e);
    };
    if (ctrl) key(true);
    const Qt::KeyboardModifiers mods = ctrl ? Qt::ControlModifier : Qt::NoModifier;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, Qt::LeftButton, mods);
    QApplication::sendEvent(w, &press);
    // Qt reports the buttons still held after the event, so the release names the left button as
    // its cause but passes NoButton as the state.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, Qt::NoButton, mods);
    QApplication::sendEvent(w, &release);
    if (ctrl) key(false);
    vr::processUiEvents();
}

// The pixel in the middle of a list row: header 80 units, rows 76 units high (4 units per pixel).
QPoint rowAt(int row) { return QPoint(120, (80 + 76 * (row - 1) + 38) / 4); }

// Fixture for whole program runs, once per database backend. SetUp prepares the INI files, the
// library and the logon answer; runProgram then starts the application and hands the test body
// over as its event loop, so checks inside the body see live windows and checks after it see the
// state left by close and destroy.
class ScanRoad : public ScannerTest {
protected:
    void SetUp() override
    {
        ScannerTest::SetUp();
        // GTEST_SKIP in the base SetUp returns only from that function, so the skip has to be
        // tested again here before anything else is set up.
        if (IsSkipped()) return;
        vr::ensureUiApplication();
        vr::responder().reset();
        vr::responder().setScripted(true);
        // A message box with no queued answer becomes a test failure, so a test must call
        // answerMessageBox before the step that brings the box up.
        vr::responder().setFailureHandler([](const std::string& what) { ADD_FAILURE() << "unexpected modal: " << what; });
        writeFile(host("apps/road/road.bfl"), roadLibrary(""));
        writeFile(host("kelv/bf5i32/BF.INI"), "[application]\nappname=road\n$c:\\apps\\road\\road.bfl(road)=c:\\apps\\road\\road.bfl\n"
                                              "$c:\\apps\\orders\\ordcommon.bfl(customers)=c:\\apps\\orders\\ordcommon.bfl\n");
        // This transaction is never connected; it only carries the backend's settings, so that the
        // INI file written below points the program at the same database the fixture reads back.
        vr::Transaction t;
        configure(t);
        writeFile(host("windows/Vrelmont.ini"), "[Database]\nDBMS=" + t.DBMS + "\nDatabase=" + t.Database + "\nServerName=" +
                                                    t.ServerName + "\nDBParm=" + t.DBParm + "\nLogID=ini_user\nLogPassword=\nAutoCommit=false\n");
        // On PostgreSQL the logon must use the login the backend is configured with. On SQLite a
        // made-up name will do; it differs from the INI file's ini_user, which lets a test tell
        // which of the two was used.
        user = isPostgres() ? t.LogID : std::string("scanner");
        // Stands in for the logon window: it copies the incoming attributes into a new object,
        // runs the manager's zeb_logon with the test's user, stores the result in ii_rc and passes
        // the object back through the message's PowerObjectParm. The caller's own object stays
        // unchanged.
        platform_seams::setWindowOpener([this](const std::string& name, const vr::Ref<vr::Object>& parm) {
            EXPECT_EQ(name, "w_logon");
            logonAppName = parm.as<n_cst_logonattrib>()->is_appname.valueOr("");
            auto back = vr::create<n_cst_logonattrib>();
            *back.checked() = *parm.as<n_cst_logonattrib>().checked();
            back->ii_rc = int16_t(vr::globals().gnv_app->Dynamic("zeb_logon", {vr::Value(user), vr::Value(std::string("pw"))}).toInt64());
            vr::globals().message->PowerObjectParm = back;
            return 1;
        });
    }
    void TearDown() override
    {
        // The opener captures this fixture, so it is removed before the fixture goes away. Open
        // windows are destroyed before the base class resets the runtime they belong to.
        // GoogleTest calls TearDown after a skipped SetUp too, so these steps also run when
        // nothing was set up.
        platform_seams::setWindowOpener(nullptr);
        vr::responder().reset();
        vr::destroyOpenWindows();
        ScannerTest::TearDown();
    }

    // Starts the program and runs `road` as its event loop; close and destroy run after it.
    void runProgram(const std::function<void()>& road)
    {
        vr::Ref<zebvrelmont> app = vr::create<zebvrelmont>();
        // The lambda replaces the event loop, so a fatal assertion in road returns only from road;
        // the application's close and destroy still follow. Settling first lets the opening
        // windows finish their pending work.
        vr::runApplication(app, "", [&] {
            settle();
            road();
        });
    }
    // Alternates the runtime's Yield with a pass over the UI events, so that work one of them
    // leaves for the other is picked up in a later round. The fixed five rounds keep it from
    // waiting forever.
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            vr::Yield();
            vr::processUiEvents();
        }
    }
    // From the application list to the window list of "road".
    vr::Ref<w_zebsecurity_windowlist> openRoadWindowList()
    {
        vr::Ref<w_zebsecurity_applist> applist = vr::findWindowByTitle("Select Application").as<w_zebsecurity_applist>();
        EXPECT_TRUE(applist.isValid());
        // ASSERT macros cannot be used in a function that returns a value, so a missing window is
        // reported by EXPECT and answered with an empty reference, which callers check.
        if (!applist.isValid()) return {};
        EXPECT_EQ(applist->dw_applications->RowCount(), 2);
        // Sorted by application: customers, road.
        clickPane(*applist->dw_applications, rowAt(2), false);
        EXPECT_TRUE(applist->dw_applications->IsSelected(2));
        EXPECT_FALSE(applist->dw_applications->IsSelected(1));
        vr::uitest::click(*applist->cb_select);
        settle();
        EXPECT_FALSE(vr::IsValid(applist)) << "the application list closes";
        return vr::findWindowByTitle("Select Windows").as<w_zebsecurity_windowlist>();
    }
    // Writes each row as name|comment, with a star when it is selected and a closing semicolon, so
    // one string comparison covers content, order and selection. For example, a selected first row
    // gives "w_alpha|firstwindow*;". A null shows as "?", distinct from an empty comment.
    std::string listRows(w_zebsecurity_windowlist& w)
    {
        std::string out;
        for (int32_t r = 1; r <= w.dw_windows->RowCount(); ++r)
            out += w.dw_windows->GetItemString(r, "name").valueOr("?") + "|" + w.dw_windows->GetItemString(r, "cmt").valueOr("?") +
                   (w.dw_windows->IsSelected(r) ? "*" : "") + ";";
        return out;
    }
    std::string shot(const std::string& name) const { return std::string(VR_SCREENSHOT_DIR) + "/" + name + ".png"; }

    // Set in SetUp and passed to zeb_logon by the window opener; the start-up test expects it as
    // the LogID of sqlca.
    std::string user;
    // Filled by the window opener during start-up, so it is already set when the test body runs.
    std::string logonAppName;
};

TEST_P(ScanRoad, StartUpLogonListScanAndRescan)
{
    // Declared outside the body because the titles are gathered during the run but compared after
    // the program has ended.
    std::vector<std::string> titles;
    runProgram([&] {
        EXPECT_EQ(logonAppName, "Vrelmont Utility");
        auto app = vr::globals().gnv_app.as<n_zebscanner_appmanager>();
        ASSERT_TRUE(app.isValid());
        EXPECT_EQ(*app->of_getappinifile(), "Vrelmont.ini");
        EXPECT_TRUE(vr::globals().sqlca.as<vr::Transaction>()->isConnected());
        EXPECT_EQ(vr::globals().sqlca.as<vr::Transaction>()->LogID, user) << "the typed user, not the INI file's";
        vr::Ref<w_zebsecurity_applist> applist = vr::findWindowByTitle("Select Application").as<w_zebsecurity_applist>();
        ASSERT_TRUE(applist.isValid());
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        EXPECT_TRUE(vr::uitest::grabWindow(*applist, shot("scanner_applist")));

        vr::Ref<w_zebsecurity_windowlist> wl = openRoadWindowList();
        ASSERT_TRUE(wl.isValid());
        EXPECT_EQ(listRows(*wl), "w_alpha|firstwindow;w_beta|second;w_broken|;");
        EXPECT_FALSE(wl->cb_cancel->enabled());
        // Select every row: click, then Ctrl+click.
        clickPane(*wl->dw_windows, rowAt(1), false);
        // rowAt(2) is (80 + 76 + 38) / 4 = 48 and rowAt(3) is (80 + 152 + 38) / 4 = 67 in whole
        // pixels, both well inside their rows.
        clickPane(*wl->dw_windows, rowAt(2), true);
        clickPane(*wl->dw_windows, rowAt(3), true);
        EXPECT_EQ(listRows(*wl), "w_alpha|firstwindow*;w_beta|second*;w_broken|*;");
        EXPECT_TRUE(vr::uitest::grabWindow(*wl, shot("scanner_windowlist")));

        // Watch the title while the run yields; grab it once it shows the progress.
        // A timer of the toolkit fires once per pass of the loop, so it sees each title the run shows.
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // Ticks before and after the run are ignored, so the title restored at the end is not
            // recorded.
            if (!wl->isScanning()) return;
            const std::string t = wl->title().valueOr("");
            // The timer can fire several times under one title; only a change from the last one is
            // kept, which makes the final list independent of timing.
            if (titles.empty() || titles.back() != t) titles.push_back(t);
            EXPECT_TRUE(wl->cb_cancel->enabled());
            if (t == "Select Windows (2 of 3)" && !std::filesystem::exists(shot("scanner_scanning")))
                vr::uitest::grabWindow(*wl, shot("scanner_scanning"));
        });
        // The exists check in the timer limits the picture to one per run, so one left by an
        // earlier run has to be deleted or no new one would be taken.
        std::filesystem::remove(shot("scanner_scanning"));
        // Queued before the click because w_broken cannot be created and the run reports it in a
        // message box.
        vr::responder().answerMessageBox(1);
        // The timer must be running before Scan is clicked, since the run yields to the loop from
        // inside that click.
        timer.start(0);
        vr::uitest::click(*wl->cb_scan);
        settle();
        timer.stop();
        EXPECT_FALSE(wl->isScanning());
        EXPECT_EQ(wl->title().valueOr(""), "Select Windows");
        EXPECT_EQ(listRows(*wl), "w_alpha|firstwindow*;w_beta|second*;w_broken|*;") << "the selection comes back";
        EXPECT_FALSE(wl->cb_cancel->enabled());
        ASSERT_FALSE(vr::responder().shown().empty());
        EXPECT_EQ(vr::responder().shown().back().text,
                  "These windows were not recorded:\r\nw_broken (the window could not be created)");
        // Each entry is control|object_type|description. The button is described by its text,
        // while sle_name below gets "Name" from its microhelp tag.
        EXPECT_EQ(templateRows("w_alpha", "road"), std::vector<std::string>{"cb_ok|CommandButton|&OK"});
        EXPECT_EQ(templateRows("w_beta", "road"), std::vector<std::string>{"sle_name|SingleLineEdit|Name"});
        // No application is given here, so this checks that the window left no row under any
        // application.
        EXPECT_TRUE(templateRows("w_broken").empty());

        // The library changes: w_alpha gets a second button; a rescan of w_alpha alone adds just that row.
        writeFile(host("apps/road/road.bfl"), roadLibrary(R"J(, { "name": "cb_more", "kind": "commandbutton", "text": "More" })J"));
        // A click without Ctrl drops the earlier selection and leaves w_alpha alone. With w_broken
        // out of the run, no message box is expected and no answer is queued.
        clickPane(*wl->dw_windows, rowAt(1), false);
        vr::uitest::click(*wl->cb_scan);
        settle();
        // templateRows sorts its result, so cb_more comes first. A single cb_ok shows that the
        // rescan did not record the known control twice.
        EXPECT_EQ(templateRows("w_alpha", "road"), (std::vector<std::string>{"cb_more|CommandButton|More", "cb_ok|CommandButton|&OK"}));
        EXPECT_EQ(templateRows("w_beta", "road"), std::vector<std::string>{"sle_name|SingleLineEdit|Name"});
        // Two scans of the same application still leave one registration row.
        EXPECT_EQ(rows("SELECT application FROM security_apps"), std::vector<std::string>{"road"});
        vr::uitest::click(*wl->cb_exit);
        settle();
        EXPECT_FALSE(vr::IsValid(wl));
    });
    // The plain title comes first because scanning is already under way before the first count is
    // shown.
    EXPECT_EQ(titles, (std::vector<std::string>{"Select Windows", "Select Windows (1 of 3)", "Select Windows (2 of 3)",
                                                "Select Windows (3 of 3)"}))
        << "the titles seen while the first run yields";
    EXPECT_FALSE(vr::globals().gnv_app.isValid()) << "close destroyed the manager";
    EXPECT_FALSE(vr::globals().sqlca.isValid()) << "the registration ended sqlca";
}

TEST_P(ScanRoad, CancelStopsTheRunAfterTheWindowInHand)
{
    runProgram([&] {
        vr::Ref<w_zebsecurity_windowlist> wl = openRoadWindowList();
        ASSERT_TRUE(wl.isValid());
        clickPane(*wl->dw_windows, rowAt(1), false);
        clickPane(*wl->dw_windows, rowAt(2), true);
        clickPane(*wl->dw_windows, rowAt(3), true);
        // Cancel is pressed while the first window is in hand; the run stops before the second.
        bool pressed = false;
        QTimer timer;
        // Cancel is clicked from within the timer, nested inside the Scan click that is still
        // running. The pressed flag keeps later ticks under the same title from clicking it again.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!pressed && wl->isScanning() && wl->title().valueOr("") == "Select Windows (1 of 3)") {
                pressed = true;
                vr::uitest::click(*wl->cb_cancel);
            }
        });
        timer.start(0);
        vr::uitest::click(*wl->cb_scan);
        settle();
        timer.stop();
        EXPECT_TRUE(pressed);
        EXPECT_FALSE(wl->isScanning());
        EXPECT_EQ(wl->title().valueOr(""), "Select Windows");
        EXPECT_FALSE(wl->cb_cancel->enabled());
        EXPECT_TRUE(vr::responder().shown().empty()) << "no window failed: nothing to report";
        // Cancelling keeps what was already recorded: the first window's row stays in the
        // template.
        EXPECT_EQ(templateRows("w_alpha", "road"), std::vector<std::string>{"cb_ok|CommandButton|&OK"});
        EXPECT_TRUE(templateRows("w_beta", "road").empty()) << "the run stopped before the second window";
        EXPECT_EQ(listRows(*wl), "w_alpha|firstwindow*;w_beta|second*;w_broken|*;") << "the selection comes back";
        vr::uitest::click(*wl->cb_exit);
        settle();
    });
}

// The two lists take no input: the first key moves the row, the wheel scrolls by whole rows, Enter presses
// Select, and Tab leaves the list for the buttons, which show the focus.
TEST_P(ScanRoad, TheListsLeaveEnterAndTabToTheirWindows)
{
    std::string ini = "[application]\nappname=road\n";
    // Replaces the INI file from SetUp with 30 entries, app10 to app39, plus road. Two-digit
    // numbers sort the same as text and as numbers, and road sorts after them all, so it is row
    // 31.
    for (int i = 10; i < 40; ++i) ini += "$c:\\apps\\app" + std::to_string(i) + ".bfl(app" + std::to_string(i) + ")=c:\\apps\\app.bfl\n";
    writeFile(host("kelv/bf5i32/BF.INI"), ini + "$c:\\apps\\road\\road.bfl(road)=c:\\apps\\road\\road.bfl\n");
    runProgram([&] {
        vr::Ref<w_zebsecurity_applist> applist = vr::findWindowByTitle("Select Application").as<w_zebsecurity_applist>();
        ASSERT_TRUE(applist.isValid());
        // This reference is good only while the application list is open; it must not be used
        // after Enter closes that window.
        vr::DataPaneControl& list = *applist->dw_applications;
        ASSERT_EQ(list.RowCount(), 31);
        // freshly opened, the focus on Select: Tab goes into the list, and the first key there moves the row
        EXPECT_EQ(vr::GetFocus().get(), applist->cb_select.get());
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Tab));
        EXPECT_EQ(vr::GetFocus().get(), &list);
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Down));
        EXPECT_EQ(list.GetRow(), 2);
        // rowAt(1) is (80 + 38) / 4 = 29 pixels down. The click helper takes units, unlike
        // clickPane, so the point is converted back on each use.
        const QPoint first = rowAt(1);
        ASSERT_TRUE(vr::uitest::click(list, vr::PixelsToUnits(first.x(), vr::UnitAxis::Horizontal),
                                      vr::PixelsToUnits(first.y(), vr::UnitAxis::Vertical)));
        EXPECT_EQ(vr::GetFocus().get(), &list);
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Down));
        EXPECT_EQ(list.GetRow(), 2) << "the first key moves the row";
        EXPECT_TRUE(list.IsSelected(2));
        ASSERT_TRUE(vr::uitest::turnWheel(list, 2));
        EXPECT_GT(list.scrollY(), 0);
        // Rows are 76 units high, so a remainder of zero means no row is cut off at the top.
        EXPECT_EQ(list.scrollY() % 76, 0) << "a whole row at the top: " << list.scrollY();
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        EXPECT_TRUE(vr::uitest::grabWindow(*applist, shot("scanner_applist_scrolled")));
        // down to "road", the last row, and Enter: Select opens its window list
        for (int i = 0; i < 29; ++i) ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Down));
        // From row 2, 29 presses reach row 31. The keys count from the current row, not from where
        // the wheel had scrolled the view.
        ASSERT_EQ(list.GetItemString(list.GetRow(), "app").valueOr(""), "road");
        EXPECT_EQ(list.scrollY() % 76, 0) << list.scrollY();
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Return));
        settle();
        EXPECT_FALSE(vr::IsValid(applist)) << "Enter pressed Select";
        vr::Ref<w_zebsecurity_windowlist> wl = vr::findWindowByTitle("Select Windows").as<w_zebsecurity_windowlist>();
        ASSERT_TRUE(wl.isValid());
        // The click puts the focus in the list, so the Tab presses that follow start from a known
        // place: list, Exit, Scan and back to the list.
        ASSERT_TRUE(vr::uitest::click(*wl->dw_windows, vr::PixelsToUnits(first.x(), vr::UnitAxis::Horizontal),
                                      vr::PixelsToUnits(first.y(), vr::UnitAxis::Vertical)));
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Tab));
        EXPECT_EQ(vr::GetFocus().get(), wl->cb_exit.get()) << "Tab leaves the list for Exit";
        EXPECT_TRUE(vr::uitest::grabWindow(*wl, shot("scanner_windowlist_tabbed")));
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Tab));
        EXPECT_EQ(vr::GetFocus().get(), wl->cb_scan.get()) << "past Exit to Scan (Cancel is disabled)";
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Tab));
        EXPECT_EQ(vr::GetFocus().get(), wl->dw_windows.get());
        vr::uitest::click(*wl->cb_exit);
        settle();
    });
}

TEST_P(ScanRoad, ARefusedConnectionEndsTheProgramBeforeTheList)
{
    // Overwrites the INI file with a SQLite path in a folder that does not exist, so the
    // connection fails in the same way whichever backend the test runs for.
    writeFile(host("windows/Vrelmont.ini"), "[Database]\nDBMS=SQLite\nDatabase=c:\\no\\such\\folder\\x.db\n");
    vr::responder().answerMessageBox(1);
    // Stays false unless the program gets as far as its event loop, which a failed logon must
    // prevent.
    bool looped = false;
    runProgram([&] { looped = true; });
    // Fatal on purpose: the next line indexes the first box, which must exist.
    ASSERT_EQ(vr::responder().shown().size(), 1u);
    EXPECT_EQ(vr::responder().shown()[0].title, "Connect to DB Error");
    EXPECT_FALSE(vr::findWindowByTitle("Select Application").isValid());
    EXPECT_FALSE(looped);
}

TEST_P(ScanRoad, AMissingIniFileShowsConnectionInitialError)
{
    std::filesystem::remove(host("windows/Vrelmont.ini"));
    vr::responder().answerMessageBox(1);
    // The body is empty because only the message box shown during start-up matters here.
    runProgram([] {});
    ASSERT_EQ(vr::responder().shown().size(), 1u);
    EXPECT_EQ(vr::responder().shown()[0].title, "Connect");
    EXPECT_EQ(vr::responder().shown()[0].text, "Connection Initial Error");
}

// Runs every ScanRoad test once per backend, with the backend's name as the test's suffix. The
// PostgreSQL runs are skipped when no server is configured.
INSTANTIATE_TEST_SUITE_P(Backends, ScanRoad, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace scannertest
