// The scanner's whole road in the GUI, driven headless: start-up and logon (answered in place of the logon
// window), the application list, the window list with rows selected by clicks, the scan run and its rows in
// the security template, a rescan after the library changed, a window that cannot be created, and a logon
// that fails.
#include <cerrno>
#include <cstring>
#include <map>

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "app/n_cst_logonattrib.h"
#include "app/w_logon.h"
#include "runtime/core/application.h"
#include "runtime/core/dispatch.h"
#include "runtime/core/event_loop.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/peer_access.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/qt/custom_widget.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/io/system_info.h"
#include "runtime/io/whole_file.h"
#include "runtime/ui/window.h"
#include "scanner/n_zebscanner_appmanager.h"
#include "scanner/w_zebsecurity_applist.h"
#include "scanner/w_zebsecurity_windowlist.h"
#include "scanner/zebvrelmont.h"
#include "services/platform_seams.h"
#include "tests/runtime/db/loopback_pg_server.h"
#include "tests/scanner/scanner_fixture.h"

namespace scannertest {
namespace {

// A library of three windows: two that can be created and one whose ancestor is missing.
std::string roadLibrary(const std::string& extra)
{
    return R"J({ "format": "vrelmont-library", "version": 1, "entries": [
  { "kind": "window", "name": "W_Alpha", "ancestor": "window", "modified": "2024-01-02 03:04:05",
    "comment": "First\r\nwindow", "controls": [ { "name": "cb_ok", "kind": "commandbutton", "text": "&OK" } )J" + extra + R"J( ] },
  { "kind": "window", "name": "w_beta", "ancestor": "window", "modified": "2024-01-02 03:04:05", "comment": "second",
    "controls": [ { "name": "sle_name", "kind": "singlelineedit", "tag": "microhelp=Name" } ] },
  { "kind": "window", "name": "w_broken", "ancestor": "w_nowhere", "modified": "2024-01-02 03:04:05", "comment": "" }
] })J";
}

// What the closing box says of w_broken: the loader's reason, with the library as the list names it.
const std::string kBrokenNotCreated =
    "w_broken (the window could not be created: c:\\apps\\road\\road.bfl: /entries/2/ancestor: unknown ancestor \"w_nowhere\")";

// Clicks at a pixel of a DataPane's widget, with Ctrl held as a key around it when asked.
void clickPane(vr::DataPaneControl& dw, QPoint at, bool ctrl)
{
    QWidget* w = vr::ui::customWidget(dw);
    ASSERT_NE(w, nullptr);
    auto key = [](bool down) {
        QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QApplication::sendEvent(QApplication::instance(), &e);
    };
    if (ctrl) key(true);
    const Qt::KeyboardModifiers mods = ctrl ? Qt::ControlModifier : Qt::NoModifier;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, Qt::LeftButton, mods);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, Qt::NoButton, mods);
    QApplication::sendEvent(w, &release);
    if (ctrl) key(false);
    vr::processUiEvents();
}

// The pixel in the middle of a list row: header 80 units, rows 76 units high (4 units per pixel).
QPoint rowAt(int row) { return QPoint(120, (80 + 76 * (row - 1) + 38) / 4); }

// What a control shows on screen now.
QImage look(vr::GraphicObject& control) { return vr::ui::PeerAccess::peer(control)->widget()->grab().toImage(); }

class ScanRoad : public ScannerTest {
protected:
    void SetUp() override
    {
        ScannerTest::SetUp();
        if (IsSkipped()) return;
        vr::ensureUiApplication();
        vr::responder().reset();
        vr::responder().setScripted(true);
        vr::responder().setFailureHandler([](const std::string& what) { ADD_FAILURE() << "unexpected modal: " << what; });
        writeFile(host("apps/road/road.bfl"), roadLibrary(""));
        writeFile(host("kelv/bf5i32/BF.INI"), "[application]\nappname=road\n$c:\\apps\\road\\road.bfl(road)=c:\\apps\\road\\road.bfl\n"
                                              "$c:\\apps\\orders\\ordcommon.bfl(customers)=c:\\apps\\orders\\ordcommon.bfl\n");
        vr::Transaction t;
        configure(t);
        writeFile(host("windows/Vrelmont.ini"), "[Database]\nDBMS=" + t.DBMS + "\nDatabase=" + t.Database + "\nServerName=" +
                                                    t.ServerName + "\nDBParm=" + t.DBParm + "\nLogID=ini_user\nLogPassword=\nAutoCommit=false\n");
        user = isPostgres() ? t.LogID : std::string("scanner");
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
        platform_seams::setWindowOpener(nullptr);
        vr::responder().reset();
        vr::destroyOpenWindows();
        ScannerTest::TearDown();
    }

    // Starts the program and runs `road` as its event loop; close and destroy run after it.
    void runProgram(const std::function<void()>& road)
    {
        vr::Ref<zebvrelmont> app = vr::create<zebvrelmont>();
        vr::runApplication(app, "", [&] {
            settle();
            road();
        });
    }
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
    // Selects the three rows of the window list: click, then Ctrl+click.
    static void selectEveryRow(w_zebsecurity_windowlist& w)
    {
        clickPane(*w.dw_windows, rowAt(1), false);
        clickPane(*w.dw_windows, rowAt(2), true);
        clickPane(*w.dw_windows, rowAt(3), true);
    }
    std::string listRows(w_zebsecurity_windowlist& w)
    {
        std::string out;
        for (int32_t r = 1; r <= w.dw_windows->RowCount(); ++r)
            out += w.dw_windows->GetItemString(r, "name").valueOr("?") + "|" + w.dw_windows->GetItemString(r, "cmt").valueOr("?") +
                   (w.dw_windows->IsSelected(r) ? "*" : "") + ";";
        return out;
    }
    std::string shot(const std::string& name) const { return std::string(VR_SCREENSHOT_DIR) + "/" + name + ".png"; }

    // Runs the program to the one box its logon shows: in the box's own modal loop, grabbed to `picture` and
    // closed by Enter, when a picture is named; answered by script otherwise. looped: the program went on.
    struct LogonBox {
        std::string title, text;
        bool looped = false;
        bool waitPointerOverBox = false;
    };
    LogonBox runToTheLogonsBox(const std::string& picture);
    // The logon as a person takes it: the real logon window in its own modal loop, the User ID it shows
    // replaced by `userId` when one is given, a password typed and OK clicked; then the one box that follows
    // looked at (grabbed to `picture` when one is named) and closed by Enter.
    LogonBox logOnByHand(const std::optional<std::string>& userId, const std::string& picture);
    // Clicks Scan; the box the run ends with is read in its own modal loop, grabbed to `picture` and closed
    // by Enter.
    struct ClosingBox {
        std::string title, text, details;  // details: the part that scrolls, "" where the label shows all
    };
    ClosingBox scanToTheClosingBox(w_zebsecurity_windowlist& wl, const std::string& picture);

    std::string user;
    std::string logonAppName;
};

// While looker runs: the first message box shown in its own modal loop is read (title and text, and the part
// that scrolls when details is given), grabbed to png (when one is named) and closed by Enter at its focused
// button; whether the wait pointer showed over it goes to waitPointer.
void lookAtBoxThenEnter(QTimer& looker, QString& title, QString& text, const std::string& png, bool* waitPointer = nullptr,
                        QString* details = nullptr)
{
    QObject::connect(&looker, &QTimer::timeout, [&title, &text, png, waitPointer, details] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !title.isNull()) return;
        title = box->windowTitle();
        text = box->text();
        if (details) *details = box->detailedText();
        const QCursor* pointer = QGuiApplication::overrideCursor();
        if (waitPointer) *waitPointer = pointer && pointer->shape() == Qt::WaitCursor;
        if (!png.empty()) box->grab().save(QString::fromStdString(png));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &press);
    });
    looker.start(20);
}

ScanRoad::LogonBox ScanRoad::runToTheLogonsBox(const std::string& picture)
{
    LogonBox box;
    QString title, text;
    QTimer looker;
    vr::responder().reset();
    if (!picture.empty()) {
        vr::responder().setScripted(false);
        lookAtBoxThenEnter(looker, title, text, shot(picture));
    } else {
        vr::responder().setScripted(true);
        vr::responder().answerMessageBox(1);
    }
    runProgram([&] { box.looped = true; });
    looker.stop();
    if (picture.empty()) {
        EXPECT_EQ(vr::responder().shown().size(), 1u);
        if (vr::responder().shown().empty()) return box;
        title = QString::fromStdString(vr::responder().shown()[0].title);
        text = QString::fromStdString(vr::responder().shown()[0].text);
    }
    box.title = title.toStdString();
    box.text = text.toStdString();
    return box;
}

ScanRoad::LogonBox ScanRoad::logOnByHand(const std::optional<std::string>& userId, const std::string& picture)
{
    platform_seams::setWindowOpener(nullptr);
    vr::responder().reset();
    vr::responder().setScripted(false);
    LogonBox box;
    QString title, text;
    QTimer looker;
    std::filesystem::create_directories(VR_SCREENSHOT_DIR);
    lookAtBoxThenEnter(looker, title, text, picture.empty() ? std::string() : shot(picture), &box.waitPointerOverBox);
    vr::uitest::whenModal([&](vr::Window& win) {
        auto& w = dynamic_cast<w_logon&>(win);
        if (userId) {
            ASSERT_TRUE(vr::uitest::pressKey(*w.sle_userid, Qt::Key_A, Qt::ControlModifier));
            ASSERT_TRUE(vr::uitest::typeText(*w.sle_userid, *userId));
        }
        ASSERT_TRUE(vr::uitest::typeText(*w.sle_password, "pw"));
        ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
    });
    runProgram([&] { box.looped = true; });
    looker.stop();
    EXPECT_TRUE(vr::uitest::modalStepsDone());
    box.title = title.toStdString();
    box.text = text.toStdString();
    return box;
}

ScanRoad::ClosingBox ScanRoad::scanToTheClosingBox(w_zebsecurity_windowlist& wl, const std::string& picture)
{
    vr::responder().setScripted(false);
    QString title, text, details;
    QTimer looker;
    std::filesystem::create_directories(VR_SCREENSHOT_DIR);
    lookAtBoxThenEnter(looker, title, text, shot(picture), nullptr, &details);
    vr::uitest::click(*wl.cb_scan);
    settle();
    looker.stop();
    vr::responder().setScripted(true);
    return {title.toStdString(), text.toStdString(), details.toStdString()};
}

TEST_P(ScanRoad, StartUpLogonListScanAndRescan)
{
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
        selectEveryRow(*wl);
        EXPECT_EQ(listRows(*wl), "w_alpha|firstwindow*;w_beta|second*;w_broken|*;");
        EXPECT_TRUE(vr::uitest::grabWindow(*wl, shot("scanner_windowlist")));

        // Watch the title while the run yields; grab it once it shows the progress.
        // A timer of the toolkit fires once per pass of the loop, so it sees each title the run shows.
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!wl->isScanning()) return;
            const std::string t = wl->title().valueOr("");
            if (titles.empty() || titles.back() != t) titles.push_back(t);
            EXPECT_TRUE(wl->cb_cancel->enabled());
            if (t == "Select Windows (2 of 3)" && !std::filesystem::exists(shot("scanner_scanning")))
                vr::uitest::grabWindow(*wl, shot("scanner_scanning"));
        });
        std::filesystem::remove(shot("scanner_scanning"));
        vr::responder().answerMessageBox(1);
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
                  "These windows were not recorded:\r\n" + kBrokenNotCreated);
        EXPECT_EQ(templateRows("w_alpha", "road"), std::vector<std::string>{"cb_ok|CommandButton|&OK"});
        EXPECT_EQ(templateRows("w_beta", "road"), std::vector<std::string>{"sle_name|SingleLineEdit|Name"});
        EXPECT_TRUE(templateRows("w_broken").empty());

        // The library changes: w_alpha gets a second button; a rescan of w_alpha alone adds just that row.
        writeFile(host("apps/road/road.bfl"), roadLibrary(R"J(, { "name": "cb_more", "kind": "commandbutton", "text": "More" })J"));
        clickPane(*wl->dw_windows, rowAt(1), false);
        vr::uitest::click(*wl->cb_scan);
        settle();
        EXPECT_EQ(templateRows("w_alpha", "road"), (std::vector<std::string>{"cb_more|CommandButton|More", "cb_ok|CommandButton|&OK"}));
        EXPECT_EQ(templateRows("w_beta", "road"), std::vector<std::string>{"sle_name|SingleLineEdit|Name"});
        EXPECT_EQ(rows("SELECT application FROM security_apps"), std::vector<std::string>{"road"});
        vr::uitest::click(*wl->cb_exit);
        settle();
        EXPECT_FALSE(vr::IsValid(wl));
    });
    EXPECT_EQ(titles, (std::vector<std::string>{"Select Windows", "Select Windows (1 of 3)", "Select Windows (2 of 3)",
                                                "Select Windows (3 of 3)"}))
        << "the titles seen while the first run yields";
    EXPECT_FALSE(vr::globals().gnv_app.isValid()) << "close destroyed the manager";
    EXPECT_FALSE(vr::globals().sqlca.isValid()) << "the registration ended sqlca";
}

// Hundreds of windows not recorded: the closing box opens in its own loop inside the screen's work area with
// its OK button on it, shows the first of them and the whole list in its part that scrolls, and Enter closes it.
TEST_P(ScanRoad, TheClosingBoxOfManyWindowsNotRecordedFitsTheScreen)
{
    std::string library = roadLibrary("");
    std::string lost;
    for (int i = 1; i <= 400; ++i)
        lost += ",\n  { \"kind\": \"window\", \"name\": \"w_lost_" + std::to_string(i) +
                "\", \"ancestor\": \"w_nowhere\", \"modified\": \"2024-01-02 03:04:05\", \"comment\": \"\" }";
    library.insert(library.rfind("\n]"), lost);
    writeFile(host("apps/road/road.bfl"), library);
    const auto lostNotCreated = [](int i) {
        return "w_lost_" + std::to_string(i) + " (the window could not be created: c:\\apps\\road\\road.bfl: /entries/" +
               std::to_string(i + 2) + "/ancestor: unknown ancestor \"w_nowhere\")";
    };
    runProgram([&] {
        vr::Ref<w_zebsecurity_windowlist> wl = openRoadWindowList();
        ASSERT_TRUE(wl.isValid());
        ASSERT_EQ(wl->dw_windows->RowCount(), 403);
        wl->dw_windows->SelectRow(0, true);
        vr::responder().setScripted(false);
        bool seen = false;
        int ticks = 0;
        QTimer looker;
        QObject::connect(&looker, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || QApplication::activeWindow() != box) return;
            if (seen) {
                if (++ticks > 100) {
                    ADD_FAILURE() << "Enter did not close the box";
                    box->reject();
                }
                return;
            }
            seen = true;
            EXPECT_EQ(box->windowTitle().toStdString(), "Select Windows");
            EXPECT_EQ(box->text().toStdString().rfind("These windows were not recorded:\r\n" + kBrokenNotCreated + "\r\n" +
                                                          lostNotCreated(1),
                                                      0),
                      0u)
                << box->text().toStdString();
            EXPECT_NE(box->detailedText().toStdString().find(lostNotCreated(400)), std::string::npos)
                << "the part that scrolls names the last window with its reason";
            const QRect work = box->screen()->availableGeometry();
            EXPECT_TRUE(work.contains(box->frameGeometry())) << box->width() << " x " << box->height();
            for (QAbstractButton* b : box->buttons())
                EXPECT_TRUE(box->rect().contains(QRect(b->mapTo(box, QPoint(0, 0)), b->size()))) << b->text().toStdString();
            std::filesystem::create_directories(VR_SCREENSHOT_DIR);
            box->grab().save(QString::fromStdString(shot("scanner_not_recorded_many")));
            vr::uitest::pressKey(Qt::Key_Return);
        });
        looker.start(20);
        vr::uitest::click(*wl->cb_scan);
        settle();
        looker.stop();
        EXPECT_TRUE(seen);
        EXPECT_FALSE(wl->isScanning());
        vr::uitest::click(*wl->cb_exit);
        settle();
    });
}

// A window holding a control whose class is in no library of the list: the closing box, in its own loop,
// names the window, the control and the class missing, with the library and the place that name it, so that
// the person knows what to fix; nothing of the window is written.
TEST_P(ScanRoad, AWindowThatCannotBeCreatedIsNamedWithTheClassItMisses)
{
    std::string library = roadLibrary("");
    library.insert(library.rfind("\n]"), R"J(,
  { "kind": "window", "name": "w_parts_broken", "ancestor": "window", "modified": "2024-01-02 03:04:05", "comment": "",
    "controls": [ { "name": "cb_parts", "kind": "commandbutton", "text": "Parts" },
                  { "name": "uo_parts", "class": "u_parts_missing" } ] })J");
    writeFile(host("apps/road/road.bfl"), library);
    runProgram([&] {
        vr::Ref<w_zebsecurity_windowlist> wl = openRoadWindowList();
        ASSERT_TRUE(wl.isValid());
        ASSERT_EQ(wl->dw_windows->RowCount(), 4);
        clickPane(*wl->dw_windows, rowAt(4), false);
        ASSERT_EQ(wl->dw_windows->GetItemString(4, "name").valueOr(""), "w_parts_broken");
        ASSERT_TRUE(wl->dw_windows->IsSelected(4));
        const ClosingBox box = scanToTheClosingBox(*wl, std::string("scan_class_missing_") + (isPostgres() ? "pg" : "sqlite"));
        EXPECT_EQ(box.title, "Select Windows");
        EXPECT_EQ(box.text, "These windows were not recorded:\r\nw_parts_broken (the window could not be created: "
                            "c:\\apps\\road\\road.bfl: /entries/3/controls/1/class: control \"uo_parts\" is of class "
                            "\"u_parts_missing\", which is not in the library list)");
        EXPECT_TRUE(templateRows("w_parts_broken").empty());
        vr::uitest::click(*wl->cb_exit);
        settle();
    });
}

TEST_P(ScanRoad, CancelStopsTheRunAfterTheWindowInHand)
{
    runProgram([&] {
        vr::Ref<w_zebsecurity_windowlist> wl = openRoadWindowList();
        ASSERT_TRUE(wl.isValid());
        selectEveryRow(*wl);
        // Cancel is pressed while the first window is in hand; the run stops before the second.
        bool pressed = false;
        QTimer timer;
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
        EXPECT_EQ(templateRows("w_alpha", "road"), std::vector<std::string>{"cb_ok|CommandButton|&OK"});
        EXPECT_TRUE(templateRows("w_beta", "road").empty()) << "the run stopped before the second window";
        EXPECT_EQ(listRows(*wl), "w_alpha|firstwindow*;w_beta|second*;w_broken|*;") << "the selection comes back";
        vr::uitest::click(*wl->cb_exit);
        settle();
    });
}

// A control key holds 64 characters: a path through a user object that comes to 64 is recorded whole; one
// longer is left out and named, never cut (cut, it would name an object the window does not have).
TEST_P(ScanRoad, TheClosingListNamesWindowsRecordedWithRowsLeftOut)
{
    const struct {
        char letter;
        size_t outer, inner;  // the key: outer "." inner, of 64, 65 and 81 characters
        bool recorded;
    } cases[] = {{'a', 31, 32, true}, {'c', 32, 32, false}, {'e', 40, 40, false}};
    std::string controls, leftOut;
    std::vector<std::string> expected = {"cb_ok|CommandButton|&OK"};
    for (const auto& c : cases) {
        const std::string outer(c.outer, c.letter), inner(c.inner, char(c.letter + 1));
        const std::string key = outer + "." + inner;
        controls += R"J(, { "name": ")J" + outer + R"J(", "kind": "userobject", "controls": [ { "name": ")J" + inner +
                    R"J(", "kind": "commandbutton", "text": "Deep" } ] })J";
        expected.push_back(outer + "|UserObject|");
        if (c.recorded) expected.push_back(key + "|CommandButton|Deep");
        else leftOut += std::string(leftOut.empty() ? "" : "; ") + "\"" + key + "\" has a name longer than 64 characters and was not recorded";
    }
    std::sort(expected.begin(), expected.end());
    writeFile(host("apps/road/road.bfl"), roadLibrary(controls));
    runProgram([&] {
        vr::Ref<w_zebsecurity_windowlist> wl = openRoadWindowList();
        ASSERT_TRUE(wl.isValid());
        selectEveryRow(*wl);
        vr::responder().answerMessageBox(1);
        vr::uitest::click(*wl->cb_scan);
        settle();
        ASSERT_EQ(vr::responder().shown().size(), 1u);
        EXPECT_EQ(vr::responder().shown()[0].text,
                  "These windows were not recorded:\r\n" + kBrokenNotCreated + "\r\n\r\n"
                  "These windows were recorded with rows left out:\r\nw_alpha (" + leftOut + ")");
        EXPECT_EQ(templateRows("w_alpha", "road"), expected);
        EXPECT_EQ(templateRows("w_beta", "road"), std::vector<std::string>{"sle_name|SingleLineEdit|Name"});
        vr::uitest::click(*wl->cb_exit);
        settle();
    });
}

// A window whose rows the database refuses (a check of the table) and that holds a key too long to record is
// named with the refusal first, the database's words in it, then the key left out; nothing of it is
// written, and the next window is recorded.
TEST_P(ScanRoad, TheClosingListNamesTheDatabasesRefusalBeforeTheKeysLeftOut)
{
    const std::string outer(32, 'c'), inner(32, 'd');
    const std::string key = outer + "." + inner;  // 65 characters
    writeFile(host("apps/road/road.bfl"),
              roadLibrary(R"J(, { "name": ")J" + outer + R"J(", "kind": "userobject", "controls": [ { "name": ")J" + inner +
                          R"J(", "kind": "commandbutton", "text": "Deep" } ] })J"));
    // SQLite adds no check to a table it has made: the empty table is made anew with it.
    const std::vector<std::string> refusal =
        isPostgres() ? std::vector<std::string>{"ALTER TABLE security_template ADD CONSTRAINT vr_refuses_alpha "
                                                "CHECK (\"window\" <> 'w_alpha')"}
                     : std::vector<std::string>{"DROP TABLE security_template",
                                                "CREATE TABLE security_template (application varchar(32) NOT NULL, "
                                                "\"window\" varchar(64) NOT NULL, control varchar(64) NOT NULL, "
                                                "object_type varchar(24), description varchar(254), "
                                                "PRIMARY KEY (application, \"window\", control), "
                                                "CONSTRAINT vr_refuses_alpha CHECK (\"window\" <> 'w_alpha'))"};
    for (const std::string& sql : refusal) ASSERT_EQ(tr->executeImmediate(sql), 0) << sql << ": " << tr->SQLErrText;
    ASSERT_EQ(tr->commit(), 0) << tr->SQLErrText;
    std::string text;
    runProgram([&] {
        vr::Ref<w_zebsecurity_windowlist> wl = openRoadWindowList();
        ASSERT_TRUE(wl.isValid());
        selectEveryRow(*wl);
        vr::responder().answerMessageBox(1);
        vr::uitest::click(*wl->cb_scan);
        settle();
        ASSERT_EQ(vr::responder().shown().size(), 1u);
        text = vr::responder().shown()[0].text;
        vr::uitest::click(*wl->cb_exit);
        settle();
    });
    // The database's own words lie between what the program says: on PostgreSQL in the server's language,
    // after the state the program names; they name the check that refused.
    const std::string head = "These windows were not recorded:\r\nw_alpha (the database refused its rows: " +
                             std::string(isPostgres() ? "SQLSTATE 23514: " : "");
    const std::string tail = "; \"" + key + "\" has a name longer than 64 characters and was not recorded)\r\n" + kBrokenNotCreated;
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    ASSERT_GE(text.size(), head.size() + tail.size()) << text;
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    const std::string words = text.substr(head.size(), text.size() - head.size() - tail.size());
    EXPECT_NE(words.find("vr_refuses_alpha"), std::string::npos) << text;
    EXPECT_EQ(words.find("; \""), std::string::npos) << "the key is named once, after the refusal: " << text;
    EXPECT_TRUE(templateRows("w_alpha", "road").empty());
    EXPECT_EQ(templateRows("w_beta", "road"), std::vector<std::string>{"sle_name|SingleLineEdit|Name"});
}

TEST_P(ScanRoad, ApplicationNamesThatDoNotFitAreRefusedWithTheirLimitNotCut)
{
    const std::string huge(200, 'h');  // longer than the list holds
    // Fits the list's 100 characters in its 102 bytes, not the 32 characters of the security tables.
    std::string longer;
    for (int i = 0; i < 51; ++i) longer += "\xC3\xA4";  // ä
    writeFile(host("kelv/bf5i32/BF.INI"), "[application]\nappname=road\n$c:\\apps\\road\\road.bfl(" + huge + ")=c:\\apps\\road\\road.bfl\n"
                                          "$c:\\apps\\road\\road.bfl(" + longer + ")=c:\\apps\\road\\road.bfl\n");
    vr::responder().answerMessageBox(1);
    vr::responder().answerMessageBox(1);
    runProgram([&] {
        vr::Ref<w_zebsecurity_applist> applist = vr::findWindowByTitle("Select Application").as<w_zebsecurity_applist>();
        ASSERT_TRUE(applist.isValid());
        ASSERT_EQ(vr::responder().shown().size(), 1u);
        EXPECT_EQ(vr::responder().shown()[0].title, "Select Application");
        EXPECT_EQ(vr::responder().shown()[0].text, "These applications of c:\\kelv\\bf5i32\\BF.INI were not listed:\r\n\"" +
                                                        huge + "\": the name is longer than 100 characters");
        ASSERT_EQ(applist->dw_applications->RowCount(), 1);
        EXPECT_EQ(applist->dw_applications->GetItemString(1, "app").valueOr(""), longer);
        EXPECT_TRUE(vr::uitest::grabWindow(*applist, shot("scanner_applist_wide_characters")));

        vr::uitest::click(*applist->cb_select);
        settle();
        vr::Ref<w_zebsecurity_windowlist> wl = vr::findWindowByTitle("Select Windows").as<w_zebsecurity_windowlist>();
        ASSERT_TRUE(wl.isValid());
        EXPECT_EQ(wl->dw_windows->RowCount(), 3) << "the chosen application's libraries are found";
        clickPane(*wl->dw_windows, rowAt(1), false);
        vr::uitest::click(*wl->cb_scan);
        settle();
        ASSERT_EQ(vr::responder().shown().size(), 2u);
        EXPECT_EQ(vr::responder().shown()[1].text, "The scan could not start: the application name \"" + longer +
                                                        "\" is longer than 32 characters, the most the security tables "
                                                        "hold. No window was recorded.");
        vr::uitest::click(*wl->cb_exit);
        settle();
    });
    EXPECT_TRUE(rows("SELECT application FROM security_apps").empty());
    EXPECT_TRUE(rows("SELECT control FROM security_template").empty());
}

TEST_P(ScanRoad, AScanThatCannotStartShowsTheDatabasesWordsWholeUnderTheWindowsTitle)
{
    runProgram([&] {
        vr::Ref<w_zebsecurity_windowlist> wl = openRoadWindowList();
        ASSERT_TRUE(wl.isValid());
        clickPane(*wl->dw_windows, rowAt(1), false);
        // The security database goes away under the program: its connection ended by the server (a long
        // answer over several lines), or its table dropped.
        vr::Ref<vr::Transaction> sqlca = vr::globals().sqlca.as<vr::Transaction>();
        vr::Transaction other;
        configure(other);
        ASSERT_EQ(other.connect(), 0) << other.SQLErrText;
        if (isPostgres()) {
            auto pid = sqlca->openCursor("SELECT pg_backend_pid()");
            ASSERT_TRUE(pid && pid->fetch() == 0) << sqlca->SQLErrText;
            const vr::Value backend = pid->value(1);
            pid.reset();
            auto end = other.openCursor("SELECT pg_terminate_backend(?)", {backend});
            ASSERT_TRUE(end && end->fetch() == 0) << other.SQLErrText;
        } else {
            ASSERT_EQ(other.executeImmediate("DROP TABLE security_apps"), 0) << other.SQLErrText;
        }
        other.commit();
        other.disconnect();

        // The box in its own modal loop, looked at while shown and closed by Enter.
        const ClosingBox box = scanToTheClosingBox(*wl, std::string("scan_start_failure_") + (isPostgres() ? "pg" : "sqlite"));
        EXPECT_EQ(box.title, "Select Windows");
        const std::string& shown = box.text;
        const std::string lead = "The scan could not start: the security database could not be read. The database answered:";
        EXPECT_EQ(shown.rfind(lead, 0), 0u) << shown;
        // The server's answer stands on lines of its own, its line breaks kept, neither flattened nor cut: the
        // client library's lines below it (in the process's language) keep their indented continuation.
        if (isPostgres()) {
            const size_t server = shown.find("terminating connection due to administrator command\n");
            ASSERT_NE(server, std::string::npos) << shown;
            const size_t client = shown.find('\n', server) + 1;
            EXPECT_TRUE(client < shown.size() && shown[client] != '\n' && shown.find("\n\t", client) != std::string::npos)
                << shown;
        } else {
            EXPECT_NE(shown.find("no such table: security_apps"), std::string::npos) << shown;
        }
        const std::string tail = "No window was recorded.";
        EXPECT_TRUE(shown.size() > tail.size() && shown.compare(shown.size() - tail.size(), tail.size(), tail) == 0) << shown;
        EXPECT_EQ(shown.find("..."), std::string::npos) << shown;
        vr::uitest::click(*wl->cb_exit);
        settle();
    });
}

// Another program writing to the security database (a write transaction left open): the window waits for
// the write lock as long as the connection waits for locks, and the closing box, in its own loop, says it
// could not be written and why; once the other program is done, a rescan records it.
TEST_P(ScanRoad, AWindowThatAnotherProgramsWritingHoldsOffIsNamedAsNotWritten)
{
    runProgram([&] {
        vr::Ref<w_zebsecurity_windowlist> wl = openRoadWindowList();
        ASSERT_TRUE(wl.isValid());
        clickPane(*wl->dw_windows, rowAt(1), false);
        // A tenth of a second's wait for a lock, not the seconds a person's connection waits.
        vr::Ref<vr::Transaction> sqlca = vr::globals().sqlca.as<vr::Transaction>();
        ASSERT_EQ(sqlca->executeImmediate(isPostgres() ? "SET lock_timeout = 100" : "PRAGMA busy_timeout = 100"), 0)
            << sqlca->SQLErrText;
        ASSERT_EQ(sqlca->commit(), 0) << sqlca->SQLErrText;
        vr::Transaction writer;
        configure(writer);
        ASSERT_EQ(writer.connect(), 0) << writer.SQLErrText;
        ASSERT_EQ(writer.execute("INSERT INTO security_apps (application, description) VALUES (?, ?)",
                                 {vr::Value(std::string("other")), vr::Value(std::string("other"))}),
                  0)
            << writer.SQLErrText;

        const ClosingBox box = scanToTheClosingBox(*wl, std::string("scan_window_not_written_") + (isPostgres() ? "pg" : "sqlite"));
        EXPECT_EQ(box.title, "Select Windows");
        EXPECT_EQ(box.text, "These windows were not recorded:\r\nw_alpha (could not be written: another program is writing to the "
                            "database" +
                                std::string(isPostgres() ? " (SQLSTATE 55P03: canceling statement due to lock timeout))" : ")"));
        EXPECT_TRUE(templateRows("w_alpha", "road").empty());

        ASSERT_EQ(writer.rollback(), 0) << writer.SQLErrText;
        writer.disconnect();
        vr::uitest::click(*wl->cb_scan);
        settle();
        EXPECT_TRUE(vr::responder().shown().empty()) << vr::responder().shown().back().text;
        EXPECT_EQ(templateRows("w_alpha", "road"), std::vector<std::string>{"cb_ok|CommandButton|&OK"});
        vr::uitest::click(*wl->cb_exit);
        settle();
    });
}

TEST_P(ScanRoad, LibrariesThatCannotBeReadAreNamedWithTheirReason)
{
    // road's list: its good library, one that is gone, one that is not JSON and one that is a folder.
    writeFile(host("apps/road/broken.bfl"), "{ \"format\": \"vrelmont-library\", \"version\": 1, \"entries\": [ }");
    std::filesystem::create_directories(host("apps/road/folder.bfl"));
    writeFile(host("kelv/bf5i32/BF.INI"), "[application]\nappname=road\n"
                                          "$c:\\apps\\road\\road.bfl(road)=c:\\apps\\road\\road.bfl;c:\\apps\\road\\gone.bfl;"
                                          "c:\\apps\\road\\broken.bfl;c:\\apps\\road\\folder.bfl\n"
                                          "$c:\\apps\\orders\\ordcommon.bfl(customers)=c:\\apps\\orders\\ordcommon.bfl\n");
    runProgram([&] {
        vr::responder().answerMessageBox(1);
        vr::responder().answerMessageBox(1);
        vr::Ref<w_zebsecurity_windowlist> wl = openRoadWindowList();
        ASSERT_TRUE(wl.isValid());
        ASSERT_EQ(vr::responder().shown().size(), 1u) << "the list says which libraries it could not read";
        EXPECT_EQ(vr::responder().shown()[0].text,
                  "These libraries could not be read; their windows are not listed:\r\n"
                  "c:\\apps\\road\\gone.bfl: no such file\r\n"
                  "c:\\apps\\road\\broken.bfl: line 1, column 60: not valid JSON: syntax error while parsing value - unexpected '}'; "
                  "expected '[', '{', or a literal\r\n"
                  "c:\\apps\\road\\folder.bfl: not a file");
        EXPECT_EQ(listRows(*wl), "w_alpha|firstwindow;w_beta|second;w_broken|;") << "the readable library is listed";

        clickPane(*wl->dw_windows, rowAt(1), false);
        vr::uitest::click(*wl->cb_scan);
        settle();
        ASSERT_EQ(vr::responder().shown().size(), 2u);
        EXPECT_EQ(vr::responder().shown()[1].text,
                  "Setlibrraylist failed. return code = -2\r\n"
                  "c:\\apps\\road\\road.bfl,c:\\apps\\road\\gone.bfl,c:\\apps\\road\\broken.bfl,c:\\apps\\road\\folder.bfl\r\n"
                  "c:\\apps\\road\\gone.bfl: no such file");
        EXPECT_TRUE(templateRows("w_alpha").empty()) << "nothing is scanned";
        vr::uitest::click(*wl->cb_exit);
        settle();
    });
}

// A window whose name stands in two libraries of the list is listed under each. The class is found by its
// name, first library first, so whichever row is chosen the first library's window is recorded (stored rows
// rely on it). Chosen in the second library, the closing box, read in its own loop, names the window and the
// library it was recorded from; chosen in the first, or a window in one library alone, the run ends as ever.
// The second library's path is longer than the list's column, which shows it cut.
TEST_P(ScanRoad, AWindowChosenInASecondLibraryIsNamedWithTheLibraryItWasRecordedFrom)
{
    const std::string folder(120, 'm');
    writeFile(host("apps/road/" + folder + "/more.bfl"), R"J({ "format": "vrelmont-library", "version": 1, "entries": [
  { "kind": "window", "name": "w_beta", "ancestor": "window", "modified": "2024-02-03 04:05:06", "comment": "again",
    "controls": [ { "name": "cb_other", "kind": "commandbutton", "text": "Other" } ] },
  { "kind": "window", "name": "w_gamma", "ancestor": "window", "modified": "2024-02-03 04:05:06", "comment": "gamma",
    "controls": [ { "name": "cb_gamma", "kind": "commandbutton", "text": "Gamma" } ] }
] })J");
    writeFile(host("kelv/bf5i32/BF.INI"), "[application]\nappname=road\n"
                                          "$c:\\apps\\road\\road.bfl(road)=c:\\apps\\road\\road.bfl;c:\\apps\\road\\" + folder +
                                              "\\more.bfl\n"
                                          "$c:\\apps\\orders\\ordcommon.bfl(customers)=c:\\apps\\orders\\ordcommon.bfl\n");
    const struct {
        const char* beta;  // the comment of the w_beta row chosen: its library
        const char* box;   // what the closing box says ("" none shows)
    } cases[] = {
        {"again", "These windows were recorded from the first library that holds their name:\r\nw_beta (c:\\apps\\road\\road.bfl)"},
        {"second", ""},
    };
    runProgram([&] {
        vr::Ref<w_zebsecurity_windowlist> wl = openRoadWindowList();
        ASSERT_TRUE(wl.isValid());
        EXPECT_EQ(listRows(*wl), "w_alpha|firstwindow;w_beta|second;w_broken|;w_beta|again;w_gamma|gamma;");
        const auto rowOf = [&](const std::string& name, const std::string& comment) {
            for (int32_t r = 1; r <= wl->dw_windows->RowCount(); ++r)
                if (wl->dw_windows->GetItemString(r, "name").valueOr("") == name && wl->dw_windows->GetItemString(r, "cmt").valueOr("") == comment)
                    return r;
            ADD_FAILURE() << "no row " << name << " " << comment;
            return 1;
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.beta);
            clickPane(*wl->dw_windows, rowAt(rowOf("w_beta", c.beta)), false);
            clickPane(*wl->dw_windows, rowAt(rowOf("w_gamma", "gamma")), true);
            if (*c.box) {
                const ClosingBox box = scanToTheClosingBox(*wl, std::string("scan_second_library_") + (isPostgres() ? "pg" : "sqlite"));
                EXPECT_EQ(box.title, "Select Windows");
                EXPECT_EQ(box.text, c.box);
            } else {
                const size_t shown = vr::responder().shown().size();
                vr::uitest::click(*wl->cb_scan);
                settle();
                EXPECT_EQ(vr::responder().shown().size(), shown) << "no box";
            }
            EXPECT_FALSE(wl->isScanning());
            EXPECT_EQ(templateRows("w_beta", "road"), std::vector<std::string>{"sle_name|SingleLineEdit|Name"});
            EXPECT_EQ(templateRows("w_gamma", "road"), std::vector<std::string>{"cb_gamma|CommandButton|Gamma"});
        }
        vr::uitest::click(*wl->cb_exit);
        settle();
    });
}

// Blanks and tabs around the paths of road's list in the INI file, where the box cannot show them: the list
// reads every library (no box) and lists its windows, and the scan records a window of the second as the
// list showed it.
TEST_P(ScanRoad, ALibraryListWithBlanksIsReadAlikeByTheListAndTheScan)
{
    writeFile(host("apps/road/more.bfl"), R"J({ "format": "vrelmont-library", "version": 1, "entries": [
  { "kind": "window", "name": "w_gamma", "ancestor": "window", "modified": "2024-02-03 04:05:06", "comment": "gamma",
    "controls": [ { "name": "cb_gamma", "kind": "commandbutton", "text": "Gamma" } ] }
] })J");
    writeFile(host("kelv/bf5i32/BF.INI"), "[application]\nappname=road\n"
                                          "$c:\\apps\\road\\road.bfl(road)= c:\\apps\\road\\road.bfl ;\t c:\\apps\\road\\more.bfl ; \n"
                                          "$c:\\apps\\orders\\ordcommon.bfl(customers)=c:\\apps\\orders\\ordcommon.bfl\n");
    runProgram([&] {
        vr::Ref<w_zebsecurity_windowlist> wl = openRoadWindowList();
        ASSERT_TRUE(wl.isValid());
        EXPECT_TRUE(vr::responder().shown().empty()) << vr::responder().shown().front().text;
        EXPECT_EQ(listRows(*wl), "w_alpha|firstwindow;w_beta|second;w_broken|;w_gamma|gamma;");
        EXPECT_EQ(wl->dw_windows->GetItemString(4, "bfl").valueOr(""), "c:\\apps\\road\\more.bfl");
        clickPane(*wl->dw_windows, rowAt(4), false);
        vr::uitest::click(*wl->cb_scan);
        settle();
        EXPECT_TRUE(vr::responder().shown().empty()) << vr::responder().shown().front().text;
        EXPECT_EQ(templateRows("w_gamma", "road"), std::vector<std::string>{"cb_gamma|CommandButton|Gamma"});
        vr::uitest::click(*wl->cb_exit);
        settle();
    });
}

// The first library of the list named in capitals in the platform's INI file is the first library all the
// same: a window only it holds, or one chosen there, is recorded with no box. A window of the second library
// chosen where the first holds its name: as a window, the closing box names the library it was recorded from,
// as the list names it; as a menu, the window could not be created, and the box names that menu's library,
// its place there and the window it stands before. Each box read in its own loop.
TEST_P(ScanRoad, AFirstLibraryNamedInCapitalsIsTheFirstLibrary)
{
    const std::string first = "C:\\Apps\\Road\\ROAD.BFL";
    std::string library = roadLibrary("");
    library.insert(library.rfind("\n]"), R"J(,
  { "kind": "menu", "name": "w_shadow", "ancestor": "menu", "modified": "2024-01-02 03:04:05",
    "items": [ { "name": "m_file", "text": "&File" } ] })J");
    writeFile(host("apps/road/road.bfl"), library);
    writeFile(host("apps/road/more.bfl"), R"J({ "format": "vrelmont-library", "version": 1, "entries": [
  { "kind": "window", "name": "w_beta", "ancestor": "window", "modified": "2024-02-03 04:05:06", "comment": "again",
    "controls": [ { "name": "cb_other", "kind": "commandbutton", "text": "Other" } ] },
  { "kind": "window", "name": "w_shadow", "ancestor": "window", "modified": "2024-02-03 04:05:06", "comment": "shadow",
    "controls": [ { "name": "cb_shadow", "kind": "commandbutton", "text": "Shadow" } ] }
] })J");
    writeFile(host("kelv/bf5i32/BF.INI"), "[application]\nappname=road\n$C:\\APPS\\ROAD\\ROAD.BFL(road)=" + first +
                                              ";c:\\apps\\road\\more.bfl\n"
                                              "$c:\\apps\\orders\\ordcommon.bfl(customers)=c:\\apps\\orders\\ordcommon.bfl\n");
    const struct {
        const char *name, *comment;  // the row chosen
        std::string box;             // what the closing box says ("" none shows)
    } cases[] = {
        {"w_alpha", "firstwindow", ""},
        {"w_beta", "second", ""},
        {"w_beta", "again", "These windows were recorded from the first library that holds their name:\r\nw_beta (" + first + ")"},
        {"w_shadow", "shadow", "These windows were not recorded:\r\nw_shadow (the window could not be created: " + first +
                                   ": /entries/3: a menu named \"w_shadow\" stands before the window of that name in "
                                   "c:\\apps\\road\\more.bfl)"},
    };
    runProgram([&] {
        vr::Ref<w_zebsecurity_windowlist> wl = openRoadWindowList();
        ASSERT_TRUE(wl.isValid());
        ASSERT_EQ(listRows(*wl), "w_alpha|firstwindow;w_beta|second;w_broken|;w_beta|again;w_shadow|shadow;");
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + c.comment);
            for (int32_t r = 1; r <= wl->dw_windows->RowCount(); ++r)
                if (wl->dw_windows->GetItemString(r, "cmt").valueOr("") == c.comment) clickPane(*wl->dw_windows, rowAt(r), false);
            if (!c.box.empty()) {
                const ClosingBox box = scanToTheClosingBox(*wl, std::string("scan_first_library_capitals_") + (isPostgres() ? "pg" : "sqlite"));
                EXPECT_EQ(box.title, "Select Windows");
                EXPECT_EQ(box.text, c.box);
            } else {
                const size_t shown = vr::responder().shown().size();
                vr::uitest::click(*wl->cb_scan);
                settle();
                EXPECT_EQ(vr::responder().shown().size(), shown) << "no box";
            }
            EXPECT_FALSE(wl->isScanning());
        }
        EXPECT_EQ(templateRows("w_alpha", "road"), std::vector<std::string>{"cb_ok|CommandButton|&OK"});
        EXPECT_EQ(templateRows("w_beta", "road"), std::vector<std::string>{"sle_name|SingleLineEdit|Name"});
        EXPECT_TRUE(templateRows("w_shadow").empty());
        vr::uitest::click(*wl->cb_exit);
        settle();
    });
}

// Libraries whose paths share far more than the list shows (their first 128 characters, all the column
// holds), two of them holding w_same, two more of one file name that differ far from their end. Each row
// shows its file name and, before it, the part of its path that tells it from the others, within what the
// column draws; w_same chosen in the second, the window recorded is the first's and the closing box, read in
// its own loop, says so with the first library's whole path; chosen in the first, the run ends as ever.
TEST_P(ScanRoad, LibrariesWhosePathsBeginAlikeAreToldApart)
{
    const std::string folder = "c:\\apps\\road\\" + std::string(120, 'm');
    const std::string release = "_release\\" + std::string(110, 'm') + "\\ordcommon.bfl";
    const struct {
        std::string path, window, comment, shown;
    } libraries[] = {
        {folder + "\\one.bfl", "w_same", "one", "\xE2\x80\xA6mmmmmmmmmmmmmmmmmmm\\one.bfl"},
        {folder + "\\two.bfl", "w_same", "two", "\xE2\x80\xA6mmmmmmmmmmmmmmmmmmm\\two.bfl"},
        // ends as the first does for all but its last 19 characters
        {folder + "\\mmmmmmmmmm\\one.bfl", "w_deep", "deep", "\xE2\x80\xA6mmmmmmmm\\mmmmmmmmmm\\one.bfl"},
        // differ 133 characters from their end
        {"c:\\apps\\orders\\4" + release, "w_four", "four", "\xE2\x80\xA6rs\\4_release\xE2\x80\xA6\\ordcommon.bfl"},
        {"c:\\apps\\orders\\5" + release, "w_five", "five", "\xE2\x80\xA6rs\\5_release\xE2\x80\xA6\\ordcommon.bfl"},
    };
    std::string list;
    for (const auto& l : libraries) {
        std::string host_path = l.path.substr(3);
        std::replace(host_path.begin(), host_path.end(), '\\', '/');
        writeFile(host(host_path), R"J({ "format": "vrelmont-library", "version": 1, "entries": [
  { "kind": "window", "name": ")J" + l.window + R"J(", "ancestor": "window", "modified": "2024-02-03 04:05:06", "comment": ")J" +
                                       l.comment + R"J(", "controls": [ { "name": "cb_)J" + l.comment +
                                       R"J(", "kind": "commandbutton", "text": "Same" } ] }
] })J");
        list += (list.empty() ? "" : ";") + l.path;
    }
    writeFile(host("kelv/bf5i32/BF.INI"), "[application]\nappname=road\n$c:\\apps\\road\\road.bfl(road)=" + list +
                                              "\n$c:\\apps\\orders\\ordcommon.bfl(customers)=c:\\apps\\orders\\ordcommon.bfl\n");
    runProgram([&] {
        vr::Ref<w_zebsecurity_windowlist> wl = openRoadWindowList();
        ASSERT_TRUE(wl.isValid());
        ASSERT_EQ(wl->dw_windows->RowCount(), 5);
        std::map<std::string, int32_t> rowOf;  // by comment
        for (int32_t r = 1; r <= 5; ++r) rowOf[wl->dw_windows->GetItemString(r, "cmt").valueOr("")] = r;
        // The rows' library cells as drawn differ, and each ends before the column does (its file name seen).
        const QImage drawn = vr::ui::customWidget(*wl->dw_windows)->grab().toImage();
        const auto cell = [&](int row) { return drawn.copy(QRect(2, rowAt(row).y() - 8, 250, 16)); };
        for (const auto& l : libraries) {
            ASSERT_EQ(rowOf.count(l.comment), 1u) << l.comment;
            EXPECT_EQ(wl->dw_windows->GetItemString(rowOf[l.comment], "bfl").valueOr(""), l.shown);
            const QImage end = cell(rowOf[l.comment]).copy(QRect(240, 0, 10, 16));
            QImage blank = end;
            blank.fill(end.pixel(0, 0));
            EXPECT_TRUE(end == blank) << l.comment << " is cut by the column";
            for (const auto& other : libraries) {
                if (&other == &l) continue;
                EXPECT_TRUE(cell(rowOf[l.comment]) != cell(rowOf[other.comment])) << l.comment << " looks like " << other.comment;
            }
        }
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        EXPECT_TRUE(vr::uitest::grabWindow(*wl, shot("scanner_windowlist_paths_alike")));
        const struct {
            const char* chosen;  // the comment of the w_same row chosen: its library
            std::string box;     // the box's whole text, as its part that scrolls shows it; "" none shows
        } cases[] = {
            {"two", "These windows were recorded from the first library that holds their name:\nw_same (" + libraries[0].path + ")"},
            {"one", ""},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.chosen);
            clickPane(*wl->dw_windows, rowAt(rowOf[c.chosen]), false);
            if (!c.box.empty()) {
                // The label cuts the path's long run in its middle; the part that scrolls holds it whole.
                const ClosingBox box = scanToTheClosingBox(*wl, std::string("scan_paths_alike_") + (isPostgres() ? "pg" : "sqlite"));
                EXPECT_EQ(box.title, "Select Windows");
                EXPECT_EQ(box.details, c.box);
            } else {
                const size_t shown = vr::responder().shown().size();
                vr::uitest::click(*wl->cb_scan);
                settle();
                EXPECT_EQ(vr::responder().shown().size(), shown) << "no box";
            }
            EXPECT_FALSE(wl->isScanning());
            EXPECT_EQ(templateRows("w_same", "road"), std::vector<std::string>{"cb_one|CommandButton|Same"});
        }
        vr::uitest::click(*wl->cb_exit);
        settle();
    });
}

TEST_P(ScanRoad, TheWindowListShowsWholeValuesAndKeepsItsButtonsApartAtAnyWidth)
{
    if (isPostgres()) GTEST_SKIP() << "the layout does not depend on the database";
    // The sample's own applications: real library paths and dates with seconds.
    writeFile(host("kelv/bf5i32/BF.INI"), readFile(fs::path(VR_SAMPLES_DIR) / "env" / "c" / "kelv" / "bf5i32" / "BF.INI"));
    runProgram([&] {
        vr::Ref<w_zebsecurity_applist> applist = vr::findWindowByTitle("Select Application").as<w_zebsecurity_applist>();
        ASSERT_TRUE(applist.isValid());
        clickPane(*applist->dw_applications, rowAt(2), false);  // orders
        vr::uitest::click(*applist->cb_select);
        settle();
        vr::Ref<w_zebsecurity_windowlist> wl = vr::findWindowByTitle("Select Windows").as<w_zebsecurity_windowlist>();
        ASSERT_TRUE(wl.isValid());
        ASSERT_GT(wl->dw_windows->RowCount(), 2);
        EXPECT_EQ(wl->dw_windows->GetItemString(1, "bfl").valueOr(""), "c:\\apps\\orders\\orders.bfl");
        clickPane(*wl->dw_windows, rowAt(2), false);
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        EXPECT_TRUE(vr::uitest::grabWindow(*wl, shot("scanner_windowlist_normal")));

        for (int width : {1200, 640, 420, 300, 160}) {
            ASSERT_TRUE(vr::uitest::resizeByUser(*wl, width, 320));
            std::string where = "at " + std::to_string(width) + " pixels";
            EXPECT_LE(wl->cb_scan->x() + wl->cb_scan->width(), wl->cb_cancel->x()) << where;
            EXPECT_LE(wl->cb_cancel->x() + wl->cb_cancel->width(), wl->cb_exit->x()) << where;
            EXPECT_GE(wl->cb_scan->x(), 0) << where;
            EXPECT_GT(wl->cb_scan->y(), wl->dw_windows->y() + wl->dw_windows->height()) << "below the list " << where;
            if (width == 420) {
                EXPECT_TRUE(vr::uitest::grabWindow(*wl, shot("scanner_windowlist_narrow")));
            }
        }
        vr::uitest::click(*wl->cb_exit);
        settle();
    });
}

TEST_P(ScanRoad, TheLogonShowsTheKeyPictureAndTheLoginName)
{
    if (isPostgres()) GTEST_SKIP() << "the logon window does not depend on the database";
    // The real logon window, in the program's folder on the sample machine, as the run command starts it.
    platform_seams::setWindowOpener(nullptr);
    const fs::path previous = fs::current_path();
    fs::current_path(host("vrelmont"));
    int32_t pictureWidth = 0;
    std::string shownUser;
    vr::responder().answerResponseWindow(
        [&](vr::Window& win) {
            auto& w = dynamic_cast<w_logon&>(win);
            vr::uitest::settle();
            pictureWidth = w.p_logo->width();
            shownUser = vr::uitest::shownText(*w.sle_userid);
            std::filesystem::create_directories(VR_SCREENSHOT_DIR);
            EXPECT_TRUE(vr::uitest::grabWindow(w, shot("scanner_logon")));
            // The login name as it stands, any password: the SQLite road asks for none.
            vr::uitest::typeText(*w.sle_password, "pw");
            ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
        },
        "w_logon");
    bool listed = false;
    runProgram([&] {
        listed = vr::findWindowByTitle("Select Application").isValid();
        vr::destroyOpenWindows();
    });
    fs::current_path(previous);
    EXPECT_EQ(pictureWidth, vr::PixelsToUnits(64, vr::UnitAxis::Horizontal)) << "key.bmp is found and sizes the picture";
    EXPECT_EQ(shownUser, vr::systemInfo().userName()) << "the User ID starts from the login name";
    EXPECT_TRUE(listed) << "the logon let the user in";
}

// The two lists take no input: the first key moves the row, the wheel scrolls by whole rows, Enter presses
// Select, and Tab leaves the list for the buttons. The focus shows where it is: on the button a window opens
// with (the default button too), and on the list only while the list holds it.
TEST_P(ScanRoad, TheListsLeaveEnterAndTabToTheirWindows)
{
    std::string ini = "[application]\nappname=road\n";
    for (int i = 10; i < 40; ++i) ini += "$c:\\apps\\app" + std::to_string(i) + ".bfl(app" + std::to_string(i) + ")=c:\\apps\\app.bfl\n";
    writeFile(host("kelv/bf5i32/BF.INI"), ini + "$c:\\apps\\road\\road.bfl(road)=c:\\apps\\road\\road.bfl\n");
    runProgram([&] {
        vr::Ref<w_zebsecurity_applist> applist = vr::findWindowByTitle("Select Application").as<w_zebsecurity_applist>();
        ASSERT_TRUE(applist.isValid());
        vr::DataPaneControl& list = *applist->dw_applications;
        ASSERT_EQ(list.RowCount(), 31);
        // freshly opened, the focus on Select: an arrow key there moves neither the focus nor the row, Tab goes
        // into the list, and the first key there moves the row
        EXPECT_EQ(vr::GetFocus().get(), applist->cb_select.get());
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        EXPECT_TRUE(vr::uitest::grabWindow(*applist, shot("scanner_applist_focus_button")));
        // the focus shows where it is: on Select (the default button) and then on the list, not both
        const QImage selectFocused = look(*applist->cb_select), listUnfocused = look(list);
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Down));
        EXPECT_EQ(vr::GetFocus().get(), applist->cb_select.get());
        EXPECT_EQ(list.GetRow(), 1);
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Tab));
        EXPECT_EQ(vr::GetFocus().get(), &list);
        EXPECT_TRUE(vr::uitest::grabWindow(*applist, shot("scanner_applist_focus_list")));
        EXPECT_TRUE(look(*applist->cb_select) != selectFocused) << "Select showed no focus";
        EXPECT_TRUE(look(list) != listUnfocused) << "the list shows no focus, or showed it without holding it";
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Down));
        EXPECT_EQ(list.GetRow(), 2);
        const QPoint first = rowAt(1);
        ASSERT_TRUE(vr::uitest::click(list, vr::PixelsToUnits(first.x(), vr::UnitAxis::Horizontal),
                                      vr::PixelsToUnits(first.y(), vr::UnitAxis::Vertical)));
        EXPECT_EQ(vr::GetFocus().get(), &list);
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Down));
        EXPECT_EQ(list.GetRow(), 2) << "the first key moves the row";
        EXPECT_TRUE(list.IsSelected(2));
        ASSERT_TRUE(vr::uitest::turnWheel(list, 2));
        EXPECT_GT(list.scrollY(), 0);
        EXPECT_EQ(list.scrollY() % 76, 0) << "a whole row at the top: " << list.scrollY();
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        EXPECT_TRUE(vr::uitest::grabWindow(*applist, shot("scanner_applist_scrolled")));
        // down to "road", the last row, and Enter: Select opens its window list
        for (int i = 0; i < 29; ++i) ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Down));
        ASSERT_EQ(list.GetItemString(list.GetRow(), "app").valueOr(""), "road");
        EXPECT_EQ(list.scrollY() % 76, 0) << list.scrollY();
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Return));
        settle();
        EXPECT_FALSE(vr::IsValid(applist)) << "Enter pressed Select";
        vr::Ref<w_zebsecurity_windowlist> wl = vr::findWindowByTitle("Select Windows").as<w_zebsecurity_windowlist>();
        ASSERT_TRUE(wl.isValid());
        EXPECT_EQ(vr::GetFocus().get(), wl->cb_scan.get());
        EXPECT_TRUE(vr::uitest::grabWindow(*wl, shot("scanner_windowlist_focus_button")));
        const QImage scanFocused = look(*wl->cb_scan);
        ASSERT_TRUE(vr::uitest::pressKey(Qt::Key_Down));
        EXPECT_EQ(vr::GetFocus().get(), wl->cb_scan.get()) << "an arrow key on a button moves no focus";
        ASSERT_TRUE(vr::uitest::click(*wl->dw_windows, vr::PixelsToUnits(first.x(), vr::UnitAxis::Horizontal),
                                      vr::PixelsToUnits(first.y(), vr::UnitAxis::Vertical)));
        EXPECT_TRUE(look(*wl->cb_scan) != scanFocused) << "Scan showed no focus";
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
    writeFile(host("windows/Vrelmont.ini"), "[Database]\nDBMS=SQLite\nDatabase=c:\\no\\such\\folder\\x.db\n");
    vr::responder().answerMessageBox(1);
    bool looped = false;
    runProgram([&] { looped = true; });
    ASSERT_EQ(vr::responder().shown().size(), 1u);
    EXPECT_EQ(vr::responder().shown()[0].title, "Connect to DB Error");
    EXPECT_FALSE(vr::findWindowByTitle("Select Application").isValid());
    EXPECT_FALSE(looped);
}

TEST_P(ScanRoad, ADatabaseFileThatIsNotThereIsNamedAndNotCreated)
{
    if (isPostgres()) GTEST_SKIP() << "a server database is no file";
    writeFile(host("windows/Vrelmont.ini"), "[Database]\nDBMS=SQLite\nDatabase=c:\\vrelmont\\missing.db\n");
    // The box in its own modal loop, looked at while shown and closed by Enter.
    vr::responder().setScripted(false);
    QString title, text;
    QTimer looker;
    lookAtBoxThenEnter(looker, title, text, shot("logon_missing_database_file"));
    bool looped = false;
    runProgram([&] { looped = true; });
    looker.stop();
    EXPECT_EQ(title.toStdString(), "Connect to DB Error");
    EXPECT_NE(text.toStdString().find("c:\\vrelmont\\missing.db (" + host("vrelmont/missing.db").string() + ") could not be found"),
              std::string::npos)
        << text.toStdString();
    EXPECT_FALSE(std::filesystem::exists(host("vrelmont/missing.db"))) << "no empty file is made in its place";
    EXPECT_FALSE(looped) << "the program ends at the logon";
}

// A database file that is there but cannot be read as one: the logon names it, says what to do and leaves it
// as it is; the program ends there.
TEST_P(ScanRoad, ADamagedDatabaseFileIsNamedAtTheLogonAndLeftAsItIs)
{
    if (isPostgres()) GTEST_SKIP() << "a server database is no file";
    writeFile(host("windows/Vrelmont.ini"), "[Database]\nDBMS=SQLite\nDatabase=c:\\vrelmont\\vrsecurity.db\n");
    const std::string sound = readFile(tr->Database);
    ASSERT_GT(sound.size(), 100u);
    const struct {
        const char* name;
        std::string bytes;
        const char* answer;
    } cases[] = {
        {"cut_short", sound.substr(0, 100), "database disk image is malformed"},
        {"no_database", std::string("[Database]\nDBMS=SQLite\n") + std::string(4000, 'x'), "file is not a database"},
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vr::resetRuntime();
        writeFile(host("vrelmont/vrsecurity.db"), c.bytes);
        // The first box in its own modal loop, looked at while shown and closed by Enter.
        const LogonBox box = runToTheLogonsBox(first ? "logon_damaged_database" : "");
        first = false;
        EXPECT_EQ(box.title, "Connect to DB Error");
        EXPECT_EQ(box.text, "The database file c:\\vrelmont\\vrsecurity.db (" + host("vrelmont/vrsecurity.db").string() +
                                ") is damaged and could not be read. The database answered:\r\n\r\n" + c.answer +
                                "\r\n\r\nRestore it from a copy, or move it away: the run command then makes a new one "
                                "with the security tables.");
        EXPECT_EQ(readFile(host("vrelmont/vrsecurity.db")), c.bytes) << "the file is left as it was";
        EXPECT_FALSE(fs::exists(host("vrelmont/vrsecurity.db-journal")));
        EXPECT_FALSE(box.looped) << "the program ends at the logon";
    }
}

// Settings of [Database] that no connection could take: each is named with its INI file in one sentence
// that repeats no value (it may be of any size); nothing is connected to or created.
TEST_P(ScanRoad, SettingsThatCannotBeTakenAreNamedWithTheirIniFileAndNothingIsMade)
{
    if (isPostgres()) GTEST_SKIP() << "the settings are refused before any connection";
    const std::string ini = host("windows/Vrelmont.ini").string();
    const std::string megabyte(1 << 20, 'm');
    const struct {
        std::string lines;
        std::string said;
        const char* picture = nullptr;  // the box looked at in its own modal loop
    } cases[] = {
        {"DBMS=SQLite\nDatabase=c:\\vrelmont\\" + megabyte + "\n",
         "Database= in section [Database] of " + ini +
             " is longer than a file path can be: write the path of the security database's file.",
         "logon_unusable_setting"},
        {"DBMS=Oracle\nDatabase=c:\\vrelmont\\new.db\n", "DBMS= in section [Database] of " + ini +
                                                               " names no database this program knows: write SQLite or PostgreSQL."},
        {"DBMS=SQLite\nDatabase=c:\\vrelmont\\new\x01.db\n",
         "Database= in section [Database] of " + ini + " holds control characters: write the path of the security database's file."},
        {"DBMS=PostgreSQL\nDatabase=" + std::string(64, 'd') + "\n",
         "Database= in section [Database] of " + ini +
             " is longer than a database name can be (63 characters): write the name of the security database."},
        {"DBMS=PostgreSQL\nDatabase=vrsecurity\nServerName=" + std::string(256, 's') + "\n",
         "ServerName= in section [Database] of " + ini + " is no server name: write the server's host name or address, without blanks."},
        {"DBMS=PostgreSQL\nDatabase=vrsecurity\nServerName=db host\n",
         "ServerName= in section [Database] of " + ini + " is no server name: write the server's host name or address, without blanks."},
        {"DBMS=SQLite\nDatabase=c:\\vrelmont\\new.db\nDBParm=timeout\n",
         "DBParm= in section [Database] of " + ini + " cannot be read: write its options as key=value, separated by commas."},
        {"DBMS=PostgreSQL\nDatabase=vrsecurity\nDBParm=port=99999\n",
         "DBParm= in section [Database] of " + ini + " names no port: write port= with a number from 1 to 65535."},
        {"DBMS=SQLite\nDatabase=c:\\vrelmont\\new.db\nDBParm=timeout=" + std::string(1020, '9') + "\n",
         "DBParm= in section [Database] of " + ini + " is longer than 1024 characters: keep only the options the connection needs."},
        {"DBMS=SQLite\nDatabase=c:\\vrelmont\\new.db\nDBParm=timeout=abc\n",
         "DBParm= in section [Database] of " + ini +
             " holds a timeout= that is not a number of milliseconds: write timeout= with a whole number of milliseconds.",
         "logon_unusable_dbparm"},
        {"DBMS=SQLite\nDatabase=c:\\vrelmont\\new.db\nDBParm=foo=1\n",
         "DBParm= in section [Database] of " + ini + " holds foo=, an option SQLite does not know: write only timeout= and readonly= for SQLite."},
        {"DBMS=PostgreSQL\nDatabase=vrsecurity\nDBParm=port=5432, connect_timeout=0\n",
         "DBParm= in section [Database] of " + ini +
             " holds a connect_timeout= that is not a number of seconds from 2 to 3600: write connect_timeout= with the seconds a "
             "server may take to answer."},
        {"DBMS=SQLite\nDatabase=c:\\vrelmont\\new.db\nLock=xyz\n",
         "Lock= in section [Database] of " + ini + " names no isolation level: write RU, RC, RR or SS, or leave it empty.",
         "logon_unusable_lock"},
        {"DBMS=SQLite\nDatabase=c:\\vrelmont\\new.db\nLock=" + megabyte + "\n",
         "Lock= in section [Database] of " + ini + " names no isolation level: write RU, RC, RR or SS, or leave it empty."},
        {"DBMS=PostgreSQL\nDatabase=vrsecurity\nLogID=" + std::string(64, 'u') + "\n",
         "LogID= in section [Database] of " + ini + " is no user ID a database takes: write at most 63 characters."},
    };
    const auto before = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(host("vrelmont"))) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> files = before();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        // The program of each case starts anew: the one before has ended.
        vr::resetRuntime();
        writeFile(host("windows/Vrelmont.ini"), "[Database]\n" + c.lines);
        const LogonBox box = runToTheLogonsBox(c.picture ? c.picture : "");
        EXPECT_EQ(box.title, "Connect to DB Error");
        EXPECT_EQ(box.text, "The setting " + c.said);
        EXPECT_FALSE(box.looped) << "the program ends at the logon";
        EXPECT_EQ(before(), files) << "nothing is created";
    }
}

// A database server that takes the connection and never answers (a hung one, or a firewall that swallows the
// packets) holds the logon no longer than DBParm's connect_timeout, with the wait pointer up meanwhile; then
// the logon's box, under the normal pointer, names the server, its port and what to do, and the program ends
// there.
TEST_P(ScanRoad, AServerThatNeverAnswersIsNamedAtTheLogonAfterItsTimeLimit)
{
    if (isPostgres()) GTEST_SKIP() << "a silent stand-in serves as the server";
    vr::dbtest::LoopbackPgServer server(std::nullopt);
    const std::string port = std::to_string(server.port());
    writeFile(host("windows/Vrelmont.ini"), "[Database]\nDBMS=trace PostgreSQL\nDatabase=vrsecurity\nServerName=127.0.0.1\n"
                                            "DBParm=port=" + port + ", connect_timeout=2\n");
    // The trace's connect line comes just before the connection is asked for.
    bool waitPointer = false, connecting = false;
    vr::Transaction::setTraceSink([&](std::string_view line) {
        if (line.find("CONNECT TO") == std::string_view::npos) return;
        connecting = true;
        const QCursor* shown = QGuiApplication::overrideCursor();
        waitPointer = vr::currentPointer() == vr::Pointer::HourGlass && shown && shown->shape() == Qt::WaitCursor;
    });
    const LogonBox box = logOnByHand(std::nullopt, "logon_server_never_answers");
    vr::Transaction::setTraceSink(nullptr);
    EXPECT_TRUE(connecting);
    EXPECT_TRUE(waitPointer) << "the logon shows that it waits";
    EXPECT_FALSE(box.waitPointerOverBox) << "the wait is over when the box asks";
    EXPECT_EQ(box.title, "Connect to DB Error");
    EXPECT_EQ(box.text, "-1 SQLSTATE = 08001\r\nThe database server 127.0.0.1 did not answer on port " + port +
                            " within 2 seconds: check that it is running and can be reached from here, or allow it longer "
                            "with connect_timeout= in DBParm.");
    EXPECT_EQ(server.connections(), 1);
    EXPECT_FALSE(box.looped) << "the program ends at the logon";
}

// A User ID typed at the logon that is longer than a database takes (63 bytes, as LogID= in the INI file) is
// refused in one sentence on both databases before anything is connected to; one of 63 goes on to the
// database.
TEST_P(ScanRoad, AUserIdLongerThanADatabaseTakesIsRefusedAtTheLogon)
{
    if (isPostgres()) GTEST_SKIP() << "a stand-in serves as the PostgreSQL server";
    const std::string sqliteIni = readFile(host("windows/Vrelmont.ini"));
    const std::string refused = "The User ID is longer than a database takes: log on with a User ID of at most 63 characters "
                                "(bytes in UTF-8).";
    const std::string accented = "\xC3\xA9";  // two bytes
    std::string accents;
    for (int i = 0; i < 32; ++i) accents += accented;
    const struct {
        const char* what;
        bool postgres;
        std::string userId;
        bool taken;
    } cases[] = {
        {"64 letters, SQLite", false, std::string(64, 'u'), false},
        {"64 letters, PostgreSQL", true, std::string(64, 'u'), false},
        {"32 accented letters", false, accents, false},
        {"63 letters, SQLite", false, std::string(63, 'u'), true},
        {"63 letters, PostgreSQL", true, std::string(63, 'u'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vr::resetRuntime();
        // The stand-in refuses every login as a server does a role it has not.
        vr::dbtest::LoopbackPgServer server(std::string("role \"") + c.userId + "\" does not exist");
        writeFile(host("windows/Vrelmont.ini"),
                  c.postgres ? "[Database]\nDBMS=PostgreSQL\nDatabase=vrsecurity\nServerName=127.0.0.1\nDBParm=port=" +
                                   std::to_string(server.port()) + ", connect_timeout=5\n"
                             : sqliteIni);
        const LogonBox box = logOnByHand(c.userId, &c == &cases[0] ? "logon_user_id_too_long" : "");
        EXPECT_EQ(server.connections(), c.taken && c.postgres ? 1 : 0);
        if (!c.taken) {
            EXPECT_EQ(box.title, "Connect to DB Error");
            EXPECT_EQ(box.text, refused);
            EXPECT_FALSE(box.looped) << "the program ends at the logon";
        } else if (c.postgres) {
            EXPECT_NE(box.text.find("does not exist"), std::string::npos) << box.text;
        } else {
            EXPECT_TRUE(box.title.empty()) << box.text;
            EXPECT_TRUE(box.looped) << "logged on";
        }
    }
}

// The INI file that is not there is named by the path it was looked for at: a drive map that points
// elsewhere shows in it.
TEST_P(ScanRoad, AMissingIniFileShowsConnectionInitialErrorWithThePathLookedAt)
{
    std::filesystem::remove(host("windows/Vrelmont.ini"));
    const LogonBox box = logOnByHand(std::nullopt, isPostgres() ? "" : "logon_missing_ini_file");
    EXPECT_EQ(box.title, "Connect");
    EXPECT_EQ(box.text, "Connection Initial Error\r\n\r\nThe INI file " + host("windows/Vrelmont.ini").string() + " could not be read.");
    EXPECT_FALSE(box.looped) << "the program ends at the logon";
}

// An option of DBParm that the driver refuses, or a value of one, is named as the setting with its INI file,
// and the driver's words say what it could not take; nothing reaches the server.
TEST_P(ScanRoad, AnOptionTheDriverRefusesIsNamedWithItsIniFileAndTheDriversWords)
{
    if (!isPostgres()) GTEST_SKIP() << "SQLite's options are all checked before it opens";
    vr::Transaction t;
    configure(t);
    const std::string ini = host("windows/Vrelmont.ini").string();
    const struct {
        const char* option;
        const char* key;
    } cases[] = {
        {"foo=1", "foo"},
        {"sslmode=bogus", "sslmode"},
        {"keepalives=abc", "keepalives"},
        {"target_session_attrs=nonsense", "target_session_attrs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        vr::resetRuntime();
        writeFile(host("windows/Vrelmont.ini"), "[Database]\nDBMS=PostgreSQL\nDatabase=" + t.Database + "\nServerName=" + t.ServerName +
                                                    "\nDBParm=" + t.DBParm + ", " + c.option + "\nAutoCommit=false\n");
        const LogonBox box = logOnByHand(user, &c == &cases[0] ? "logon_dbparm_refused" : "");
        EXPECT_EQ(box.title, "Connect to DB Error");
        const std::string lead = "The setting DBParm= in section [Database] of " + ini +
                                 " holds an option the database driver refused. The driver answered:\r\n\r\n";
        const std::string tail = "\r\n\r\nCorrect that option, or remove it.";
        EXPECT_EQ(box.text.rfind(lead, 0), 0u) << box.text;
        EXPECT_TRUE(box.text.size() > lead.size() + tail.size() && box.text.compare(box.text.size() - tail.size(), tail.size(), tail) == 0)
            << box.text;
        EXPECT_NE(box.text.find(c.key, lead.size()), std::string::npos) << "the driver's words name the option: " << box.text;
        EXPECT_FALSE(box.looped) << "the program ends at the logon";
    }
}

// A server that is not there, named by host= or by hostaddr= in DBParm, keeps the driver's own words though
// they name the host: no option of DBParm is blamed for it.
TEST_P(ScanRoad, AServerThatIsNotThereIsNotBlamedOnAnOption)
{
    if (isPostgres()) GTEST_SKIP() << "a port where nothing listens serves as the server";
    vr::dbtest::UnlistenedPort nothing;
    const std::string port = std::to_string(nothing.port());
    for (const char* address : {"host", "hostaddr"}) {
        SCOPED_TRACE(address);
        vr::resetRuntime();
        writeFile(host("windows/Vrelmont.ini"), "[Database]\nDBMS=PostgreSQL\nDatabase=vrsecurity\nServerName=127.0.0.1\nDBParm=" +
                                                    std::string(address) + "=127.0.0.1, port=" + port + "\n");
        const LogonBox box = logOnByHand(std::nullopt, std::string(address) == "host" ? "logon_server_not_there" : "");
        EXPECT_EQ(box.title, "Connect to DB Error");
        // The driver's words are in the process's language: they name the server and the system's refusal.
        const std::string said = "-1 SQLSTATE = 08001\r\n";
        EXPECT_EQ(box.text.rfind(said, 0), 0u) << box.text;
        const size_t named = box.text.find("127.0.0.1", said.size());
        EXPECT_NE(named, std::string::npos) << box.text;
        EXPECT_NE(box.text.find(port, named), std::string::npos) << box.text;
        EXPECT_NE(box.text.find(std::strerror(ECONNREFUSED), said.size()), std::string::npos) << box.text;
        EXPECT_EQ(box.text.find("DBParm"), std::string::npos) << box.text;
        EXPECT_FALSE(box.looped) << "the program ends at the logon";
    }
}

// An INI file the logon cannot read is named as one that is not there, and the program ends: a folder, a file
// the user may not read, one whose reading fails. One far too large to be an INI file is named as that.
TEST_P(ScanRoad, AnIniFileThatCannotBeReadIsNamedAtTheLogon)
{
    const std::filesystem::path ini = host("windows/Vrelmont.ini");
    const std::string unreadable = "The INI file " + ini.string() + " could not be read.";
    const struct {
        const char* what;
        std::function<void()> make;
        std::string said;
    } cases[] = {
        {"a folder", [&] { std::filesystem::create_directories(ini / "inside"); }, unreadable},
        {"a file the user may not read",
         [&] {
             writeFile(ini, "[Database]\nDBMS=SQLite\n");
             std::filesystem::permissions(ini, std::filesystem::perms::none);
         },
         unreadable},
        // reading this process's memory at address 0 fails, for root as for anyone
        {"a file whose reading fails", [&] { std::filesystem::create_symlink("/proc/self/mem", ini); }, unreadable},
        {"a file too large",
         [&] {
             writeFile(ini, "[Database]\nDBMS=SQLite\n");
             std::filesystem::resize_file(ini, vr::kMostWholeFileBytes + 1);
         },
         "The INI file " + ini.string() + " is too large: an INI file holds at most 16 MiB."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vr::resetRuntime();
        std::filesystem::remove_all(ini);
        c.make();
        if (std::string(c.what) == "a file the user may not read" && ::access(ini.c_str(), R_OK) == 0) {
            std::filesystem::remove_all(ini);
            continue;  // root reads it all the same
        }
        const char* shotName = &c == &cases[0] ? "logon_ini_file_a_folder" : &c == &cases[3] ? "logon_ini_file_too_large" : "";
        const LogonBox box = logOnByHand(std::nullopt, isPostgres() ? "" : shotName);
        std::filesystem::remove_all(ini);
        EXPECT_EQ(box.title, "Connect");
        EXPECT_EQ(box.text, "Connection Initial Error\r\n\r\n" + c.said);
        EXPECT_FALSE(box.looped) << "the program ends at the logon";
    }
}

// win.ini and the platform INI file it names, when they cannot be read or are too large, are named in a box
// as the logon's INI file is; the program goes on as when they are not there: the default platform INI
// file, or no list.
TEST_P(ScanRoad, PlatformIniFilesThatCannotBeReadAreNamed)
{
    const std::filesystem::path winIni = host("windows/win.ini"), bfIni = host("kelv/bf5i32/BF.INI");
    const std::string bfText = readFile(bfIni);
    const struct {
        std::filesystem::path file;
        const char* what;
        int listed;
    } cases[] = {
        {winIni, "folder", 2},
        {bfIni, "folder", 0},
        {bfIni, "unreadable", 0},
        {bfIni, "too large", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string() + " " + c.what);
        vr::resetRuntime();
        std::filesystem::remove_all(c.file);
        const std::string what = c.what;
        if (what == "folder") {
            std::filesystem::create_directories(c.file);
        } else if (what == "too large") {
            writeFile(c.file, bfText);
            std::filesystem::resize_file(c.file, vr::kMostWholeFileBytes + 1);
        } else {
            std::filesystem::create_symlink("/proc/self/mem", c.file);
        }
        // The box in its own modal loop, closed by Enter.
        vr::responder().reset();
        vr::responder().setScripted(false);
        QString title, text;
        QTimer looker;
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        lookAtBoxThenEnter(looker, title, text, !isPostgres() && &c == &cases[0] ? shot("platform_ini_unreadable") : std::string());
        runProgram([&] {
            looker.stop();
            vr::responder().setScripted(true);
            vr::Ref<w_zebsecurity_applist> applist = vr::findWindowByTitle("Select Application").as<w_zebsecurity_applist>();
            ASSERT_TRUE(applist.isValid());
            EXPECT_EQ(applist->dw_applications->RowCount(), c.listed);
            EXPECT_EQ(title.toStdString(), "BF.INI error");
            EXPECT_EQ(text.toStdString(), "The INI file " + c.file.string() +
                                              (what == "too large" ? " is too large: an INI file holds at most 16 MiB."
                                                                   : " could not be read."));
            vr::uitest::click(*applist->cb_exit);
            settle();
        });
        std::filesystem::remove_all(c.file);
    }
    vr::responder().setScripted(true);
    writeFile(bfIni, bfText);
}

INSTANTIATE_TEST_SUITE_P(Backends, ScanRoad, ::testing::Values("SQLite", "PostgreSQL"), backendName);

}  // namespace
}  // namespace scannertest
