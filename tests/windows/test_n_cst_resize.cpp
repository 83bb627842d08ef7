// The resize service: registration rules, the layout checked numerically against the documented cases as
// one table, lines and the enclosing rectangle, and a realised window resized by the test.
#include <functional>

#include "runtime/ui/command_button.h"
#include "runtime/ui/line.h"
#include "runtime/ui/mdi_client.h"
#include "runtime/ui/oval.h"
#include "runtime/ui/ui_testing.h"
#include "tests/windows/window_test_support.h"
#include "windows/w_main.h"

namespace {

using vr::Ref;

// A control that will not get narrower than 120 units.
class cb_minwidth : public vr::CommandButton {
    VR_CLASS(cb_minwidth, vr::CommandButton)
protected:
    // The base handles the change first, then a width under 120 is set back to 120. If that inner
    // set notifies again, the check reads 120 and goes no further, so the correction cannot loop.
    // A caller asking for 90 must read width() back to learn that it got 120.
    void propertyChanged(const std::string& lowerName) override
    {
        Super::propertyChanged(lowerName);
        if (lowerName == "width" && width() < 120) setWidth(120);
    }
};

// What the test reads of the service's protected state.
class resize_probe : public n_cst_resize {
    VR_CLASS(resize_probe, n_cst_resize)
public:
    // Hands the service a new size directly, so a layout can be checked with exact numbers and
    // without a window being resized.
    Integer layout(int16_t w, int16_t h) { return of_resize(w, h); }
};

// The window w supplies real controls but is not opened here, and srv is a service of its own,
// apart from the inv_resize a window makes for itself. Only the sizes a test passes to srv count,
// not the size of w.
class ResizeService : public wintest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        w = vr::create<w_main>();
        srv = vr::create<resize_probe>();
    }
    void TearDown() override
    {
        // The service goes first, since its registry still refers to controls of the window, and
        // both go before the base fixture takes down what they run in.
        vr::destroy(srv);
        vr::destroy(w);
        WindowTest::TearDown();
    }
    Ref<vr::CommandButton> button(int x, int y, int width, int height)
    {
        // The counter is shared with line(), so no two controls made by these helpers carry the
        // same name within one test.
        auto c = w->addControl<vr::CommandButton>("cb_" + std::to_string(++n));
        c->Move(x, y);
        c->Resize(width, height);
        return c;
    }
    // The ends are set as given, in any direction: a line may run from right to left or upwards,
    // as the one in EnclosingRectangle does.
    Ref<vr::Line> line(int bx, int by, int ex, int ey)
    {
        auto l = w->addControl<vr::Line>("ln_" + std::to_string(++n));
        l->setBeginX(bx);
        l->setBeginY(by);
        l->setEndX(ex);
        l->setEndY(ey);
        return l;
    }
    Ref<w_main> w;
    Ref<resize_probe> srv;
    int n = 0;
};

// The steps build on each other: the entry numbers and upper bounds checked further down depend on
// which registrations succeeded before them.
TEST_F(ResizeService, Registration)
{
    auto c = button(10, 10, 100, 50);
    EXPECT_EQ(*srv->of_register(c, "Scale"), -1) << "no starting size yet";
    EXPECT_EQ(*srv->of_setminsize(800, 600), -1);
    EXPECT_EQ(*srv->of_unregister(c), -1);
    EXPECT_EQ(*srv->zeb_resize(0u, 1000, 600), -1);
    EXPECT_EQ(*srv->of_setorigsize(vr::types::Integer(vr::null), 600), -1);
    ASSERT_EQ(*srv->of_setorigsize(1000, 600), 1);

    struct Case {
        vr::Nullable<std::string> method;
        int expected;
    };
    // Case does not matter in a method name, but a leading space is not trimmed, and an empty or
    // null name is refused.
    const Case cases[] = {{std::string("scaletoright&bottom"), 1}, {std::string("SCALETORIGHT&BOTTOM"), 1},
                          {std::string("FixedToBottom&ScaleToRight"), 1}, {std::string(" Scale"), -1},
                          {std::string(""), -1}, {vr::null, -1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.method.valueOr("NULL"));
        auto b = button(0, 0, 10, 10);
        EXPECT_EQ(*srv->of_register(b, k.method), k.expected);
    }
    // Three of the six names were accepted; a refused registration leaves no entry behind.
    EXPECT_EQ(srv->registered().upperBound(), 3);

    // This takes entry 4, which matters below when entry 1 is freed.
    EXPECT_EQ(*srv->of_register(c, "Scale"), 1);
    EXPECT_EQ(*srv->of_register(c, "FixedToRight"), -1) << "registered twice";
    // A cleared entry is reused instead of growing the registry.
    auto first = srv->registered()[1].wo_control;
    EXPECT_EQ(*srv->of_unregister(first), 1);
    // Entry 1 is free now, yet c sits in entry 4: the search for a duplicate must cover the whole
    // registry before a free entry is taken.
    EXPECT_EQ(*srv->of_register(c, "Scale"), -1) << "still registered in its own entry";
    auto other = button(0, 0, 10, 10);
    EXPECT_EQ(*srv->of_register(other, "Scale"), 1);
    EXPECT_EQ(srv->registered()[1].wo_control.get(), other.get());
    EXPECT_EQ(srv->registered().upperBound(), 4);
    // No cleared entry is left, as `other` filled entry 1, so the control that was unregistered
    // comes back as entry 5.
    EXPECT_EQ(*srv->of_register(first, "Scale"), 1);
    EXPECT_EQ(srv->registered().upperBound(), 5);

    auto mdi = w->addControl<vr::MdiClient>("mdi_1");
    EXPECT_EQ(*srv->of_register(mdi, "Scale"), -1);
    EXPECT_EQ(*srv->of_register(Ref<vr::Control>(), "Scale"), -1);
    // Setting the starting size to -1 x -1 returns the service to its first state.
    srv->of_setorigsize(-1, -1);
    EXPECT_EQ(*srv->of_register(button(0, 0, 1, 1), "Scale"), -1);
}

// One case per line: starting size, registrations, the sizes the window goes through, the geometry after.
TEST_F(ResizeService, LayoutCases)
{
    struct Case {
        const char* what;
        int origW, origH;
        const char* method;
        int x, y, width, height;
        // Applied in order to the same service, so a later size starts from what the earlier ones
        // left.
        std::vector<std::pair<int, int>> sizes;
        int ex, ey, ewidth, eheight;
        // Called after each layout with the step counted from 1. In the two cases using it the
        // button stands at 1000 after the first layout. Moved to 1003, it still ends at 1000 + 100
        // = 1100; moved to 1006, it ends at 1106.
        std::function<void(vr::Control&, int step)> between = {};
        // A width of 0 means that no minimum is set. With a minimum of 800, a window of 700 counts
        // as 800, so going on to 900 moves the button by 100, from 700 to 800, and not by 200.
        std::pair<int, int> minSize = {0, 0};
    };
    // Fixed edges move by the difference in size: 900 + (1200 - 1000) = 1100. Scale multiplies:
    // 300 * 1200 / 1000 = 360. A starting size of 0 cannot be divided by and acts as 1 for the
    // ratio, so at 2 x 3 the x of 10 becomes 20 and the height of 30 becomes 90.
    const Case cases[] = {
        {"FixedToRight follows the width", 1000, 600, "FixedToRight", 900, 10, 80, 30, {{1200, 600}}, 1100, 10, 80, 30},
        {"ScaleToRight stretches", 1000, 600, "ScaleToRight", 10, 10, 300, 30, {{1200, 600}}, 10, 10, 500, 30},
        {"Scale in proportion", 1000, 600, "Scale", 300, 100, 300, 100, {{1200, 600}}, 360, 100, 360, 100},
        {"FixedToRight&Bottom", 1000, 600, "FixedToRight&Bottom", 900, 500, 80, 30, {{1100, 650}}, 1000, 550, 80, 30},
        {"FixedToRight&ScaleToBottom", 1000, 600, "FixedToRight&ScaleToBottom", 900, 10, 80, 300, {{1100, 650}}, 1000, 10, 80, 350},
        {"FixedToBottom&ScaleToRight", 1000, 600, "FixedToBottom&ScaleToRight", 10, 500, 300, 30, {{1100, 650}}, 10, 550, 400, 30},
        {"ScaleToRight&Bottom", 1000, 600, "ScaleToRight&Bottom", 10, 10, 300, 300, {{900, 500}}, 10, 10, 200, 200},
        {"ten small steps do not creep", 1000, 600, "Scale", 100, 100, 100, 100,
         {{1005, 600}, {1010, 600}, {1015, 600}, {1020, 600}, {1025, 600}, {1030, 600}, {1035, 600}, {1040, 600}, {1045, 600}, {1050, 600}},
         105, 100, 105, 100},
        {"moved 3 units by the program: put back", 1000, 600, "FixedToRight", 900, 10, 80, 30, {{1100, 600}, {1200, 600}}, 1100, 10, 80, 30,
         [](vr::Control& c, int step) { if (step == 1) c.Move(c.x() + 3, c.y()); }},
        {"moved 6 units by the program: the new base", 1000, 600, "FixedToRight", 900, 10, 80, 30, {{1100, 600}, {1200, 600}}, 1106, 10, 80, 30,
         [](vr::Control& c, int step) { if (step == 1) c.Move(c.x() + 6, c.y()); }},
        {"below the minimum nothing moves", 800, 600, "FixedToRight", 700, 10, 80, 30, {{700, 600}}, 700, 10, 80, 30, {}, {800, 600}},
        {"from the minimum, by the distance from it", 800, 600, "FixedToRight", 700, 10, 80, 30, {{700, 600}, {900, 600}}, 800, 10, 80, 30, {}, {800, 600}},
        {"the same size twice", 1000, 600, "FixedToRight", 900, 10, 80, 30, {{1100, 600}, {1100, 600}}, 1000, 10, 80, 30},
        {"from 0 x 0 the full size", 0, 0, "FixedToRight&Bottom", 10, 10, 80, 30, {{500, 400}}, 510, 410, 80, 30},
        {"from 0 x 0 a ratio over 1", 0, 0, "Scale", 10, 10, 80, 30, {{2, 3}}, 20, 30, 160, 90},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh service for each case, so that no starting size, minimum or registration carries
        // over to the next.
        auto s = vr::create<resize_probe>();
        ASSERT_EQ(*s->of_setorigsize(int16_t(k.origW), int16_t(k.origH)), 1);
        if (k.minSize.first) s->of_setminsize(int16_t(k.minSize.first), int16_t(k.minSize.second));
        auto c = button(k.x, k.y, k.width, k.height);
        ASSERT_EQ(*s->of_register(c, k.method), 1);
        int step = 0;
        for (auto [sw, sh] : k.sizes) {
            EXPECT_EQ(*s->layout(int16_t(sw), int16_t(sh)), 1);
            if (k.between) k.between(*c, ++step);
        }
        EXPECT_EQ(c->x(), k.ex);
        EXPECT_EQ(c->y(), k.ey);
        EXPECT_EQ(c->width(), k.ewidth);
        EXPECT_EQ(c->height(), k.eheight);
        if (std::string(k.what) == "ten small steps do not creep") {
            // Each step moves the button by only half a unit, which whole units cannot hold. The
            // registry keeps the position as a fraction, so ten steps add up to 105 instead of
            // losing or gaining at each rounding.
            EXPECT_FLOAT_EQ(s->registered()[1].r_x, 105.0f);
        }
        vr::destroy(s);
    }
}

TEST_F(ResizeService, AControlThatRefusesToShrinkIsLearned)
{
    srv->of_setorigsize(1000, 600);
    auto c = w->addControl<cb_minwidth>("cb_min");
    c->Resize(300, 30);
    ASSERT_EQ(*srv->of_register(c, "ScaleToRight"), 1);
    // The window loses 210 units, and 300 - 210 = 90. The control stays at 120, and the service
    // records both the limit it met and the 90 it wanted.
    srv->layout(790, 600);  // asked for 90
    EXPECT_EQ(c->width(), 120);
    EXPECT_EQ(srv->registered()[1].i_widthmin, 120);
    EXPECT_FLOAT_EQ(srv->registered()[1].r_width, 90.0f);
    // 90 + 210 = 300; counting from the actual 120 would give 330.
    srv->layout(1000, 600);  // grows from the tracked 90, not from 120
    EXPECT_EQ(c->width(), 300);
}

TEST_F(ResizeService, LinesAndDrawingObjects)
{
    srv->of_setorigsize(1000, 600);
    auto horizontal = line(100, 50, 400, 50);
    auto moved = line(100, 50, 400, 80);
    auto vertical = line(500, 100, 500, 300);
    auto oval = w->addControl<vr::Oval>("oval_1");
    oval->Move(10, 10);
    oval->Resize(100, 100);
    ASSERT_EQ(*srv->of_register(horizontal, "ScaleToRight"), 1);
    ASSERT_EQ(*srv->of_register(moved, "FixedToBottom"), 1);
    ASSERT_EQ(*srv->of_register(vertical, "ScaleToBottom"), 1);
    ASSERT_EQ(*srv->of_register(oval, "Scale"), 1);
    // The window grows by 200 across and 100 down. The line fixed to the bottom moves both ends,
    // 50 to 150 and 80 to 180, and keeps its slope.
    srv->layout(1200, 700);
    EXPECT_EQ(std::vector<int>({horizontal->beginX(), horizontal->beginY(), horizontal->endX(), horizontal->endY()}),
              std::vector<int>({100, 50, 600, 50}));
    EXPECT_EQ(std::vector<int>({moved->beginX(), moved->beginY(), moved->endX(), moved->endY()}),
              std::vector<int>({100, 150, 400, 180}));
    // A line registered to stretch downwards follows the height at once.
    EXPECT_EQ(std::vector<int>({vertical->beginX(), vertical->beginY(), vertical->endX(), vertical->endY()}),
              std::vector<int>({500, 100, 500, 400}));
    // Fractions are cut off, not rounded: 10 * 700 / 600 = 11.67 gives 11, and 100 * 700 / 600 =
    // 116.67 gives 116.
    EXPECT_EQ(std::vector<int>({oval->x(), oval->y(), oval->width(), oval->height()}), std::vector<int>({12, 11, 120, 116}));
}

TEST_F(ResizeService, EnclosingRectangle)
{
    // The -9 marks the outputs, to show that an empty list leaves them untouched.
    vr::types::Integer x1 = int16_t(-9), y1 = int16_t(-9), x2 = int16_t(-9), y2 = int16_t(-9);
    vr::Array<Ref<vr::Control>> none;
    EXPECT_EQ(*srv->of_getminmaxpoints(none, x1, y1, x2, y2), -1);
    EXPECT_EQ(*x1, -9);
    vr::Array<Ref<vr::Control>> both;
    both.append(button(10, 20, 100, 50));
    both.append(line(300, 40, 200, 10));
    EXPECT_EQ(*srv->of_getminmaxpoints(both, x1, y1, x2, y2), 1);
    // The left edge 10 and the bottom 20 + 50 = 70 come from the button; the top 10 and the right
    // edge 300 come from the line, whose ends are given in reverse.
    EXPECT_EQ(std::vector<int>({*x1, *y1, *x2, *y2}), std::vector<int>({10, 10, 300, 70}));
}

TEST_F(ResizeService, ARealisedWindowKeepsItsControlsInPlace)
{
    auto win = vr::create<w_main>();
    auto cb_ok = win->addControl<vr::CommandButton>("cb_ok");
    cb_ok->setText("OK");
    Ref<vr::Window> lw = win;
    ASSERT_EQ(vr::openWindow(lw), 1);
    cb_ok->Move(win->WorkSpaceWidth() - 400, 20);
    cb_ok->Resize(350, 100);
    ASSERT_EQ(*win->of_setresize(true), 1);
    // Registered only after it was placed, since the geometry at this moment is the base for later
    // layouts. Success also shows that switching the service on gave it a starting size.
    ASSERT_EQ(*win->inv_resize->of_register(cb_ok, "FixedToRight"), 1);
    const int before = win->WorkSpaceWidth();
    const int x = cb_ok->x();
    win->Resize(win->width() + 640, win->height());
    vr::uitest::settle();
    // Without this growth the next check would compare x with itself and prove nothing. The
    // expected shift is taken from the measured workspace, not from the 640 asked of the frame.
    EXPECT_GT(win->WorkSpaceWidth(), before);
    EXPECT_EQ(cb_ok->x(), x + (win->WorkSpaceWidth() - before));
    EXPECT_EQ(cb_ok->width(), 350);
    vr::Close(lw);
}

// A person drags the frame shorter than the window's minimum: a button kept to the bottom stays where the
// minimum height puts it, and when the window grows again it moves by the distance from that minimum.
TEST_F(ResizeService, ADragBelowTheMinimumHeightKeepsABottomControlInPlace)
{
    auto win = vr::create<w_main>();
    auto cb_ok = win->addControl<vr::CommandButton>("cb_ok");
    cb_ok->setText("OK");
    Ref<vr::Window> lw = win;
    ASSERT_EQ(vr::openWindow(lw), 1);
    ASSERT_TRUE(vr::uitest::resizeByUser(*win, 600, 500));
    cb_ok->Move(40, win->WorkSpaceHeight() - 200);
    cb_ok->Resize(350, 100);
    ASSERT_EQ(*win->of_setresize(true), 1);
    // The minimum equals the current workspace, so any shorter drag falls below it and any taller
    // one is measured from it.
    const int minHeight = win->WorkSpaceHeight();
    ASSERT_EQ(*win->inv_resize->of_setminsize(int16_t(win->WorkSpaceWidth()), int16_t(minHeight)), 1);
    ASSERT_EQ(*win->inv_resize->of_register(cb_ok, "FixedToBottom"), 1);
    const int y = cb_ok->y();

    ASSERT_TRUE(vr::uitest::resizeByUser(*win, 600, 350));
    ASSERT_LT(win->WorkSpaceHeight(), minHeight) << "the drag left the window no shorter";
    EXPECT_EQ(cb_ok->y(), y) << "moved up with a window shorter than its minimum";
    EXPECT_EQ(cb_ok->x(), 40);

    ASSERT_TRUE(vr::uitest::resizeByUser(*win, 600, 600));
    ASSERT_GT(win->WorkSpaceHeight(), minHeight);
    // With a minimum of 1000, say, a drag to 700 and then to 1200 moves the button by 200, not by
    // 500.
    EXPECT_EQ(cb_ok->y(), y + (win->WorkSpaceHeight() - minHeight));
    vr::Close(lw);
}

}  // namespace

VR_DEFINE(cb_minwidth, resize_probe)
