// The window preference service: the window, toolbars and menu items round-tripped through the user INI
// file and the registry emulation, the stored-value anomalies and their fall-backs, the switches, a store
// that cannot be written, and one that another program keeps locked while the window saves and closes.
#include <chrono>
#include <fstream>
#include <sstream>

#include "tests/support/test_paths.h"

#include "runtime/io/change_lock.h"
#include "runtime/io/profile.h"
#include "runtime/io/registry.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/ui_testing.h"
#include "tests/runtime/io/child_program.h"
#include "tests/support/seen_box.h"
#include "tests/windows/window_test_support.h"
#include "windows/w_main.h"

namespace {

using vr::Ref;
using Str = vr::types::String;

// The protected single-value and store forms, for the bad-argument checks.
class pref_probe : public n_cst_winsrv_preference {
    VR_CLASS(pref_probe, n_cst_winsrv_preference)
public:
    // The first argument picks the form of the store: with false, the key is an INI file's path
    // and the section must name something. All three can be null, which the bad-argument test
    // uses.
    Integer save3(const Boolean& reg, const String& key, const String& section) { return of_save(reg, key, section); }
    Integer restore3(const Boolean& reg, const String& key, const String& section) { return of_restore(reg, key, section); }
    int normalWidth() const { return ii_normalstate_width; }
};

// A main window with the menu below that keeps its layout, as the system's windows do.
class w_keeping : public w_main {
    VR_CLASS(w_keeping, w_main)
public:
    // Switched on while the window opens, so that closing it later saves the layout with no
    // of_save call in the test. The closing test depends on this.
    void zeb_preopen() override { of_setpreference(true); }
};

// m_file (m_new, m_save on bar 1; m_more > m_print on bar 2), m_edit without buttons.
Ref<vr::Menu> makeMenu()
{
    auto m = vr::create<vr::Menu>();
    auto file = m->addItem<vr::Menu>("m_file");
    auto newItem = file->addItem<vr::Menu>("m_new");
    auto save = file->addItem<vr::Menu>("m_save");
    // m_more gets no toolbar item name, so it has no button of its own although its child m_print
    // has one. A save or restore that stopped at items without buttons would miss m_print.
    auto more = file->addItem<vr::Menu>("m_more");
    auto print = more->addItem<vr::Menu>("m_print");
    m->addItem<vr::Menu>("m_edit");
    newItem->setToolbarItemName("New!");
    save->setToolbarItemName("Save!");
    print->setToolbarItemName("Print!");
    print->setToolbarItemBarIndex(2);
    return m;
}

// Each test starts from a user.ini that holds one section unrelated to the service. The lock waits
// are settings shared by the whole process, so the fixture puts them back after each test.
class Preferences : public wintest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The file has to be there first, since the service answers -1 for a missing INI file and
        // does not create it. The unnamed stream closes at the end of this statement, so the text
        // is on disk before a test reads it.
        std::ofstream(hostPath("user.ini")) << "[other]\nkeep=1\n";
    }
    void TearDown() override
    {
        // Tests that shorten the waits also put them back themselves, but a failed ASSERT returns
        // early and skips that. Doing it here keeps a 50 ms wait from reaching the next test.
        vr::setProfileLockWait(vr::kProfileLockWait);
        vr::setRegistryLockWait(vr::kRegistryLockWait);
        WindowTest::TearDown();
    }
    // With the menu above, or with a menu whose items have no toolbar button.
    Ref<w_main> makeWindow(bool buttons = true)
    {
        auto w = vr::create<w_main>();
        if (buttons) {
            w->setMenu(makeMenu());
        } else {
            auto m = vr::create<vr::Menu>();
            m->addItem<vr::Menu>("m_file")->addItem<vr::Menu>("m_close");
            w->setMenu(m);
        }
        return w;
    }
    Ref<pref_probe> serve(const Ref<w_main>& w)
    {
        auto p = vr::create<pref_probe>();
        // The service works on the window given here; without one its calls answer -1. EXPECT is
        // used because an ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(*p->of_setrequestor(w), 1);
        return p;
    }
    // The default is a text that no test stores, so a missing key cannot be mistaken for a stored
    // value.
    std::string ini(const std::string& key) { return vr::ProfileString(kIni, kSection, key, "<absent>"); }
    // Reads the file directly and not through the profile calls, so a check sees the text as it
    // lies on disk, stray lines included.
    std::string fileText()
    {
        std::ifstream in(hostPath("user.ini"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Sets the layout the round trips carry.
    void arrange(w_main& w)
    {
        // The layout covers both shapes of toolbar: bar 1 is visible and floats, with a position
        // and a size, while bar 2 is hidden and docked, with a position only. Any number changed
        // here must be changed in expectArranged and in the tests that compare stored texts.
        w.Move(100, 120);
        w.Resize(2000, 1500);
        w.SetToolbar(1, true, vr::ToolbarAlignment::Floating, "Main bar");
        w.SetToolbarPos(1, 10, 20, 300, 40);
        w.SetToolbar(2, false, vr::ToolbarAlignment::Right, "Print bar");
        w.SetToolbarPos(2, 1, 50, false);
        auto save = w.MenuID()->findItem("m_file")->findItem("m_save");
        save->setToolbarItemOrder(5);
        save->setToolbarItemSpace(2);
        save->setToolbarItemVisible(false);
    }
    void expectArranged(w_main& w)
    {
        EXPECT_EQ(std::vector<int>({w.x(), w.y(), w.width(), w.height()}), std::vector<int>({100, 120, 2000, 1500}));
        bool visible;
        vr::ToolbarAlignment align;
        std::string title;
        int32_t x, y, width, height;
        // A failed ASSERT leaves only this helper; the calling test goes on. It keeps the checks
        // below from reading variables that a failed call may not have filled.
        ASSERT_EQ(w.GetToolbar(1, visible, align, title), 1);
        EXPECT_TRUE(visible);
        EXPECT_EQ(align, vr::ToolbarAlignment::Floating);
        EXPECT_EQ(title, "Main bar");
        ASSERT_EQ(w.GetToolbarPos(1, x, y, width, height), 1);
        EXPECT_EQ(std::vector<int>({x, y, width, height}), std::vector<int>({10, 20, 300, 40}));
        ASSERT_EQ(w.GetToolbar(2, visible, align, title), 1);
        EXPECT_FALSE(visible);
        EXPECT_EQ(align, vr::ToolbarAlignment::Right);
        EXPECT_EQ(title, "Print bar");
        ASSERT_EQ(w.GetToolbarPos(2, x, y), 1);
        EXPECT_EQ(std::vector<int>({x, y}), std::vector<int>({1, 50}));
        auto save = w.MenuID()->findItem("m_file")->findItem("m_save");
        EXPECT_EQ(save->toolbarItemOrder(), 5);
        EXPECT_EQ(save->toolbarItemSpace(), 2);
        EXPECT_FALSE(save->toolbarItemVisible());
    }

    // The path as the program names it. hostPath("user.ini") is the same file on the host's disk,
    // so a test can write through one name and read through the other.
    const std::string kIni = "c:\\user.ini";
    const std::string kSection = "w_main Preferences";
    const std::string kKey = "HKEY_CURRENT_USER\\Software\\Vrelmont\\w_main\\Preferences";
};

TEST_F(Preferences, RoundTripThroughTheIniFile)
{
    auto w = makeWindow();
    arrange(*w);
    auto p = serve(w);
    EXPECT_EQ(*p->of_save(kIni, kSection), 1);
    // The stored form is compared letter for letter, because layouts already saved are read back
    // from it. Note that a toolbar's visibility is written TRUE, but a menu item's false in small
    // letters.
    EXPECT_EQ(ini("window.windowstate"), "normal");
    EXPECT_EQ(ini("window.width"), "2000");
    EXPECT_EQ(ini("toolbarindex1.alignment"), "Floating");
    EXPECT_EQ(ini("toolbarindex1.visible"), "TRUE");
    EXPECT_EQ(ini("toolbarindex1.height"), "40");
    EXPECT_EQ(ini("toolbarindex2.width"), "<absent>") << "docked bars have no size";
    EXPECT_EQ(ini("menuitem.m_save.toolbaritemorder"), "5");
    EXPECT_EQ(ini("menuitem.m_save.toolbaritemvisible"), "false");
    // m_print lies two levels below m_file's parent menu, so its key shows that the save walks
    // into submenus. m_edit has no button and so gets no key.
    EXPECT_EQ(ini("menuitem.m_print.toolbaritembarindex"), "2");
    EXPECT_EQ(ini("menuitem.m_edit.toolbaritembarindex"), "<absent>");
    EXPECT_EQ(vr::ProfileString(kIni, "other", "keep", ""), "1") << "other sections stay";

    // A new window with the same menu but none of the arranged values, so what expectArranged
    // finds can only have come from the store.
    auto again = makeWindow();
    auto q = serve(again);
    EXPECT_EQ(*q->of_restore(kIni, kSection), 1);
    expectArranged(*again);

    // A second save removes what is no longer there.
    vr::SetProfileString(kIni, kSection, "stale", "x");
    EXPECT_EQ(*p->of_save(kIni, kSection), 1);
    EXPECT_EQ(ini("stale"), "<absent>");
}

// A value the INI file cannot hold (a toolbar title with a line break) is left out alone: the rest of the
// layout is still written, and the save answers that not everything was.
TEST_F(Preferences, AValueTheIniFileCannotHoldLeavesTheRestSaved)
{
    auto w = makeWindow();
    arrange(*w);
    // Replaces the title set by arrange with one that has a line break, so that exactly one value
    // of the layout cannot be stored.
    w->SetToolbar(2, false, vr::ToolbarAlignment::Right, "Print\nbar");
    auto p = serve(w);
    EXPECT_EQ(*p->of_save(kIni, kSection), -1);
    // This flag tells the two kinds of -1 apart: it is false here, where the rest of the layout
    // was written, and true in the tests where the store could not be written at all.
    EXPECT_FALSE(p->lastSaveUnwritten());
    EXPECT_EQ(ini("toolbarindex2.title"), "<absent>");
    EXPECT_EQ(ini("toolbarindex2.alignment"), "Right");
    EXPECT_EQ(ini("toolbarindex1.title"), "Main bar");
    EXPECT_EQ(ini("window.width"), "2000");
    EXPECT_EQ(ini("menuitem.m_save.toolbaritemorder"), "5");
    // Written as it is, the title would end its line after "Print" and leave "bar" as a line of
    // its own in the section.
    EXPECT_EQ(fileText().find("\nbar"), std::string::npos) << "no line of the title stands alone";
}

TEST_F(Preferences, RoundTripThroughTheRegistry)
{
    // Planted before the save, so that its absence afterwards tells a key written anew from one
    // that was merely added to.
    vr::RegistrySet(kKey, "foreign", "lost");
    auto w = makeWindow();
    arrange(*w);
    auto p = serve(w);
    EXPECT_EQ(*p->of_save(kKey), 1);
    std::string value;
    EXPECT_EQ(vr::RegistryGet(kKey, "foreign", value), -1) << "the whole key is written anew";
    EXPECT_EQ(vr::RegistryGet(kKey, "toolbarindex2.alignment", value), 1);
    EXPECT_EQ(value, "Right");
    auto again = makeWindow();
    EXPECT_EQ(*serve(again)->of_restore(kKey), 1);
    expectArranged(*again);
}

// The first part checks what a maximized window saves; the table then restores that same saved
// layout into windows of different states, with some stored values spoiled.
TEST_F(Preferences, WindowStateAndGeometry)
{
    // Closed while maximized: the state is written, with the last normal geometry.
    auto w = makeWindow(false);
    w->Move(10, 20);
    w->Resize(1000, 900);
    auto p = serve(w);
    // Answers 1 when it has noted the position and size of a window in its normal state, here 10,
    // 20, 1000, 900.
    EXPECT_EQ(*p->of_setpossize(), 1);
    w->setWindowState(vr::WindowState::Maximized);
    w->Resize(5000, 4000);
    // Answers 0 for the maximized window and keeps the earlier note. The save therefore writes a
    // width of 1000, not the current 5000.
    EXPECT_EQ(*p->of_setpossize(), 0);
    EXPECT_EQ(*p->of_save(kIni, kSection), 1);
    EXPECT_EQ(ini("window.windowstate"), "maximized");
    EXPECT_EQ(ini("window.width"), "1000");
    EXPECT_EQ(ini("toolbarindex1.title"), "<absent>") << "no toolbar button: only the window keys";

    struct Case {
        const char* what;
        vr::WindowState state;
        bool resizable;
        std::vector<std::pair<const char*, const char*>> stored;
        std::vector<int> expected;  // x, y, width, height from 1, 2, 300, 400
    };
    // Each stored value is judged by itself. In "only y", x is empty and width is "wide", so the
    // target keeps its own x of 1 and width of 300, while y 20 and height 900 come from the store:
    // 1, 20, 300, 900. In the zero-size case 0 and -5 are both refused, so the size stays 300 by
    // 400, but the position 10, 20 is still applied.
    const Case cases[] = {
        {"normal: applied, stays normal", vr::WindowState::Normal, true, {}, {10, 20, 1000, 900}},
        {"opens maximized: nothing", vr::WindowState::Maximized, true, {}, {1, 2, 300, 400}},
        {"not resizable: position only", vr::WindowState::Normal, false, {}, {10, 20, 300, 400}},
        {"only x", vr::WindowState::Normal, true, {{"window.y", "y?"}, {"window.height", ""}}, {10, 2, 1000, 400}},
        {"only y", vr::WindowState::Normal, true, {{"window.x", ""}, {"window.width", "wide"}}, {1, 20, 300, 900}},
        {"a zero size is not applied", vr::WindowState::Normal, true, {{"window.width", "0"}, {"window.height", "-5"}}, {10, 20, 300, 400}},
        {"the absent marker reads as absent", vr::WindowState::Normal, true, {{"window.x", "$%^"}}, {1, 20, 1000, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes the section anew, which removes the values the previous case spoiled. The window
        // is still maximized, so each round stores the noted 10, 20, 1000, 900 again.
        p->of_save(kIni, kSection);
        for (auto [k, v] : c.stored) vr::SetProfileString(kIni, kSection, k, v);
        auto target = makeWindow(false);
        target->Move(1, 2);
        target->Resize(300, 400);
        target->setResizable(c.resizable);
        target->setWindowState(c.state);
        // The answer is 1 even where values are malformed or nothing is applied; leaving a value
        // out is not a failure.
        EXPECT_EQ(*serve(target)->of_restore(kIni, kSection), 1);
        EXPECT_EQ(std::vector<int>({target->x(), target->y(), target->width(), target->height()}), c.expected);
        // The stored state is "maximized" in every case, yet the target keeps the state it had:
        // the restore does not apply the stored one.
        EXPECT_EQ(target->windowState(), c.state);
        vr::destroy(target);
    }
}

// Stored toolbar values that are missing or malformed: the bar goes back to the left at 1, 1.
TEST_F(Preferences, ToolbarFallBacks)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> stored;
        vr::ToolbarAlignment align;
        int x, y;
        bool visible;
        std::string title;
    };
    // Unlike the window's values, a toolbar's position stands or falls as a whole. "floating
    // without a width" has a good x of 5 and y of 6, but a floating bar needs a size too, so it
    // lands docked left at 1, 1. Title and visibility are read separately and survive this. An
    // unknown visibility such as "maybe" counts as visible, while "no" hides the bar.
    const Case cases[] = {
        {"docked as stored", {{"alignment", "Bottom"}, {"x", "2"}, {"y", "30"}}, vr::ToolbarAlignment::Bottom, 2, 30, true, "T"},
        {"floating without a width", {{"alignment", "Floating"}, {"x", "5"}, {"y", "6"}, {"height", "40"}}, vr::ToolbarAlignment::Left, 1, 1, true, "T"},
        {"floating with width 0", {{"alignment", "floating"}, {"x", "5"}, {"y", "6"}, {"width", "0"}, {"height", "40"}}, vr::ToolbarAlignment::Left, 1, 1, true, "T"},
        {"x of 0", {{"alignment", "Top"}, {"x", "0"}, {"y", "6"}}, vr::ToolbarAlignment::Left, 1, 1, true, "T"},
        {"x of -3", {{"alignment", "Top"}, {"x", "-3"}, {"y", "6"}}, vr::ToolbarAlignment::Left, 1, 1, true, "T"},
        {"nothing stored", {}, vr::ToolbarAlignment::Left, 1, 1, true, ""},
        {"visibility unrecognised", {{"alignment", "Top"}, {"x", "2"}, {"y", "3"}, {"visible", "maybe"}}, vr::ToolbarAlignment::Top, 2, 3, true, "T"},
        {"hidden", {{"alignment", "Top"}, {"x", "2"}, {"y", "3"}, {"visible", "no"}}, vr::ToolbarAlignment::Top, 2, 3, false, "T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives the section a key that has nothing to do with toolbars, so the section exists
        // whatever a case stores.
        vr::SetProfileString(kIni, kSection, "placeholder", "1");
        vr::SetProfileString(kIni, kSection, "toolbarindex1.title", "T");
        for (auto [k, v] : c.stored) vr::SetProfileString(kIni, kSection, std::string("toolbarindex1.") + k, v);
        // The title written above would still be there, so this case rewrites the file with the
        // placeholder alone.
        if (c.stored.empty()) {
            std::ofstream(hostPath("user.ini")) << "[" << kSection << "]\nplaceholder=1\n";
        }
        auto w = makeWindow();
        // Starts from an alignment and a title that no case expects. A bar the restore left
        // untouched would still be Right and "old"; in particular, a missing title must clear the
        // text and not keep it.
        w->SetToolbar(1, true, vr::ToolbarAlignment::Right, "old");
        EXPECT_EQ(*serve(w)->of_restore(kIni, kSection), 1);
        bool visible;
        vr::ToolbarAlignment align;
        std::string title;
        int32_t x, y;
        w->GetToolbar(1, visible, align, title);
        w->GetToolbarPos(1, x, y);
        EXPECT_EQ(align, c.align);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(visible, c.visible);
        EXPECT_EQ(title, c.title);
        vr::destroy(w);
        // Empties the file so that keys such as a height or "visible" do not leak into the next
        // case.
        std::ofstream(hostPath("user.ini")) << "";
    }
}

TEST_F(Preferences, SwitchesSteerTheRestoreOnly)
{
    auto w = makeWindow();
    arrange(*w);
    auto p = serve(w);
    p->of_save(kIni, kSection);
    auto target = makeWindow();
    // Alignment and title both differ from the stored Floating and "Main bar", so the checks can
    // tell which of the two was restored.
    target->SetToolbar(1, true, vr::ToolbarAlignment::Top, "kept");
    auto q = serve(target);
    EXPECT_EQ(*q->of_settoolbartitles(false), 1);
    // A null is refused with -1 and the switch keeps its value, which is on by default, as the
    // next line shows.
    EXPECT_EQ(*q->of_setwindow(vr::types::Boolean(vr::null)), -1);
    EXPECT_TRUE(*q->of_getwindow());
    EXPECT_EQ(*q->of_setwindow(false), 1);
    EXPECT_FALSE(*q->of_getwindow());
    EXPECT_EQ(*q->of_settoolbaritemorder(false), 1);
    EXPECT_EQ(*q->of_restore(kIni, kSection), 1);
    bool visible;
    vr::ToolbarAlignment align;
    std::string title;
    target->GetToolbar(1, visible, align, title);
    // Only the title is switched off, so bar 1 takes the stored Floating alignment but keeps
    // "kept".
    EXPECT_EQ(title, "kept");
    EXPECT_EQ(align, vr::ToolbarAlignment::Floating);
    // 473 is the x this window has without being moved; a restore of the window would have made it
    // 100.
    EXPECT_EQ(target->x(), 473) << "window switched off";
    auto save = target->MenuID()->findItem("m_file")->findItem("m_save");
    // The order switch acts on one property alone: the stored order 5 is skipped, while the space
    // of 2 beside it is applied.
    EXPECT_EQ(save->toolbarItemOrder(), 0);
    EXPECT_EQ(save->toolbarItemSpace(), 2);

    // An item without a stored bar index keeps its values; its children are still restored.
    vr::SetProfileString(kIni, kSection, "menuitem.m_more.toolbaritemorder", "9");
    vr::SetProfileString(kIni, kSection, "menuitem.m_print.toolbaritemspace", "7");
    auto third = makeWindow();
    serve(third)->of_restore(kIni, kSection);
    // The stored 9 is ignored because m_more, having no button, was saved without a bar index.
    // m_print below it has the stored index 2, so its space of 7 is taken.
    EXPECT_EQ(third->MenuID()->findItem("m_file")->findItem("m_more")->toolbarItemOrder(), 0);
    EXPECT_EQ(third->MenuID()->findItem("m_file")->findItem("m_more")->findItem("m_print")->toolbarItemSpace(), 7);
}

TEST_F(Preferences, BadArgumentsAndMissingStores)
{
    // This service was never given a window, so every call on it answers -1, even with a good
    // store.
    auto lonely = vr::create<pref_probe>();
    EXPECT_EQ(*lonely->of_save(kIni, kSection), -1);
    EXPECT_EQ(*lonely->of_restore(kKey), -1);
    EXPECT_EQ(*lonely->of_setpossize(), -1);

    auto w = makeWindow();
    auto p = serve(w);
    EXPECT_EQ(*p->save3(vr::types::Boolean(vr::null), Str(kIni), Str(kSection)), -1);
    EXPECT_EQ(*p->restore3(false, Str(vr::null), Str(kSection)), -1);
    // A section name made only of blanks is refused like a missing one.
    EXPECT_EQ(*p->save3(false, Str(kIni), Str("   ")), -1);
    EXPECT_EQ(*p->of_save("c:\\missing.ini", kSection), -1);
    EXPECT_EQ(*p->of_restore("c:\\missing.ini", kSection), -1);
    EXPECT_FALSE(std::filesystem::exists(hostPath("missing.ini"))) << "the file is never created";

    // Without a menu the save writes the window and answers -1.
    auto bare = vr::create<w_main>();
    auto b = serve(bare);
    EXPECT_EQ(*b->of_save(kIni, kSection), -1);
    EXPECT_NE(ini("window.x"), "<absent>");
    EXPECT_EQ(*b->of_restore(kIni, kSection), -1);
    // Only the toolbar part needs a menu. With it switched off, the same window restores from the
    // same file and answers 1.
    EXPECT_EQ(*b->of_settoolbars(false), 1);
    EXPECT_EQ(*b->of_restore(kIni, kSection), 1);
}

TEST_F(Preferences, AStoreThatCannotBeWrittenLosesNothing)
{
    auto w = makeWindow();
    arrange(*w);
    auto p = serve(w);
    ASSERT_EQ(*p->of_save(kKey), 1);
    // Kept before the path is changed, both to compare the file's content later and to point the
    // registry back at it.
    const std::string store = vr::registryFile();
    std::ifstream in(store);
    std::stringstream before;
    before << in.rdbuf();
    // The store's folder cannot be written: the save says so and the old store stays.
    vr::setRegistryFile("/proc/vr-no-such-folder/registry.json");
    // Moves the window off its saved place, so a save that did reach the old store would change
    // its text and fail the comparison.
    w->Move(5, 5);
    EXPECT_EQ(*p->of_save(kKey), -1);
    EXPECT_TRUE(p->lastSaveUnwritten());
    vr::setRegistryFile(store);
    std::ifstream again(store);
    std::stringstream after;
    after << again.rdbuf();
    EXPECT_EQ(before.str(), after.str());
    auto target = makeWindow();
    EXPECT_EQ(*serve(target)->of_restore(kKey), 1);
    // The position must be the first save's 100, 120 and not the 5, 5 of the failed one.
    expectArranged(*target);
}

// Another program holds the store's lock (the INI file's folder, the registry store's lock file) past the
// wait: the save waits for it once, not once a value, answers -1 and leaves the store byte for byte as it
// was. Once the lock is let go, the same save writes the new layout whole.
TEST_F(Preferences, ASaveWaitsOnceForALockAnotherProgramHolds)
{
    const struct {
        const char* form;
        bool registry;
    } forms[] = {{"INI file", false}, {"registry", true}};
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        auto w = makeWindow();
        arrange(*w);
        auto p = serve(w);
        // Captures by reference and saves the window as it is at each call, so the same call
        // serves before, during and after the lock.
        auto save = [&] { return f.registry ? *p->of_save(kKey) : *p->of_save(kIni, kSection); };
        const std::string store = f.registry ? vr::registryFile() : hostPath("user.ini");
        // Saved while nobody holds the lock, so the store has a complete layout to compare with.
        ASSERT_EQ(save(), 1);
        std::ifstream in(store, std::ios::binary);
        std::stringstream before;
        before << in.rdbuf();
        // Gives the next save something new to write; otherwise an unchanged store would prove
        // nothing.
        w->Move(5, 6);
        {
            // The two children are told different things to lock: the INI form gets the folder
            // that holds the file, the registry form the store file's own path.
            vr::test::ChildProgram holder(f.registry ? "VR_REGISTRY_CHILD" : "VR_PROFILE_CHILD",
                                          {f.registry ? store : (m_dir / "c").string(), "hold"});
            // Waits for the child to report that it has the lock. Without this the save could run
            // first and succeed.
            ASSERT_EQ(holder.line(), "held");
            vr::setProfileLockWait(std::chrono::milliseconds(50));
            vr::setRegistryLockWait(std::chrono::milliseconds(50));
            // The counter runs on across saves, so only the difference around this one save is
            // compared.
            const std::size_t waits = vr::changeLockWaits();
            EXPECT_EQ(save(), -1);
            EXPECT_EQ(vr::changeLockWaits() - waits, 1u) << "one wait for the whole save";
            EXPECT_TRUE(p->lastSaveUnwritten());
            vr::setProfileLockWait(vr::kProfileLockWait);
            vr::setRegistryLockWait(vr::kRegistryLockWait);
            std::ifstream again(store, std::ios::binary);
            std::stringstream after;
            after << again.rdbuf();
            EXPECT_EQ(after.str(), before.str()) << "nothing half-written";
            // The child must have ended, and its lock with it, before the save below can succeed.
            EXPECT_EQ(holder.wait(), 0);
        }
        EXPECT_EQ(save(), 1);
        EXPECT_FALSE(p->lastSaveUnwritten());
        auto target = makeWindow();
        auto q = serve(target);
        EXPECT_EQ(f.registry ? *q->of_restore(kKey) : *q->of_restore(kIni, kSection), 1);
        EXPECT_EQ(std::vector<int>({target->x(), target->y()}), std::vector<int>({5, 6}));
        vr::destroy(target);
        vr::destroy(w);
    }
}

// Closing a window whose layout cannot be saved, for another program keeps the INI file locked: the person
// is told, in a box in its own modal loop (or through the error service's message when it is on), after one
// wait; the window closes and the file stays as it was.
TEST_F(Preferences, ClosingAWindowWhoseLayoutCannotBeSavedSaysSo)
{
    app->is_userinifile = kIni;
    // Taken before the child starts and before any window opens, so it holds just the unrelated
    // section. Both closings below are compared with it.
    const std::string before = fileText();
    vr::test::ChildProgram holder("VR_PROFILE_CHILD", {(m_dir / "c").string(), "hold"});
    ASSERT_EQ(holder.line(), "held");
    vr::setProfileLockWait(std::chrono::milliseconds(50));

    Ref<w_keeping> w = vr::create<w_keeping>();
    w->setMenu(makeMenu());
    Ref<vr::Window> lw = w;
    ASSERT_EQ(vr::openWindow(lw), 1);
    // Read after the window has opened, so that only waits caused by the closing are counted.
    const std::size_t waits = vr::changeLockWaits();
    // Runs the closing and answers the box it brings up with the Enter key. The ASSERT inside
    // returns from the lambda only, so the checks below still run.
    const vrtest::SeenBox box =
        vrtest::answerTheBoxByKey([&] { ASSERT_TRUE(vr::uitest::closeByUser(*w)); }, Qt::Key_Return, "preferences_not_saved");
    EXPECT_EQ(box.count, 1);
    EXPECT_EQ(box.title, "Vrelmont Test");
    EXPECT_EQ(box.text, "The layout of this window was not saved in c:\\user.ini.\r\n\r\n"
                        "Another program may be changing that file, or it cannot be written.");
    EXPECT_EQ(box.buttons, std::vector<std::string>{"OK"});
    EXPECT_FALSE(w.isValid()) << "the window closes";
    EXPECT_EQ(vr::changeLockWaits() - waits, 1u);
    EXPECT_EQ(fileText(), before);

    // With the error service on, its message says it.
    auto errors = vr::create<wintest::test_errorservice>();
    // From here the closing reports through this service, which records what it was asked, so no
    // box has to be answered. The child still holds the lock.
    app->inv_error = errors;
    Ref<w_keeping> again = vr::create<w_keeping>();
    again->setMenu(makeMenu());
    lw = again;
    ASSERT_EQ(vr::openWindow(lw), 1);
    // The answer 1 means the window did close: a layout that could not be saved does not hold it
    // open.
    EXPECT_EQ(vr::Close(lw), 1);
    EXPECT_EQ(errors->is_asked, std::vector<std::string>{"zeb_preferences_notsaved|1|Vrelmont Test"});
    EXPECT_EQ(fileText(), before);
    // The application's reference is cleared before the service is destroyed, so that nothing run
    // later finds a destroyed object there.
    app->inv_error = Ref<vr::Object>();
    vr::destroy(errors);

    vr::setProfileLockWait(vr::kProfileLockWait);
    EXPECT_EQ(holder.wait(), 0);
}

}  // namespace

// Every class declared with VR_CLASS in this test is listed here; a new one has to be added to the
// list.
VR_DEFINE(pref_probe, w_keeping)
