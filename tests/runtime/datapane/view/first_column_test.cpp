// A grid scrolled across, brought back to its first column: the pane shows its start again, the margin
// before that column included, whichever road made the column current.
#include <gtest/gtest.h>

#include <QScrollBar>

#include "runtime/datapane/view/datapane_control.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"
#include "tests/runtime/datapane/view/pane_window.h"
#include "tests/runtime/datapane/view/view_reset.h"

using vr::Ref;

namespace firstcolumntest {

// Three columns in pixels, the first 4 pixels from the pane's edge: 440 wide.
const char* kGrid = R"dp(release 5; datapane(units=1 processing=1 color=16777215) header(height=24) detail(height=24)
table(column=(type=char(20) name=name dbname="name" update=yes) column=(type=char(10) name=code dbname="code" update=yes)
 column=(type=char(40) name=note dbname="note" update=yes))
text(name=name_t band=header text="Name" x=4 y=2 width=120 height=20)
text(name=code_t band=header text="Code" x=128 y=2 width=100 height=20)
text(name=note_t band=header text="Note" x=232 y=2 width=208 height=20)
column(name=name band=detail x=4 y=2 width=120 height=20 tabsequence=10)
column(name=code band=detail x=128 y=2 width=100 height=20 tabsequence=20)
column(name=note band=detail x=232 y=2 width=208 height=20 tabsequence=30)
)dp";

// Holds the window outside the test body, so a failed ASSERT that returns before the loop's
// destroy still leaves TearDown to run with the window reachable from the fixture.
class FirstColumn : public ::testing::Test {
protected:
    void SetUp() override { vr::ensureUiApplication(); }
    void TearDown() override { resetViewRuntime(); }
    Ref<vr::Window> m_window;
};

// Each case starts with the code current and the grid partly scrolled, takes one road back to the
// name, and expects the same scroll position whichever road it was.
TEST_F(FirstColumn, BackAtTheFirstColumnThePaneShowsItsStart)
{
    enum class Road { ShiftTab, Click, Script };
    const struct {
        const char* what;
        Road road;
    } cases[] = {
        {"Shift+Tab from the code", Road::ShiftTab},
        {"a click on the part of the name shown", Road::Click},
        {"a script's SetColumn", Road::Script},
    };
    // The header's 24 pixels, row 1's 24 and half of row 2 make 60, the vertical middle of the
    // second row.
    const int rowMiddle = 24 + 24 + 12;  // row 2
    auto units = [](int px, bool across) { return vr::PixelsToUnits(px, across ? vr::UnitAxis::Horizontal : vr::UnitAxis::Vertical); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new pane for each case, so no scroll or current column carries over. At 300 pixels
        // wide it cannot show the 440 pixel grid, which leaves room to scroll across.
        Ref<vr::DataPaneControl> pane = openPaneWindow(m_window, "First column", 300, 24 + 6 * 24, kGrid, "a\tb\tc\nd\te\tf\n");
        // the code chosen, then the grid scrolled across past the name's margin but not past the name
        ASSERT_TRUE(vr::uitest::click(*pane, units(170, true), units(rowMiddle, false)));
        // Unscrolled, pixel 170 falls in the code's 128 to 228. Starting there makes each road a
        // real change of column.
        ASSERT_EQ(pane->GetColumnName(), "code");
        int32_t x = 0, y = 0;
        ASSERT_TRUE(vr::uitest::scrollBarPart(*pane, true, vr::uitest::ScrollBarPart::LineOn, x, y));
        ASSERT_TRUE(vr::uitest::click(*pane, x, y));
        vr::uitest::settle();
        // These bounds keep the case meaningful: past 4 the margin and the name's left edge are
        // cut off, and below 120 some of the name is still on screen to click.
        ASSERT_GT(pane->scrollX(), 4);
        ASSERT_LT(pane->scrollX(), 120);
        switch (c.road) {
        case Road::ShiftTab: ASSERT_TRUE(vr::uitest::pressKey(*pane, Qt::Key_Backtab, Qt::ShiftModifier)); break;
        // Pixel 10 is counted from the pane's visible edge: with a scroll of 20 it hits grid pixel
        // 30, inside the name's 4 to 124.
        case Road::Click: ASSERT_TRUE(vr::uitest::click(*pane, units(10, true), units(rowMiddle, false))); break;
        case Road::Script: ASSERT_EQ(pane->SetColumn("name"), 1); break;
        }
        vr::uitest::settle();
        ASSERT_EQ(pane->GetColumnName(), "name");
        // Bringing only the name's own edge into view would stop at 4; 0 proves the margin is back
        // too.
        EXPECT_EQ(pane->scrollX(), 0);
        vr::destroy(m_window);
        vr::uitest::settle();
    }
}

}  // namespace firstcolumntest
