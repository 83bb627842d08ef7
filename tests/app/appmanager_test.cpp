// The application manager: its settings, the registry test, the error-service switch, the logon, about
// and splash dialogs (through a stand-in window that honours the open/close protocol) and the handler of
// run-time errors.
#include <gtest/gtest.h>

#include "app/n_cst_error.h"
#include "app_fixture.h"
#include "runtime/core/dispatch.h"
#include "runtime/core/error_object.h"
#include "runtime/core/message.h"
#include "runtime/io/profile.h"
#include "runtime/io/system_info.h"

namespace {

using String = vr::types::String;
using Integer = vr::types::Integer;

using Manager = AppFixture;

// Drives the application manager through its settings, registry test, error switch, dialogs and
// run-time error handler. The fixture gives each test a reset runtime with a new message object
// and a manager in gnv_app. No logon, about or splash window is built: a function installed with
// setWindowOpener receives the manager's record and may leave a reply in the message object's
// PowerObjectParm. The system error tests read the responder's list of shown boxes and the halted
// flag instead.
TEST_F(Manager, StartsEmptyAndSettersRefuseNull)
{
    n_cst_appmanager& m = gnv_app();
    EXPECT_EQ(&m, app.checked().get());
    EXPECT_FALSE(m.inv_error.isValid());
    EXPECT_FALSE(m.of_getframe().isValid());
    EXPECT_FALSE(isTrue(m.of_getmicrohelp()));
    // The environment object exists as soon as the manager does; the registry test below writes
    // into it without creating one.
    EXPECT_TRUE(m.ienv_object.isValid());

    // Member pointers let one loop put all these settings through the same steps, so another
    // setting with the same rules needs only a row.
    struct Pair {
        Integer (zeb_n_cst_appmanager::*set)(const String&);
        String (zeb_n_cst_appmanager::*get)();
    };
    const Pair pairs[] = {
        {&zeb_n_cst_appmanager::of_setappinifile, &zeb_n_cst_appmanager::of_getappinifile},
        {&zeb_n_cst_appmanager::of_setuserinifile, &zeb_n_cst_appmanager::of_getuserinifile},
        {&zeb_n_cst_appmanager::of_setappkey, &zeb_n_cst_appmanager::of_getappkey},
        {&zeb_n_cst_appmanager::of_setuserkey, &zeb_n_cst_appmanager::of_getuserkey},
        {&zeb_n_cst_appmanager::of_sethelpfile, &zeb_n_cst_appmanager::of_gethelpfile},
        {&zeb_n_cst_appmanager::of_setversion, &zeb_n_cst_appmanager::of_getversion},
        {&zeb_n_cst_appmanager::of_setlogo, &zeb_n_cst_appmanager::of_getlogo},
        {&zeb_n_cst_appmanager::of_setuserid, &zeb_n_cst_appmanager::of_getuserid},
        {&zeb_n_cst_appmanager::of_setcopyright, &zeb_n_cst_appmanager::of_getcopyright},
    };
    for (const Pair& p : pairs) {
        EXPECT_EQ(*(m.*p.get)(), "");
        EXPECT_EQ(*(m.*p.set)(std::string(" x ")), 1);
        // NULL is tried while " x " is stored, so the next read shows that a refused value leaves
        // the old one. The empty string further down is accepted, unlike NULL.
        EXPECT_EQ(*(m.*p.set)(vr::null), -1);
        EXPECT_EQ(*(m.*p.get)(), " x ");  // stored untrimmed, kept on NULL
        EXPECT_EQ(*(m.*p.set)(std::string()), 1);
        EXPECT_EQ(*(m.*p.get)(), "");
    }
    EXPECT_EQ(*m.of_setmicrohelp(true), 1);
    // Tried after true is stored, so the flag read next must still be true.
    EXPECT_EQ(*m.of_setmicrohelp(vr::null), -1);
    EXPECT_TRUE(isTrue(m.of_getmicrohelp()));
    // By name too: the frame registers itself so on activation.
    EXPECT_EQ(app->Dynamic("of_setframe", {vr::Value(vr::Ref<vr::Object>())}).toInt64(), 1);
}

TEST_F(Manager, RegistryIsAvailableOnNtAndOnWindowsFrom395)
{
    struct Case {
        vr::OperatingSystem os;
        vr::Nullable<int16_t> major, minor;
        bool available;
    };
    // On Windows the major and minor revision count together: 3.10 is too old, 3.95 is enough, and
    // 4.0 passes although its minor is below 95. NT passes even with NULL revisions, while Windows
    // with a NULL major does not.
    const Case cases[] = {
        {vr::OperatingSystem::Windows, int16_t(3), int16_t(10), false},
        {vr::OperatingSystem::Windows, int16_t(3), int16_t(95), true},
        {vr::OperatingSystem::Windows, int16_t(4), int16_t(0), true},
        {vr::OperatingSystem::Windows, vr::null, int16_t(95), false},
        {vr::OperatingSystem::WindowsNT, int16_t(3), int16_t(51), true},
        {vr::OperatingSystem::WindowsNT, vr::null, vr::null, true},
        {vr::OperatingSystem::Unix, int16_t(5), int16_t(0), false},
    };
    for (const Case& c : cases) {
        // Each row overwrites the same environment object, so the manager must work out its answer
        // on every call and not remember an earlier one.
        app->ienv_object->OSType = c.os;
        app->ienv_object->OSMajorRevision = c.major;
        app->ienv_object->OSMinorRevision = c.minor;
        EXPECT_EQ(isTrue(app->of_isregistryavailable()), c.available);
    }
}

TEST_F(Manager, ErrorSwitchCreatesOnceAndTheManagerTakesItAlong)
{
    EXPECT_EQ(*app->of_seterror(true), 1);
    // A second reference to the service. It turns invalid when the manager destroys the object,
    // which is how the test sees the destruction.
    vr::Ref<n_cst_error> first = app->inv_error;
    // Switching on again answers 0 and must keep the existing object; 1 is for a real change and
    // -1 for NULL.
    EXPECT_EQ(*app->of_seterror(true), 0);
    EXPECT_TRUE(app->inv_error.sameAs(first));
    EXPECT_EQ(*app->of_seterror(vr::null), -1);
    EXPECT_TRUE(first.isValid());
    EXPECT_EQ(*app->of_seterror(false), 1);
    EXPECT_FALSE(first.isValid());
    EXPECT_EQ(*app->of_seterror(false), 0);

    // The service was switched off above, so a new one is needed for the manager to take along.
    app->of_seterror(true);
    first = app->inv_error;
    vr::destroy(app);
    EXPECT_FALSE(first.isValid());
}

// A stand-in logon window: takes the record, lets the test act as the user, hands the record back.
struct LogonWindow {
    // Plays the user by editing the reply. It must be set before the dialog opens, because calling
    // an empty std::function throws.
    std::function<void(n_cst_logonattrib&)> user;
    // The record as the manager sent it, copied before user runs, so a test can check what was
    // offered apart from what was answered.
    n_cst_logonattrib received;
    int opened = 0;
    void install()
    {
        // The lambda captures this, so the LogonWindow must outlive the last dialog call; the
        // tests keep it as a local for that reason.
        platform_seams::setWindowOpener([this](const std::string& name, const vr::Ref<vr::Object>& parm) {
            EXPECT_EQ(name, "w_logon");
            ++opened;
            received = *parm.as<n_cst_logonattrib>().checked();
            // The reply is a separate object, so the manager sees the user's changes only if it
            // reads the message object and not the record it sent.
            auto back = vr::create<n_cst_logonattrib>();
            *back.checked() = received;
            user(*back.checked());
            vr::globals().message->PowerObjectParm = back;
            return 1;
        });
    }
};

TEST_F(Manager, LogonOffersTheLastUserAndStoresOnlyAnAcceptedOne)
{
    app->of_setuserkey(std::string("HKEY_CURRENT_USER\\Software\\Vrelmont"));
    // Seeds the last user under the user key plus \logon, where the manager looks for a name and
    // later stores the accepted one.
    vr::RegistrySet("HKEY_CURRENT_USER\\Software\\Vrelmont\\logon", "userid", "alice");
    LogonWindow w;
    w.user = [&](n_cst_logonattrib& r) {
        // The source must be the manager itself, since the window calls back through it by name.
        EXPECT_TRUE(vr::Ref<vr::Object>(r.ipo_source).sameAs(app));
        // The window checks the password through the source, then answers.
        EXPECT_EQ(r.ipo_source->Dynamic("zeb_logon", {vr::Value(std::string("bob")), vr::Value(std::string("pw"))})
                      .toInt64(),
                  -1);
        // The dialog's result comes from this code, not from the -1 that zeb_logon has just given:
        // 1 makes of_logondlg return 1 and keep bob.
        r.ii_rc = 1;
        r.is_userid = std::string("bob");
        r.is_password = std::string("pw");
    };
    w.install();
    vr::globals().application = vr::create<vr::Application>();
    vr::globals().application->DisplayName = "Scanner";
    // The name offered to the window is the application's DisplayName, which the manager reaches
    // through iapp_object.
    app->iapp_object = vr::globals().application;
    app->of_setlogo(std::string("logo.bmp"));

    EXPECT_EQ(*app->of_logondlg(), 1);
    EXPECT_EQ(*w.received.is_userid, "alice");
    EXPECT_EQ(*w.received.is_appname, "Scanner");
    EXPECT_EQ(*w.received.is_logo, "logo.bmp");
    EXPECT_EQ(*w.received.is_password, "");
    // The record goes out with -99, which differs from the replies 1, 0 and -1 used in these
    // tests.
    EXPECT_EQ(*w.received.ii_rc, -99);
    EXPECT_EQ(*app->of_getuserid(), "bob");
    std::string stored;
    vr::RegistryGet("HKEY_CURRENT_USER\\Software\\Vrelmont\\logon", "userid", stored);
    EXPECT_EQ(stored, "bob");
    // Nothing that outlives the dialog holds the password.
    for (const auto& rec : {vr::globals().message->PowerObjectParm})
        EXPECT_FALSE(rec.as<n_cst_logonattrib>().isValid());
}

TEST_F(Manager, RefusedLogonKeepsTheHintButNotTheUserAndCancelStoresNothing)
{
    app->ienv_object->OSType = vr::OperatingSystem::Unix;  // no registry: the user INI file
    app->of_setuserinifile(path("user.ini"));
    vr::SetProfileString(path("user.ini"), "logon", "userid", "carol");
    LogonWindow w;
    // Changes only the code, so the reply still carries the user id that was offered.
    w.user = [](n_cst_logonattrib& r) { r.ii_rc = -1; };
    w.install();
    EXPECT_EQ(*app->of_logondlg(), -1);
    EXPECT_EQ(vr::ProfileString(path("user.ini"), "logon", "userid", ""), "carol");
    EXPECT_EQ(*app->of_getuserid(), "");  // a refused user is not the manager's user

    w.user = [](n_cst_logonattrib& r) {
        r.ii_rc = 0;
        // Cancelling returns an empty user id; dave must survive in the INI file, so this empty
        // value may not be stored.
        r.is_userid = std::string();
    };
    // A different name from the first half, so the check after the cancel cannot pass on what the
    // refused logon left.
    vr::SetProfileString(path("user.ini"), "logon", "userid", "dave");
    EXPECT_EQ(*app->of_logondlg(), 0);
    EXPECT_EQ(vr::ProfileString(path("user.ini"), "logon", "userid", ""), "dave");
    EXPECT_EQ(*app->of_getuserid(), "");
}

TEST_F(Manager, LogonWithoutAStoreOffersTheSystemUserAndWritesNowhere)
{
    LogonWindow w;
    w.user = [](n_cst_logonattrib& r) {
        r.ii_rc = 1;
        r.is_userid = std::string("erin");
    };
    w.install();
    EXPECT_EQ(*app->of_logondlg(), 1);
    // With neither a user key nor an INI file there is no remembered name, and the system's user
    // name is offered instead.
    EXPECT_EQ(*w.received.is_userid, vr::systemInfo().userName());
    vr::Array<std::string> keys;
    EXPECT_EQ(vr::RegistryKeys("\\logon", keys), -1);  // no user key: nothing written under "\logon"
    EXPECT_EQ(*app->of_getuserid(), "erin");
}

TEST_F(Manager, LogonWindowThatCannotOpenOrAnswersNothing)
{
    platform_seams::setWindowOpener([](const std::string&, const vr::Ref<vr::Object>&) { return -1; });
    EXPECT_EQ(*app->of_logondlg(), -1);
    // The window opens but leaves no record in the message object: the result is 0, as for a
    // cancel, and not the opener's 1.
    platform_seams::setWindowOpener([](const std::string&, const vr::Ref<vr::Object>&) { return 1; });
    EXPECT_EQ(*app->of_logondlg(), 0);
    EXPECT_EQ(vr::liveObjectCount(), 3u);  // message, manager, its environment: no record left behind
}

// An application's manager extends the hooks; the caller's record shows the hook's changes.
class my_appmanager : public n_cst_appmanager {
    VR_CLASS(my_appmanager, n_cst_appmanager)
public:
    void zeb_preabout(n_cst_aboutattrib& anv_aboutattrib) override
    {
        // The ancestor's hook runs first, so the suffix is added to whatever version it leaves in
        // the record.
        Super::zeb_preabout(anv_aboutattrib);
        // The version must already be filled in and not NULL when the hook runs: "1.0" becomes
        // "1.0 (beta)".
        anv_aboutattrib.is_version = *anv_aboutattrib.is_version + " (beta)";
    }
};

TEST_F(Manager, AboutAndSplashHandTheirRecordsToTheirWindows)
{
    auto mine = vr::create<my_appmanager>();
    // Replaces the fixture's manager in gnv_app only; app still refers to the first one, so this
    // test calls through mine.
    vr::globals().gnv_app = mine;
    mine->of_setversion(std::string("1.0"));
    mine->of_setcopyright(std::string("(c) Vrelmont"));
    std::vector<std::string> opened;
    // Copies of the records, so their fields can be checked after the dialog call has returned.
    n_cst_aboutattrib about;
    n_cst_splashattrib splash;
    platform_seams::setWindowOpener([&](const std::string& name, const vr::Ref<vr::Object>& parm) {
        opened.push_back(name);
        // The cast gives an empty reference for a record of another type, so an opening fills only
        // the copy that belongs to it.
        if (auto a = parm.as<n_cst_aboutattrib>()) about = *a.checked();
        if (auto s = parm.as<n_cst_splashattrib>()) splash = *s.checked();
        return 1;
    });
    EXPECT_EQ(*mine->of_about(), 1);
    EXPECT_EQ(*about.is_version, "1.0 (beta)");
    EXPECT_EQ(*about.is_copyright, "(c) Vrelmont");
    // NULL seconds must reach the window as 0, not as NULL.
    EXPECT_EQ(*mine->of_splash(vr::null), 1);
    EXPECT_EQ(*splash.ii_secondsvisible, 0);
    // The extended hook serves the about box only, so the splash shows the version without the
    // suffix.
    EXPECT_EQ(*splash.is_version, "1.0");
    EXPECT_EQ(*mine->of_splash(int16_t(3)), 1);
    EXPECT_EQ(*splash.ii_secondsvisible, 3);
    EXPECT_EQ(opened, (std::vector<std::string>{"w_about", "w_splash", "w_splash"}));

    // A window that cannot be opened must be reported by both methods as -1.
    platform_seams::setWindowOpener([](const std::string&, const vr::Ref<vr::Object>&) { return -1; });
    EXPECT_EQ(*mine->of_about(), -1);
    EXPECT_EQ(*mine->of_splash(int16_t(1)), -1);
}

// Fills the global error object by hand, without a real error; the test must have created that
// object first.
void raiseError()
{
    vr::ErrorObject& e = *vr::globals().error.checked();
    e.Number = 13;
    e.Text = "Null object reference";
    e.WindowMenu = "w_main";
    e.ObjectName = "cb_ok";
    e.ObjectEvent = "clicked";
    e.Line = 7;
}

// Repeats the six values set in raiseError, one to a line with CR LF between the lines and none
// after the last; change both together.
const char* kSystemErrorText =
    "Error Number 13.\r\nError text = Null object reference.\r\nWindow/Menu/Object = w_main.\r\n"
    "Error Object/Control = cb_ok.\r\nScript = clicked.\r\nLine in Script = 7.";

TEST_F(Manager, SystemErrorWithoutTheServiceShowsTheBoxAndEnds)
{
    vr::globals().error = vr::create<vr::ErrorObject>();
    raiseError();
    // The answer is queued before the event, because the fixture turns an unexpected modal into a
    // test failure.
    vr::responder().answerMessageBox(1);
    vr::dispatch([&] { app->TriggerEvent("zeb_systemerror"); });
    // Stops the test when no box was shown, since reading element 0 of an empty list is undefined.
    ASSERT_EQ(vr::responder().shown().size(), 1u);
    const vr::ModalRecord& box = vr::responder().shown()[0];
    EXPECT_EQ(box.title, "System Error");
    EXPECT_EQ(box.text, kSystemErrorText);
    EXPECT_EQ(box.icon, vr::Icon::StopSign);
    EXPECT_EQ(box.buttons, vr::Button::OK);
    EXPECT_TRUE(vr::halted());
}

TEST_F(Manager, SystemErrorThroughTheServiceKeepsItsDetailsWithoutAMessageTable)
{
    vr::globals().error = vr::create<vr::ErrorObject>();
    raiseError();
    app->of_seterror(true);
    // Unattended, the service must show no box. No answer is scripted, and the list of shown boxes
    // is checked to be empty below.
    app->inv_error->of_setunattended(true);
    vr::dispatch([&] { app->TriggerEvent("zeb_systemerror"); });
    EXPECT_TRUE(vr::responder().shown().empty());
    // The program ends on this path too, just as it does after the box.
    EXPECT_TRUE(vr::halted());
    ASSERT_TRUE(app->inv_error.isValid());
    // Without a message table the text for zeb_systemerror cannot be found, so the notice saying
    // so carries the full error details in parentheses and nothing is lost.
    EXPECT_EQ(*app->inv_error->currentMessage().is_text,
              std::string("Predefined Message \"zeb_systemerror\" not found. (") + kSystemErrorText + ") ");
}

}  // namespace

VR_DEFINE(my_appmanager)
