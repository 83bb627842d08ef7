// Measured rows laid out as they are asked for: every answer of the layout (the row at a point, a row's top,
// the body's height at the end, the pages) is the one a layout laid out at once gives where the rows are
// asked near those measured, whatever changed after part of the rows were laid out; and on screen a person
// scrolling by the wheel, the keys and the bar, far jumps included, sees the rows a pane whose rows were all
// measured first shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>

#include "runtime/datapane/datapane.h"
#include "runtime/datapane/view/pane_layout.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/ui/qt/custom_widget.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "tests/runtime/datapane/view/layout_text.h"
#include "tests/runtime/datapane/view/pane_window.h"
#include "tests/runtime/datapane/view/view_reset.h"

using namespace vr::dp;

namespace {

// A grid without groups whose note grows ten units for every ten characters; with a font expression the
// note of a row whose number is above 20 is written larger, and the row grows by seven more.
const char* kAskedNotes = R"dp(release 5; datapane(units=1) header(height=20) detail(height=10) footer(height=16) summary(height=30)
table(column=(type=long name=n dbname="n") column=(type=char(200) name=note dbname="note"))
column(name=n band=detail x=0 y=0 width=80 height=10)
column(name=note band=detail x=90 y=0 width=80 height=10 height.autosize=yes))dp";

std::string askedWithFont()
{
    std::string s = kAskedNotes;
    const std::string grows = "height.autosize=yes";
    return s.insert(s.find(grows) + grows.size(), " font.height=\"0~tif(n > 20, 7, 0)\"");
}

// The rows: notes of 0 to 30 characters, so that the rows are 10 to 40 units high, in no order.
std::string askedNoteRows(long rows)
{
    std::string s;
    for (long i = 1; i <= rows; ++i) s += std::to_string(i) + "\t" + std::string(static_cast<size_t>(i * 7 % 31), 'x') + "\n";
    return s;
}

// What the view's measurer does, counting the rows it measures: the note's length, and the font's height
// where it is worked out per row.
PaneLayout::AutoHeight countingMeasurer(DataPane& pane, long& measured)
{
    PaneLayout::AutoHeight m;
    m.measure = [&pane, &measured](const std::string& band, long row) -> std::optional<BandSize> {
        if (band != "detail") return std::nullopt;
        ++measured;
        const long length = static_cast<long>(pane.getItemString(row, "note").valueOr("").size());
        return BandSize{10 + length / 10 * 10 + roundedNumberOr(pane.attributeFor("note", "font.height", row), 0), {}};
    };
    m.reads = [&pane](const std::string&) {
        const ExpressionReads font = pane.attributeReads("note", "font.height").value_or(ExpressionReads{});
        HeightReads reads{!font.rowContext, font.inRow, font.overRows};
        reads.columns.push_back(pane.data().columnNumber("note"));
        return reads;
    };
    return m;
}

constexpr long kAskedFar = std::numeric_limits<long>::max() / 4;

// Ways to ask a layout everything it answers, each starting with a different question: the answers by
// question, to compare with those of a layout laid out at once.
using AskedAnswers = std::map<std::string, long>;
using AskedWay = std::function<void(const PaneLayout&, long rows, AskedAnswers&)>;

void askedPoints(const PaneLayout& layout, long height, AskedAnswers& a)
{
    for (long y = 0; y <= height + 12; ++y) {
        a["row at " + std::to_string(y)] = layout.rowAt(0, y);
        a["run at " + std::to_string(y)] = layout.runAt(0, y);
    }
}

void askedRows(const PaneLayout& layout, long rows, AskedAnswers& a)
{
    for (long r = 0; r <= rows + 1; ++r) {
        a["top of " + std::to_string(r)] = layout.yOfRow(r);
        a["run of " + std::to_string(r)] = layout.runOfRow(r);
        a["page of " + std::to_string(r)] = layout.pageOfRow(r);
    }
}

// The body's height (which measures every row), what the scroll range at the end then reads, and the whole
// layout as text.
void askedWhole(const PaneLayout& layout, long rows, AskedAnswers& a)
{
    a["height"] = layout.bodyHeight();
    a["height past the end"] = layout.heightPast(kAskedFar);
    a["runs"] = static_cast<long>(layout.runCount());
    const std::vector<std::string> text = layoutText(layout, rows);
    for (size_t i = 0; i < text.size(); ++i) a[text[i]] = static_cast<long>(i);
}

const struct {
    const char* what;
    AskedWay ask;
} kAskings[] = {
    // point by point down the body: each question asks for just one unit past the rows laid out
    {"the points down the body first",
     [](const PaneLayout& l, long rows, AskedAnswers& a) {
         askedPoints(l, rows * 40, a);
         askedRows(l, rows, a);
         askedWhole(l, rows, a);
     }},
    {"the rows one by one first",
     [](const PaneLayout& l, long rows, AskedAnswers& a) {
         askedRows(l, rows, a);
         askedPoints(l, rows * 40, a);
         askedWhole(l, rows, a);
     }},
    // (its place is the whole layout's only where it is near the rows measured)
    {"the last row first",
     [](const PaneLayout& l, long rows, AskedAnswers& a) {
         EXPECT_GE(l.yOfRow(rows), 0);
         askedPoints(l, rows * 40, a);
         askedRows(l, rows, a);
         askedWhole(l, rows, a);
     }},
    {"the scroll range at the end first",
     [](const PaneLayout& l, long rows, AskedAnswers& a) {
         askedWhole(l, rows, a);
         askedRows(l, rows, a);
         askedPoints(l, rows * 40, a);
     }},
};

}  // namespace

// A layout kept for a pane, part of whose rows were laid out when the rows changed (a value, rows inserted or
// deleted about where the laid out rows end, a sort, a filter), answers every question as a layout of the
// changed rows laid out at once, however it is asked.
TEST(RowsAsAsked, EveryAnswerIsTheOneOfTheRowsLaidOutAtOnceAfterAnyChange)
{
    constexpr long kRows = 30;
    // the rows the first question lays out: those down to body y 200 (rows 1-11)
    constexpr long kAsked = 200;
    const std::string longNote(38, 'y');
    auto note = [&](long row, const std::string& text) {
        return [=](DataPane& p) { ASSERT_EQ(p.setItem(row, "note", vr::Value(text)), 1); };
    };
    const struct {
        const char* what;
        std::function<void(DataPane&)> change;
    } changes[] = {
        {"nothing", [](DataPane&) {}},
        {"a note laid out growing", note(2, longNote)},
        {"the last laid out row's note growing", note(11, longNote)},
        {"the last laid out row's note shrinking", note(11, "")},
        {"the first row not laid out growing", note(12, longNote)},
        {"a number the font reads, laid out", [](DataPane& p) { ASSERT_EQ(p.setItem(3, "n", vr::Value(int32_t(99))), 1); }},
        {"a row inserted among those laid out", [](DataPane& p) { ASSERT_EQ(p.insertRow(4), 4); }},
        {"a row inserted before the last laid out", [](DataPane& p) { ASSERT_EQ(p.insertRow(11), 11); }},
        {"a row inserted after the last laid out", [](DataPane& p) { ASSERT_EQ(p.insertRow(12), 12); }},
        {"a row appended", [](DataPane& p) { ASSERT_EQ(p.insertRow(0), kRows + 1); }},
        {"a row deleted among those laid out", [](DataPane& p) { ASSERT_EQ(p.deleteRow(3), 1); }},
        {"the last laid out row deleted", [](DataPane& p) { ASSERT_EQ(p.deleteRow(11), 1); }},
        {"the first row not laid out deleted", [](DataPane& p) { ASSERT_EQ(p.deleteRow(12), 1); }},
        {"the last row deleted", [](DataPane& p) { ASSERT_EQ(p.deleteRow(kRows), 1); }},
        {"the rows sorted", [](DataPane& p) {
             ASSERT_EQ(p.setSort("note D, n A"), 1);
             ASSERT_EQ(p.sort(), 1);
         }},
        {"the rows filtered", [](DataPane& p) {
             ASSERT_EQ(p.setFilter("mod(n, 3) <> 1"), 1);
             ASSERT_EQ(p.filter(), 1);
         }},
        {"a filter taken away again", [](DataPane& p) {
             ASSERT_EQ(p.setFilter("n > 5"), 1);
             ASSERT_EQ(p.filter(), 1);
             ASSERT_EQ(p.setFilter(""), 1);
             ASSERT_EQ(p.filter(), 1);
         }},
        {"several changes between two looks", [&](DataPane& p) {
             ASSERT_EQ(p.insertRow(5), 5);
             ASSERT_EQ(p.setItem(5, "note", vr::Value(longNote)), 1);
             ASSERT_EQ(p.deleteRow(1), 1);
             ASSERT_EQ(p.setItem(10, "note", vr::Value(longNote)), 1);
             ASSERT_EQ(p.deleteRow(11), 1);
             ASSERT_EQ(p.insertRow(12), 12);
         }},
    };
    for (const std::string& syntax : {std::string(kAskedNotes), askedWithFont()}) {
        for (const auto& c : changes) {
            for (const auto& asking : kAskings) {
                const std::string what =
                    std::string(syntax == kAskedNotes ? "" : "a font of the row: ") + c.what + ", " + asking.what;
                DataPane pane;
                ASSERT_EQ(pane.create(syntax), 1);
                long measured = 0;
                pane.setAutoHeight(countingMeasurer(pane, measured));
                ASSERT_EQ(pane.importString(askedNoteRows(kRows)), kRows);
                KeptLayout screen;
                auto screenNow = [&]() -> const PaneLayout& {
                    return screen.get(pane.model(), pane.data(), pane.layoutGeneration(), false, pane.autoHeight());
                };
                EXPECT_EQ(screenNow().rowAt(0, kAsked), 11) << what;
                EXPECT_TRUE(screenNow().rowsLeft()) << what;
                EXPECT_EQ(measured, 11) << what << ": the rows down to the point asked for, and no more";
                c.change(pane);
                AskedAnswers asNeeded, atOnce;
                asking.ask(screenNow(), pane.rowCount(), asNeeded);
                asking.ask(PaneLayout::build(pane.model(), pane.data(), std::nullopt, pane.autoHeight(), true),
                           pane.rowCount(), atOnce);
                EXPECT_EQ(asNeeded, atOnce) << what;
            }
        }
    }
}

// While rows are left to lay out the body's height past a point is more than that point, and the layout
// grows as it is asked; a layout of no measured rows, or of groups, is laid out at once.
TEST(RowsAsAsked, TheHeightPastAPointLeavesRoomPastItUntilTheEnd)
{
    DataPane pane;
    ASSERT_EQ(pane.create(kAskedNotes), 1);
    long measured = 0;
    pane.setAutoHeight(countingMeasurer(pane, measured));
    ASSERT_EQ(pane.importString(askedNoteRows(300)), 300);
    const PaneLayout atOnce = PaneLayout::build(pane.model(), pane.data(), std::nullopt, pane.autoHeight(), true);
    const PaneLayout layout = PaneLayout::build(pane.model(), pane.data(), std::nullopt, pane.autoHeight());
    measured = 0;
    for (long y : {0L, 99L, 1000L, 2500L}) {
        // the rows left take at least the detail band's height each
        const long past = layout.heightPast(y);
        EXPECT_GT(past, y) << y;
        EXPECT_GE(past, y + (300 - layout.rowsLaidOut()) * 10) << y;
        EXPECT_TRUE(layout.rowsLeft()) << y;
        EXPECT_GT(layout.rowsLaidOut(), 0);
        EXPECT_LT(layout.rowsLaidOut(), 300);
        EXPECT_EQ(measured, layout.rowsLaidOut()) << "each row measured once";
    }
    EXPECT_EQ(layout.heightPast(atOnce.bodyHeight() - 1), atOnce.bodyHeight());
    EXPECT_FALSE(layout.rowsLeft());
    EXPECT_EQ(measured, 300);
    // nothing is left to lay out where the rows' height is fixed, or where groups break (laid out whole)
    std::string fixed = kAskedNotes, grouped = kAskedNotes;
    fixed.erase(fixed.find(" height.autosize=yes"), std::string(" height.autosize=yes").size());
    grouped.replace(grouped.find("summary(height=30)"), 18, "summary(height=30) header.1(height=12 by=\"n\")");
    for (const std::string& syntax : {fixed, grouped}) {
        DataPane other;
        ASSERT_EQ(other.create(syntax), 1);
        long count = 0;
        other.setAutoHeight(countingMeasurer(other, count));
        ASSERT_EQ(other.importString(askedNoteRows(50)), 50);
        EXPECT_FALSE(PaneLayout::build(other.model(), other.data(), std::nullopt, other.autoHeight()).rowsLeft()) << syntax;
    }
}

namespace {

// A grid as a person sees it: a note whose font a column of its row makes larger, so that its row grows.
const char* kAskedGrid = R"dp(release 5; datapane(units=1 processing=1) header(height=24) detail(height=22)
table(column=(type=long name=n dbname="n") column=(type=char(1) name=big dbname="big")
 column=(type=char(40) name=note dbname="note"))
text(name=n_t band=header text="Number" x=2 y=2 width=80 height=20)
text(name=note_t band=header text="Note" x=86 y=2 width=200 height=20)
column(name=n band=detail x=2 y=1 width=80 height=20 tabsequence=10)
column(name=note band=detail x=86 y=1 width=200 height=20 tabsequence=20 height.autosize=yes
 font.height="-8~tif(big='y',-24,-8)"))dp";

std::string askedGridRows(long rows)
{
    std::string s;
    for (long i = 1; i <= rows; ++i) s += std::to_string(i) + "\t" + (i % 3 == 0 ? "y" : "n") + "\tnote " + std::to_string(i) + "\n";
    return s;
}

class RowsAsAskedOnScreen : public ::testing::Test {
protected:
    void SetUp() override { vr::ensureUiApplication(); }
    void TearDown() override { resetViewRuntime(); }

    // What the pane shows; without `withBar`, the bar down left out (its range is an estimate until every
    // row was measured).
    static QImage shown(vr::DataPaneControl& pane, bool withBar)
    {
        // each pane seen holding the focus, its editor left out (its caret blinks)
        EXPECT_TRUE(vr::uitest::focus(pane));
        vr::uitest::settle();
        QWidget* widget = vr::ui::customWidget(pane);
        QImage image = widget->grab().toImage();
        QPainter painter(&image);
        for (QLineEdit* edit : widget->findChildren<QLineEdit*>())
            if (edit->isVisible()) painter.fillRect(QRect(edit->mapTo(widget, QPoint(0, 0)), edit->size()), Qt::magenta);
        for (QScrollBar* bar : widget->findChildren<QScrollBar*>())
            if (!withBar && bar->isVisible() && bar->orientation() == Qt::Vertical)
                painter.fillRect(QRect(bar->mapTo(widget, QPoint(0, 0)), bar->size()), Qt::magenta);
        return image;
    }

    // Whether the row the body's bottom edge cuts (or the last row, ending above it) is drawn: some of its
    // pixels inside the body (at 100%, a unit a pixel) are not the ground's white.
    static bool cutRowDrawn(vr::DataPaneControl& pane)
    {
        const QImage image = shown(pane, false);
        const vr::dp::PaneLayout& layout = pane.screenLayout();
        const long header = layout.headerHeight(), bottom = header + pane.visibleBodyHeight();
        // below the last row: the last row
        long row = layout.rowAt(0, pane.scrollY() + pane.visibleBodyHeight() - 1);
        if (row == 0) row = pane.pane().rowCount();
        const long top = header + layout.yOfRow(row) - pane.scrollY();
        for (long y = top + 1; y < bottom; ++y)
            for (int x = 0; x < 280; ++x)
                if (image.pixel(x, static_cast<int>(y)) != qRgb(255, 255, 255)) return true;
        return false;
    }

    vr::Ref<vr::Window> m_asNeeded, m_atOnce;
};

}  // namespace

// A grid of rows of different heights shows at first with only the rows on screen measured, and scrolled by
// the wheel and the keys it shows what a grid whose rows were all measured first shows: the same rows at the
// same places and the same current row; near the top at the same scroll position, and from Ctrl+End on
// with the rows above the view not measured.
TEST_F(RowsAsAskedOnScreen, ScrollingByTheWheelAndTheKeysShowsWhatAllRowsMeasuredFirstShow)
{
    constexpr long kRows = 600;
    vr::Ref<vr::DataPaneControl> lazy = openPaneWindow(m_asNeeded, "as needed", 360, 300, kAskedGrid, askedGridRows(kRows));
    vr::Ref<vr::DataPaneControl> whole = openPaneWindow(m_atOnce, "at once", 360, 300, kAskedGrid, askedGridRows(kRows));
    ASSERT_TRUE(lazy && whole);
    EXPECT_TRUE(lazy->screenLayout().rowsLeft());
    EXPECT_LT(lazy->screenLayout().rowsLaidOut(), 20) << "the rows on screen, and a few more";
    // the other grid's rows all measured before anything is done to it
    EXPECT_GT(whole->screenLayout().bodyHeight(), 0);
    EXPECT_FALSE(whole->screenLayout().rowsLeft());
    const struct {
        const char* what;
        std::function<void(vr::DataPaneControl&)> gesture;
        bool atTheEnd;
    } steps[] = {
        {"shown", [](vr::DataPaneControl&) {}, false},
        {"the wheel down seven notches", [](vr::DataPaneControl& p) { ASSERT_TRUE(vr::uitest::turnWheel(p, 7)); }, false},
        {"Page Down three times",
         [](vr::DataPaneControl& p) {
             for (int i = 0; i < 3; ++i) ASSERT_TRUE(vr::uitest::pressKey(p, Qt::Key_PageDown));
         },
         false},
        {"the row moved down by Down forty times",
         [](vr::DataPaneControl& p) {
             for (int i = 0; i < 40; ++i) ASSERT_TRUE(vr::uitest::pressKey(p, Qt::Key_Down));
         },
         false},
        {"Ctrl+End", [](vr::DataPaneControl& p) { ASSERT_TRUE(vr::uitest::pressKey(p, Qt::Key_End, Qt::ControlModifier)); },
         true},
        {"the wheel up four notches", [](vr::DataPaneControl& p) { ASSERT_TRUE(vr::uitest::turnWheel(p, -4)); }, true},
        {"Ctrl+Home", [](vr::DataPaneControl& p) { ASSERT_TRUE(vr::uitest::pressKey(p, Qt::Key_Home, Qt::ControlModifier)); },
         true},
    };
    long furthest = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.gesture(*lazy);
        s.gesture(*whole);
        // past the far jump the rows above the view are placed by the estimate: the same rows show
        if (!s.atTheEnd) {
            EXPECT_EQ(lazy->scrollY(), whole->scrollY());
        }
        furthest = std::max(furthest, whole->scrollY());
        EXPECT_EQ(lazy->GetRow(), whole->GetRow());
        EXPECT_EQ(lazy->pane().firstRowOnPage(), whole->pane().firstRowOnPage());
        EXPECT_TRUE(shown(*lazy, false) == shown(*whole, false));
        EXPECT_TRUE(cutRowDrawn(*lazy)) << "the row at the bottom edge";
        if (s.atTheEnd) {
            EXPECT_TRUE(lazy->screenLayout().rowsLeft()) << "the far jump measured what it shows";
        }
    }
    EXPECT_GT(furthest, 0) << "the steps scrolled";
}

namespace {

// Rows of which a stretch, at the start or at the end, is written larger and so higher.
std::string farRows(long rows, bool bigFirst)
{
    std::string s;
    for (long i = 1; i <= rows; ++i) {
        const bool big = bigFirst ? i <= 400 : i > rows - 400;
        s += std::to_string(i) + "\t" + (big ? "y" : "n") + "\tnote " + std::to_string(i) + "\n";
    }
    return s;
}

}  // namespace

// A far jump (the thumb dragged to the middle or the end, Ctrl+End, then a click on the track, Page Down and
// the wheel) lands where the person asked and measures the rows it shows, not those before them: the rows
// show as a grid whose rows were all measured shows them from the same top row, the last row whole at the
// bottom at the end, whether the high rows come first or last; and so they do after a row's height, a row
// inserted and a row deleted change there.
TEST_F(RowsAsAskedOnScreen, AFarJumpLandsWhereAskedAndMeasuresWhatItShows)
{
    constexpr long kRows = 3000;
    using vr::uitest::ScrollBarPart;
    for (const bool bigFirst : {true, false}) {
        SCOPED_TRACE(bigFirst ? "high rows first" : "high rows last");
        vr::Ref<vr::DataPaneControl> lazy = openPaneWindow(m_asNeeded, "as needed", 360, 300, kAskedGrid, farRows(kRows, bigFirst));
        vr::Ref<vr::DataPaneControl> whole = openPaneWindow(m_atOnce, "at once", 360, 300, kAskedGrid, farRows(kRows, bigFirst));
        ASSERT_TRUE(lazy && whole);
        ASSERT_GT(whole->screenLayout().bodyHeight(), 0);
        // the same rows from the same top row as the grid measured whole
        auto sameAsWhole = [&] {
            const vr::dp::PaneLayout& layout = lazy->screenLayout();
            const long top = layout.rowAt(0, lazy->scrollY());
            EXPECT_GT(top, 0);
            EXPECT_EQ(whole->SetRow(lazy->GetRow()), 1);
            whole->setScroll(0, whole->screenLayout().yOfRow(top) + lazy->scrollY() - layout.yOfRow(top));
            EXPECT_EQ(whole->SelectRow(0, false), 1);  // shown again, its editor placed
            return shown(*lazy, false) == shown(*whole, false);
        };
        auto lastRowWholeAtTheBottom = [&] {
            const vr::dp::PaneLayout& layout = lazy->screenLayout();
            const long bottom = layout.yOfRow(kRows) + layout.run(static_cast<size_t>(layout.runOfRow(kRows))).height;
            return bottom <= lazy->scrollY() + lazy->visibleBodyHeight() &&
                   bottom > lazy->scrollY() + lazy->visibleBodyHeight() - 22 * 2;
        };
        int32_t x = 0, thumb = 0, back = 0, on = 0;
        ASSERT_TRUE(vr::uitest::scrollBarPart(*lazy, false, ScrollBarPart::LineBack, x, back));
        ASSERT_TRUE(vr::uitest::scrollBarPart(*lazy, false, ScrollBarPart::LineOn, x, on));
        const struct {
            const char* what;
            std::function<void()> gesture;
            long nearRow;  // the row the top should be near (within a tenth of the rows), 0: the end, -1: any
        } steps[] = {
            {"the thumb dragged to the middle",
             [&] {
                 ASSERT_TRUE(vr::uitest::scrollBarPart(*lazy, false, ScrollBarPart::Thumb, x, thumb));
                 ASSERT_TRUE(vr::uitest::drag(*lazy, x, thumb, *lazy, x, (back + on) / 2));
             },
             kRows / 2},
            {"a click on the track below the thumb",
             [&] {
                 int32_t y = 0;
                 ASSERT_TRUE(vr::uitest::scrollBarPart(*lazy, false, ScrollBarPart::PageOn, x, y));
                 ASSERT_TRUE(vr::uitest::click(*lazy, x, y));
             },
             kRows / 2},
            {"Page Down", [&] { ASSERT_TRUE(vr::uitest::pressKey(*lazy, Qt::Key_PageDown)); }, kRows / 2},
            {"the wheel up three notches", [&] { ASSERT_TRUE(vr::uitest::turnWheel(*lazy, -3)); }, kRows / 2},
            {"the thumb dragged to the end",
             [&] {
                 ASSERT_TRUE(vr::uitest::scrollBarPart(*lazy, false, ScrollBarPart::Thumb, x, thumb));
                 ASSERT_TRUE(vr::uitest::drag(*lazy, x, thumb, *lazy, x, on));
             },
             0},
            {"Ctrl+Home", [&] { ASSERT_TRUE(vr::uitest::pressKey(*lazy, Qt::Key_Home, Qt::ControlModifier)); }, 1},
            {"Ctrl+End", [&] { ASSERT_TRUE(vr::uitest::pressKey(*lazy, Qt::Key_End, Qt::ControlModifier)); }, 0},
            // changes far down, to both grids, while the view shows the end
            {"a row in view made high by SetItem",
             [&] {
                 for (vr::DataPaneControl* p : {lazy.get(), whole.get()}) ASSERT_EQ(p->SetItem(kRows - 3, "big", vr::Value(std::string("y"))), 1);
             },
             -1},
            {"a row inserted in view",
             [&] {
                 for (vr::DataPaneControl* p : {lazy.get(), whole.get()}) ASSERT_EQ(p->InsertRow(kRows - 5), kRows - 5);
             },
             -1},
            {"a row deleted in view",
             [&] {
                 for (vr::DataPaneControl* p : {lazy.get(), whole.get()}) ASSERT_EQ(p->DeleteRow(kRows - 8), 1);
             },
             -1},
            {"a row far above the view made high by SetItem",
             [&] {
                 for (vr::DataPaneControl* p : {lazy.get(), whole.get()}) ASSERT_EQ(p->SetItem(kRows / 3, "big", vr::Value(std::string("y"))), 1);
             },
             -1},
        };
        for (const auto& s : steps) {
            SCOPED_TRACE(s.what);
            s.gesture();
            const long top = lazy->screenLayout().rowAt(0, lazy->scrollY());
            if (s.nearRow == 0) {
                EXPECT_TRUE(lastRowWholeAtTheBottom()) << top;
            } else if (s.nearRow > 0) {
                EXPECT_LE(std::abs(top - s.nearRow), kRows / 10) << top;
            }
            EXPECT_TRUE(sameAsWhole());
            EXPECT_TRUE(cutRowDrawn(*lazy)) << "the row at the bottom edge";
            EXPECT_LT(lazy->screenLayout().rowsLaidOut(), kRows / 4) << "the rows shown, not those before them";
        }
        vr::destroy(m_asNeeded);
        vr::destroy(m_atOnce);
    }
}

// A script's ScrollToRow to a far row that is not the last brings it in whole where it belongs: from below to
// the body's bottom, from above to its top, whether the high rows come first or last, with the rows around it
// drawn as a grid whose rows were all measured draws them from the same top row.
TEST_F(RowsAsAskedOnScreen, ScrollToRowShowsAFarRowWholeWhereItBelongs)
{
    constexpr long kRows = 3000;
    for (const bool bigFirst : {true, false}) {
        SCOPED_TRACE(bigFirst ? "high rows first" : "high rows last");
        vr::Ref<vr::DataPaneControl> lazy = openPaneWindow(m_asNeeded, "as needed", 360, 300, kAskedGrid, farRows(kRows, bigFirst));
        vr::Ref<vr::DataPaneControl> whole = openPaneWindow(m_atOnce, "at once", 360, 300, kAskedGrid, farRows(kRows, bigFirst));
        ASSERT_TRUE(lazy && whole);
        ASSERT_GT(whole->screenLayout().bodyHeight(), 0);
        const struct {
            long row;
            bool fromBelow;  // brought in from below the view: it ends at the body's bottom, else it starts at its top
        } cases[] = {{kRows - 380, true}, {kRows / 2, false}, {kRows - 40, true}, {420, false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.row);
            ASSERT_EQ(lazy->ScrollToRow(static_cast<int32_t>(c.row)), 1);
            vr::uitest::settle();
            const vr::dp::PaneLayout& layout = lazy->screenLayout();
            const long top = layout.yOfRow(c.row);
            const long bottom = top + layout.run(static_cast<size_t>(layout.runOfRow(c.row))).height;
            const long viewTop = lazy->scrollY(), viewBottom = viewTop + lazy->visibleBodyHeight();
            EXPECT_GE(top, viewTop);
            EXPECT_LE(bottom, viewBottom);
            if (c.fromBelow) EXPECT_GT(bottom, viewBottom - 2 * 22) << "at the bottom";
            else EXPECT_EQ(top, viewTop) << "at the top";
            // the same rows at the same places as the grid measured whole, from the same top row
            const long first = layout.rowAt(0, viewTop);
            ASSERT_GT(first, 0);
            EXPECT_EQ(whole->SetRow(lazy->GetRow()), 1);
            whole->setScroll(0, whole->screenLayout().yOfRow(first) + viewTop - layout.yOfRow(first));
            EXPECT_EQ(whole->SelectRow(0, false), 1);
            EXPECT_TRUE(shown(*lazy, false) == shown(*whole, false));
            EXPECT_LT(layout.rowsLaidOut(), kRows / 4) << "the rows shown, not those before them";
        }
        vr::destroy(m_asNeeded);
        vr::destroy(m_atOnce);
    }
}

// The thumb let go at the end of its track shows the last row whole at the bottom, however the drag went:
// dragged in several moves over rows higher than the estimate, each move measures rows that raise the end
// past where the bar's range put it, and the grid may measure more rows between two moves (a zoom whose
// body ends inside a unit draws the row below the bottom edge). The thumb then sits at the end of its range.
TEST_F(RowsAsAskedOnScreen, TheThumbLetGoAtTheEndShowsTheLastRowHoweverTheDragWent)
{
    constexpr long kRows = 3000;
    const struct {
        const char* what;
        std::vector<int> moves;  // the places of the drag's moves, in eighths of the track (8 its end, 9 past it)
        bool zoomed;
    } drags[] = {
        {"to the middle, then past the end", {4, 9}, false},
        {"to the middle, then past the end, zoomed", {4, 9}, true},
        {"down the track in eighths and past the end, zoomed", {1, 2, 3, 4, 5, 6, 7, 8, 9}, true},
        {"to the end, back to the middle and to the end again", {8, 4, 8}, true},
    };
    for (const auto& d : drags) {
        SCOPED_TRACE(d.what);
        vr::Ref<vr::DataPaneControl> pane = openPaneWindow(m_asNeeded, "as needed", 360, 300, kAskedGrid, farRows(kRows, false));
        ASSERT_TRUE(pane);
        if (d.zoomed) {
            ASSERT_EQ(pane->Modify("DataPane.Zoom=93"), "");
        }
        vr::uitest::settle();
        using vr::uitest::ScrollBarPart;
        int32_t x = 0, thumb = 0, back = 0, on = 0;
        ASSERT_TRUE(vr::uitest::scrollBarPart(*pane, false, ScrollBarPart::LineBack, x, back));
        ASSERT_TRUE(vr::uitest::scrollBarPart(*pane, false, ScrollBarPart::LineOn, x, on));
        ASSERT_TRUE(vr::uitest::scrollBarPart(*pane, false, ScrollBarPart::Thumb, x, thumb));
        ASSERT_TRUE(vr::uitest::pressAndHold(*pane, x, thumb));
        for (int eighth : d.moves) {
            ASSERT_TRUE(vr::uitest::moveHeld(*pane, x, thumb + (on - back) * eighth / 8));
            vr::uitest::settle();  // drawn between the moves, as the pointer goes
        }
        ASSERT_TRUE(vr::uitest::letGo());
        vr::uitest::settle();
        const vr::dp::PaneLayout& layout = pane->screenLayout();
        const long bottom = layout.yOfRow(kRows) + layout.run(static_cast<size_t>(layout.runOfRow(kRows))).height;
        const long viewBottom = pane->scrollY() + pane->visibleBodyHeight();
        EXPECT_LE(bottom, viewBottom) << "the last row whole";
        EXPECT_GT(bottom, viewBottom - 2 * 22) << "at the bottom";
        EXPECT_EQ(pane->scrollY(), pane->maxScrollY()) << "the end of the range";
        QScrollBar* bar = nullptr;
        for (QScrollBar* b : vr::ui::customWidget(*pane)->findChildren<QScrollBar*>())
            if (b->orientation() == Qt::Vertical) bar = b;
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->value(), bar->maximum()) << "the thumb where the rows are";
        EXPECT_TRUE(cutRowDrawn(*pane)) << "the last row drawn";
        EXPECT_LT(layout.rowsLaidOut(), kRows / 4) << "the rows shown, not those before them";
        vr::destroy(m_asNeeded);
    }
}
