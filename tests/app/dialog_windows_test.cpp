// The logon, about and splash windows driven headless through the manager's of_logondlg, of_about and
// of_splash: typed user ID and password, OK and Cancel, the checks and their messages, the focus, the
// default logon value from the application INI file, the about box's texts and the splash closing itself.
#include <gtest/gtest.h>

#include "app/w_about.h"
#include "app/w_logon.h"
#include "app/w_splash.h"
#include "runtime/core/clock.h"
#include "runtime/core/event_loop.h"
#include "runtime/io/profile.h"
#include "runtime/io/registry.h"
#include "window_fixture.h"

namespace {

using String = vr::types::String;
using Integer = vr::types::Integer;
using vr::types::integer_t;

// The application's manager: logs on by recording what it was handed and answering as told.
// A clock that moves on half a second each time it is read, so that a wait of seconds ends at once.
class SteppingClock : public vr::Clock {
public:
    // The start value itself is not handed out by now(): the first read already returns half a
    // second later.
    explicit SteppingClock(vr::DateTime start) : m_now(start) {}
    vr::DateTime now() const override
    {
        // The step is 500'000 microseconds, so a three-second wait that polls now() is over after
        // about six reads. If the sum cannot be made into a DateTime, the clock keeps its last
        // value.
        if (auto t = vr::DateTime::fromTotalMicros(m_now.totalMicros() + 500'000)) m_now = *t;
        return m_now;
    }
    // Sleeping neither blocks nor moves the time on. Only reads of now() do, so a wait has to read
    // the clock again to end.
    void sleepFor(int64_t) override {}

private:
    // Mutable because now() is const and yet advances the time.
    mutable vr::DateTime m_now;
};

// Installed as the application's manager by the Dialogs fixture. Only zeb_logon is overridden, so
// of_logondlg, of_about and of_splash run the real manager code. VR_CLASS here is matched by the
// VR_DEFINE at the end of the file.
class logon_manager : public n_cst_appmanager {
    VR_CLASS(logon_manager, n_cst_appmanager)
public:
    // What zeb_logon returns: 1 lets the user in, 0 refuses, and null ends the logon like a
    // cancel.
    Integer answer = integer_t{1};
    // One "user/password" entry for each zeb_logon call; an empty list shows that the window never
    // asked the manager.
    std::vector<std::string> calls;
    Integer zeb_logon(const String& as_userid, const String& as_password) override
    {
        // A null is recorded as "?" to keep it apart from an empty string: user "bob" with a null
        // password gives "bob/?", with an empty one "bob/".
        calls.push_back(as_userid.valueOr("?") + "/" + as_password.valueOr("?"));
        return answer;
    }
};

// Replaces the manager set up by WindowFixture with a logon_manager, and gives the tests a user ID
// in the registry to start from.
class Dialogs : public WindowFixture {
protected:
    vr::Ref<logon_manager> manager;
    void SetUp() override
    {
        WindowFixture::SetUp();
        // The base fixture's manager goes first; app, manager and gnv_app then all refer to the
        // one new object, so that a test and the windows see the same settings and recorded calls.
        vr::destroy(app);
        manager = vr::create<logon_manager>();
        app = manager;
        vr::globals().gnv_app = manager;
        manager->iapp_object = vr::globals().application;
        // The logon dialog keeps the last user ID in the "logon" subkey of this key. The "ann"
        // written there is what the window offers at the start of most tests.
        manager->of_setuserkey(std::string("HKEY_CURRENT_USER\\Software\\Vrelmont"));
        vr::RegistrySet("HKEY_CURRENT_USER\\Software\\Vrelmont\\logon", "userid", "ann");
    }
    // Runs of_logondlg with `drive` on the open logon window.
    int logon(std::function<void(w_logon&)> drive)
    {
        // The driver is queued before the dialog is opened, because of_logondlg returns only after
        // the window has closed. The cast to a reference throws if the window is of another type.
        vr::responder().answerResponseWindow([drive](vr::Window& w) { drive(dynamic_cast<w_logon&>(w)); }, "w_logon");
        return *manager->of_logondlg();
    }
};

TEST_F(Dialogs, TypedUserAndPasswordLogOnAndOnlyTheUserComesBack)
{
    const int rc = logon([](w_logon& w) {
        EXPECT_EQ(*w.title(), "Logon");
        EXPECT_EQ(w.st_help->text(), "Enter a User ID and password to log onto Vrelmont Utility.");
        EXPECT_EQ(w.sle_userid->text(), "ann");
        EXPECT_EQ(w.sle_password->text(), "") << "no password is offered";
        EXPECT_TRUE(w.sle_password->password());
        EXPECT_TRUE(vr::GetFocus().sameAs(w.sle_password)) << "the user ID is there: the caret waits in the password";
        // Typing replaces the "ann" already in the field; the manager must receive "bob", not
        // "annbob".
        vr::uitest::typeText(*w.sle_userid, "bob");
        vr::uitest::typeText(*w.sle_password, "s3cret");
        ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
    });
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(manager->calls, std::vector<std::string>{"bob/s3cret"});
    EXPECT_EQ(*manager->of_getuserid(), "bob");
    // Read back after the dialog has returned: the successful logon has replaced the "ann" from
    // SetUp.
    std::string stored;
    vr::RegistryGet("HKEY_CURRENT_USER\\Software\\Vrelmont\\logon", "userid", stored);
    EXPECT_EQ(stored, "bob");
}

// Opens the window directly with a record of its own instead of through of_logondlg, so that the
// returned record can be examined.
TEST_F(Dialogs, TheWindowHandsBackNoPassword)
{
    n_cst_logonattrib rec;
    rec.is_userid = std::string("ann");
    rec.is_password = std::string("given");
    // The object whose zeb_logon the window calls on OK.
    rec.ipo_source = manager;
    vr::Ref<n_cst_logonattrib> answer = openDriven<n_cst_logonattrib, w_logon>("w_logon", rec, [](w_logon& w) {
        EXPECT_TRUE(vr::GetFocus().sameAs(w.cb_ok)) << "both filled: the focus is on OK";
        ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
    });
    ASSERT_TRUE(answer.isValid());
    EXPECT_EQ(*answer->ii_rc, 1);
    EXPECT_EQ(*answer->is_userid, "ann");
    // The password "given" did reach the manager, as the recorded call shows, but it is blank in
    // the record that comes back.
    EXPECT_EQ(*answer->is_password, "");
    EXPECT_EQ(manager->calls, std::vector<std::string>{"ann/given"});
}

TEST_F(Dialogs, AnswersOfTheLogonPaths)
{
    // One way to end the logon window: the manager's answer, the user's actions, the result
    // expected from of_logondlg and the number of zeb_logon calls expected.
    struct Case {
        const char* what;
        Integer answer;
        std::function<void(w_logon&)> drive;
        int rc;
        size_t calls;
    };
    // Only the password is typed, because the user ID "ann" is already filled in from the
    // registry.
    auto typeAndOk = [](w_logon& w) {
        vr::uitest::typeText(*w.sle_password, "pw");
        ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
    };
    // A refusal of 0 comes out as -1, while a null comes out as 0. The last two cases set the
    // answer to 1 to show that it plays no part: the window closes with 0 and no call is made.
    const Case cases[] = {
        {"refused", integer_t{0}, typeAndOk, -1, 1},
        {"no answer counts as cancel", vr::null, typeAndOk, 0, 1},
        {"Cancel", integer_t{1}, [](w_logon& w) { ASSERT_TRUE(vr::uitest::click(*w.cb_cancel)); }, 0, 0},
        {"closed by the desktop", integer_t{1}, [](w_logon& w) { ASSERT_TRUE(vr::uitest::closeByUser(w)); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The manager is shared by all the cases. Without clearing, the second case would count
        // two calls instead of one.
        manager->calls.clear();
        manager->answer = c.answer;
        EXPECT_EQ(logon(c.drive), c.rc);
        EXPECT_EQ(manager->calls.size(), c.calls);
        EXPECT_EQ(*manager->of_getuserid(), "") << "nobody was let in";
    }
}

TEST_F(Dialogs, EmptyFieldsAreRefusedWithAMessageAndTheWindowStays)
{
    const int rc = logon([](w_logon& w) {
        // The answer is queued before the click, since the click itself brings up the box. The
        // user ID is "ann" and the password empty, so the focus lands on the password.
        vr::responder().answerMessageBox(1);
        ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
        EXPECT_TRUE(w.isOpen());
        EXPECT_TRUE(vr::GetFocus().sameAs(w.sle_password));
        // Now both fields are empty. The user ID is reported first, as the second box and the
        // focus show.
        w.sle_userid->setText("");
        vr::responder().answerMessageBox(1);
        ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
        EXPECT_TRUE(vr::GetFocus().sameAs(w.sle_userid));
        // Three blanks pass the check for an empty field, so no box answer is queued; this third
        // click logs on and closes the window.
        w.sle_userid->setText("   ");
        vr::uitest::typeText(*w.sle_password, "pw");
        ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
    });
    EXPECT_EQ(rc, 1);
    const auto& shown = vr::responder().shown();
    // The window was opened first and takes index 0, which is why the boxes are read from index 1.
    ASSERT_EQ(shown.size(), 3u);  // two boxes and the window itself
    EXPECT_EQ(shown[1].text, "Please enter a password to logon.");
    EXPECT_EQ(shown[1].title, "Vrelmont Utility");
    EXPECT_EQ(shown[1].icon, vr::Icon::Exclamation);
    EXPECT_EQ(shown[2].text, "Please enter a User ID to logon.");
    EXPECT_EQ(manager->calls, std::vector<std::string>{"   /pw"}) << "blanks are not empty";
}

// The record has an empty application name, which changes the help text, and no ipo_source, which
// leaves the window nobody to ask.
TEST_F(Dialogs, NamelessApplicationAndAMissingSource)
{
    n_cst_logonattrib rec;
    rec.is_appname = std::string();
    vr::Ref<n_cst_logonattrib> answer = openDriven<n_cst_logonattrib, w_logon>("w_logon", rec, [](w_logon& w) {
        EXPECT_EQ(w.st_help->text(), "Enter a User ID and password to log onto the application.");
        EXPECT_TRUE(vr::GetFocus().sameAs(w.sle_userid));
        vr::uitest::typeText(*w.sle_userid, "ann");
        vr::uitest::typeText(*w.sle_password, "pw");
        ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
    });
    ASSERT_TRUE(answer.isValid());
    // Both fields were filled and OK was clicked, yet without a source the result is 0, as for a
    // cancel, and the typed "ann" is not handed back.
    EXPECT_EQ(*answer->ii_rc, 0);
    EXPECT_EQ(*answer->is_userid, "");
}

// Runs the dialog twice, cancelling both times: first without an INI file, then with Default=dev
// in its Logon section. The value then fills both fields and takes precedence over the registry's
// "ann".
TEST_F(Dialogs, TheDefaultLogonValueComesOnlyFromTheApplicationIniFile)
{
    logon([](w_logon& w) {
        EXPECT_EQ(w.sle_userid->text(), "ann");
        EXPECT_EQ(w.sle_password->text(), "");
        ASSERT_TRUE(vr::uitest::click(*w.cb_cancel));
    });
    manager->of_setappinifile(path("app.ini"));
    vr::SetProfileString(path("app.ini"), "Logon", "Default", "dev");
    logon([](w_logon& w) {
        EXPECT_EQ(w.sle_userid->text(), "dev");
        EXPECT_EQ(w.sle_password->text(), "dev");
        EXPECT_EQ(w.sle_userid->x(), 882) << "the extension layer's layout";
        ASSERT_TRUE(vr::uitest::click(*w.cb_cancel));
    });
}

TEST_F(Dialogs, AboutShowsTheApplicationAndClosesOnOk)
{
    manager->of_setversion(std::string("Version 5.0"));
    manager->of_setcopyright(std::string("(c) Vrelmont"));
    vr::responder().answerResponseWindow(
        [](vr::Window& win) {
            auto& w = dynamic_cast<w_about&>(win);
            EXPECT_EQ(*w.title(), "About Vrelmont Utility");
            EXPECT_EQ(w.st_application->text(), "Vrelmont Utility");
            EXPECT_EQ(w.st_version->text(), "Version 5.0");
            EXPECT_EQ(w.st_copyright->text(), "(c) Vrelmont");
            EXPECT_EQ(w.p_about->pictureName(), "");
            // The event is fired at the window directly. The box must survive it, or the click on
            // OK below would have no window to act on.
            w.TriggerEvent("zeb_cancel");
            EXPECT_TRUE(w.isOpen()) << "the about box has no cancel";
            ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
        },
        "w_about");
    EXPECT_EQ(*manager->of_about(), 1);

    // Second run with the texts emptied: the title shrinks to "About", and the labels must be
    // cleared rather than keep their design-time text.
    vr::globals().application->DisplayName = "";
    manager->of_setversion(std::string());
    vr::responder().answerResponseWindow([](vr::Window& win) {
        auto& w = dynamic_cast<w_about&>(win);
        EXPECT_EQ(*w.title(), "About");
        EXPECT_EQ(w.st_application->text(), "");
        EXPECT_EQ(w.st_version->text(), "") << "never the placeholder";
        // Ends the box without a button click; of_about still returns 1.
        w.TriggerEvent("zeb_default");
    });
    EXPECT_EQ(*manager->of_about(), 1);
}

TEST_F(Dialogs, SplashClosesItselfAfterItsTimeWithoutBlockingItsOpener)
{
    // Installed before of_splash so that the display time is measured on the stepping clock and
    // the test does not really wait.
    auto manual = std::make_shared<SteppingClock>(vr::clock().now());
    vr::setClock(manual);
    const vr::DateTime start = manual->now();
    manager->of_setversion(std::string("Version 5.0"));
    manager->of_setcopyright(std::string("(c) Vrelmont"));
    EXPECT_EQ(*manager->of_splash(3), 1);
    vr::Ref<vr::Window> found = vr::findWindowByTitle("Splash");
    vr::Ref<w_splash> splash = found.as<w_splash>();
    ASSERT_TRUE(splash.isValid()) << "the opener goes on while the splash is up";
    EXPECT_TRUE(splash->topMost());
    EXPECT_EQ(splash->st_application->text(), "Vrelmont Utility");
    EXPECT_EQ(splash->st_version->text(), "Version 5.0");
    EXPECT_EQ(splash->st_copyright->text(), "(c) Vrelmont");
    EXPECT_EQ(vr::uitest::shownText(*splash->st_copyright), "(c) Vrelmont");
    EXPECT_EQ(splash->st_application->faceName(), "Arial");
    // The loop takes pointers to the references, hence the double dereference. A lower z-order
    // means further back.
    for (auto* c : {&splash->st_application, &splash->st_version, &splash->st_copyright})
        EXPECT_LT(splash->gb_allaround->zOrder(), (*c)->zOrder()) << "the group box lies behind the texts";
    EXPECT_LT(splash->gb_allaround->zOrder(), splash->p_splash->zOrder());
    vr::runPosted();  // the posted zeb_postopen waits, then closes
    // The test still holds this reference; it turns invalid because the window has been destroyed.
    EXPECT_FALSE(splash.isValid());
    // Three seconds in microseconds. It is a lower bound, since reading the clock for this check
    // adds half a second itself.
    EXPECT_GE(vr::microsBetween(start, manual->now()), 3'000'000);

    manager->of_setcopyright(std::string());
    EXPECT_EQ(*manager->of_splash(0), 1);
    // Taken before the posted event runs, so that the difference covers only the closing.
    const vr::DateTime second = manual->now();
    vr::Ref<w_splash> again = vr::findWindowByTitle("Splash").as<w_splash>();
    ASSERT_TRUE(again.isValid());
    EXPECT_EQ(again->st_copyright->text(), "") << "never the placeholder";
    vr::runPosted();
    EXPECT_FALSE(vr::findWindowByTitle("Splash").isValid());
    // The limit is not 0 because each read costs half a second: two seconds allow four reads, one
    // of them made by this line.
    EXPECT_LE(vr::microsBetween(second, manual->now()), 2'000'000) << "no wait for a display time of 0";
}

}  // namespace

// Stands outside the unnamed namespace, whose names are still visible here in the same source
// file.
VR_DEFINE(logon_manager)
