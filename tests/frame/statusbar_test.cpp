// The status bar: the service's registry and settings, the generated syntax (the worked bar, vacated
// entries, values with quotes and tildes), and the bar window over a realised frame: placement, clock,
// memory and resource figures with the warning colour, following the frame, and clicks on its items.
#include "tests/frame/frame_fixture.h"

#include "frame/w_statusbar.h"
#include "runtime/core/environment.h"
#include "runtime/core/event_loop.h"
#include "runtime/datapane/datastore.h"
#include "runtime/ui/units.h"
#include "runtime/core/class_registry.h"
#include "runtime/datapane/dw_object.h"

namespace frame_test {
namespace {


// A service that records its mouse hooks.
class n_statusbar_app : public n_cst_winsrv_statusbar {
    VR_CLASS(n_statusbar_app, n_cst_winsrv_statusbar)
public:
    // Hook calls in the order they arrive, each as the kind of click, a space and the item's name,
    // so one comparison checks both the order and the names.
    std::vector<std::string> seen;
    void zeb_statusbarclicked(const Integer&, const Integer&, const String& as_name) override
    {
        seen.push_back("clicked " + *as_name);
    }
    void zeb_statusbarrbuttonup(const Integer&, const Integer&, const String& as_name) override
    {
        seen.push_back("rbuttonup " + *as_name);
    }
};

// Runs the service alone, with no frame opened. The tests therefore see its registry, the syntax
// it generates and the return codes it gives while the bar is closed.
class StatusBarServiceTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        sb = vr::create<n_cst_winsrv_statusbar>();
    }
    void TearDown() override
    {
        // The service goes before the base fixture is torn down, and only if the reference still
        // points to a live object.
        if (sb.isValid()) vr::destroy(sb);
        FrameTest::TearDown();
    }
    // Gets the syntax through the reference arguments of of_createdwobject and fails the test
    // unless that call returns 1. Width and height start at -1, so a width the service never wrote
    // shows as -1. The height is dropped, and a caller that needs no width passes nothing.
    std::string syntax(int16_t* width = nullptr)
    {
        vr::Nullable<std::string> s;
        vr::Nullable<int16_t> w = int16_t{-1}, h = int16_t{-1};
        EXPECT_EQ(num(sb->of_createdwobject(s, w, h)), 1);
        if (width) *width = *w;
        return s.valueOr(std::string());
    }
    vr::Ref<n_cst_winsrv_statusbar> sb;
};

TEST_F(StatusBarServiceTest, GeneratesTheWorkedBar)
{
    // Border and gap are left out here, so the expected text below also pins their defaults:
    // border 5 and a gap of 15.
    ASSERT_EQ(num(sb->of_register(std::string("msg"), std::string("text"), std::string("Ready"), int16_t{200})), 1);
    ASSERT_EQ(num(sb->of_settimer(true)), 1);
    int16_t width = 0;
    const std::string s = syntax(&width);
    // Each item takes its gap plus its width: 15 + 200 for the text and 15 + 400 for the clock
    // make 630. The same sum places the clock at x = 15 + 200 + 15 = 230.
    EXPECT_EQ(width, 630);
    // The tail both computes share. It starts only after the size attributes because their order
    // differs: the text item writes height before width, the clock width before height.
    const std::string item = " background.color=\"12632256\" band=header alignment=\"0\"  color=\"33554432\" y=\"0\" "
                             "font.face=\"MS Sans Serif\" font.height=\"-8\" font.weight=\"400\" font.family=\"2\" "
                             "font.pitch=\"2\" font.charset=\"0\" background.mode=\"2\" ) ";
    // The whole syntax is compared character by character, so the double blanks and the uneven
    // spacing around the equals signs are part of the expectation.
    const std::string expected =
        "release 5; datapane(units=0 timer_interval=1000 color=80263328 processing=0 print.documentname=\"\" "
        "print.orientation = 0 print.margin.left = 107 print.margin.right = 107 print.margin.top = 97 "
        "print.margin.bottom = 97 print.paper.source = 0 print.paper.size = 0 print.prompt=no ) header(height=46 "
        "color=\"536870912\" ) summary(height=1 color=\"536870912\" ) footer(height=1 color=\"536870912\" ) "
        "detail(height=1 color=\"536870912\" ) table(column=(type=char(20) updatewhereclause=no name=requiredcol "
        "dbname=\"requiredcol\" ) ) line( name=line_white band=header x1=\"1\" y1=\"3\" x2=\"1\" y2=\"100\" "
        "pen.style=\"0\" pen.width=\"4\" pen.color=\"16777215\"  background.mode=\"2\" background.color=\"16777215\") "
        "compute( name=msg expression=\"'Ready'\" border=\"5\" x=\"15\" height=\"46\" width=\"200\"" + item +
        "compute( name=zeb_timer expression=\"Today()\" format=\"m-d-yy h:mm:ss\" border=\"5\" x=\"230\" "
        "width=\"400\" height=\"46\"" + item;
    EXPECT_EQ(s, expected);
}

TEST_F(StatusBarServiceTest, VacatedEntriesTakeNoRoomAndTheClockOffWritesNoInterval)
{
    sb->of_register(std::string("a"), std::string("text"), std::string("A"), int16_t{100});
    sb->of_register(std::string("b"), std::string("text"), std::string("B"), int16_t{100});
    sb->of_register(std::string("c"), std::string("bitmap"), std::string("c.bmp"), int16_t{50});
    // With the bar closed, a successful unregister answers 0; the same call on an open bar answers
    // 1, as OpenBarTakesNewValuesFormatAndInterval checks.
    EXPECT_EQ(num(sb->of_unregister(std::string("b"))), 0);
    // Unregistering empties the entry but does not close the gap in the array, so the entries
    // after it keep their index.
    EXPECT_EQ(sb->registry().upperBound(), 3);
    int16_t width = 0;
    const std::string s = syntax(&width);
    EXPECT_EQ(width, 15 + 100 + 15 + 50);
    // With b vacated, c follows a directly: 15 + 100 + 15 = 130. A bitmap item is written as a
    // compute too, its value wrapped in a bitmap() expression.
    EXPECT_NE(s.find("name=c expression=\"bitmap('c.bmp')\" border=\"5\" x=\"130\""), std::string::npos);
    EXPECT_NE(s.find("timer_interval=0 color="), std::string::npos);
}

TEST_F(StatusBarServiceTest, ValuesWithQuotesAndTildesStayExact)
{
    // The value ends up as a single-quoted literal inside a double-quoted attribute, so both kinds
    // of quote and the tilde need escaping on the way into the syntax.
    const std::string value = "it's \"done\" ~ 100%";
    ASSERT_EQ(num(sb->of_register(std::string("msg"), std::string("text"), value, int16_t{600})), 1);
    const std::string s = syntax();
    // A real DataStore parses the syntax and evaluates the expression, so the test compares the
    // value that comes back and does not depend on how it was escaped. Row 0 will do, as the item
    // sits in the header and no rows are loaded.
    vr::Ref<vr::DataStore> ds = vr::create<vr::DataStore>();
    ASSERT_EQ(ds->Create(s), 1);
    EXPECT_EQ(ds->Describe("Evaluate('msg', 0)"), value);
    vr::destroy(ds);
}

TEST_F(StatusBarServiceTest, RegistrationRules)
{
    // Passes all six arguments, so no default of the service hides a rejected value.
    auto reg = [&](vr::Nullable<std::string> id, vr::Nullable<std::string> type, vr::Nullable<std::string> value,
                   vr::Nullable<int16_t> width, vr::Nullable<int16_t> border, vr::Nullable<int16_t> gap) {
        return num(sb->of_register(id, type, value, width, border, gap));
    };
    const std::string t = "text";
    struct Case {
        int64_t got, want;
        const char* what;
    };
    // The calls run while this array is built, from top to bottom, and not in the loop below. The
    // order matters: the second "msg" gets -3 only because the first is registered, and " lead"
    // must exist before it can be unregistered. User ids are compared exactly, blanks and case
    // included, while " ZEB_Timer " is still recognised as a predefined name.
    const Case cases[] = {
        {reg(std::string("msg"), t, std::string("Ready"), 200, 5, 15), 1, "new"},
        {reg(std::string("msg"), t, std::string("x"), 200, 5, 15), -3, "same id"},
        {reg(std::string("MSG"), t, std::string("x"), 200, 5, 15), 1, "ids compare exactly"},
        {reg(std::string(" lead"), t, std::string(""), 0, 0, 1), 1, "blank kept, limits allowed"},
        {reg(std::string("e6"), t, std::string(""), 0, 6, 1), 1, "border 6"},
        {reg(std::string("x1"), std::string("Text"), std::string("x"), 1, 5, 15), -1, "type case"},
        {reg(std::string("x2"), vr::null, std::string("x"), 1, 5, 15), -1, "NULL type"},
        {reg(std::string("x3"), t, vr::null, 1, 5, 15), -1, "NULL value"},
        {reg(std::string("x4"), t, std::string("x"), -1, 5, 15), -1, "width"},
        {reg(std::string("x5"), t, std::string("x"), 1, 7, 15), -1, "border"},
        {reg(std::string("x6"), t, std::string("x"), 1, 5, 0), -1, "gap"},
        {reg(std::string(" ZEB_Timer "), t, std::string("x"), 1, 5, 15), -1, "predefined"},
        {reg(std::string("a b"), t, std::string("x"), 1, 5, 15), -1, "not an object name"},
        {reg(std::string("x=1 y"), t, std::string("x"), 1, 5, 15), -1, "attributes in the id"},
        {num(sb->of_unregister(std::string("lead"))), -1, "unregister without the blank"},
        {num(sb->of_unregister(std::string(" lead"))), 0, "unregister exact"},
        {num(sb->of_unregister(std::string("zeb_timer"))), -1, "unregister predefined"},
        {num(sb->of_modify(std::string("zeb_mem"), std::string("x"))), -1, "modify predefined"},
        {num(sb->of_modify(std::string("msg"), std::string("Done"))), 1, "modify closed bar"},
        {num(sb->of_modify(std::string("nobody"), std::string("x"))), -1, "modify unknown"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    // Entries count from 1, so this is "msg". With no bar open, of_modify shows its effect in the
    // registry.
    EXPECT_EQ(std::as_const(sb->registry())[1].s_value, "Done");
}

TEST_F(StatusBarServiceTest, PredefinedItemsAndSettings)
{
    EXPECT_EQ(num(sb->of_settimer(true)), 1);
    // Switching on an item that is already on answers 0 and adds no second entry.
    EXPECT_EQ(num(sb->of_settimer(true)), 0);
    EXPECT_EQ(num(sb->of_settimerwidth(int16_t{500})), 1);
    // A new width does not touch the clock already registered, which keeps 400. It applies the
    // next time the clock is switched on, as entry 3 shows below.
    EXPECT_EQ(std::as_const(sb->registry())[1].i_width, 400);
    EXPECT_EQ(num(sb->of_settimer(false)), 0);  // closed bar
    sb->of_register(std::string("msg"), std::string("text"), std::string("x"), int16_t{10});
    EXPECT_EQ(num(sb->of_settimer(true)), 1);
    // The clock's first entry stays vacated and is not reused: "msg" took entry 2, so the clock
    // comes back as entry 3.
    EXPECT_EQ(std::as_const(sb->registry())[3].s_id, "zeb_timer");
    EXPECT_EQ(std::as_const(sb->registry())[3].i_width, 500);
    EXPECT_EQ(num(sb->of_settimer(vr::null)), -1);

    struct Case {
        int64_t got, want;
    };
    // Negative thresholds, rates and intervals are refused, as are a gap of 0, a border outside 0
    // to 6 and a NULL format. A rate or threshold of 0 is accepted.
    for (const Case& c : {Case{num(sb->of_setgapwidth(int16_t{0})), -1}, Case{num(sb->of_setbordertype(int16_t{7})), -1},
                          Case{num(sb->of_setbordertype(int16_t{-1})), -1}, Case{num(sb->of_setrefreshrate(int16_t{-1})), -1},
                          Case{num(sb->of_settimerinterval(int32_t{-1})), -1}, Case{num(sb->of_settimerformat(vr::null)), -1},
                          Case{num(sb->of_setmemthreshold(int32_t{-1})), -1}, Case{num(sb->of_setrefreshrate(int16_t{0})), 1},
                          Case{num(sb->of_settimerformat(std::string())), 1}, Case{num(sb->of_setgdithreshold(int32_t{0})), 1}}) {
        EXPECT_EQ(c.got, c.want);
    }
    // The refused gap of 0 left the default in place, while the accepted rate of 0 reads back.
    EXPECT_EQ(num(sb->of_getgapwidth()), 15);
    EXPECT_EQ(num(sb->of_getrefreshrate()), 0);
    EXPECT_EQ(num(sb->of_open(true)), -1);  // no frame
    EXPECT_EQ(num(sb->of_open(false)), -1);
    EXPECT_EQ(num(sb->of_open(vr::null)), -1);
    EXPECT_EQ(num(sb->zeb_move(int16_t{1}, int16_t{1})), -1);
}

class StatusBarWindowTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // Makes the frame create the recording subclass wherever it asks for the plain service. It
        // has to be set before openWithBar, which creates the service through of_setstatusbar.
        vr::ClassRegistry::instance().setOverride("n_cst_winsrv_statusbar", "n_statusbar_app");
    }
    void TearDown() override
    {
        // The registry outlives the test, so an override left in place would reach the tests that
        // run later.
        vr::ClassRegistry::instance().setOverride("n_cst_winsrv_statusbar", "");
        FrameTest::TearDown();
    }
    // A frame whose status bar shows a text, the clock and the three figures.
    void openWithBar()
    {
        vr::Ref<w_appframe> f = vr::create<w_appframe>();
        // Set before the window opens, along with all the registrations below, so that the bar
        // comes up with its five items in place.
        f->withStatusBar = true;
        frame = f;
        f->of_setstatusbar(true);
        sb = f->inv_statusbar.as<n_statusbar_app>();
        // The cast gives a valid reference only if the override took effect. A failed ASSERT
        // leaves just this helper, not the test that called it.
        ASSERT_TRUE(sb.isValid());
        sb->of_register(std::string("msg"), std::string("text"), std::string("Ready"), int16_t{300});
        sb->of_settimer(true);
        sb->of_setmem(true);
        sb->of_setuser(true);
        sb->of_setgdi(true);
        ASSERT_EQ(vr::openWindow(frame), 1);
        vr::uitest::settle();
        // The bar's window is fetched after the frame has opened, since the service opens it along
        // with the frame.
        bar = sb->statusBarWindow().as<zeb_w_statusbar>();
        ASSERT_TRUE(bar.isValid());
    }
    std::string describe(const std::string& what) { return bar->dw_statusbar->Describe(what); }

    vr::Ref<n_statusbar_app> sb;
    vr::Ref<zeb_w_statusbar> bar;
};

TEST_F(StatusBarWindowTest, BarSitsOverTheRightEndOfTheMicroHelpLine)
{
    openWithBar();
    EXPECT_TRUE(bar->visible());
    // Five items, each with its gap of 15 before it: the text with its 300, the clock with 400,
    // then the three figures, 1645 units in all.
    EXPECT_EQ(bar->width(), 15 + 300 + 15 + 400 + 15 + 350 + 15 + 270 + 15 + 250);
    const int32_t helpHeight = theFrame().mdi_1->microHelpHeight();
    EXPECT_EQ(bar->height(), helpHeight - 15);
    EXPECT_EQ(bar->y(), frame->y() + frame->height() - (helpHeight + bar->borderHeight()));
    // The bar is placed from the right end of the frame's work space, so a wider bar starts
    // further left.
    EXPECT_EQ(bar->x(), frame->x() + frame->WorkSpaceWidth() + bar->borderWidth() - (bar->maxWidth() + 12));
    EXPECT_EQ(bar->backColor(), 12632256);
    // Default system settings: border 2 x 15 units.
    EXPECT_EQ(bar->borderWidth(), vr::UnitsToPixels(30, vr::UnitAxis::Horizontal));
    EXPECT_EQ(num(bar->of_setrefreshrate(int16_t{-1})), -1);
    // Red is the lowest byte of a colour number, so "255 0 0" gives 255, and 192 in all three
    // parts gives 192 * 65793 = 12632256.
    EXPECT_EQ(*bar->of_color(std::string("255 0 0")), 255);
    EXPECT_EQ(*bar->of_color(std::string("192 192 192")), 12632256);
    screenshot(*frame, "frame_status_bar");
}

TEST_F(StatusBarWindowTest, FiguresComeFromTheSystemWithTheWarningColourBelowTheirThresholds)
{
    openWithBar();
    EXPECT_EQ(describe("Evaluate('zeb_mem', 0)"), "Mem: 1.5 MB");
    // The 32-bit platform service has no resource figures: they read -1.
    EXPECT_EQ(describe("Evaluate('zeb_user', 0)"), "User: -1 %");
    EXPECT_EQ(describe("zeb_mem.Background.Color"), "12632256");

    // 1572864 bytes are 1.5 * 1024 * 1024, the figure shown above as 1.5 MB. The warning needs a
    // figure strictly below the threshold, so one byte more, 1572865, turns the item red.
    sb->of_setmemthreshold(1572864);  // exactly at the threshold: no warning
    sb->of_setuserthreshold(41);
    // Triggering the event by hand runs the refresh at once, without waiting for the real timer.
    bar->TriggerEvent("timer");
    EXPECT_EQ(describe("zeb_mem.Background.Color"), "12632256");
    EXPECT_EQ(describe("zeb_user.Background.Color"), "12632256");  // unknown is never a warning
    EXPECT_EQ(describe("zeb_gdi.Background.Color"), "12632256");
    sb->of_setmemthreshold(1572865);
    bar->TriggerEvent("timer");
    EXPECT_EQ(describe("zeb_mem.Background.Color"), "255");

    // Nor is a free-memory figure the system cannot give.
    info->availablePageFile = -1;
    bar->TriggerEvent("timer");
    // The threshold is still 1572865 and -1 lies below it, yet the colour goes back from 255 to
    // the normal one.
    EXPECT_EQ(describe("zeb_mem.Background.Color"), "12632256");
}

TEST_F(StatusBarWindowTest, OpenBarTakesNewValuesFormatAndInterval)
{
    openWithBar();
    // On an open bar the new value goes through to the DataPane at once, with quotes and tildes
    // intact.
    EXPECT_EQ(num(sb->of_modify(std::string("msg"), std::string("it's ~ \"saved\""))), 1);
    EXPECT_EQ(describe("Evaluate('msg', 0)"), "it's ~ \"saved\"");
    EXPECT_EQ(num(sb->of_settimerformat(std::string("hh:mm"))), 1);
    EXPECT_EQ(describe("zeb_timer.Format"), "hh:mm");
    EXPECT_EQ(num(sb->of_settimerinterval(int32_t{500})), 1);
    EXPECT_EQ(describe("DataPane.Timer_Interval"), "500");
    // A new item rebuilds the bar, wider by its gap and width.
    const int32_t before = bar->width();
    EXPECT_EQ(num(sb->of_register(std::string("user"), std::string("text"), std::string("admin"), int16_t{200})), 1);
    EXPECT_EQ(bar->width(), before + 15 + 200);
    EXPECT_EQ(num(sb->of_unregister(std::string("user"))), 1);
    EXPECT_EQ(bar->width(), before);
}

TEST_F(StatusBarWindowTest, BarHidesWhileTheFrameMovesAndComesBackInItsNewPlace)
{
    openWithBar();
    const int32_t dx = bar->x() - frame->x();
    frame->Move(frame->x() + 200, frame->y() + 100);
    // Moving the frame hides the bar and leaves its timer running; the next timer event places it
    // anew and shows it.
    EXPECT_FALSE(bar->visible());
    EXPECT_TRUE(bar->timerRunning());
    bar->TriggerEvent("timer");  // the half-second timer
    EXPECT_TRUE(bar->visible());
    EXPECT_EQ(bar->x() - frame->x(), dx);

    // A frame too narrow for the bar: it starts at the least x with a shorter width.
    frame->Resize(1500, frame->height());
    bar->TriggerEvent("timer");
    // At 1500 units the frame is narrower than the bar's 1645, so right alignment would start it
    // left of the frame.
    EXPECT_EQ(bar->x(), frame->x() + 2 * bar->borderWidth() + 16);
    EXPECT_EQ(bar->width(), frame->WorkSpaceWidth() - 20);

    frame->setWindowState(vr::WindowState::Minimized);
    // Read after minimizing, so the comparison covers only what of_refreshposition does: it
    // answers 1 and leaves the bar where it was.
    const int32_t x = bar->x();
    EXPECT_EQ(num(bar->of_refreshposition()), 1);
    EXPECT_EQ(bar->x(), x);
}

TEST_F(StatusBarWindowTest, ClicksReachTheServiceAndSwitchingItOffClosesTheBar)
{
    openWithBar();
    const vr::Ref<vr::DwObject> clock = vr::create<vr::DwObject>();
    // Stands in for the item under the pointer. The event handlers take the name from this object
    // and pass it to the service's hooks, so no real mouse click is needed.
    clock->set("zeb_timer", "header", "compute");
    bar->dw_statusbar->TriggerEvent("clicked", {vr::Value(int16_t{5}), vr::Value(int16_t{6}), vr::Value(int32_t{0}),
                                                vr::Value(vr::Ref<vr::Object>(clock))});
    bar->dw_statusbar->TriggerEvent("rbuttonup", {vr::Value(int16_t{5}), vr::Value(int16_t{6}), vr::Value(int32_t{0}),
                                                  vr::Value(vr::Ref<vr::Object>(clock))});
    EXPECT_EQ(sb->seen, (std::vector<std::string>{"clicked zeb_timer", "rbuttonup zeb_timer"}));
    EXPECT_TRUE(vr::responder().shown().empty());  // no popup menu

    EXPECT_EQ(num(sb->of_open(true)), 1);  // still one bar
    // Opening a bar that is already open succeeds and keeps the same window.
    EXPECT_TRUE(sb->statusBarWindow().sameAs(bar));
    EXPECT_EQ(num(theFrame().of_setstatusbar(false)), 1);
    // Switching the service off destroys the bar's window, which the reference held here shows by
    // becoming invalid.
    EXPECT_FALSE(bar.isValid());
}

}  // namespace
}  // namespace frame_test

// Stands outside the namespaces, so the class is written with its qualifier, while the override in
// SetUp finds it by its bare name.
VR_DEFINE(frame_test::n_statusbar_app)
