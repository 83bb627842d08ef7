// The platform service: factory, interface answers, both variants over a fake operating system, the
// page-setup protocol against a fake w_pagesetup, text sizes and the print dialog through their seams.
#include "runtime/core/message.h"
#include "runtime/io/system_info.h"
#include "runtime/ui/text_measurer.h"
#include "services/f_setplatform.h"
#include "services/n_cst_platformwin16.h"
#include "services/n_cst_platformwin32.h"
#include "services/platform_seams.h"
#include "tests/services/services_fixture.h"

namespace vr::test {
namespace {

using String = n_cst_platform::String;

// Registered with ObjectKind::Window although it derives from NonVisualObject, so the tests can
// pass the platform service something it accepts as a window without a user interface. A plain
// NonVisualObject is refused by of_gettextsize.
class FakeWindow : public NonVisualObject {
    VR_CLASS_EX(FakeWindow, NonVisualObject, "fakewindow", ObjectKind::Window)
};

// Stands in for the operating system with fixed answers and records what was played, so tests can
// check both what the service returns and what it asked for.
class FakeSystem : public SystemInfo {
public:
    std::string userName() override { return "jdoe"; }
    std::string computerName() override { return "HOST1"; }
    // Four different values reveal which field a variant uses: free memory is 5 GiB on the 32-bit
    // side and 3 GiB on the 16-bit side, physical memory 8 GiB. The LL suffix is needed because
    // these shifts overflow an int.
    MemoryStatus memoryStatus() override { return {8LL << 30, 3LL << 30, 12LL << 30, 5LL << 30}; }
    int soundDeviceCount() override { return devices; }
    bool playSound(const std::string& file, bool wait) override
    {
        played = file + (wait ? ":sync" : ":async");
        // Reports failure on purpose: of_playsound still answers 1, so its result does not depend
        // on this one.
        return false;
    }
    // Adding kind proves that the argument is passed through: kind 2 gives 42 and kind 1 gives 41.
    int freeResources(int kind) override { return 40 + kind; }
    uint64_t findTopLevelWindow(const std::string& title) override { return title == "Main" ? 77 : 0; }
    // 300 characters exceed what of_getwindowtext returns, so the test sees the text cut to 254.
    std::string windowText(uint64_t handle) override { return handle == 77 ? std::string(300, 't') : ""; }
    // A test sets this to 0 to make of_playsound answer -1.
    int devices = 1;
    std::string played;
};

// Gives one fixed size for any text but "unmeasurable" and keeps the font it was asked for, which
// lets tests check how the service turns its arguments into a FontSpec.
class FixedMeasurer : public TextMeasurer {
public:
    bool measure(const std::string& text, const FontSpec& font, TextExtent& extent) override
    {
        last = font;
        if (text == "unmeasurable") return false;
        extent.width = 40;
        extent.height = 13;
        return true;
    }
    FontSpec last;
};

// Installs the fakes before a test creates its service through make, and keeps shared pointers to
// them so the test can change or inspect them while the service uses them.
class PlatformTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // The page-setup call passes its data through this object and throws when it is missing.
        globals().message = create<Message>();
        system = std::make_shared<FakeSystem>();
        setSystemInfo(system);
        measurer = std::make_shared<FixedMeasurer>();
        setTextMeasurer(measurer);
    }
    void TearDown() override
    {
        // The system, the measurer and the seams are set process-wide, so they are put back here;
        // otherwise later tests would run against this test's fakes.
        setSystemInfo(nullptr);
        setTextMeasurer(nullptr);
        platform_seams::reset();
        ServicesTest::TearDown();
    }
    Ref<n_cst_platform> make(bool win16)
    {
        // The platform must be set first, since f_setplatform picks the variant when it creates
        // the service.
        setWin16(win16);
        Ref<n_cst_platform> p;
        f_setplatform(p, true);
        return p;
    }
    std::shared_ptr<FakeSystem> system;
    std::shared_ptr<FixedMeasurer> measurer;
};

TEST_F(PlatformTest, Factory)
{
    Ref<n_cst_platform> p;
    // The answer tells whether anything changed: 1 when a service was created or released, 0 when
    // the reference was already as asked, -1 for a NULL flag.
    EXPECT_EQ(f_setplatform(p, null), -1);
    EXPECT_EQ(f_setplatform(p, false), 0);
    EXPECT_EQ(f_setplatform(p, true), 1);
    EXPECT_TRUE(p.as<n_cst_platformwin32>().isValid());
    EXPECT_EQ(f_setplatform(p, true), 0);
    EXPECT_EQ(f_setplatform(p, false), 1);
    EXPECT_FALSE(p.isValid());
    setWin16(true);
    EXPECT_EQ(f_setplatform(p, true), 1);
    EXPECT_TRUE(p.as<n_cst_platformwin16>().isValid());
    // Creating a service needs the application object. An empty reference is used because p
    // already holds a service.
    globals().gnv_app = nullptr;
    Ref<n_cst_platform> q;
    EXPECT_THROW(f_setplatform(q, true), RuntimeError);
}

TEST_F(PlatformTest, InterfaceClassAnswersNotAvailable)
{
    auto p = create<n_cst_platform>();
    // The interface class answers 65535 here, not the 0 that the 32-bit variant gives for a title
    // it cannot find.
    EXPECT_EQ(p->of_findwindow(String("Main")), 65535u);
    EXPECT_EQ(p->of_getcomputername(), "");
    EXPECT_EQ(p->of_getfreememory(), -1);
    EXPECT_TRUE(p->of_isapprunning(String("x")).isNull());
    EXPECT_EQ(p->of_getfreeresources(int16_t(2)), -1);
    Ref<Object> window = create<FakeWindow>();
    // The sum stays 11 only if the failed call leaves both outputs alone.
    int h = 5, w = 6;
    EXPECT_EQ(p->of_gettextsize(window, String("t"), String("Arial"), int16_t(10), false, false, false, h, w), -1);
    EXPECT_EQ(h + w, 11);
    s_printdlgattrib pd;
    pd.l_copies = 3;
    EXPECT_EQ(p->of_printdlg(pd, window), -1);
    EXPECT_EQ(pd.l_copies, 3);
}

TEST_F(PlatformTest, Win32AnswersFromTheSystem)
{
    auto p = make(false);
    EXPECT_EQ(p->of_getuserid(), "jdoe");
    EXPECT_EQ(p->of_getcomputername(), "HOST1");
    EXPECT_EQ(p->of_getfreememory(), 5LL << 30);  // the paging file's free space, beyond 2 GiB
    EXPECT_EQ(p->of_getphysicalmemory(), 8LL << 30);
    EXPECT_EQ(p->of_findwindow(String("Main")), 77u);
    EXPECT_EQ(p->of_findwindow(String("Other")), 0u);
    EXPECT_EQ(p->of_getwindowtext(77), std::string(254, 't'));
    EXPECT_EQ(p->of_getwindowtext(1), "");
    EXPECT_EQ(p->of_getwindowsdirectory(), "c:\\windows");
    // NULL means the variant cannot tell; the 16-bit one answers FALSE for a module that is not
    // running.
    EXPECT_TRUE(p->of_isapprunning(String("x")).isNull());
    EXPECT_EQ(p->of_getfreeresources(int16_t(2)), -1);
    EXPECT_EQ(p->of_playsound(String("missing.wav")), 1);
    EXPECT_EQ(system->played, "missing.wav:async");
    system->devices = 0;
    EXPECT_EQ(p->of_playsound(String("x.wav")), -1);
}

TEST_F(PlatformTest, Win16AnswersFromTheSystem)
{
    auto p = make(true);
    EXPECT_EQ(p->of_getcomputername(), "");
    EXPECT_EQ(p->of_getphysicalmemory(), -1);
    EXPECT_EQ(p->of_getfreememory(), 3LL << 30);
    EXPECT_EQ(p->of_getfreeresources(int16_t(2)), 42);
    EXPECT_EQ(p->of_getfreeresources(int16_t(1)), 41);
    Boolean running = p->of_isapprunning(String("no_such_module"));
    EXPECT_TRUE(isFalse(running));
    // Even a NULL name gives FALSE here, not NULL.
    EXPECT_TRUE(isFalse(p->of_isapprunning(String(null))));
    EXPECT_EQ(p->of_playsound(String("a.wav")), 1);
    // This variant waits for the sound to end, while the 32-bit one starts it and returns.
    EXPECT_EQ(system->played, "a.wav:sync");
}

TEST_F(PlatformTest, TextSizeOnBothVariants)
{
    for (bool win16 : {false, true}) {
        auto p = make(win16);
        Ref<Object> window = create<FakeWindow>();
        int h = -1, w = -1;
        EXPECT_EQ(p->of_gettextsize(window, String("Hello"), String("Arial"), int16_t(10), null, true, false, h, w), 1);
        EXPECT_EQ(h, 13);
        EXPECT_EQ(w, 40);
        EXPECT_EQ(measurer->last.face, "Arial");
        EXPECT_EQ(measurer->last.textSize, -10);  // points
        EXPECT_EQ(measurer->last.weight, 400);  // a NULL bold flag is normal weight
        EXPECT_TRUE(measurer->last.italic);
        EXPECT_FALSE(measurer->last.underline);
        EXPECT_EQ(p->of_gettextsize(window, String("Hello"), String("Arial"), int16_t(12), true, false, true, h, w), 1);
        EXPECT_EQ(measurer->last.weight, 700);
        EXPECT_TRUE(measurer->last.underline);
        // Both outputs start at -1, and the sum of -2 at the end shows that none of the four
        // failing calls below wrote to them.
        h = w = -1;
        EXPECT_EQ(p->of_gettextsize(window, String("unmeasurable"), String("Arial"), int16_t(10), true, false, false, h, w), -1);
        EXPECT_EQ(p->of_gettextsize(window, String(null), String("Arial"), int16_t(10), true, false, false, h, w), -1);
        Ref<Object> notWindow = create<NonVisualObject>();
        EXPECT_EQ(p->of_gettextsize(notWindow, String("x"), String("Arial"), int16_t(10), true, false, false, h, w), -1);
        // The reference remains but the object behind it is destroyed, and the service must notice
        // that and fail.
        destroy(window);
        EXPECT_EQ(p->of_gettextsize(window, String("x"), String("Arial"), int16_t(10), true, false, false, h, w), -1);
        EXPECT_EQ(h + w, -2);
        f_setplatform(p, false);
    }
}

TEST_F(PlatformTest, PrintDialogThroughItsSeam)
{
    auto p = make(false);
    Ref<Object> window = create<FakeWindow>();
    uint64_t owner = 0;
    // The callback refers to a local of this test; TearDown resets the seams before another test
    // could call it.
    platform_seams::setPrintDialog([&](uint64_t handle, s_printdlgattrib& a) {
        owner = handle;
        a.l_copies = 2;
        return 1;
    });
    s_printdlgattrib pd;
    EXPECT_EQ(p->of_printdlg(pd, window), 1);
    EXPECT_NE(owner, 0u);
    EXPECT_EQ(pd.l_copies, 2);
    // A handle of 0 means there is no window to own the dialog. The call fails before the dialog
    // seam runs, as l_copies would otherwise become 2.
    platform_seams::setWindowHandle([](const Ref<Object>&) { return uint64_t(0); });
    pd.l_copies = 9;
    EXPECT_EQ(p->of_printdlg(pd, window), -1);
    EXPECT_EQ(pd.l_copies, 9);
}

// A w_pagesetup that follows the window's protocol: takes its copy from the message object, fills the
// paper lists, and hands the copy back on close (flag TRUE only on confirm).
void installPageSetup(bool confirm, int* opened = nullptr)
{
    // Captures by value because the callback runs after this function has returned. The counter
    // behind opened, if given, must outlive it.
    platform_seams::setWindowOpener([confirm, opened](const std::string& name, const Ref<Object>& parm) {
        if (name != "w_pagesetup") return -1;
        if (opened) ++*opened;
        globals().message->PowerObjectParm = parm;
        // Works on a copy of the structure, so the caller sees the changes only through the object
        // handed back below.
        s_pagesetupattrib copy = globals().message->PowerObjectParm.as<s_pagesetupattrib_parm>()->value;
        copy.str_papersize[1] = s_paperattrib{1, "Letter"};
        copy.str_papersource[1] = s_paperattrib{7, "Auto"};
        if (confirm) {
            copy.i_marginleft = 25;
            copy.b_portraitorientation = true;
            copy.b_actiontaken = true;
        }
        // The reply travels in a new object that replaces the request in the message, where the
        // service picks it up once the window has closed.
        auto back = create<s_pagesetupattrib_parm>();
        back->value = copy;
        globals().message->PowerObjectParm = back;
        return 1;
    });
}

TEST_F(PlatformTest, PageSetupConfirmCancelAndNotShown)
{
    auto p = make(false);
    installPageSetup(true);
    s_pagesetupattrib ps;
    // The answer follows the returned b_actiontaken flag: TRUE gives 1, otherwise 0. The returned
    // structure reaches the caller in both cases.
    EXPECT_EQ(p->of_pagesetupdlg(ps), 1);
    EXPECT_EQ(ps.i_marginleft, 25);
    EXPECT_TRUE(isTrue(ps.b_actiontaken));
    EXPECT_EQ(ps.str_papersize[1]->s_type, "Letter");

    installPageSetup(false);
    s_pagesetupattrib cancelled;
    EXPECT_EQ(p->of_pagesetupdlg(cancelled), 0);
    EXPECT_EQ(cancelled.str_papersource[1]->s_type, "Auto");  // what the window returned
    EXPECT_EQ(cancelled.i_marginleft, 0);

    s_pagesetupattrib flagged;
    flagged.b_actiontaken = true;
    EXPECT_EQ(p->of_pagesetupdlg(flagged), 1);  // a caller's TRUE flag survives a cancel

    // When the window cannot be opened there is no reply to take over, so the caller's structure
    // must stay equal to the copy made beforehand.
    platform_seams::setWindowOpener([](const std::string&, const Ref<Object>&) { return -1; });
    s_pagesetupattrib untouched;
    untouched.i_units = 3;
    s_pagesetupattrib before = untouched;
    EXPECT_EQ(p->of_pagesetupdlg(untouched), -1);
    EXPECT_TRUE(untouched == before);

    installPageSetup(true);
    // A missing message object is an error that throws, unlike a window that does not open, which
    // answers -1.
    globals().message = nullptr;
    EXPECT_THROW(p->of_pagesetupdlg(untouched), RuntimeError);
}

}  // namespace
}  // namespace vr::test

// Completes the VR_CLASS_EX declaration. It stands outside the namespaces, hence the qualified
// name.
VR_DEFINE(vr::test::FakeWindow)
