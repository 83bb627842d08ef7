// The window service base (requestor, centring) and the menu service (frame lookup, toolbar walks, event
// delivery), on windows and menus built by the test.
#include "runtime/core/environment.h"
#include "runtime/ui/menu.h"
#include "tests/windows/window_test_support.h"
#include "windows/n_cst_menu.h"
#include "windows/w_main.h"

namespace {

using vr::Ref;

class WindowServices : public wintest::WindowTest {};

TEST_F(WindowServices, CentringOnTheScreen)
{
    // 224 x 300 pixels are 1024 x 1200 units.
    struct Case {
        // Shown by SCOPED_TRACE, so a failed expectation names its row.
        const char* what;
        int screenW, screenH, width, height;
        int ex, ey;
    };
    // Traced by hand: (1024 - 501) / 2 is 261.5, expected as 261, and (1200 - 400) / 2 is 400.
    // With no room left over, or less than none as in 1024 - 1500, the expected position is 1, not
    // 0 or a negative number. The last row shows that the two axes are worked out apart: x is held
    // at 1 while y is (1200 - 600) / 2 = 300.
    const Case cases[] = {
        {"half units are cut", 224, 300, 501, 400, 261, 400},
        {"as wide and as tall as the screen", 224, 300, 1024, 1200, 1, 1},
        {"wider than the screen, less tall", 224, 300, 1500, 600, 1, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vr::environmentRecord().ScreenWidth = c.screenW;
        vr::environmentRecord().ScreenHeight = c.screenH;
        auto w = vr::create<w_main>();
        w->Resize(c.width, c.height);
        auto srv = vr::create<n_cst_winsrv>();
        ASSERT_EQ(*srv->of_setrequestor(w), 1);
        EXPECT_EQ(*srv->of_center(), 1);
        EXPECT_EQ(w->x(), c.ex);
        EXPECT_EQ(w->y(), c.ey);
        vr::destroy(srv);
        vr::destroy(w);
    }
}

TEST_F(WindowServices, CentringNeedsARequestorAndAScreen)
{
    auto srv = vr::create<n_cst_winsrv>();
    // No requestor has been set yet, so there is nothing to centre.
    EXPECT_EQ(*srv->of_center(), -1);
    auto w = vr::create<w_main>();
    EXPECT_EQ(*srv->of_setrequestor(w), 1);
    // A refused requestor must leave the one already set in place; the successful of_center
    // further down depends on that.
    EXPECT_EQ(*srv->of_setrequestor(Ref<vr::Window>()), -1);
    // A window that is not a framework window cannot be served.
    auto plain = vr::create<vr::Window>();
    EXPECT_EQ(*srv->of_setrequestor(plain), -1);
    EXPECT_EQ(*srv->of_center(), 1) << "the first requestor is kept";
    vr::environmentRecord().ScreenWidth = 0;
    // A position centring would not produce by accident, so an unchanged x proves that the failed
    // call moved nothing.
    w->Move(7, 7);
    EXPECT_EQ(*srv->of_center(), -1);
    EXPECT_EQ(w->x(), 7);
    // Puts a usable screen back first, so that the next -1 can only come from the destroyed
    // requestor and not from the zero width.
    vr::resetEnvironmentRecord();
    vr::destroy(w);
    EXPECT_EQ(*srv->of_center(), -1);
    vr::destroy(plain);
}

// A menu bar m_file (bar 1: m_new, m_save in m_file; bar 2 three levels down), built item by item.
Ref<vr::Menu> makeMenu(bool buttons)
{
    auto m = vr::create<vr::Menu>();
    auto file = m->addItem<vr::Menu>("m_file");
    auto newItem = file->addItem<vr::Menu>("m_new");
    auto save = file->addItem<vr::Menu>("m_save");
    auto more = file->addItem<vr::Menu>("m_more");
    auto deep = more->addItem<vr::Menu>("m_deep");
    auto deeper = deep->addItem<vr::Menu>("m_deeper");
    for (auto& item : {newItem, save, deeper}) item->setProperty("toolbaritemname", std::string());
    if (buttons) {
        newItem->setToolbarItemName("New!");
        save->setToolbarItemName("Save!");
        // This button sits under m_more and m_deep, so a walk that stops at the first levels
        // misses it, and bar 2 with it.
        deeper->setToolbarItemName("Custom!");
        deeper->setToolbarItemBarIndex(2);
    }
    return m;
}

TEST_F(WindowServices, ToolbarWalks)
{
    n_cst_menu lnv_menu;
    auto m = makeMenu(true);
    vr::Array<vr::types::Integer> bars;
    // Three buttons but two entries: m_new and m_save share bar 1, which is listed once.
    EXPECT_EQ(*lnv_menu.of_getalltoolbarindex(m, bars), 2);
    ASSERT_EQ(bars.upperBound(), 2);
    EXPECT_EQ(*bars[1].get(), 1);
    EXPECT_EQ(*bars[2].get(), 2);
    vr::Array<vr::types::Integer> preset;
    // The walk adds to what the caller passes in. Bar 2 is already there, so only 1 is appended
    // behind it, and the answer 2 is the array's upper bound, not the number of bars added.
    preset.append(int16_t(2));
    EXPECT_EQ(*lnv_menu.of_getalltoolbarindex(m, preset), 2);
    EXPECT_EQ(*preset[1].get(), 2);
    EXPECT_EQ(*preset[2].get(), 1);
    EXPECT_TRUE(*lnv_menu.of_toolbarexists(m));

    auto bare = makeMenu(false);
    vr::Array<vr::types::Integer> none;
    EXPECT_EQ(*lnv_menu.of_getalltoolbarindex(bare, none), 0);
    EXPECT_FALSE(*lnv_menu.of_toolbarexists(bare));
    // A button on the menu object itself counts.
    bare->setToolbarItemName("Top!");
    EXPECT_TRUE(*lnv_menu.of_toolbarexists(bare));

    EXPECT_EQ(*lnv_menu.of_getalltoolbarindex(Ref<vr::Menu>(), none), -1);
    // NULL rather than false: an invalid menu is told apart from a menu without buttons.
    EXPECT_TRUE(lnv_menu.of_toolbarexists(Ref<vr::Menu>()).isNull());
    vr::destroy(m);
    vr::destroy(bare);
}

// Counts how often ue_test reaches it. A plain w_main has no such script, so the pair shows which
// window an event was delivered to.
class w_eventful : public w_main {
    VR_CLASS(w_eventful, w_main)
public:
    int hits = 0;
    VR_SCRIPT(void, ue_test, ()) { ++hits; }
};

TEST_F(WindowServices, FrameLookupAndEventDelivery)
{
    n_cst_menu lnv_menu;
    auto frame = vr::create<w_eventful>();
    // The frame lookup climbs the parent windows until one answers isFrame(), so the type has to
    // be that of an MDI frame.
    frame->setWindowType(vr::WindowType::MDIHelp);
    frame->setMenu(makeMenu(true));
    Ref<vr::Window> lframe = frame;
    ASSERT_EQ(vr::openWindow(lframe), 1);
    auto sheet = vr::create<w_main>();
    sheet->setMenu(makeMenu(false));
    Ref<vr::Window> lsheet = sheet;
    ASSERT_EQ(vr::openSheet(lsheet, frame), 1);
    // Not opened and without a parent frame: its menu stands for that of a window outside MDI.
    auto main = vr::create<w_eventful>();
    main->setMenu(makeMenu(false));

    Ref<vr::Window> found;
    EXPECT_EQ(*lnv_menu.of_getmdiframe(sheet->MenuID(), found), 1);
    EXPECT_EQ(found.get(), frame.get());
    EXPECT_EQ(*lnv_menu.of_getmdiframe(frame->MenuID(), found), 1);
    EXPECT_EQ(found.get(), frame.get());
    // found still holds the frame from the call before, so the check after this one proves that a
    // failed lookup clears it.
    EXPECT_EQ(*lnv_menu.of_getmdiframe(main->MenuID(), found), -1);
    EXPECT_FALSE(found.isValid());
    auto loose = makeMenu(false);
    EXPECT_EQ(*lnv_menu.of_getmdiframe(loose, found), -1);

    // The active sheet has no script: -1, and the frame is not tried.
    EXPECT_EQ(*lnv_menu.of_triggerevent(sheet->MenuID(), "ue_test"), -1);
    EXPECT_EQ(frame->hits, 0);
    // With no frame above it, the menu's own window gets the event.
    EXPECT_EQ(*lnv_menu.of_triggerevent(main->MenuID(), "ue_test"), 1);
    EXPECT_EQ(main->hits, 1);
    EXPECT_EQ(*lnv_menu.of_triggerevent(loose, "ue_test"), -1);
    EXPECT_EQ(*lnv_menu.of_triggerevent(Ref<vr::Menu>(), "ue_test"), -1);
    // With its only sheet closed the frame has no active sheet, so delivery falls back to the
    // frame itself.
    vr::Close(lsheet);
    EXPECT_EQ(*lnv_menu.of_triggerevent(frame->MenuID(), "ue_test"), 1);
    EXPECT_EQ(frame->hits, 1);
    vr::destroy(loose);
    vr::destroy(main);
}

}  // namespace

VR_DEFINE(w_eventful)
