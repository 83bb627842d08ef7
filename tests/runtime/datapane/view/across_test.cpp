// A grid wider than its pane, as a person moves across it. The current cell comes into view across by every
// road that makes it current (Tab, Shift+Tab, a click on a column shown in part, a script's SetColumn); the
// bar across steps by a stretch a person sees, and a wheel turned sideways (or a touchpad's sideways swipe)
// scrolls across; a column widened or narrowed by dragging its heading's right edge pushes the columns after
// it along, on screen and in what Describe answers, and the pointer shows where an edge can be dragged; the
// scroll bars lie as every grid's do. Looked at as a person does: the widget on top, the pointer's shape,
// the pixels of a grab, Describe and the values stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include "runtime/datapane/view/datapane_control.h"
#include "runtime/ui/qt/custom_widget.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"
#include "tests/runtime/datapane/view/pane_window.h"
#include "tests/runtime/datapane/view/view_reset.h"

using vr::Ref;

namespace acrosstest {

// A name, a code, a long note, a right-aligned amount and a required flag, in pixels: 818 wide.
const char* kWide = R"dp(release 5; datapane(units=1 processing=1 color=16777215) header(height=24 color=12632256) detail(height=24)
table(column=(type=char(20) name=name dbname="name" update=yes) column=(type=char(10) name=code dbname="code" update=yes)
 column=(type=char(40) name=note dbname="note" update=yes) column=(type=long name=amount dbname="amount" update=yes)
 column=(type=char(10) name=required dbname="required" update=yes))
text(name=name_t band=header text="Name" x=2 y=2 width=120 height=20)
text(name=code_t band=header text="Code" x=126 y=2 width=80 height=20)
text(name=note_t band=header text="Note" x=210 y=2 width=400 height=20)
text(name=amount_t band=header text="Amount" x=614 y=2 width=100 height=20 alignment=1)
text(name=required_t band=header text="Required" x=718 y=2 width=100 height=20)
column(name=name band=detail x=2 y=2 width=120 height=20 tabsequence=10)
column(name=code band=detail x=126 y=2 width=80 height=20 tabsequence=20)
column(name=note band=detail x=210 y=2 width=400 height=20 tabsequence=30)
column(name=amount band=detail x=614 y=2 width=100 height=20 tabsequence=40 alignment=1)
column(name=required band=detail x=718 y=2 width=100 height=20 tabsequence=50)
)dp";
constexpr int kHeader = 24, kDetail = 24, kWidest = 818;
// The grid's lines are drawn a pixel right of each column, in this grey.
const std::string kGridLine = "#c0c0c0";

std::string colourAt(const QImage& image, int x, int y) { return image.pixelColor(x, y).name().toStdString(); }

struct Column {
    const char* name;
    int x, width;
};
const Column kColumns[] = {{"name", 2, 120}, {"code", 126, 80}, {"note", 210, 400}, {"amount", 614, 100}, {"required", 718, 100}};

const Column& column(const std::string& name)
{
    for (const Column& c : kColumns)
        if (name == c.name) return c;
    return kColumns[0];
}

int32_t units(int pixels, bool across)
{
    return vr::PixelsToUnits(pixels, across ? vr::UnitAxis::Horizontal : vr::UnitAxis::Vertical);
}

int barWidth() { return QScrollBar(Qt::Vertical).sizeHint().width(); }

class Across : public ::testing::Test {
protected:
    void SetUp() override { vr::ensureUiApplication(); }
    void TearDown() override { resetViewRuntime(); }

    // A window with the wide grid of `rows` rows, width by height pixels, open.
    Ref<vr::DataPaneControl> openGrid(int width, int height, int rows = 40)
    {
        std::string text;
        for (int i = 1; i <= rows; ++i) text += "name " + std::to_string(i) + "\tc" + std::to_string(i) + "\tnote " + std::to_string(i) + "\t" + std::to_string(i) + "\n";
        return openPaneWindow(m_window, "Across", width, height, kWide, text);
    }

    // What stands on top at a point of the pane, in its pixels.
    static std::string onTop(vr::DataPaneControl& pane, int x, int y) { return vr::uitest::widgetOnTop(pane, units(x, true), units(y, false)); }
    static bool clickAt(vr::DataPaneControl& pane, int x, int y) { return vr::uitest::click(pane, units(x, true), units(y, false)); }
    static QImage picture(vr::DataPaneControl& pane) { return vr::ui::customWidget(pane)->grab().toImage(); }

    void grab(const std::string& name)
    {
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        EXPECT_TRUE(vr::uitest::grabWindow(*m_window, std::string(VR_SCREENSHOT_DIR) + "/datapane_across_" + name + ".png"));
    }

    Ref<vr::Window> m_window;
};

// How the current cell moves to another column.
enum class Road { Tab, ShiftTab, Click, Script };

// Whatever moves the current cell to a column not wholly in view brings that column into view across, so
// that what the person then types shows in the cell it goes into.
TEST_F(Across, TheCurrentCellComesIntoViewAcrossByEveryRoadThatMovesIt)
{
    const struct {
        const char* what;
        int tilts;         // notches of the wheel tilted right first
        const char* from;  // the column clicked then, in its shown part
        Road road;
        const char* to;
        const char* typed;
    } cases[] = {
        {"Tab from the code to the note, shown in part", 0, "code", Road::Tab, "note", "typed"},
        {"Tab from the note to the amount, out of view at the right", 0, "note", Road::Tab, "amount", "7"},
        {"Shift+Tab from the note to the code, out of view at the left", 4, "note", Road::ShiftTab, "code", "typed"},
        {"a click on the note, shown in part", 0, "code", Road::Click, "note", "typed"},
        {"a script's SetColumn to the required flag", 0, "code", Road::Script, "required", "typed"},
    };
    const int width = 420, shown = width - barWidth();
    const int rowMiddle = kHeader + kDetail + kDetail / 2;  // row 2
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<vr::DataPaneControl> pane = openGrid(width, kHeader + 8 * kDetail);
        const Column& from = column(c.from);
        const Column& to = column(c.to);
        if (c.tilts) {
            ASSERT_TRUE(vr::uitest::turnWheelAt(*pane, -1, -1, c.tilts, 0, true));
        }
        const int fromX = std::clamp(from.x + from.width / 2 - static_cast<int>(pane->scrollX()), 10, shown - 10);
        ASSERT_TRUE(clickAt(*pane, fromX, rowMiddle));
        ASSERT_EQ(pane->GetColumnName(), c.from);
        const long before = pane->scrollX();
        ASSERT_TRUE(to.x < before || to.x + to.width > before + shown) << "the column is not wholly in view";
        switch (c.road) {
        case Road::Tab: ASSERT_TRUE(vr::uitest::pressKey(*pane, Qt::Key_Tab)); break;
        case Road::ShiftTab: ASSERT_TRUE(vr::uitest::pressKey(*pane, Qt::Key_Backtab, Qt::ShiftModifier)); break;
        case Road::Click: ASSERT_TRUE(clickAt(*pane, shown - 10, rowMiddle)); break;
        case Road::Script: ASSERT_EQ(pane->SetColumn(c.to), 1); break;
        }
        vr::uitest::settle();
        ASSERT_EQ(pane->GetColumnName(), c.to);
        ASSERT_EQ(pane->GetRow(), 2);
        const long x = pane->scrollX();
        EXPECT_LE(x, to.x) << "its start in view";
        EXPECT_GE(x + shown, to.x + to.width) << "its end in view";
        const int middle = to.x + to.width / 2 - static_cast<int>(x);
        EXPECT_EQ(onTop(*pane, middle, rowMiddle), "QLineEdit") << "its editor where the person looks";
        grab(std::string("into_view_") + c.to);
        ASSERT_TRUE(vr::uitest::pressKey(*pane, Qt::Key_End));
        ASSERT_TRUE(vr::uitest::pressKey(*pane, Qt::Key_Home, Qt::ShiftModifier));
        ASSERT_TRUE(vr::uitest::typeText(*pane, c.typed));
        EXPECT_EQ(vr::uitest::shownText(*pane), c.typed);
        ASSERT_TRUE(vr::uitest::pressKey(*pane, Qt::Key_Return));
        EXPECT_EQ(pane->GetItemString(2, c.to).valueOr(""), c.typed) << "stored in the cell the person saw";
        vr::destroy(m_window);
        vr::uitest::settle();
    }
}

// A list that takes no input stays where it is when a click chooses a row at a column shown in part: the
// row's text stays under the pointer.
TEST_F(Across, AClickInAListThatTakesNoInputLeavesItWhereItIs)
{
    const int width = 420, shown = width - barWidth();
    Ref<vr::DataPaneControl> pane = openGrid(width, kHeader + 8 * kDetail);
    ASSERT_EQ(pane->Modify("DataPane.ReadOnly=yes"), "");
    const int rowMiddle = kHeader + 2 * kDetail + kDetail / 2;  // row 3
    ASSERT_TRUE(clickAt(*pane, shown - 10, rowMiddle));
    vr::uitest::settle();
    EXPECT_EQ(pane->GetRow(), 3);
    EXPECT_EQ(pane->GetColumnName(), "note");
    EXPECT_EQ(pane->scrollX(), 0);
    EXPECT_EQ(onTop(*pane, shown - 10, rowMiddle), "control") << "no editor in a list";
    grab("list_click");
}

// A gesture across, and how far it moves the rows in pixels.
enum class Gesture { RightArrow, WheelOverTheBar, TiltedRight, SwipedRightInParts, TiltedRightThenLeft };

// The bar across moves the columns by a step a person sees (20 pixels), a notch of the wheel over it by the
// platform's lines of steps, and so does a wheel tilted sideways or a touchpad's sideways swipe over the
// rows: the columns are drawn that far to the left.
TEST_F(Across, TheBarAcrossStepsByAStretchAPersonSeesAndTheWheelTurnsSideways)
{
    const int notch = 20 * QApplication::wheelScrollLines();
    const struct {
        const char* what;
        Gesture gesture;
        int moved;  // pixels
        const char* png;
    } cases[] = {
        {"the right arrow clicked", Gesture::RightArrow, 20, "arrow"},
        {"a notch of the wheel over the bar across", Gesture::WheelOverTheBar, notch, "wheel_over_bar"},
        {"the wheel tilted right a notch over the rows", Gesture::TiltedRight, notch, "tilted"},
        {"a touchpad's sideways swipe, a notch in four parts", Gesture::SwipedRightInParts, notch, "swiped"},
        {"tilted right two notches, then left one", Gesture::TiltedRightThenLeft, notch, "tilted_back"},
    };
    const int width = 420, height = kHeader + 8 * kDetail;
    const int lineY = kHeader + 1;  // the top of row 1, where only the grid's lines are drawn
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<vr::DataPaneControl> pane = openGrid(width, height);
        ASSERT_EQ(pane->scrollX(), 0);
        ASSERT_EQ(colourAt(picture(*pane), 123, lineY), kGridLine) << "the name column's line";
        int32_t x = 0, y = 0;
        switch (c.gesture) {
        case Gesture::RightArrow:
            ASSERT_TRUE(vr::uitest::scrollBarPart(*pane, true, vr::uitest::ScrollBarPart::LineOn, x, y));
            ASSERT_TRUE(vr::uitest::click(*pane, x, y));
            break;
        case Gesture::WheelOverTheBar:
            ASSERT_TRUE(vr::uitest::scrollBarPart(*pane, true, vr::uitest::ScrollBarPart::PageOn, x, y));
            ASSERT_TRUE(vr::uitest::turnWheelAt(*pane, x, y, 1));
            break;
        case Gesture::TiltedRight: ASSERT_TRUE(vr::uitest::turnWheelAt(*pane, -1, -1, 1, 0, true)); break;
        case Gesture::SwipedRightInParts:
            for (int i = 0; i < 4; ++i) ASSERT_TRUE(vr::uitest::turnWheelAt(*pane, -1, -1, 0, 30, true));
            break;
        case Gesture::TiltedRightThenLeft:
            ASSERT_TRUE(vr::uitest::turnWheelAt(*pane, -1, -1, 2, 0, true));
            ASSERT_TRUE(vr::uitest::turnWheelAt(*pane, -1, -1, -1, 0, true));
            break;
        }
        vr::uitest::settle();
        EXPECT_EQ(pane->scrollX(), c.moved);
        EXPECT_EQ(pane->scrollY(), 0) << "nothing moved down";
        grab(c.png);
        const QImage after = picture(*pane);
        EXPECT_EQ(colourAt(after, 123 - c.moved, lineY), kGridLine) << "the name column's line, moved left";
        EXPECT_NE(colourAt(after, 123, lineY), kGridLine) << "nothing left where it was";
        vr::destroy(m_window);
        vr::uitest::settle();
    }
}

// The name column's heading edge dragged: the columns after it move along by as much, in every band, as
// Describe answers and as the screen shows, and a click on each lands in its own cell.
TEST_F(Across, AColumnWidenedOrNarrowedPushesTheColumnsAfterItAlong)
{
    const struct {
        const char* what;
        int to;  // where the edge is let go, in pixels
        const char* png;
    } cases[] = {
        {"widened", 190, "widened"},
        {"narrowed", 80, "narrowed"},
    };
    const int rowMiddle = kHeader + kDetail / 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<vr::DataPaneControl> pane = openGrid(960, kHeader + 8 * kDetail);
        const int by = c.to - 122;
        ASSERT_TRUE(vr::uitest::drag(*pane, units(122, true), units(12, false), *pane, units(c.to, true), units(12, false)));
        vr::uitest::settle();
        grab(c.png);
        EXPECT_EQ(pane->Describe("name.width"), std::to_string(120 + by));
        EXPECT_EQ(pane->Describe("name_t.width"), std::to_string(120 + by));
        for (const Column& after : kColumns) {
            if (std::string(after.name) == "name") continue;
            SCOPED_TRACE(after.name);
            EXPECT_EQ(pane->Describe(std::string(after.name) + ".x"), std::to_string(after.x + by));
            EXPECT_EQ(pane->Describe(std::string(after.name) + "_t.x"), std::to_string(after.x + by));
        }
        // the lines drawn a pixel right of the name and of the code, where the columns now end
        const QImage shown = picture(*pane);
        EXPECT_EQ(colourAt(shown, 123 + by, kHeader + 1), kGridLine);
        EXPECT_EQ(colourAt(shown, 207 + by, kHeader + 1), kGridLine);
        // the name's editor ends where its column does, and the code's cell takes its own click
        const int codeMiddle = 166 + by;
        ASSERT_TRUE(clickAt(*pane, 60, rowMiddle));
        ASSERT_EQ(pane->GetColumnName(), "name");
        EXPECT_EQ(onTop(*pane, codeMiddle, rowMiddle), "control") << "the code's value beside the name's editor";
        ASSERT_TRUE(clickAt(*pane, codeMiddle, rowMiddle));
        EXPECT_EQ(pane->GetColumnName(), "code");
        EXPECT_EQ(onTop(*pane, codeMiddle, rowMiddle), "QLineEdit");
        vr::destroy(m_window);
        vr::uitest::settle();
    }
}

// The pointer takes the shape that tells a heading's edge can be dragged where it can, and only there.
TEST_F(Across, ThePointerShowsWhereAHeadingsEdgeCanBeDragged)
{
    Ref<vr::DataPaneControl> pane = openGrid(960, kHeader + 8 * kDetail);
    const struct {
        const char* what;
        int x, y;  // pixels of the pane
        Qt::CursorShape shape;
    } points[] = {
        {"the name heading's right edge", 122, 12, Qt::SplitHCursor},
        {"the middle of the name heading", 60, 12, Qt::ArrowCursor},
        {"a pixel left of the code heading's right edge", 205, 12, Qt::SplitHCursor},
        {"the name column's edge in a row", 122, kHeader + 12, Qt::ArrowCursor},
        {"the last heading's right edge", 818, 12, Qt::SplitHCursor},
        {"beside the headings", 900, 12, Qt::ArrowCursor},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(vr::uitest::pointerShapeAt(*pane, units(p.x, true), units(p.y, false)), p.shape);
    }
}

// The bars as every grid lays them out: the bar down beside the rows (the last column scrolled fully right
// ends left of it), the bar across under them, each to the pane's corner when the other does not show.
TEST_F(Across, TheScrollBarsLieAsEveryGridsDo)
{
    const int bar = barWidth();
    const struct {
        const char* what;
        int width, rows;
        bool down, across;
        const char* png;
    } cases[] = {
        {"both bars", 420, 40, true, true, "bars_both"},
        {"only the bar across, a few rows", 420, 3, false, true, "bars_across"},
        {"only the bar down, every column shown", 900, 40, true, false, "bars_down"},
    };
    const int height = kHeader + 8 * kDetail;
    const int rowMiddle = kHeader + kDetail / 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<vr::DataPaneControl> pane = openGrid(c.width, height, c.rows);
        // scrolled fully right, the wheel tilted well past the end
        ASSERT_TRUE(vr::uitest::turnWheelAt(*pane, -1, -1, 40, 0, true));
        vr::uitest::settle();
        const int shown = c.width - (c.down ? bar : 0);
        EXPECT_EQ(pane->scrollX(), std::max(0, kWidest - shown)) << "the last column's end at the body's right edge";
        grab(c.png);
        // the required flag's last pixels, clicked: its editor, left of the bar down
        const int lastPixel = kWidest - 1 - static_cast<int>(pane->scrollX());
        ASSERT_TRUE(clickAt(*pane, lastPixel - 2, rowMiddle));
        EXPECT_EQ(pane->GetColumnName(), "required");
        EXPECT_EQ(onTop(*pane, lastPixel, rowMiddle), "QLineEdit") << "the last column's end";
        EXPECT_EQ(onTop(*pane, c.width - bar / 2, rowMiddle), c.down ? "QScrollBar" : "QLineEdit") << "the right edge";
        EXPECT_EQ(onTop(*pane, 60, height - bar / 2), c.across ? "QScrollBar" : "control") << "the bottom edge";
        // the corner: the bar that shows reaches it, and with both neither lies there
        const char* corner = c.down && c.across ? "control" : c.down || c.across ? "QScrollBar" : "control";
        EXPECT_EQ(onTop(*pane, c.width - 3, height - 3), corner) << "the corner";
        vr::destroy(m_window);
        vr::uitest::settle();
    }
}

}  // namespace acrosstest
