// The Window drop-down brings its arrange items up to date with the frame's sheets and its sheet manager's
// recorded arrangement each time it is opened.
#include "menus_fixture.h"

namespace menus_test {
namespace {

using Names = std::vector<std::string>;

// A realised MDI frame that is not a framework window: no marker event, no router.
class w_foreign_frame : public vr::Window {
    VR_CLASS(w_foreign_frame, vr::Window)
protected:
    void onCreated() override
    {
        Super::onCreated();
        // The window is an MDI frame with a client area and the master menu, so it differs from
        // w_frame_double in lacking the router, the marker event and the sheet manager field.
        setWindowType(vr::WindowType::MDI);
        addControl<vr::MdiClient>("mdi_1");
        setMenuName("m_master");
    }
};

// Opens the drop-down, which triggers the update, and then reads the state back from the items.
// The sheet manager double supplies both inputs: the sheets it walks from its frame and the
// arrangement stored in ie_arrange.
class WindowState : public MenusTest {
protected:
    // Call this after openFrame, because it needs the realised frame. Without iw_frame the
    // double's of_getsheets would have no window to start its walk from.
    void withSheetManager()
    {
        theFrame().inv_sheetmanager = vr::create<n_sheetmanager_double>();
        theFrame().inv_sheetmanager->iw_frame = frame;
    }
    // Opens the Window drop-down of the window's menu as the user does, and reads the six items.
    Names openWindowMenu(const vr::Ref<vr::Window>& w)
    {
        vr::ui::PeerAccess::userOpened(*itemOf(w, "m_window"));
        Names enabled;
        // The names are gathered in this fixed order, and the comparisons depend on it, so
        // expected lists must use the same order.
        for (const char* name : {"m_cascade", "m_tilehorizontal", "m_tilevertical", "m_layer", "m_minimizeall", "m_undoarrange"}) {
            if (itemOf(w, name)->enabled()) enabled.push_back(name);
        }
        return enabled;
    }
    std::string undoText(const vr::Ref<vr::Window>& w) { return itemOf(w, "m_undoarrange")->text(); }
    std::string undoHelp(const vr::Ref<vr::Window>& w) { return itemOf(w, "m_undoarrange")->microHelp(); }
    const Names arrange = {"m_cascade", "m_tilehorizontal", "m_tilevertical", "m_layer", "m_minimizeall"};
};

TEST_F(WindowState, NoSheetsNothingRecorded)
{
    openFrame(0);
    withSheetManager();
    // Zero sheets switch off the five arrange items, and the NULL arrangement switches off Undo
    // and leaves it with its plain caption.
    EXPECT_EQ(openWindowMenu(frame), Names{});
    EXPECT_EQ(undoText(frame), "&Undo");
    EXPECT_EQ(undoHelp(frame), "Undo");
}

TEST_F(WindowState, ArrangeItemsNeedOneSheetThatIsNotMinimized)
{
    openFrame(3);
    withSheetManager();
    for (auto& s : sheets) s->setWindowState(vr::WindowState::Minimized);
    EXPECT_EQ(openWindowMenu(sheets[2]), Names{});
    // One sheet out of three is enough, and it need not be the one whose menu is opened: sheets[2]
    // is still minimized here.
    sheets[0]->setWindowState(vr::WindowState::Maximized);
    EXPECT_EQ(openWindowMenu(sheets[2]), arrange);
}

TEST_F(WindowState, UndoNamesTheRecordedArrangement)
{
    struct Case {
        vr::Nullable<int16_t> arrangement;
        const char* text;
        const char* help;
        Names enabled;
    };
    const Names all = {"m_cascade", "m_tilehorizontal", "m_tilevertical", "m_layer", "m_minimizeall", "m_undoarrange"};
    // The recorded number picks caption, help and state together: 2 gives "&Undo Cascade" with all
    // six items enabled. NULL and the unlisted 7 both fall back to the plain, disabled Undo.
    const Case cases[] = {
        {int16_t{0}, "&Undo Tile Vertical", "Undoes vertical tile arrangement of windows", all},
        {int16_t{4}, "&Undo Tile Horizontal", "Undoes horizontal tile arrangement of windows", all},
        {int16_t{2}, "&Undo Cascade", "Undoes cascaded arrangement of windows", all},
        {int16_t{1}, "&Undo Layer", "Undoes layered arrangement of windows", all},
        // After Minimize All only Undo, also when the user has restored a sheet by hand.
        {int16_t{3}, "&Undo Minimize All", "Undoes minimization of windows", {"m_undoarrange"}},
        {vr::null, "&Undo", "Undo", {"m_cascade", "m_tilehorizontal", "m_tilevertical", "m_layer", "m_minimizeall"}},
        {int16_t{7}, "&Undo", "Undo", {"m_cascade", "m_tilehorizontal", "m_tilevertical", "m_layer", "m_minimizeall"}},
    };
    openFrame(2);
    withSheetManager();
    // The same menu is reopened for each case, so every update must overwrite the last one. The
    // NULL case follows Minimize All and therefore also checks that the arrange items are switched
    // on again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        theFrame().inv_sheetmanager->ie_arrange = c.arrangement;
        EXPECT_EQ(openWindowMenu(sheets[1]), c.enabled);
        EXPECT_EQ(undoText(sheets[1]), c.text);
        EXPECT_EQ(undoHelp(sheets[1]), c.help);
    }
}

TEST_F(WindowState, AfterEverySheetClosedUndoStillNamesTheArrangement)
{
    openFrame(1);
    withSheetManager();
    theFrame().inv_sheetmanager->ie_arrange = int16_t{2};
    ASSERT_EQ(vr::Close(sheets[0]), 1);
    // The closed sheet's menu can no longer be used, so the frame's own menu is opened. With no
    // sheets the arrange items go off, while Undo depends only on the recorded arrangement.
    EXPECT_EQ(openWindowMenu(frame), Names{"m_undoarrange"});
    EXPECT_EQ(undoText(frame), "&Undo Cascade");
}

TEST_F(WindowState, WithoutASheetManagerOnlyMinimizeAllAndUndoAreDisabled)
{
    openFrame(1);
    withSheetManager();
    // Minimizing the sheet makes the first opening disable all six items, a known state for the
    // second one.
    for (auto& s : sheets) s->setWindowState(vr::WindowState::Minimized);
    EXPECT_EQ(openWindowMenu(sheets[0]), Names{});
    // The manager goes: the four arrange items keep what the last run gave them.
    vr::destroy(theFrame().inv_sheetmanager);
    // Cascade is switched on by hand as a marker: with a sheet manager the minimized sheet would
    // turn it off again, so its staying on shows that the update left it alone.
    itemOf(sheets[0], "m_cascade")->setItemEnabled(true);
    EXPECT_EQ(openWindowMenu(sheets[0]), Names{"m_cascade"});
}

TEST_F(WindowState, MenusOutsideAFrameworkFrameChangeNothing)
{
    vr::Ref<vr::Window> main;
    ASSERT_EQ(vr::Open(main, "w_main_double"), 1);
    // All six items must be enabled before the opening, so that one switched off by the update
    // would be missing from the list.
    itemOf(main, "m_undoarrange")->setItemEnabled(true);
    const Names all = {"m_cascade", "m_tilehorizontal", "m_tilevertical", "m_layer", "m_minimizeall", "m_undoarrange"};
    EXPECT_EQ(openWindowMenu(main), all);

    vr::Ref<vr::Window> foreign;
    ASSERT_EQ(vr::Open(foreign, "w_foreign_frame"), 1);
    // This frame has no sheets, which would disable the arrange items in a framework frame, as the
    // first test shows. The full list therefore means that no update took place.
    EXPECT_EQ(openWindowMenu(foreign), all);
}

}  // namespace
}  // namespace menus_test

// vr::Open above asks for this window by its bare class name, while the definition needs the
// qualified one because it stands at global scope.
VR_DEFINE(menus_test::w_foreign_frame)
