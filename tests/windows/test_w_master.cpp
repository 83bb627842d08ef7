// The base window's life cycle: class defaults of the four window classes, the default title, the
// preference service restored at open and saved at close, move and resize forwarded to the services, the
// service switches, help by the type of its id, the active DataPane and the routing of menu commands.
#include <fstream>

#include "runtime/core/class_registry.h"
#include "runtime/core/event_loop.h"
#include "dwcontrol/u_dw.h"
#include "runtime/ui/command_button.h"
#include "runtime/ui/help_display.h"
#include "runtime/ui/ui_testing.h"
#include "tests/windows/window_test_support.h"
#include "windows/w_main.h"
#include "windows/w_popup.h"
#include "windows/w_response.h"

namespace {

using vr::Ref;

// Shared trace for the whole run: the doubles below append an entry when the window calls them,
// and the tests compare its text and order. It outlives a single test, so SetUp empties it, and
// tests empty it again just before the step they want to isolate.
std::vector<std::string> g_log;

// A preference service that records what the window asks of it.
class test_preference : public n_cst_winsrv_preference {
    VR_CLASS(test_preference, n_cst_winsrv_preference)
public:
    // Logs and then runs the real service through Super, unlike the restore and save overrides
    // below, which answer 1 and touch neither an ini file nor the registry.
    Integer of_setpossize() override
    {
        g_log.push_back("possize");
        return Super::of_setpossize();
    }
    // The log entry shows which overload the window picked: the ini form writes file and section
    // joined by "|", the registry form writes the key alone. A null argument is logged as empty
    // text.
    Integer of_restore(const String& as_inifile, const String& as_inisection) override
    {
        g_log.push_back("restore " + as_inifile.valueOr("") + "|" + as_inisection.valueOr(""));
        return 1;
    }
    Integer of_restore(const String& as_regkey) override
    {
        g_log.push_back("restore " + as_regkey.valueOr(""));
        return 1;
    }
    Integer of_save(const String& as_inifile, const String& as_inisection) override
    {
        g_log.push_back("save " + as_inifile.valueOr("") + "|" + as_inisection.valueOr(""));
        return 1;
    }
    Integer of_save(const String& as_regkey) override
    {
        g_log.push_back("save " + as_regkey.valueOr(""));
        return 1;
    }
};

class cb_printing : public vr::CommandButton {
    VR_CLASS(cb_printing, vr::CommandButton)
public:
    // ClassName() gives the name the control was added under, not the C++ class, so a cb_printing
    // added as "cb_print" logs "print cb_print". The routing tests tell the receivers apart by
    // that name.
    VR_SCRIPT(Integer, zeb_print, ())
    {
        g_log.push_back("print " + ClassName());
        return 1;
    }
};

class dw_printing : public wintest::u_dw_double {
    VR_CLASS(dw_printing, wintest::u_dw_double)
public:
    VR_SCRIPT(Integer, zeb_print, ())
    {
        g_log.push_back("print " + ClassName());
        return 1;
    }
};

// Built on the real u_dw rather than on the double, so that a simulated click runs the framework's
// own focus handling.
class u_dw_printing : public u_dw {
    VR_CLASS(u_dw_printing, u_dw)
public:
    integer_t zeb_print() override
    {
        g_log.push_back("print " + ClassName());
        return 1;
    }
};

// Switches the preference service on in zeb_preopen or zeb_postopen, as chosen.
class w_lifecycle : public w_main {
    VR_CLASS(w_lifecycle, w_main)
public:
    // Both flags are read while the window opens, so they must be set between create and
    // openWindow, which is what the arrange callback of openLifecycle is for.
    bool ib_prefinpreopen = false;
    bool ib_prefinpostopen = false;
    Ref<vr::CommandButton> cb_plain;
    Ref<cb_printing> cb_print;
    Ref<dw_printing> dw_1;
    Ref<vr::DataPaneControl> dw_plain;
    // Runs before the window restores its preferences, so a service switched on here still gets
    // its settings restored during the same open.
    void zeb_preopen() override
    {
        g_log.push_back("preopen");
        if (ib_prefinpreopen) of_setpreference(true);
    }
    // By now the point of restoring has passed: a service switched on here restores nothing and is
    // first heard of when the window closes.
    void zeb_postopen() override
    {
        g_log.push_back("postopen");
        if (ib_prefinpostopen) of_setpreference(true);
    }
    // Stands in for the window's save process, so a "save" entry proves that a routed zeb_save
    // ended at the window itself and not at a control.
    Integer zeb_save() override
    {
        g_log.push_back("save");
        return 1;
    }
    Ref<vr::Control> active() const { return idw_active; }
    // The id may hold a value of any type, and its type decides which help command is sent, so it
    // is taken as a Value and not as a string.
    void setHelpId(vr::Value v) { ia_helptypeid = std::move(v); }

protected:
    void onCreated() override
    {
        // The base part is built first, then the controls are added. They exist from creation on,
        // so an arrange callback can already use them before the window is opened.
        Super::onCreated();
        cb_plain = addControl<vr::CommandButton>("cb_plain");
        cb_print = addControl<cb_printing>("cb_print");
        dw_1 = addControl<dw_printing>("dw_1");
        dw_plain = addControl<vr::DataPaneControl>("dw_plain");
        cb_plain->Resize(400, 100);
        cb_print->Move(500, 0);
        cb_print->Resize(400, 100);
    }
};

class WindowLifeCycle : public wintest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        g_log.clear();
        // A window asking for the preference service now gets the recording class, so this must
        // stand before a window switches that service on. The double is named by string here: a
        // renamed class needs the same change in this text.
        vr::ClassRegistry::instance().setOverride("n_cst_winsrv_preference", "test_preference");
    }
    void TearDown() override
    {
        // The help test installs a viewer that refers to a local vector of that test. It has to be
        // removed before another test could call into a vector that is gone.
        vr::setHelpViewer(nullptr);
        WindowTest::TearDown();
    }
    // Creates the window, lets the caller arrange it while still closed, opens it and runs what
    // opening has posted. Tests therefore start with the open sequence complete in the log. An
    // empty arrange is skipped.
    Ref<w_lifecycle> openLifecycle(std::function<void(w_lifecycle&)> arrange = {})
    {
        auto w = vr::create<w_lifecycle>();
        if (arrange) arrange(*w);
        // A second handle of the base type for openWindow; it refers to the same window as w.
        Ref<vr::Window> lw = w;
        EXPECT_EQ(vr::openWindow(lw), 1);
        vr::runPosted();
        return w;
    }
};

TEST_F(WindowLifeCycle, ClassDefaultsOfTheFourWindowClasses)
{
    struct Case {
        const char* name;
        vr::WindowType type;
        int x, y, width, height;
        bool minmax, resizable;
    };
    const Case cases[] = {
        {"w_master", vr::WindowType::Main, 473, 372, 2678, 1725, true, true},
        {"w_main", vr::WindowType::Main, 473, 372, 2692, 1732, true, true},
        {"w_popup", vr::WindowType::Popup, 214, 221, 2497, 1492, true, true},
        {"w_response", vr::WindowType::Response, 214, 221, 2497, 1492, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The windows are created by name but not opened, so the values checked are the class
        // defaults, before opening can change the title or restore a position.
        auto w = vr::createByName<vr::Window>(c.name);
        ASSERT_TRUE(w.isValid());
        EXPECT_EQ(w->windowType(), c.type);
        EXPECT_EQ(w->x(), c.x);
        EXPECT_EQ(w->y(), c.y);
        EXPECT_EQ(w->width(), c.width);
        EXPECT_EQ(w->height(), c.height);
        EXPECT_EQ(w->minBox(), c.minmax);
        EXPECT_EQ(w->maxBox(), c.minmax);
        EXPECT_EQ(w->resizable(), c.resizable);
        EXPECT_TRUE(w->titleBar());
        EXPECT_EQ(w->backColor(), 79741120);
        // The fallback "?" makes a null title fail here: the default has to be an empty string,
        // which is a different case from null when the window opens.
        EXPECT_EQ(w->title().valueOr("?"), "");
        EXPECT_EQ(w->TriggerEvent("zeb_descendant"), 1);
        vr::destroy(w);
    }
}

TEST_F(WindowLifeCycle, DefaultTitle)
{
    struct Case {
        vr::Nullable<std::string> title;
        vr::Nullable<std::string> expected;
    };
    const Case cases[] = {{std::string("Painter title"), std::string("Painter title")},
                          {std::string(), std::string("Vrelmont Test")},
                          {vr::null, vr::null}};
    for (const Case& c : cases) {
        // The title is set before opening, since that is when the default is filled in. A painted
        // title stays, an empty one is replaced and a null one stays null.
        auto w = openLifecycle([&](w_lifecycle& x) { x.setTitle(c.title); });
        // Null is compared on its own, because the next check would take a title reading "NULL"
        // for a null one.
        EXPECT_EQ(w->title().isNull(), c.expected.isNull());
        EXPECT_EQ(w->title().valueOr("NULL"), c.expected.valueOr("NULL"));
        vr::Close(w);
    }
}

TEST_F(WindowLifeCycle, PreferencesRestoredAfterPreOpenAndSavedAtClose)
{
    app->is_userinifile = std::string("c:\\user.ini");
    auto w = openLifecycle([](w_lifecycle& x) { x.ib_prefinpreopen = true; });
    // (The first resize then posts the normal position, as every resize does.)
    ASSERT_GE(g_log.size(), 3u);
    // The size check has to come first, as begin() + 3 would lie past the end of a shorter log.
    EXPECT_EQ(std::vector<std::string>(g_log.begin(), g_log.begin() + 3),
              (std::vector<std::string>{"preopen", "restore c:\\user.ini|w_lifecycle Preferences", "postopen"}));
    g_log.clear();
    EXPECT_EQ(vr::Close(w), 1);
    ASSERT_FALSE(g_log.empty());
    // Saving has to be the first thing logged at close, ahead of any other entry.
    EXPECT_EQ(g_log.front(), "save c:\\user.ini|w_lifecycle Preferences");

    // Switched on only after open: nothing restored, but close still saves, under the registry key.
    g_log.clear();
    // The ini file set above stays set, so this also shows that ib_registry decides between the
    // two places. The key is is_userkey, the class name and "Preferences", joined by backslashes.
    app->ib_registry = true;
    app->is_userkey = std::string("HKEY_CURRENT_USER\\Software\\Vrelmont");
    w = openLifecycle([](w_lifecycle& x) { x.ib_prefinpostopen = true; });
    ASSERT_GE(g_log.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(g_log.begin(), g_log.begin() + 2), (std::vector<std::string>{"preopen", "postopen"}));
    // rfind with position 0 can match at the start of the text alone, so this counts the entries
    // that begin with "restore".
    EXPECT_EQ(std::count_if(g_log.begin(), g_log.end(), [](const std::string& s) { return s.rfind("restore", 0) == 0; }), 0);
    g_log.clear();
    vr::Close(w);
    EXPECT_EQ(g_log.front(), "save HKEY_CURRENT_USER\\Software\\Vrelmont\\w_lifecycle\\Preferences");
}

TEST_F(WindowLifeCycle, MissingUserSettingsAreToldOnlyWhileDebugging)
{
    // Debug service off: silent; on: one message box at open and one at close.
    auto w = openLifecycle([](w_lifecycle& x) { x.ib_prefinpreopen = true; });
    vr::Close(w);
    EXPECT_TRUE(vr::responder().shown().empty());
    // A plain object is enough to count as debugging switched on: what matters here is that
    // inv_debug is valid, not what it can do.
    app->inv_debug = vr::create<vr::NonVisualObject>();
    // The answer is queued before the step that shows the box, one for the open and another for
    // the close further down.
    vr::responder().answerMessageBox(1);
    w = openLifecycle([](w_lifecycle& x) { x.ib_prefinpreopen = true; });
    vr::responder().answerMessageBox(1);
    vr::Close(w);
    // The list keeps growing through the test, so two boxes in all also means that the first
    // round, without debugging, added none.
    ASSERT_EQ(vr::responder().shown().size(), 2u);
    EXPECT_EQ(vr::responder().shown()[0].title, "Brindleforge Class Library");
    EXPECT_EQ(vr::responder().shown()[0].text,
              "The ZEB User Preferences service has been requested but The UserINIFile property has not been Set on "
              "The application manager Object.\r\n\r\nCall of_SetUserIniFile on The Application Manager to Set The property.");
    EXPECT_EQ(vr::responder().shown()[1].text,
              "The ZEB Window Preferences service has been requested but The Required inifile attribute has not been "
              "Set.  Use of_SetUserIniFile on The Application Manager to Set The attribute.");
    EXPECT_EQ(vr::responder().shown()[0].icon, vr::Icon::Exclamation);
}

TEST_F(WindowLifeCycle, MoveAndResizePostThePositionOnlyInTheNormalState)
{
    auto w = openLifecycle([](w_lifecycle& x) { x.ib_prefinpreopen = true; });
    w->of_setresize(true);
    // Drops the entries made while opening, so that the log holds just what the move and the
    // resize cause.
    g_log.clear();
    w->Move(100, 100);
    w->Resize(3000, 2000);
    EXPECT_TRUE(g_log.empty()) << "posted, not run at once";
    vr::runPosted();
    // Two changes give two entries: the posted calls are not merged into one.
    EXPECT_EQ(g_log, (std::vector<std::string>{"possize", "possize"}));
    g_log.clear();
    w->setWindowState(vr::WindowState::Maximized);
    vr::uitest::settle();
    w->setWindowState(vr::WindowState::Maximized);
    w->Move(50, 50);
    w->Resize(2000, 1000);
    // Runs the queue before looking, so that an empty log means nothing was posted, not merely
    // that nothing has run yet. The log was last cleared before maximizing, so the state change
    // itself must not have logged anything either.
    vr::runPosted();
    EXPECT_TRUE(g_log.empty());
}

// The user's click into a framework DataPane makes it the window's active one: a menu command routed through
// the window reaches it once the focus has gone on to a button that has no such command.
TEST_F(WindowLifeCycle, AClickIntoAFrameworkDataPaneMakesItTheActiveOne)
{
    // Declared outside the callback, which fills it in, so that the test can go on using the pane
    // after the window is open.
    Ref<u_dw_printing> dw;
    auto w = openLifecycle([&](w_lifecycle& win) {
        win.Resize(2000, 1400);
        // the window opens with the focus on the plain button
        win.cb_plain->setProperty("TabOrder", vr::Value(int32_t(1)));
        dw = win.addControl<u_dw_printing>("dw_real");
        dw->setProperty("TabOrder", vr::Value(int32_t(50)));
        // The pane covers y 200 to 800, below the buttons of height 100, so a click on one does
        // not land on the other.
        dw->Move(0, 200);
        dw->Resize(1500, 600);
        std::string error;
        EXPECT_EQ(dw->Create("release 5; datapane(units=1) header(height=20) detail(height=20)"
                             " table(column=(type=char(10) name=a dbname=\"a\" update=yes))"
                             " column(name=a band=detail x=2 y=2 width=100 height=16 tabsequence=10)",
                             error),
                  1)
            << error;
    });
    ASSERT_EQ(dw->ImportString("one\ntwo\n"), 2);
    ASSERT_TRUE(vr::uitest::click(*w->cb_plain));
    EXPECT_NE(w->active().get(), dw.get());
    ASSERT_TRUE(vr::uitest::click(*dw, 20, 100));
    EXPECT_EQ(w->active().get(), dw.get());
    ASSERT_TRUE(vr::uitest::click(*w->cb_plain));
    // The focus must really be on the button, which has no zeb_print. Otherwise the pane could
    // answer because it has the focus, and not because it is the active one.
    EXPECT_EQ(vr::GetFocus().get(), w->cb_plain.get());
    g_log.clear();
    EXPECT_EQ(w->Dynamic("zeb_messagerouter", {vr::Value(std::string("zeb_print"))}).toInt64(), 1);
    EXPECT_EQ(g_log, std::vector<std::string>{"print dw_real"});
}

TEST_F(WindowLifeCycle, ServiceSwitches)
{
    auto w = openLifecycle();
    using Switch = vr::types::Integer (zeb_w_master::*)(const vr::types::Boolean&);
    // Walks each switch through its answers: null gives -1, a change of state 1, and asking for
    // the state it already has 0. The last call leaves the service on for the checks after the
    // loop.
    for (Switch sw : {&zeb_w_master::of_setbase, &zeb_w_master::of_setresize, &zeb_w_master::of_setpreference}) {
        EXPECT_EQ(*((*w).*sw)(vr::types::Boolean(vr::null)), -1);
        EXPECT_EQ(*((*w).*sw)(true), 1);
        EXPECT_EQ(*((*w).*sw)(true), 0);
        EXPECT_EQ(*((*w).*sw)(false), 1);
        EXPECT_EQ(*((*w).*sw)(false), 0);
        EXPECT_EQ(*((*w).*sw)(true), 1);
    }
    EXPECT_TRUE(w->inv_base.isValid() && w->inv_resize.isValid() && w->inv_preference.isValid());
    // The resize service starts from the workspace; the base service serves the window.
    EXPECT_EQ(*w->inv_base->of_center(), 1);
    // These references are kept to look at the services after the window has closed. Holding them
    // does not keep the objects alive: closing destroys both, and the references turn invalid.
    Ref<n_cst_resize> resize = w->inv_resize;
    Ref<n_cst_winsrv> base = w->inv_base;
    EXPECT_EQ(*resize->of_register(w->cb_plain, "ScaleToRight"), 1);
    EXPECT_EQ(vr::Close(w), 1);
    EXPECT_FALSE(resize.isValid());
    EXPECT_FALSE(base.isValid());
}

TEST_F(WindowLifeCycle, ANeverOpenedWindowLeavesNoServiceBehind)
{
    auto w = vr::create<w_lifecycle>();
    w->of_setbase(true);
    w->of_setresize(true);
    w->of_setpreference(true);
    // No close runs for a window that was not opened, so destroying it has to release the three
    // services by itself. One object left over would raise the count above 1.
    vr::destroy(w);
    EXPECT_EQ(vr::liveObjectCount(), 1u);  // the manager double
}

TEST_F(WindowLifeCycle, HelpByTheTypeOfItsId)
{
    std::vector<vr::HelpRequest> shown;
    // Records the request instead of showing help and answers 1, which zeb_help passes on as
    // success in the cases below.
    vr::setHelpViewer([&](const vr::HelpRequest& r) {
        shown.push_back(r);
        return 1;
    });
    auto w = openLifecycle();
    // No help file: 0, and a message only while debugging.
    EXPECT_EQ(*w->zeb_help(), 0);
    EXPECT_TRUE(vr::responder().shown().empty());
    app->inv_debug = vr::create<vr::NonVisualObject>();
    vr::responder().answerMessageBox(1);
    EXPECT_EQ(*w->zeb_help(), 0);
    ASSERT_EQ(vr::responder().shown().size(), 1u);
    EXPECT_EQ(vr::responder().shown()[0].text,
              "Help has been requested but the Required Help File Name has Not been Set.  Use of_SetHelpFile on The "
              "Application Manager to Set The attribute.");

    // The file is written in lower case and set in upper case: the path c:\APP.HLP must still be
    // found as app.hlp in the test's directory.
    std::ofstream(hostPath("app.hlp")) << "help";
    app->is_helpfile = std::string("c:\\APP.HLP");
    struct Case {
        vr::Value id;
        vr::HelpCommand command;
        int32_t topic;
        std::string keyword;
    };
    // The type of the id picks the command: the number 42 asks for topic 42, a string is looked up
    // as a keyword, and both a boolean and a null fall back to an empty keyword.
    const Case cases[] = {{vr::Value(int32_t(42)), vr::HelpCommand::Topic, 42, ""},
                          {vr::Value(std::string("printing")), vr::HelpCommand::Keyword, 0, "printing"},
                          {vr::Value(true), vr::HelpCommand::Keyword, 0, ""},
                          {vr::Value(), vr::HelpCommand::Keyword, 0, ""}};
    for (const Case& c : cases) {
        shown.clear();
        w->setHelpId(c.id);
        EXPECT_EQ(*w->zeb_help(), 1);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].command, c.command);
        EXPECT_EQ(shown[0].topic, c.topic);
        EXPECT_EQ(shown[0].keyword, c.keyword);
        EXPECT_EQ(shown[0].hostPath, hostPath("app.hlp"));
    }
    // A help file that is not there: the display fails.
    app->is_helpfile = std::string("c:\\missing.hlp");
    EXPECT_EQ(*w->zeb_help(), -1);
}

TEST_F(WindowLifeCycle, ActiveDataPaneAndMenuCommandRouting)
{
    auto w = openLifecycle();
    // A plain DataPane getting focus does not count; a framework DataPane does.
    w->TriggerEvent("zeb_controlgotfocus", {vr::Value(Ref<vr::Object>(w->dw_plain))});
    EXPECT_FALSE(w->active().isValid());
    // With no active pane and no receiver that knows the command, the router answers 0.
    EXPECT_EQ(w->Dynamic("zeb_messagerouter", {vr::Value(std::string("zeb_print"))}).toInt64(), 0);
    w->TriggerEvent("zeb_controlgotfocus", {vr::Value(Ref<vr::Object>(w->dw_1))});
    EXPECT_EQ(w->active().get(), w->dw_1.get());
    // A plain pane does not take the place of the active one either: dw_1 stays active after the
    // focus has gone elsewhere.
    w->TriggerEvent("zeb_controlgotfocus", {vr::Value(Ref<vr::Object>(w->dw_plain))});
    EXPECT_EQ(w->active().get(), w->dw_1.get());

    struct Case {
        vr::Nullable<std::string> message;
        vr::Control* focus;
        int expected;
        std::vector<std::string> log;
    };
    // A null or blank message gives -1. The window takes zeb_save itself though cb_print has the
    // focus. zeb_print goes to the focused cb_print, but with cb_plain focused it falls through to
    // the active dw_1. A command nobody knows gives 0.
    const Case cases[] = {
        {vr::null, nullptr, -1, {}},
        {std::string("   "), nullptr, -1, {}},
        {std::string("zeb_save"), w->cb_print.get(), 1, {"save"}},
        {std::string("zeb_print"), w->cb_print.get(), 1, {"print cb_print"}},
        {std::string("zeb_print"), w->cb_plain.get(), 1, {"print dw_1"}},
        {std::string("zeb_nosuchcommand"), w->cb_plain.get(), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.valueOr("NULL"));
        g_log.clear();
        if (c.focus) {
            ASSERT_TRUE(vr::uitest::focus(*c.focus));
        }
        // A null message has no text to read, so it is passed as a null that still has the type
        // String.
        vr::Value arg = c.message.isNull() ? vr::Value::nullOf(vr::ValueType::String) : vr::Value(*c.message);
        EXPECT_EQ(w->Dynamic("zeb_messagerouter", {arg}).toInt64(), c.expected);
        EXPECT_EQ(g_log, c.log);
    }
}

}  // namespace

VR_DEFINE(test_preference, cb_printing, dw_printing, u_dw_printing, w_lifecycle)
