// The frame window and its sheet manager on a realised frame with sheets: arrangements and their undo,
// minimize all, the sheet lists, the service switches, micro-help and activation.
#include "tests/frame/frame_fixture.h"

#include <algorithm>

#include "menus/m_master.h"
#include "runtime/ui/menu.h"

namespace frame_test {

// Sheet classes whose names hold one another: a detail sheet descended from w_appsheet, and a class whose
// name begins w_appsheet's.
class w_appsheet_detail : public w_appsheet {
    VR_CLASS(w_appsheet_detail, w_appsheet)
};
class w_app : public w_main {
    VR_CLASS(w_app, w_main)
};

}  // namespace frame_test

// Placed at global scope, hence the qualified names. The tests below open the sheets by class name
// alone, without the namespace.
VR_DEFINE(frame_test::w_appframe, frame_test::w_appsheet, frame_test::w_appsheet_detail, frame_test::w_app)

namespace frame_test {
namespace {

// The tests stand in this unnamed namespace, so their calls find this function before the one with
// the same signature in frame_test.
int64_t num(const vr::Nullable<int16_t>& v) { return v.isNull() ? -9999 : *v; }

using SheetArray = vr::Array<vr::Ref<vr::Window>>;

TEST_F(FrameTest, FrameIsAnMdiFrameWithItsClientAreaAndMenu)
{
    openFrame({});
    EXPECT_EQ(frame->windowType(), vr::WindowType::MDIHelp);
    EXPECT_EQ(frame->MenuID()->ClassName(), "m_frame");
    ASSERT_TRUE(theFrame().mdi_1.isValid());
    EXPECT_EQ(theFrame().mdi_1->getProperty("backcolor").toInt64(), 276856960);
    // The event is called by its name, as the other Dynamic calls here do, so no declaration of it
    // is needed.
    EXPECT_EQ(frame->Dynamic("zeb_descendant").toBool(), true);
    // Activation tells the manager which frame the application has.
    EXPECT_TRUE(app->of_getframe().sameAs(frame));
}

TEST_F(FrameTest, ArrangementsAreRecordedAndUndone)
{
    openFrame({"A", "B", "C"});
    w_appframe& f = theFrame();
    // One sheet is maximized so that undo has a window state to bring back, not just positions and
    // sizes.
    sheets[1]->setWindowState(vr::WindowState::Maximized);
    vr::uitest::settle();
    std::vector<Geometry> before;
    for (auto& s : sheets) before.push_back(geometryOf(*s));

    struct Case {
        const char* event;
        int16_t recorded;
    };
    // The recorded numbers tell the arrangements apart: 0 stands for vertical tiling, so "nothing
    // recorded" has to be NULL. Each round ends with the starting layout restored, which lets the
    // one snapshot serve all four.
    for (const Case& c : {Case{"zeb_cascade", 2}, Case{"zeb_tilehorizontal", 4}, Case{"zeb_tilevertical", 0},
                          Case{"zeb_layer", 1}}) {
        SCOPED_TRACE(c.event);
        EXPECT_EQ(f.Dynamic(c.event).toInt64(), 1);
        vr::uitest::settle();
        EXPECT_EQ(*f.inv_sheetmanager->of_getcurrentstate(), c.recorded);
        // Undo answers the number of sheets, here 3. Afterwards the current state is NULL again.
        EXPECT_EQ(f.Dynamic("zeb_undoarrange").toInt64(), 3);
        vr::uitest::settle();
        EXPECT_TRUE(f.inv_sheetmanager->of_getcurrentstate().isNull());
        for (size_t i = 0; i < sheets.size(); ++i) EXPECT_EQ(geometryOf(*sheets[i]), before[i]) << i;
    }
}

TEST_F(FrameTest, TilingPlacesSheetsWithoutOverlap)
{
    openFrame({"A", "B", "C"});
    ASSERT_EQ(num(theFrame().zeb_tilevertical()), 1);
    vr::uitest::settle();
    // Side by side: equal widths, one after the other, each the client's height.
    std::vector<int32_t> xs;
    // The positions are sorted because which sheet gets which tile is not part of the check; only
    // three different columns are.
    for (auto& s : sheets) xs.push_back(s->x());
    std::sort(xs.begin(), xs.end());
    EXPECT_LT(xs[0], xs[1]);
    EXPECT_LT(xs[1], xs[2]);
    for (auto& s : sheets) {
        EXPECT_EQ(s->y(), sheets[0]->y());
        // A third of the work space at most, with one unit to spare for rounding in the division.
        EXPECT_LE(s->width(), frame->WorkSpaceWidth() / 3 + 1);
    }
    screenshot(*frame, "frame_three_sheets_tiled");
}

TEST_F(FrameTest, MinimizeAllAndUndoBringBackStatesAndSkipClosedSheets)
{
    openFrame({"A", "B", "C"});
    w_appframe& f = theFrame();
    std::vector<Geometry> before;
    for (auto& s : sheets) before.push_back(geometryOf(*s));
    // Unlike the arrangements, which answer 1, this gives the number of sheets minimized. It is
    // recorded as state 3.
    EXPECT_EQ(num(f.zeb_minimizeall()), 3);
    vr::uitest::settle();
    for (auto& s : sheets) EXPECT_EQ(s->windowState(), vr::WindowState::Minimized);
    EXPECT_EQ(*f.inv_sheetmanager->of_getcurrentstate(), 3);

    // B closed and D opened since the record: undo puts back A and C, leaves D and counts three.
    ASSERT_EQ(vr::Close(sheets[1]), 1);
    vr::Ref<vr::Window> d;
    ASSERT_EQ(vr::OpenSheet(d, "w_appsheet", frame), 1);
    // D is minimized so that an undo that touched it would show as a change of state.
    d->setWindowState(vr::WindowState::Minimized);
    EXPECT_EQ(num(f.zeb_undoarrange()), 3);
    vr::uitest::settle();
    EXPECT_EQ(geometryOf(*sheets[0]), before[0]);
    EXPECT_EQ(geometryOf(*sheets[2]), before[2]);
    EXPECT_EQ(d->windowState(), vr::WindowState::Minimized);
    // The record stays: a second undo repeats it.
    EXPECT_EQ(num(f.zeb_undoarrange()), 3);
}

TEST_F(FrameTest, MinimizeAllWithoutSheetsKeepsTheEarlierRecord)
{
    openFrame({});
    w_appframe& f = theFrame();
    // Without sheets the cascade still succeeds and records state 2. Minimize all then has nothing
    // to do, answers 0 and must not replace that record with its own 3.
    EXPECT_EQ(num(f.zeb_cascade()), 1);
    EXPECT_EQ(num(f.zeb_minimizeall()), 0);
    EXPECT_EQ(*f.inv_sheetmanager->of_getcurrentstate(), 2);
}

TEST_F(FrameTest, WithoutSheetManagerThePlatformArrangesAndNothingIsRecorded)
{
    openFrame({"A", "B"}, /*sheetManager=*/false);
    w_appframe& f = theFrame();
    EXPECT_EQ(num(f.zeb_cascade()), 1);
    vr::uitest::settle();
    // Different left edges show that the cascade took place without the service.
    EXPECT_NE(sheets[0]->x(), sheets[1]->x());
    // Minimize all and undo do need the service: without it both answer 0, and the first sheet is
    // still in its normal state.
    EXPECT_EQ(num(f.zeb_minimizeall()), 0);
    EXPECT_EQ(num(f.zeb_undoarrange()), 0);
    EXPECT_EQ(sheets[0]->windowState(), vr::WindowState::Normal);
}

TEST_F(FrameTest, SheetListsByClassAndTitle)
{
    openFrame({"Order 1", "Orders", "Customer"});
    n_cst_winsrv_sheetmanager& m = *theFrame().inv_sheetmanager;
    EXPECT_EQ(num(m.of_getsheetcount()), 3);

    SheetArray la_sheets;
    // The array is filled with the frame beforehand as a marker. Three sheets overwrite positions
    // 1 to 3, and position 4 must still hold the frame, so a caller has to go by the count and not
    // by the array's size.
    for (int i = 1; i <= 5; ++i) la_sheets[i] = frame;  // positions past the count are left alone
    EXPECT_EQ(num(m.of_getsheets(la_sheets)), 3);
    // Writing past the end makes the array grow, as the loop above relies on; the const view keeps
    // this a pure read.
    EXPECT_TRUE(std::as_const(la_sheets)[4].sameAs(frame));

    struct Case {
        const char* title;
        // A nullable flag, since NULL is a case of its own: it searches for a part of the title,
        // whereas leaving the flag out searches for the whole title.
        vr::Boolean partial;
        int16_t count;
    };
    for (const Case& c : {Case{"Order", true, 2}, Case{"Order", false, 0}, Case{"Orders", false, 1},
                          Case{"Order", vr::null, 2}, Case{"order", true, 0}}) {
        SheetArray la_found;
        EXPECT_EQ(num(m.of_getsheetsbytitle(la_found, std::string(c.title), c.partial)), c.count) << c.title;
    }
    SheetArray la_found;
    EXPECT_EQ(num(m.of_getsheetsbytitle(la_found, std::string("Orders"))), 1);
    // A NULL title finds nothing and answers 0, not NULL.
    EXPECT_EQ(num(m.of_getsheetsbytitle(la_found, vr::null)), 0);
    EXPECT_EQ(num(m.of_getsheetsbyclass(la_found, std::string("w_appsheet"))), 3);
    // The class name is compared in its exact case.
    EXPECT_EQ(num(m.of_getsheetsbyclass(la_found, std::string("W_APPSHEET"))), 0);
}

TEST_F(FrameTest, SheetsByTitleExactOrPartWhereTitlesContainOneAnother)
{
    openFrame({"Order 1", "Orders", "Customer"});
    n_cst_winsrv_sheetmanager& m = *theFrame().inv_sheetmanager;
    using Titles = std::vector<std::string>;
    struct Case {
        const char* text;
        Titles exact;
        Titles partial;
    };
    // Part searches match anywhere in the title: "s" is in "Customer" and "Orders" but not in
    // "Order 1". Case and trailing blanks count, and an empty text finds nothing even as a part.
    const Case cases[] = {
        {"Order", {}, {"Order 1", "Orders"}},
        {"Orders", {"Orders"}, {"Orders"}},
        {"Order 1", {"Order 1"}, {"Order 1"}},
        {"Customer", {"Customer"}, {"Customer"}},
        {"s", {}, {"Customer", "Orders"}},
        {"r", {}, {"Customer", "Order 1", "Orders"}},
        {"Order 1 ", {}, {}},
        {"order", {}, {}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        // The name of the case goes into every failure message; the quotes make the trailing blank
        // and the empty text visible.
        SCOPED_TRACE(std::string("'") + c.text + "'");
        // The titles of the sheets found (sorted), checked against the count answered.
        auto found = [&](auto... flag) {
            // The parameter pack lets one lambda call both forms: no argument gives the form with
            // two arguments, one flag the form with three.
            SheetArray la_sheets;
            const int64_t count = num(m.of_getsheetsbytitle(la_sheets, std::string(c.text), flag...));
            Titles out;
            for (int32_t k = 1; k <= count; ++k) out.push_back(std::as_const(la_sheets)[k]->title().value());
            // Sorted so that the order in which the sheets are listed does not matter; the
            // expected lists are written in sorted order.
            std::sort(out.begin(), out.end());
            // A refusal of -1 would skip the loop and look like an empty result, so the count is
            // compared too.
            EXPECT_EQ(count, static_cast<int64_t>(out.size()));
            return out;
        };
        EXPECT_EQ(found(), c.exact) << "two arguments";
        EXPECT_EQ(found(vr::Boolean(false)), c.exact) << "exact";
        EXPECT_EQ(found(vr::Boolean(true)), c.partial) << "partial";
        EXPECT_EQ(found(vr::Boolean(vr::null)), c.partial) << "NULL flag";
    }
}

// A sheet is found by its own class name, whole and in its case: not by a name that holds it or that it
// holds, nor by its ancestor's.
TEST_F(FrameTest, SheetsByClassWhereClassNamesContainOneAnother)
{
    openFrame({"Order 1", "Order 2"});
    // Together with the two w_appsheet sheets this gives four sheets of three classes, and the
    // titles show which ones a search found.
    for (const auto& [cls, title] : {std::pair{"w_appsheet_detail", "Order 1 lines"}, std::pair{"w_app", "Start"}}) {
        vr::Ref<vr::Window> sheet;
        ASSERT_EQ(vr::OpenSheet(sheet, cls, frame), 1) << cls;
        sheet->setTitle(title);
    }
    vr::uitest::settle();
    n_cst_winsrv_sheetmanager& m = *theFrame().inv_sheetmanager;
    using Titles = std::vector<std::string>;
    struct Case {
        const char* cls;
        Titles titles;
    };
    // "w_main" finds nothing although all four sheets descend from it, and "w_appsheet" leaves out
    // its own descendant. The trailing blank is not trimmed.
    const Case cases[] = {
        {"w_appsheet", {"Order 1", "Order 2"}},
        {"w_appsheet_detail", {"Order 1 lines"}},
        {"w_app", {"Start"}},
        {"appsheet", {}},
        {"w_appsheet_", {}},
        {"w_appsheet_detail ", {}},
        {"w_main", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.cls + "'");
        SheetArray la_sheets;
        const int64_t count = num(m.of_getsheetsbyclass(la_sheets, std::string(c.cls)));
        Titles found;
        for (int32_t k = 1; k <= count; ++k) found.push_back(std::as_const(la_sheets)[k]->title().value());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(count, static_cast<int64_t>(c.titles.size()));
        EXPECT_EQ(found, c.titles);
    }
    screenshot(*frame, "frame_sheets_of_three_classes");
}

TEST_F(FrameTest, SheetManagerRefusesWhatIsNoFrame)
{
    openFrame({"A"});
    // A second manager, apart from the frame's own and without a window to serve. Counting and
    // arranging answer -1 in that state, while undo answers 0 as there is no record.
    vr::Ref<n_cst_winsrv_sheetmanager> m = vr::create<n_cst_winsrv_sheetmanager>();
    EXPECT_EQ(num(m->of_getsheetcount()), -1);
    EXPECT_EQ(num(m->zeb_cascade()), -1);
    EXPECT_EQ(num(m->zeb_undoarrange()), 0);
    // A sheet is refused as the window to serve, and the count of -1 after it shows that it was
    // not taken over.
    EXPECT_EQ(num(m->of_setrequestor(sheets[0])), -1);
    EXPECT_EQ(num(m->of_getsheetcount()), -1);
    EXPECT_EQ(num(m->of_setrequestor(frame)), 1);
    EXPECT_EQ(num(m->of_getsheetcount()), 1);
    // This manager was created by the test and not through the frame's switch, so the test
    // destroys it.
    vr::destroy(m);
}

TEST_F(FrameTest, ServiceSwitches)
{
    openFrame({}, /*sheetManager=*/false);
    w_appframe& f = theFrame();
    // The switch answers 1 when it changes something, 0 when the service is already in the state
    // asked for, and -1 for NULL. Switching off also ends the reference, so inv_sheetmanager must
    // be tested before use.
    EXPECT_EQ(num(f.of_setsheetmanager(vr::null)), -1);
    EXPECT_EQ(num(f.of_setsheetmanager(true)), 1);
    EXPECT_EQ(num(f.of_setsheetmanager(true)), 0);
    EXPECT_TRUE(f.Dynamic("inv_sheetmanager").toObject().isValid());
    EXPECT_EQ(num(f.of_setsheetmanager(false)), 1);
    EXPECT_FALSE(f.inv_sheetmanager.isValid());
    EXPECT_EQ(num(f.of_setsheetmanager(false)), 0);
    EXPECT_EQ(num(f.of_setstatusbar(vr::null)), -1);
    EXPECT_EQ(num(f.of_setstatusbar(true)), 1);
    EXPECT_EQ(num(f.of_setstatusbar(false)), 1);
}

TEST_F(FrameTest, MicroHelpShowsOnlyWhileTheOptionIsOn)
{
    openFrame({});
    frame->SetMicroHelp("Ready");
    // While the option is off the text is dropped and the earlier one stays. Switching the option
    // off again does not clear the line either: "Saves the file" is still there at the end.
    frame->TriggerEvent("zeb_microhelp", {vr::Value(std::string("Saves the file"))});
    EXPECT_EQ(frame->microHelp(), "Ready");
    app->of_setmicrohelp(true);
    frame->TriggerEvent("zeb_microhelp", {vr::Value(std::string("Saves the file"))});
    EXPECT_EQ(frame->microHelp(), "Saves the file");
    app->of_setmicrohelp(false);
    frame->TriggerEvent("zeb_microhelp", {vr::Value(std::string("Other"))});
    EXPECT_EQ(frame->microHelp(), "Saves the file");
}

TEST_F(FrameTest, WindowMenuFollowsTheSheetManager)
{
    openFrame({"A", "B"});
    vr::Ref<vr::Menu> lm_window = frame->MenuID()->findItemDeep("m_window");
    vr::Ref<vr::Menu> lm_undo = frame->MenuID()->findItemDeep("m_undoarrange");
    ASSERT_TRUE(lm_window.isValid() && lm_undo.isValid());
    ASSERT_EQ(num(theFrame().zeb_cascade()), 1);
    // The undo item is brought up to date by its parent menu's selected event, so the event is
    // sent again after each change before the item is checked.
    lm_window->TriggerEvent("selected");
    EXPECT_TRUE(lm_undo->enabled());
    // The item's text names the arrangement that undo would take back.
    EXPECT_EQ(lm_undo->text(), "&Undo Cascade");
    ASSERT_EQ(num(theFrame().zeb_undoarrange()), 2);
    lm_window->TriggerEvent("selected");
    // After the undo no current state is left, so there is nothing to offer.
    EXPECT_FALSE(lm_undo->enabled());
}

}  // namespace
}  // namespace frame_test
