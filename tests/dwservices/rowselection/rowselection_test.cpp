// The row-selection service driven by real clicks on a shown DataPane: the table of click sequences of the
// three styles, the deferred extended selection, right presses, and the selection queries.
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/core/globals.h"
#include "runtime/ui/ui_testing.h"
#include "tests/dwservices/rowselection/dw_host.h"

// These tests show a window with a ten-row pane, click on it as a user would, and then ask the
// pane which rows are selected and which row is current. The fixture builds the window, switches
// the selection service on and turns row numbers into click points. The first test replays a table
// of click sequences against a new service per entry; the others go through header clicks, right
// presses, refused arguments and the service's own queries. The pane holds the selection and the
// service changes it, so expectations are read from the pane.
VR_DEFINE(dw_host)

using vr::Ref;

namespace {

// The header height of 24 and the detail height of 22 are repeated as numbers in rowAt, so the two
// must change together. The column order, name then n, is also the order of the tab-separated
// fields imported in SetUp.
const char* kList = R"dp(release 5; datapane(units=1 processing=1 color=16777215)
header(height=24) detail(height=22) footer(height=0) summary(height=0)
table(column=(type=char(20) name=name dbname="name") column=(type=long name=n dbname="n"))
text(name=name_t band=header text="Name" x=2 y=2 width=150 height=20)
text(name=n_t band=header text="Number" x=156 y=2 width=80 height=20)
column(name=name band=detail x=2 y=1 width=150 height=20)
column(name=n band=detail x=156 y=1 width=80 height=20)
)dp";

class RowSelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        window = vr::create<vr::Window>();
        dw = window->addControl<dw_host>("dw_1");
        dw->Move(0, 0);
        // The factors 32/7 and 4 turn a size of 420 by 300 pixels into window units, here 1920 by
        // 1200. Ten rows need 24 + 10 * 22 = 244 pixels, so they all fit without scrolling, which
        // rowAt relies on.
        dw->Resize(420 * 32 / 7, 300 * 4);
        window->Resize(460 * 32 / 7, 340 * 4);
        ASSERT_EQ(dw->Create(kList), 1);
        std::string rows;
        for (int i = 1; i <= 10; ++i) rows += "row " + std::to_string(i) + "\t" + std::to_string(i) + "\n";
        ASSERT_EQ(dw->ImportString(rows), 10);
        ASSERT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();
        // The tests dereference dw->inv_rowselect, so the service has to be on before a test body
        // starts. A fatal assertion in SetUp makes the framework skip the body.
        ASSERT_EQ(dw->of_setrowselect(true), 1);
    }
    void TearDown() override
    {
        vr::uitest::endWindowsTest();
    }
    // Rows count from 1. Row 3 gives y = 24 + 44 + 10 = 78, near the middle of the row, and x = 40
    // lies inside the name column.
    static QPoint rowAt(int row) { return QPoint(40, 24 + 22 * (row - 1) + 10); }
    std::string selected()
    {
        std::string s;
        // GetSelectedRow(r) gives the next selected row after r and 0 when there is none, so the
        // walk starts from 0. A blank follows each number, which is why the expected strings end
        // in one.
        for (int r = dw->GetSelectedRow(0); r > 0; r = dw->GetSelectedRow(r)) s += std::to_string(r) + " ";
        return s;
    }

    Ref<vr::Window> window;
    Ref<dw_host> dw;
};

struct Click {
    int row;
    bool ctrl;
    bool shift;
};
struct Sequence {
    const char* name;
    int16_t style;
    std::vector<std::string> preset;  // rows selected first ("" none)
    std::vector<Click> clicks;
    const char* selected;
    int current;
};

TEST_F(RowSelection, ClickSequencesOfEachStyle)
{
    // The entry that adds a range starts with the three clicks of the entry after it, which leave
    // 2 3 4 and drop row 9. Ctrl+shift on 10 then adds a range to those rows, giving 2 to 10. The
    // current row follows the last click even when that click deselects it: clicking row 3 twice
    // in the multiple style leaves nothing selected and row 3 current.
    const Sequence table[] = {
        {"single: 3 then 5", 0, {}, {{3, false, false}, {5, false, false}}, "5 ", 5},
        {"multiple: 3 twice", 1, {}, {{3, false, false}, {3, false, false}}, "", 3},
        {"multiple: 3 and 5", 1, {}, {{3, false, false}, {5, false, false}}, "3 5 ", 5},
        {"extended: 4 then shift 7", 2, {}, {{4, false, false}, {7, false, true}}, "4 5 6 7 ", 7},
        {"extended: shift upward from the anchor", 2, {}, {{6, false, false}, {3, false, true}}, "3 4 5 6 ", 3},
        {"extended: ctrl+shift adds the range", 2, {}, {{9, false, false}, {2, true, false}, {4, false, true}, {10, true, true}},
         "2 3 4 5 6 7 8 9 10 ", 10},
        {"extended: shift replaces the selection with the range", 2, {}, {{9, false, false}, {2, true, false}, {4, false, true}},
         "2 3 4 ", 4},
        {"extended: ctrl toggles at the release", 2, {}, {{4, false, false}, {9, true, false}}, "4 9 ", 9},
        {"extended: ctrl on a selected row deselects it", 2, {}, {{4, false, false}, {5, false, true}, {4, true, false}}, "5 ", 4},
        {"extended: plain click inside a selection keeps only it", 2, {}, {{2, false, false}, {5, false, true}, {3, false, false}},
         "3 ", 3},
        {"extended: shift without an anchor", 2, {}, {{6, false, true}}, "6 ", 6},
    };
    for (const Sequence& s : table) {
        SCOPED_TRACE(s.name);
        // A fresh service per sequence: no anchor, no remembered click.
        ASSERT_EQ(dw->of_setrowselect(false), 1);
        ASSERT_EQ(dw->of_setrowselect(true), 1);
        // Row 0 addresses all rows, so this clears what the previous sequence left in the pane.
        dw->SelectRow(0, false);
        ASSERT_EQ(*dw->inv_rowselect->of_setstyle(s.style), 1);
        for (const Click& c : s.clicks) {
            clickPane(*dw, rowAt(c.row), c.ctrl, c.shift);
            // Part of the extended selection is settled only after the press, so pending events
            // are run before the next click or the comparison.
            vr::uitest::settle();
        }
        EXPECT_EQ(selected(), s.selected);
        EXPECT_EQ(dw->GetRow(), s.current);
    }
}

// The steps build on each other: a click on 2 and a shift click on 4 select 2 3 4, a right press
// on 3 falls inside that range, and a right press on 8 falls outside it and replaces it.
TEST_F(RowSelection, HeaderClicksAndRightPressesOnASelection)
{
    auto& srv = *dw->inv_rowselect;
    srv.of_setstyle(int16_t(2));
    clickPane(*dw, rowAt(2));
    clickPane(*dw, rowAt(4), false, true);
    clickPane(*dw, QPoint(40, 10));  // the header
    EXPECT_EQ(selected(), "2 3 4 ") << "a header click selects nothing";
    clickPane(*dw, rowAt(3), false, false, Qt::RightButton);
    EXPECT_EQ(selected(), "2 3 4 ") << "a right press on a selected row keeps the selection";
    clickPane(*dw, rowAt(8), false, false, Qt::RightButton);
    EXPECT_EQ(selected(), "8 ");

    vr::Ref<vr::DwObject> none;
    // Row 3 exists, but the call names no object, and that alone makes it answer -1.
    EXPECT_EQ(*srv.zeb_clicked(int16_t(0), int16_t(0), 3, none), -1);
    EXPECT_EQ(*srv.of_setstyle(int16_t(3)), -1);
    EXPECT_EQ(*srv.of_setstyle(vr::types::Integer(vr::null)), -1);
    // The two refused calls, with 3 and with null, leave the style at the 2 set at the start.
    EXPECT_EQ(*srv.of_getstyle(), 2);

    std::filesystem::create_directories(VR_SCREENSHOT_DIR);
    const std::string png = VR_SCREENSHOT_DIR + "/rowselection_extended.png";
    EXPECT_TRUE(vr::uitest::grabWindow(*window, png));
}

TEST_F(RowSelection, CountsAndInvertsTheSelectionAndSelectsAllWithRowZero)
{
    auto& srv = *dw->inv_rowselect;
    dw->SelectRow(2, true);
    dw->SelectRow(5, true);
    // The service writes the selected row numbers into the caller's array from entry 1 on. With
    // two rows selected, entries 1 and 2 become 2 and 5 while the 77 in entry 4 survives, so a
    // caller must go by the returned count and not by the array's length.
    vr::Array<vr::types::Long> rows{vr::types::Long(0), vr::types::Long(0), vr::types::Long(0), vr::types::Long(77)};
    EXPECT_EQ(*srv.of_selectedcount(rows), 2);
    EXPECT_EQ(*rows.at(1), 2);
    EXPECT_EQ(*rows.at(2), 5);
    EXPECT_EQ(*rows.at(4), 77) << "the tail is not cleared";
    EXPECT_EQ(*srv.of_invertselection(), 1);
    EXPECT_EQ(selected(), "1 3 4 6 7 8 9 10 ");
    EXPECT_EQ(*srv.of_rowselect(0), 1);
    EXPECT_EQ(selected(), "1 2 3 4 5 6 7 8 9 10 ") << "row 0 stands for every row";
    srv.of_setstyle(int16_t(2));
    EXPECT_EQ(*srv.of_rowselect(-1), -1);
}

}  // namespace
