// The editor of a DataPane's current cell lies only where the body shows that cell. However the pane
// scrolls (the wheel, the scroll bar's arrow clicked or held, its thumb dragged, the keys) or is resized, the
// editor follows its cell, is cut with it by the header, the footer, the body's edges and the scroll bars,
// which stay on top and take their clicks, and is out of sight while the cell is; what was typed, and typed
// meanwhile, is there when the cell comes back. The wheel over the editor, whatever its kind, scrolls the rows
// and changes no value. Looked at as a person does: the widget on top at a point, the text shown, the pixels.
// The editor shows its text in the cell's font at the pane's zoom, whether its pane holds the focus or not,
// in the cell's colours and alignment, inside its border; only the pane holding the focus shows a selection.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>

#include "runtime/datapane/pane_functions.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/ui/qt/custom_widget.h"
#include "runtime/ui/single_line_edit.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"
#include "tests/runtime/datapane/view/pane_window.h"
#include "tests/runtime/datapane/view/view_reset.h"

using vr::Ref;

namespace celleditortest {

// A grid in pixels: a name, a code to type into and a kind chosen from a list or typed, under a header.
const char* kGrid = R"dp(release 5; datapane(units=1 processing=1 color=16777215) header(height=24 color=12632256) detail(height=24)
table(column=(type=char(20) name=name dbname="name" update=yes) column=(type=char(10) name=code dbname="code" update=yes)
 column=(type=char(10) name=kind dbname="kind" update=yes values="North	N/South	S/"))
text(name=name_t band=header text="Name" x=2 y=2 width=120 height=20)
text(name=code_t band=header text="Code" x=126 y=2 width=80 height=20)
text(name=kind_t band=header text="Kind" x=210 y=2 width=80 height=20)
column(name=name band=detail x=2 y=2 width=120 height=20 tabsequence=10)
column(name=code band=detail x=126 y=2 width=80 height=20 tabsequence=20)
column(name=kind band=detail x=210 y=2 width=80 height=20 tabsequence=30 ddlb.allowedit=yes)
)dp";
constexpr int kHeader = 24, kDetail = 24, kFooter = 24;
constexpr int kCodeX = 166, kKindX = 250;  // the middles of the code and kind columns

// The grid with a footer below its rows, a text in it under the code column.
std::string gridWithFooter()
{
    std::string grid = kGrid;
    const std::string detail = "detail(height=24)";
    grid.replace(grid.find(detail), detail.size(), detail + " footer(height=24 color=15780518)");
    return grid + "text(name=rows_t band=footer text=\"40 rows\" x=126 y=2 width=80 height=20)\n";
}

std::string gridRows()
{
    std::string rows;
    for (int i = 1; i <= 40; ++i) rows += "name " + std::to_string(i) + "\t\tN\n";
    return rows;
}

int32_t units(int pixels, bool across)
{
    return vr::PixelsToUnits(pixels, across ? vr::UnitAxis::Horizontal : vr::UnitAxis::Vertical);
}

// What stands on top at a point of the pane, in its pixels.
std::string onTop(vr::DataPaneControl& pane, int x, int y)
{
    return vr::uitest::widgetOnTop(pane, units(x, true), units(y, false));
}

// The middle of a cell's shown place, in the pane's pixels, with the pane scrolled as it is now.
int cellMiddleY(vr::DataPaneControl& pane, int row)
{
    return kHeader + (row - 1) * kDetail - static_cast<int>(pane.scrollY()) + kDetail / 2;
}

class CellEditor : public ::testing::Test {
protected:
    void SetUp() override { vr::ensureUiApplication(); }
    void TearDown() override { resetViewRuntime(); }

    // A window with the grid (of 40 rows unless other rows are given), width by height pixels, open.
    Ref<vr::DataPaneControl> openGrid(int width, int height, const std::string& syntax = kGrid, const std::string& rows = gridRows())
    {
        return openPaneWindow(m_window, "Cell editor", width, height, syntax, rows);
    }

    void grab(const std::string& name)
    {
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        EXPECT_TRUE(vr::uitest::grabWindow(*m_window, std::string(VR_SCREENSHOT_DIR) + "/datapane_editor_" + name + ".png"));
    }

    Ref<vr::Window> m_window;
};

// How the pane scrolls the current cell out of view above the body, to lie just under the header.
enum class Road { Wheel, ArrowClicked, ArrowHeld, ThumbDragged, PageDown };

TEST_F(CellEditor, ScrolledOutOfViewTheEditorLeavesTheHeaderAndComesBackWithWhatWasTyped)
{
    const struct {
        const char* what;
        Road road;
        int row;                // the row typed into, whose top the road scrolls to
        int x;                  // the column typed into
        const char* typedAway;  // typed while the cell is out of view
        bool backByScript;      // the row brought back by a script's ScrollToRow, else by the wheel
        const char* png;
    } cases[] = {
        {"the wheel", Road::Wheel, 3, kCodeX, "", false, "wheel"},
        {"the down arrow clicked", Road::ArrowClicked, 3, kCodeX, "", false, "arrow_clicked"},
        {"the down arrow held", Road::ArrowHeld, 3, kCodeX, "", true, "arrow_held"},
        {"the thumb dragged", Road::ThumbDragged, 3, kCodeX, "", false, "thumb"},
        {"Page Down, then more typed", Road::PageDown, 6, kCodeX, "!", true, "page_down"},
        {"the wheel, a drop-down cell that takes typed text", Road::Wheel, 3, kKindX, "", false, "drop_down_wheel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // wide enough for every column, six rows high: only the bar down shows
        Ref<vr::DataPaneControl> pane = openGrid(320, kHeader + 6 * kDetail + 2);
        // the drop-down's own edit lies over its box
        const std::string editor = "QLineEdit";
        const long away = c.row * kDetail;  // the scroll that leaves the row just under the header
        int32_t x = 0, y = 0, thumbAway = 0;
        if (c.road == Road::ThumbDragged) {
            // where the thumb stands at that scroll, the wheel's three rows
            ASSERT_TRUE(vr::uitest::turnWheel(*pane, 1));
            ASSERT_EQ(pane->scrollY(), away);
            ASSERT_TRUE(vr::uitest::scrollBarPart(*pane, false, vr::uitest::ScrollBarPart::Thumb, x, thumbAway));
            ASSERT_TRUE(vr::uitest::turnWheel(*pane, -1));
            ASSERT_EQ(pane->scrollY(), 0);
        }
        ASSERT_TRUE(vr::uitest::click(*pane, units(c.x, true), units(cellMiddleY(*pane, c.row), false)));
        ASSERT_EQ(pane->GetRow(), c.row);
        ASSERT_TRUE(vr::uitest::typeText(*pane, "typed"));
        ASSERT_EQ(vr::uitest::shownText(*pane), "typed");
        ASSERT_EQ(onTop(*pane, c.x, cellMiddleY(*pane, c.row)), editor);
        ASSERT_EQ(onTop(*pane, c.x, kHeader / 2), "control");

        switch (c.road) {
        case Road::Wheel: ASSERT_TRUE(vr::uitest::turnWheel(*pane, 1)); break;
        case Road::ArrowClicked:
            ASSERT_TRUE(vr::uitest::scrollBarPart(*pane, false, vr::uitest::ScrollBarPart::LineOn, x, y));
            for (int i = 0; i < 3; ++i) ASSERT_TRUE(vr::uitest::click(*pane, x, y));
            break;
        case Road::ArrowHeld:
            ASSERT_TRUE(vr::uitest::scrollBarPart(*pane, false, vr::uitest::ScrollBarPart::LineOn, x, y));
            ASSERT_TRUE(vr::uitest::pressAndHold(*pane, x, y));
            // looked at while the rows pass
            ASSERT_TRUE(vr::uitest::waitFor([&] { return pane->scrollY() >= away; }));
            EXPECT_EQ(onTop(*pane, c.x, kHeader / 2), "control") << "the held arrow shows the editor over the header";
            ASSERT_TRUE(vr::uitest::letGo());
            break;
        case Road::ThumbDragged:
            // a pixel short of where the thumb stands with the row just under the header: the body scrolls on
            // to the next row's top
            ASSERT_TRUE(vr::uitest::scrollBarPart(*pane, false, vr::uitest::ScrollBarPart::Thumb, x, y));
            ASSERT_TRUE(vr::uitest::drag(*pane, x, y, *pane, x, thumbAway - units(1, false)));
            break;
        case Road::PageDown: ASSERT_TRUE(vr::uitest::pressKey(*pane, Qt::Key_PageDown)); break;
        }
        vr::uitest::settle();
        ASSERT_EQ(pane->scrollY(), away) << "the row went out of view";
        EXPECT_EQ(pane->GetRow(), c.row);
        // the heading over the cell's column is the pane's, and so are the rows now shown where the cell was
        EXPECT_EQ(onTop(*pane, c.x, kHeader / 2), "control");
        EXPECT_EQ(onTop(*pane, c.x, kHeader + kDetail / 2), "control");
        EXPECT_EQ(onTop(*pane, c.x, kHeader + (c.row - 1) * kDetail + kDetail / 2), "control");
        grab(c.png);
        if (c.typedAway[0]) {
            ASSERT_TRUE(vr::uitest::typeText(*pane, c.typedAway));
        }

        if (c.backByScript) {
            ASSERT_EQ(pane->ScrollToRow(c.row), 1);
        } else {
            ASSERT_TRUE(vr::uitest::turnWheel(*pane, -20));
        }
        vr::uitest::settle();
        ASSERT_EQ(pane->GetRow(), c.row);
        ASSERT_LT(pane->scrollY(), away) << "the row came back";
        EXPECT_EQ(onTop(*pane, c.x, cellMiddleY(*pane, c.row)), editor);
        const std::string typed = std::string("typed") + c.typedAway;
        EXPECT_EQ(vr::uitest::shownText(*pane), typed);
        EXPECT_EQ(pane->AcceptText(), 1);
        EXPECT_EQ(pane->GetItemString(c.row, c.x == kKindX ? "kind" : "code").valueOr(""), typed);
        vr::destroy(m_window);
        vr::uitest::settle();
    }
}

// A pane narrower than its columns shows both scroll bars. The current cell in a row cut by the body's
// bottom edge (the bar across, or a footer above it), and reaching under the bar down: the editor shows in
// the cell's shown part only, and the footer and both bars, the down arrow included, lie over the rest and
// take their clicks.
TEST_F(CellEditor, ACellCutByTheScrollBarsOrTheFooterLeavesThemOnTopAndTakingClicks)
{
    const int bar = QScrollBar(Qt::Vertical).sizeHint().width();
    const struct {
        const char* what;
        bool resized;  // the pane made shorter by a script, else scrolled up a row by the wheel
        bool footer;   // a footer lies between the rows and the bar across
        const char* png;
    } cases[] = {
        {"scrolled up a row by the wheel", false, false, "cut_by_bars_wheel"},
        {"the pane made shorter", true, false, "cut_by_bars_resized"},
        {"scrolled up a row by the wheel, a footer below the rows", false, true, "cut_by_footer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // three rows and a half, the code column running on under the bar down
        const int footer = c.footer ? kFooter : 0;
        const int width = 200, height = kHeader + 3 * kDetail + kDetail / 2 + footer + bar;
        Ref<vr::DataPaneControl> pane = openGrid(width, height, c.footer ? gridWithFooter() : kGrid);
        // row 4 whole, its code typed into, with row 2 at the top
        ASSERT_TRUE(vr::uitest::turnWheel(*pane, 0, 40));
        vr::uitest::settle();
        ASSERT_EQ(pane->scrollY(), kDetail);
        ASSERT_TRUE(vr::uitest::click(*pane, units(kCodeX - 20, true), units(cellMiddleY(*pane, 4), false)));
        ASSERT_EQ(pane->GetRow(), 4);
        ASSERT_TRUE(vr::uitest::typeText(*pane, "typed"));
        int bodyBottom = height - bar - footer, shownHeight = height;
        if (c.resized) {
            bodyBottom -= kDetail;
            shownHeight -= kDetail;
            pane->Resize(units(width, true), units(height - kDetail, false));
        } else {
            ASSERT_TRUE(vr::uitest::turnWheel(*pane, 0, -40));
        }
        vr::uitest::settle();
        // the cell is cut by the body's bottom edge
        const int cellTop = cellMiddleY(*pane, 4) - kDetail / 2 + 2;
        ASSERT_LT(cellTop, bodyBottom - 4);
        ASSERT_GT(cellTop + 20, bodyBottom + 4);
        int32_t arrowX = 0, arrowY = 0;
        ASSERT_TRUE(vr::uitest::scrollBarPart(*pane, false, vr::uitest::ScrollBarPart::LineOn, arrowX, arrowY));
        if (!c.footer) {
            ASSERT_LT(vr::UnitsToPixels(arrowY, vr::UnitAxis::Vertical), cellTop + 20) << "the arrow lies beside the cell";
        }
        grab(c.png);
        EXPECT_EQ(onTop(*pane, kCodeX - 20, cellTop + 2), "QLineEdit") << "the cell's shown part";
        EXPECT_EQ(onTop(*pane, kCodeX - 20, bodyBottom + 2), c.footer ? "control" : "QScrollBar") << "what lies below the body";
        EXPECT_EQ(onTop(*pane, kCodeX - 20, shownHeight - bar / 2), "QScrollBar") << "the bar across";
        EXPECT_EQ(vr::uitest::widgetOnTop(*pane, arrowX, arrowY), "QScrollBar") << "the bar down's arrow";
        EXPECT_EQ(onTop(*pane, width - bar / 2, cellTop + 2), "QScrollBar") << "the bar down beside the cell";

        // the arrow takes the click: the pane scrolls, and the whole row shows its editor with what was typed
        const long scrolled = pane->scrollY();
        ASSERT_TRUE(vr::uitest::click(*pane, arrowX, arrowY));
        vr::uitest::settle();
        EXPECT_GT(pane->scrollY(), scrolled);
        EXPECT_EQ(pane->GetRow(), 4);
        EXPECT_EQ(onTop(*pane, kCodeX - 20, cellMiddleY(*pane, 4)), "QLineEdit");
        EXPECT_EQ(vr::uitest::shownText(*pane), "typed");
        vr::destroy(m_window);
        vr::uitest::settle();
    }
}

// The editor shows its cell's text as the cell draws it: in the column's font at the pane's zoom, in the pane
// that holds the focus and in a linked one beside it that does not, not in the window's own font.
TEST_F(CellEditor, TheEditorShowsItsTextInTheCellsFontWhicheverPaneHoldsTheFocus)
{
    Ref<vr::DataPaneControl> master = openGrid(320, kHeader + 4 * kDetail);
    Ref<vr::DataPaneControl> detail = m_window->addControl<vr::DataPaneControl>("dw_detail");
    detail->Move(0, units(kHeader + 4 * kDetail + 10, false));
    detail->Resize(units(320, true), units(kHeader + 3 * kDetail, false));
    m_window->Resize(units(360, true), units(2 * (kHeader + 4 * kDetail) + 40, false));
    std::string error;
    ASSERT_EQ(detail->Create(R"dp(release 5; datapane(units=1 color=16777215) header(height=24) detail(height=24)
table(column=(type=char(20) name=shop dbname="shop" update=yes))
column(name=shop band=detail x=2 y=2 width=160 height=20 tabsequence=10 font.face="Arial" font.height=-12)
)dp", error), 1) << error;
    ASSERT_EQ(detail->ImportString("Shop one\nShop two\n"), 2);
    ASSERT_EQ(detail->SetColumn("shop"), 1);
    // the drop-down cell that takes typed text in the one, a plain edit in the other
    ASSERT_TRUE(vr::uitest::click(*master, units(kKindX, true), units(kHeader + kDetail / 2, false)));
    ASSERT_TRUE(vr::uitest::typeText(*master, "typed"));
    vr::uitest::settle();
    grab("fonts");
    // the edit a person sees over each pane's current cell (the drop-down's own edit in its box)
    auto editorFontPixels = [](vr::DataPaneControl& pane) {
        for (QLineEdit* e : vr::ui::customWidget(pane)->findChildren<QLineEdit*>())
            if (e->isVisible()) return QFontInfo(e->font()).pixelSize();
        return 0;
    };
    // 8 points are 11 pixels, 12 points 16; at 200% twice that
    EXPECT_EQ(editorFontPixels(*master), 11) << "the pane with the focus";
    EXPECT_EQ(editorFontPixels(*detail), 16) << "the linked pane beside it";
    ASSERT_EQ(detail->Modify("DataPane.Zoom=200"), "");
    vr::uitest::settle();
    EXPECT_EQ(editorFontPixels(*detail), 32) << "the linked pane at 200%";
}


// A code to type, and each kind of drop-down: a list that takes only its choices, one that also takes typed
// text, and a child pane's rows (d_places: t1 to t6).
const char* kChoices = R"dp(release 5; datapane(units=1 processing=1 color=16777215) header(height=24 color=12632256) detail(height=24)
table(column=(type=char(10) name=code dbname="code" update=yes)
 column=(type=char(10) name=pick dbname="pick" update=yes values="North	N/South	S/East	E/")
 column=(type=char(10) name=kind dbname="kind" update=yes values="North	N/South	S/")
 column=(type=char(3) name=place dbname="place" update=yes))
column(name=code band=detail x=2 y=2 width=80 height=20 tabsequence=10)
column(name=pick band=detail x=86 y=2 width=80 height=20 tabsequence=20 ddlb.allowedit=no)
column(name=kind band=detail x=170 y=2 width=80 height=20 tabsequence=30 ddlb.allowedit=yes)
column(name=place band=detail x=254 y=2 width=80 height=20 tabsequence=40 dddw.name=d_places dddw.datacolumn=code dddw.displaycolumn=code)
)dp";
const char* kPlaces = R"dp(release 5; datapane(units=1 color=16777215) header(height=0) detail(height=20)
table(column=(type=char(3) name=code dbname="code"))
column(name=code band=detail x=2 y=2 width=60 height=16)
 data("t1" "t2" "t3" "t4" "t5" "t6"))dp";

// The wheel turned over the cell being edited scrolls the rows as it does beside it, whatever editor lies
// over the cell: the value shown, the one the engine edits and the one stored stay what the person left.
TEST_F(CellEditor, TheWheelOverAnyEditorScrollsTheRowsAndChangesNoValue)
{
    vr::PaneFunctions::setSyntaxProvider([](const std::string& name) -> std::optional<std::string> {
        if (name == "d_places") return std::string(kPlaces);
        return std::nullopt;
    });
    const struct {
        const char* what;
        const char* column;
        int x;                // the middle of its cell, in pixels
        const char* shown;    // the cell's text as shown
        const char* stored;   // the data value stored
        const char* editor;   // what lies on top of the cell while it is edited
    } cases[] = {
        {"a plain edit", "code", 42, "c2", "c2", "QLineEdit"},
        {"a drop-down list", "pick", 126, "North", "N", "QComboBox"},
        {"a drop-down that takes typed text", "kind", 210, "North", "N", "QLineEdit"},
        {"a child pane's drop-down", "place", 294, "t3", "t3", "QComboBox"},
    };
    std::string rows;
    for (int i = 1; i <= 40; ++i) rows += "c" + std::to_string(i) + "\tN\tN\tt3\n";
    const int rowMiddle = kHeader + kDetail + kDetail / 2;  // row 2
    const long notch = QApplication::wheelScrollLines() * kDetail;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<vr::DataPaneControl> pane = openGrid(360, kHeader + 6 * kDetail + 2, kChoices, rows);
        ASSERT_TRUE(vr::uitest::click(*pane, units(c.x, true), units(rowMiddle, false)));
        ASSERT_EQ(pane->GetRow(), 2);
        ASSERT_EQ(pane->GetColumnName(), c.column);
        ASSERT_EQ(onTop(*pane, c.x, rowMiddle), c.editor);
        ASSERT_EQ(vr::uitest::shownText(*pane), c.shown);

        // the pointer left on the cell, a notch down
        ASSERT_TRUE(vr::uitest::turnWheelAt(*pane, units(c.x, true), units(rowMiddle, false), 1));
        vr::uitest::settle();
        EXPECT_EQ(pane->scrollY(), notch) << "the rows scroll";
        EXPECT_EQ(onTop(*pane, c.x, rowMiddle), "control") << "a row further down lies where the cell was";
        EXPECT_EQ(pane->GetText(), c.shown) << "the engine's edit";
        EXPECT_EQ(pane->GetItemString(2, c.column).valueOr(""), c.stored) << "the value stored";
        grab(std::string("wheel_over_") + c.column);

        // and back: the cell as it was left
        ASSERT_TRUE(vr::uitest::turnWheelAt(*pane, units(c.x, true), units(rowMiddle, false), -1));
        vr::uitest::settle();
        ASSERT_EQ(pane->scrollY(), 0);
        EXPECT_EQ(onTop(*pane, c.x, rowMiddle), c.editor);
        EXPECT_EQ(vr::uitest::shownText(*pane), c.shown);
        EXPECT_EQ(pane->AcceptText(), 1);
        EXPECT_EQ(pane->GetItemString(2, c.column).valueOr(""), c.stored);
        vr::destroy(m_window);
        vr::uitest::settle();
    }
}

// A freeform row of the band's light blue: a red-on-yellow cell, a right-aligned amount, a boxed field, a
// cell that lets the band show through and an underlined one.
const char* kLooks = R"dp(release 5; datapane(units=1 color=16777215) header(height=0) detail(height=40 color=15780518)
table(column=(type=char(10) name=warm dbname="warm" update=yes) column=(type=long name=amount dbname="amount" update=yes)
 column=(type=char(10) name=boxed dbname="boxed" update=yes) column=(type=char(10) name=plain dbname="plain" update=yes)
 column=(type=char(10) name=lined dbname="lined" update=yes))
column(name=warm band=detail x=4 y=10 width=80 height=20 tabsequence=10 color=255 background.mode=2 background.color=65535)
column(name=amount band=detail x=90 y=10 width=80 height=20 tabsequence=20 alignment=1)
column(name=boxed band=detail x=176 y=10 width=80 height=20 tabsequence=30 border=2 background.mode=2 background.color=16777215)
column(name=plain band=detail x=262 y=10 width=80 height=20 tabsequence=40)
column(name=lined band=detail x=348 y=10 width=80 height=20 tabsequence=50 border=4)
)dp";

// How a cell looks in a picture: the ground just inside its top edge, its left edge, how much is drawn on its
// bottom row and just below it, and where its text's ink begins and ends across.
struct CellPixels {
    std::string ground;  // "#rrggbb"
    std::string edge;
    int bottomInk = 0, belowInk = 0;
    int inkFrom = -1, inkTo = -1;
};

CellPixels cellPixels(const QImage& image, const QRect& cell)
{
    CellPixels seen;
    const QColor ground = image.pixelColor(cell.center().x(), cell.top() + 3);
    seen.ground = ground.name().toStdString();
    seen.edge = image.pixelColor(cell.left(), cell.center().y()).name().toStdString();
    for (int x = cell.left() + 2; x < cell.right() - 1; ++x) {
        seen.bottomInk += image.pixelColor(x, cell.bottom()) != ground;
        seen.belowInk += image.pixelColor(x, cell.bottom() + 1) != ground;
    }
    for (int x = cell.left() + 2; x < cell.right() - 1; ++x)
        for (int y = cell.top() + 4; y < cell.bottom() - 3; ++y)
            if (std::abs(qGray(image.pixel(x, y)) - qGray(ground.rgb())) > 60) {
                if (seen.inkFrom < 0) seen.inkFrom = x;
                seen.inkTo = x;
                break;
            }
    return seen;
}

// A cell clicked to edit looks as it did drawn: the editor takes its text and ground colours, its
// alignment, and lies inside its border, which still shows round it.
TEST_F(CellEditor, TheEditorLooksLikeTheCellItLiesOver)
{
    // in row 2 (row 1's first cell is current, its editor over it, as the pane opens)
    const struct {
        const char* what;
        const char* column;
        QRect cell;  // in the pane's pixels
    } cases[] = {
        {"red on yellow", "warm", QRect(4, 50, 80, 20)},
        {"a right-aligned amount", "amount", QRect(90, 50, 80, 20)},
        {"a boxed field", "boxed", QRect(176, 50, 80, 20)},
        {"the band's colour behind the text", "plain", QRect(262, 50, 80, 20)},
        {"an underlined field", "lined", QRect(348, 50, 80, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<vr::DataPaneControl> pane = openGrid(440, 130, kLooks, "warm 1\t1250\tboxed 1\tplain 1\tlined 1\nwarm 2\t37\tboxed 2\tplain 2\tlined 2\n");
        QWidget* widget = vr::ui::customWidget(*pane);
        const CellPixels drawn = cellPixels(widget->grab().toImage(), c.cell);
        ASSERT_GE(drawn.inkFrom, 0) << "the cell shows its text";
        ASSERT_TRUE(vr::uitest::click(*pane, units(c.cell.center().x(), true), units(c.cell.center().y(), false)));
        ASSERT_EQ(pane->GetColumnName(), c.column);
        ASSERT_EQ(onTop(*pane, c.cell.center().x(), c.cell.center().y()), "QLineEdit");
        vr::uitest::settle();
        grab(std::string("look_") + c.column);
        const CellPixels edited = cellPixels(widget->grab().toImage(), c.cell);
        EXPECT_EQ(edited.ground, drawn.ground) << "the ground";
        EXPECT_EQ(edited.edge, drawn.edge) << "the left edge (the border where there is one)";
        EXPECT_EQ(edited.bottomInk, drawn.bottomInk) << "the bottom row (a box's edge, else the ground)";
        EXPECT_EQ(edited.belowInk, drawn.belowInk) << "just below (an underline)";
        // the text stays where it was drawn (the caret may stand a pixel or two beside it)
        EXPECT_NEAR(edited.inkFrom, drawn.inkFrom, 3) << "where the text begins";
        EXPECT_NEAR(edited.inkTo, drawn.inkTo, 3) << "where the text ends";
        vr::destroy(m_window);
        vr::uitest::settle();
    }
}

// Two panes in one window, each with an editor over its current cell: only the pane the keys go to shows a
// selection; the other shows its text alone, until the focus goes to it.
TEST_F(CellEditor, OnlyThePaneHoldingTheFocusShowsASelection)
{
    Ref<vr::DataPaneControl> master = openGrid(320, kHeader + 4 * kDetail);
    Ref<vr::DataPaneControl> detail = m_window->addControl<vr::DataPaneControl>("dw_detail");
    const int detailTop = kHeader + 4 * kDetail + 10;
    detail->Move(0, units(detailTop, false));
    detail->Resize(units(320, true), units(kHeader + 3 * kDetail, false));
    m_window->Resize(units(360, true), units(2 * (kHeader + 4 * kDetail) + 40, false));
    std::string error;
    ASSERT_EQ(detail->Create(R"dp(release 5; datapane(units=1 color=16777215) header(height=24) detail(height=24)
table(column=(type=char(20) name=shop dbname="shop" update=yes))
column(name=shop band=detail x=2 y=2 width=160 height=20 tabsequence=10)
)dp", error), 1) << error;
    ASSERT_EQ(detail->ImportString("Shop one\nShop two\n"), 2);
    ASSERT_TRUE(vr::uitest::click(*master, units(kCodeX, true), units(kHeader + kDetail / 2, false)));
    ASSERT_TRUE(vr::uitest::typeText(*master, "typed"));
    const QRect detailCell(2, kHeader + 2, 160, 20);  // row 1's shop, in the detail's pixels
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    auto highlighted = [&](vr::DataPaneControl& pane, const QRect& cell) {
        const QImage image = vr::ui::customWidget(pane)->grab().toImage();
        int n = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (image.pixelColor(x, y) == highlight) ++n;
        return n;
    };
    const struct {
        const char* what;
        std::function<void()> gesture;
        const char* masterSelected;
        const char* detailSelected;
        const char* png;
    } steps[] = {
        {"the detail's text selected by a script while the master holds the focus",
         [&] { ASSERT_EQ(detail->SelectText(1, 8), 8); }, "", "", "selection_master"},
        {"the focus given to the detail", [&] { ASSERT_TRUE(vr::uitest::focus(*detail)); }, "", "Shop one", "selection_detail"},
        {"the master's text selected by Shift+Home, then a click back on the master",
         [&] {
             ASSERT_TRUE(vr::uitest::click(*master, units(kCodeX, true), units(kHeader + kDetail / 2, false)));
             ASSERT_TRUE(vr::uitest::pressKey(*master, Qt::Key_End));
             ASSERT_TRUE(vr::uitest::pressKey(*master, Qt::Key_Home, Qt::ShiftModifier));
         },
         "typed", "", "selection_master_again"},
        {"another window activated, then this one again by a click on its background: the person's selection stays",
         [&] {
             // another window, opened and clicked into
             Ref<vr::Window> elsewhere = vr::create<vr::Window>();
             Ref<vr::SingleLineEdit> other = elsewhere->addControl<vr::SingleLineEdit>("sle_other");
             other->Resize(units(120, true), units(24, false));
             ASSERT_EQ(vr::openWindow(elsewhere), 1);
             ASSERT_TRUE(vr::uitest::click(*other));
             vr::uitest::settle();
             ASSERT_FALSE(vr::uitest::shownSelectedText(*master).empty()) << "kept while the window is inactive";
             ASSERT_TRUE(vr::uitest::click(*m_window, units(10, true), units(detailTop + kHeader + 3 * kDetail + 20, false)));
         },
         "typed", "", "selection_window_again"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.gesture();
        vr::uitest::settle();
        grab(step.png);
        EXPECT_EQ(vr::uitest::shownSelectedText(*master), step.masterSelected);
        EXPECT_EQ(vr::uitest::shownSelectedText(*detail), step.detailSelected);
        EXPECT_EQ(highlighted(*detail, detailCell) > 0, step.detailSelected[0] != 0) << "the detail's cell as seen";
        EXPECT_EQ(vr::uitest::shownText(*detail), "Shop one");
        EXPECT_EQ(vr::uitest::shownText(*master), "typed");
    }
}


// A freeform record taller than the body shows (a bar across takes some of its room): a click into a field
// of it, at its top or further down, keeps the record in view from its top, the field's editor under the
// pointer, and what is typed goes into that field.
TEST_F(CellEditor, AFieldOfARecordTallerThanThePaneStaysInViewWhenClicked)
{
    const char* record = R"dp(release 5; datapane(units=1 color=15790320) header(height=0) detail(height=130)
table(column=(type=char(20) name=who dbname="who" update=yes) column=(type=char(20) name=town dbname="town" update=yes))
column(name=who band=detail x=80 y=10 width=160 height=20 tabsequence=10 border=2)
column(name=town band=detail x=80 y=40 width=160 height=20 tabsequence=20 border=2)
text(name=far_t band=detail text="far right" x=300 y=100 width=84 height=20)
)dp";
    const struct {
        const char* what;
        const char* column;
        int y;  // the field's middle, in pixels
    } cases[] = {
        {"the first field", "who", 20},
        {"the field below it", "town", 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<vr::DataPaneControl> pane = openGrid(300, 100, record, "Shop one\tHull\nShop two\tYork\n");
        ASSERT_TRUE(vr::uitest::click(*pane, units(160, true), units(c.y, false)));
        vr::uitest::settle();
        EXPECT_EQ(pane->GetRow(), 1);
        EXPECT_EQ(pane->GetColumnName(), c.column);
        EXPECT_EQ(pane->scrollY(), 0) << "the record from its top";
        EXPECT_EQ(onTop(*pane, 160, c.y), "QLineEdit") << "the field's editor under the pointer";
        grab(std::string("tall_record_") + c.column);
        ASSERT_TRUE(vr::uitest::pressKey(*pane, Qt::Key_End));
        ASSERT_TRUE(vr::uitest::typeText(*pane, "!"));
        ASSERT_TRUE(vr::uitest::pressKey(*pane, Qt::Key_Return));
        EXPECT_EQ(pane->GetItemString(1, c.column).valueOr(""), c.column == std::string("who") ? "Shop one!" : "Hull!");
        vr::destroy(m_window);
        vr::uitest::settle();
    }
}

}  // namespace celleditortest
