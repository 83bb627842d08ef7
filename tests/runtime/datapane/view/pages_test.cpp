// Pagination of a shown DataPane control from its one page layout: a report wider than its paper is cut
// into pages across as well as down (the preview moves across with its horizontal scroll, the PDF holds
// every page, down then across), the preview zoom changes how much goes on a page, and autosized
// multi-line text makes its row grow, print.scale sizes the report on paper, and the printer is set up with the
// paper source, duplex and quality asked for. Pictures go to the build's screenshots folder for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QScrollBar>

#include "runtime/core/application.h"
#include "runtime/core/globals.h"
#include "runtime/datapane/datapane.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/datapane/view/qt/pane_printer.h"
#include "runtime/ui/modal_responder.h"
#include "runtime/ui/qt/custom_widget.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/units.h"
#include "runtime/ui/window.h"
#include "tests/runtime/datapane/view/printed_text.h"

using vr::Ref;

namespace {

// Pages counted from the event loop a step at a time: a few seconds on a quiet machine, many times that under
// the sanitizer on a loaded one. A wait that fails waits this long.
constexpr int kCountedWithin = 300000;

// Letter paper in pixels (816 x 1056) less 48 margins: 720 wide, 936 high less the 24 header: 42 rows a page.
// "far" ends at 1100, so every page down has a second page across.
const char* kWide = R"dp(release 5; datapane(units=1 print.margin.top=48 print.margin.bottom=48 print.margin.left=48 print.margin.right=48)
header(height=24) detail(height=22) summary(height=0) footer(height=0)
table(column=(type=char(20) name=near dbname="near") column=(type=char(20) name=far dbname="far"))
text(name=near_t band=header text="Left" x=2 y=2 width=200 height=20 font.weight=700)
text(name=far_t band=header text="Right" x=800 y=2 width=300 height=20 font.weight=700)
column(name=near band=detail x=2 y=1 width=200 height=20)
column(name=far band=detail x=800 y=1 width=300 height=20)
)dp";

std::string wideRows(int n)
{
    std::string s;
    char buf[64];
    for (int i = 1; i <= n; ++i) {
        std::snprintf(buf, sizeof buf, "L%03d\tR%03d\n", i, i);
        s += buf;
    }
    return s;
}

// Rows of fontPages' grid (defined with it below).
std::string fontPageRows(int rows, bool bigFirst);

class DpPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        vr::ensureUiApplication();
        vr::responder().reset();
    }
    void TearDown() override
    {
        vr::uitest::endWindowsTest();
    }
    Ref<vr::DataPaneControl> open(const std::string& syntax, int rows) { return open(syntax, wideRows(rows), rows); }
    Ref<vr::DataPaneControl> open(const std::string& syntax, const std::string& rowsText, int rows)
    {
        window = vr::create<vr::Window>();
        Ref<vr::DataPaneControl> dw = window->addControl<vr::DataPaneControl>("dw_1");
        dw->Move(0, 0);
        dw->Resize(2200, 2400);
        window->Resize(2300, 2500);
        std::string error;
        EXPECT_EQ(dw->Create(syntax, error), 1) << error;
        EXPECT_EQ(dw->ImportString(rowsText), rows);
        EXPECT_EQ(vr::openWindow(window), 1);
        vr::uitest::settle();
        return dw;
    }
    // A grid of the given rows shown in the preview.
    Ref<vr::DataPaneControl> openPreview(const std::string& syntax, const std::string& rows, int count)
    {
        Ref<vr::DataPaneControl> dw = open(syntax, rows, count);
        EXPECT_EQ(dw->ObjectSet("datapane.print.preview", vr::Value(true)), "");
        vr::uitest::settle();
        return dw;
    }
    // The same, half of the rows high (the first half or the last).
    Ref<vr::DataPaneControl> openFontPreview(const std::string& syntax, int rows, bool bigFirst)
    {
        return openPreview(syntax, fontPageRows(rows, bigFirst), rows);
    }
    static QWidget* widget(vr::DataPaneControl& dw) { return vr::ui::customWidget(dw); }
    // What the pane shows, drawn to a PDF at `pdf` and read back: the text of its one page ("" for none).
    static std::string shownText(vr::DataPaneControl& dw, const std::string& pdf)
    {
        {
            QPdfWriter writer(QString::fromStdString(pdf));
            QPainter painter(&writer);
            widget(dw)->render(&painter);
        }
        const auto pages = pdfPages(pdf);
        return pages.size() == 1 ? pages[0] : std::string();
    }
    // The preview's thumb dragged to the middle of its track.
    static void dragThumbToMiddle(vr::DataPaneControl& dw)
    {
        using vr::uitest::ScrollBarPart;
        int32_t x = 0, thumb = 0, back = 0, on = 0;
        ASSERT_TRUE(vr::uitest::scrollBarPart(dw, false, ScrollBarPart::LineBack, x, back));
        ASSERT_TRUE(vr::uitest::scrollBarPart(dw, false, ScrollBarPart::LineOn, x, on));
        ASSERT_TRUE(vr::uitest::scrollBarPart(dw, false, ScrollBarPart::Thumb, x, thumb));
        ASSERT_TRUE(vr::uitest::drag(dw, x, thumb, dw, x, (back + on) / 2));
    }
    static QScrollBar* horizontalBar(vr::DataPaneControl& dw)
    {
        for (QScrollBar* bar : widget(dw)->findChildren<QScrollBar*>())
            if (bar->orientation() == Qt::Horizontal) return bar;
        return nullptr;
    }
    static std::string shot(vr::DataPaneControl& dw, const std::string& name)
    {
        std::filesystem::create_directories(VR_SCREENSHOT_DIR);
        const std::string path = std::string(VR_SCREENSHOT_DIR) + "/dp_pages_" + name + ".png";
        widget(dw)->grab().save(QString::fromStdString(path));
        return path;
    }
    static std::string evaluate(vr::DataPaneControl& dw, const std::string& fn)
    {
        return dw.Describe("Evaluate('" + fn + "', 1)");
    }

    Ref<vr::Window> window;
};

TEST_F(DpPages, PreviewMovesAcrossByItsHorizontalScroll)
{
    auto dw = open(kWide, 100);
    EXPECT_EQ(dw->ObjectSet("datapane.print.preview", vr::Value(true)), "");
    vr::uitest::settle();
    EXPECT_EQ(dw->PageCount(), 3);
    EXPECT_EQ(dw->PageCountAcross(), 2);
    EXPECT_EQ(dw->PageAcross(), 1);
    QScrollBar* bar = horizontalBar(*dw);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible()) << "the preview scrolls across the two pages";
    // the second page across is the one the view shows at the end of the bar
    bar->setValue(bar->maximum());
    vr::uitest::settle();
    EXPECT_EQ(dw->PageAcross(), 2);
    EXPECT_EQ(evaluate(*dw, "PageAcross()"), "2");
    EXPECT_EQ(evaluate(*dw, "PageCountAcross()"), "2");
    // paging down keeps the page across
    EXPECT_EQ(dw->ScrollNextPage(), 2);
    EXPECT_EQ(dw->PageAcross(), 2);
    shot(*dw, "preview_across");
    dw->showPageAcross(9);
    EXPECT_EQ(dw->PageAcross(), 2) << "kept within the pages across";
    // leaving and entering the preview starts at the first page across
    EXPECT_EQ(dw->ObjectSet("datapane.print.preview", vr::Value(false)), "");
    EXPECT_EQ(dw->ObjectSet("datapane.print.preview", vr::Value(true)), "");
    EXPECT_EQ(dw->PageAcross(), 1);
    EXPECT_EQ(horizontalBar(*dw)->value(), 0);
}

// Every part of every page of the preview comes into a view smaller than a page by each gesture that scrolls
// it, down and across, in steps no longer than the view (so that nothing is passed over), and the page the view
// shows is the page shown. Letter paper at its size: 1056 pixels down, 816 across.
TEST_F(DpPages, EveryPartOfEveryPageOfThePreviewIsReachedByEachGesture)
{
    using Part = vr::uitest::ScrollBarPart;
    struct Gesture {
        const char* name;
        bool across;
        std::function<bool(vr::DataPaneControl&)> once;
    };
    auto barClick = [](bool across, Part part) {
        return [across, part](vr::DataPaneControl& dw) {
            int32_t x = 0, y = 0;
            return vr::uitest::scrollBarPart(dw, across, part, x, y) && vr::uitest::click(dw, x, y);
        };
    };
    const Gesture gestures[] = {
        {"wheel", false, [](vr::DataPaneControl& dw) { return vr::uitest::turnWheel(dw, 1); }},
        {"Page Down", false, [](vr::DataPaneControl& dw) { return vr::uitest::pressKey(dw, Qt::Key_PageDown); }},
        {"the track of the bar down", false, barClick(false, Part::PageOn)},
        {"the arrow of the bar down", false, barClick(false, Part::LineOn)},
        {"wheel across", true, [](vr::DataPaneControl& dw) { return vr::uitest::turnWheelAt(dw, -1, -1, 1, 0, true); }},
        {"Right", true, [](vr::DataPaneControl& dw) { return vr::uitest::pressKey(dw, Qt::Key_Right); }},
        {"the track of the bar across", true, barClick(true, Part::PageOn)},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        auto dw = open(kWide, 100);
        window->Resize(vr::PixelsToUnits(760, vr::UnitAxis::Horizontal), vr::PixelsToUnits(480, vr::UnitAxis::Vertical));
        dw->Resize(vr::PixelsToUnits(700, vr::UnitAxis::Horizontal), vr::PixelsToUnits(420, vr::UnitAxis::Vertical));
        EXPECT_EQ(dw->ObjectSet("datapane.print.preview", vr::Value(true)), "");
        vr::uitest::settle();
        ASSERT_EQ(dw->PageCount(), 3);
        ASSERT_EQ(dw->PageCountAcross(), 2);
        QScrollBar* bar = nullptr;
        for (QScrollBar* b : widget(*dw)->findChildren<QScrollBar*>())
            if (!bar && (b->orientation() == Qt::Horizontal) == g.across) bar = b;
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->isVisible());
        // the bar's range and the view hold all the pages
        EXPECT_GE(bar->maximum() + bar->pageStep(), g.across ? 2 * 816 : 3 * 1056);
        EXPECT_LE(bar->pageStep(), g.across ? 700 : 420);
        int steps = 0;
        for (int before = bar->value(); steps < 1000; ++steps) {
            // a bar's track has no room left past the thumb at the end
            if (!g.once(*dw)) break;
            vr::uitest::settle();
            const int step = bar->value() - before;
            if (step == 0) break;
            ASSERT_GT(step, 0);
            ASSERT_LE(step, bar->pageStep()) << "a step passes nothing over";
            before = bar->value();
        }
        EXPECT_GE(steps, 2);
        EXPECT_EQ(bar->value(), bar->maximum());
        if (g.across) EXPECT_EQ(dw->PageAcross(), 2);
        else EXPECT_EQ(dw->Page(), 3);
        shot(*dw, std::string("preview_end_by_") + g.name);
        vr::uitest::endWindowsTest();
    }
}

TEST_F(DpPages, PdfHoldsEveryPageDownThenAcross)
{
    auto dw = open(kWide, 100);
    const auto dir = std::filesystem::path(VR_BUILD_DIR) / "dp_pages_print";
    std::filesystem::create_directories(dir);
    const std::string pdf = (dir / "wide.pdf").string();
    std::filesystem::remove(pdf);
    EXPECT_EQ(dw->ObjectSet("datapane.print.filename", vr::Value(pdf)), "");
    ASSERT_EQ(dw->Print(), 1);
    const auto pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 6u);
    // the left part down its three pages, then the right part
    const char* expected[6][2] = {{"Left", "L001"}, {"Left", "L043"}, {"Left", "L085"},
                                  {"Right", "R001"}, {"Right", "R043"}, {"Right", "R085"}};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(pages[i].find(expected[i][0]), std::string::npos);
        EXPECT_NE(pages[i].find(expected[i][1]), std::string::npos);
        EXPECT_EQ(pages[i].find(i < 3 ? "R0" : "L0"), std::string::npos) << "each part on its own pages";
    }
    // a page range counts pages down: page 2 of each part
    EXPECT_EQ(dw->ObjectSet("datapane.print.page.range", vr::Value("2")), "");
    ASSERT_EQ(dw->Print(), 1);
    const auto two = pdfPages(pdf);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NE(two[0].find("L043"), std::string::npos);
    EXPECT_NE(two[1].find("R043"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST_F(DpPages, PreviewZoomSetsRowsPerPageAndPagesAcross)
{
    auto dw = open(kWide, 100);
    // inside the margins a page holds 720 x 960 pixels of paper: 100 / zoom times as much of the report
    struct Case {
        int zoom;
        int pagesDown;  // 100 rows of 22 under a 24 header
        int pagesAcross;  // the report is 1100 wide
        long secondPageRow;
    } cases[] = {{100, 3, 2, 43}, {50, 2, 1, 87}, {200, 5, 4, 21}, {25, 1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(dw->ObjectSet("datapane.print.preview.zoom", vr::Value(c.zoom)), "");
        EXPECT_EQ(dw->PageCount(), c.pagesDown);
        EXPECT_EQ(dw->PageCountAcross(), c.pagesAcross);
        if (c.secondPageRow > 0) {
            EXPECT_EQ(dw->pageLayout().pages()[1].firstRow, c.secondPageRow);
        }
    }
    // the paper prints what the preview shows: at 50% the first page holds 86 rows and both columns
    EXPECT_EQ(dw->ObjectSet("datapane.print.preview.zoom", vr::Value(50)), "");
    const auto dir = std::filesystem::path(VR_BUILD_DIR) / "dp_pages_zoom";
    std::filesystem::create_directories(dir);
    const std::string pdf = (dir / "zoomed.pdf").string();
    EXPECT_EQ(dw->ObjectSet("datapane.print.filename", vr::Value(pdf)), "");
    ASSERT_EQ(dw->Print(), 1);
    const auto pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 2u);
    for (const char* text : {"L001", "R001", "L086", "R086"}) EXPECT_NE(pages[0].find(text), std::string::npos) << text;
    EXPECT_EQ(pages[0].find("L087"), std::string::npos);
    EXPECT_NE(pages[1].find("L087"), std::string::npos);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(dw->ObjectSet("datapane.print.preview", vr::Value(true)), "");
    vr::uitest::settle();
    shot(*dw, "preview_zoom50");
}

// A note column of 150 pixels, one line (20) high in a 22-pixel row, that grows with its text.
const char* kNotes = R"dp(release 5; datapane(units=1 print.margin.top=48 print.margin.bottom=48 print.margin.left=48 print.margin.right=48)
header(height=24) detail(height=22 BANDAUTO) summary(height=0) footer(height=0)
table(column=(type=char(20) name=near dbname="near") column=(type=char(200) name=note dbname="note"))
text(name=note_t band=header text="Note" x=60 y=2 width=150 height=20 font.weight=700)
column(name=near band=detail x=2 y=1 width=50 height=20)
column(name=note band=detail x=60 y=1 width=150 height=20 COLAUTO)
)dp";

const char* kLongNote = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda omega";

std::string notesOf(const std::string& which)
{
    std::string syntax = kNotes;
    auto put = [&](const std::string& mark, const char* text) { syntax.replace(syntax.find(mark), mark.size(), text); };
    put("BANDAUTO", which == "band" ? "height.autosize=yes" : "");
    put("COLAUTO", which == "column" ? "height.autosize=yes" : "");
    return syntax;
}


TEST_F(DpPages, AutosizedTextGrowsItsRowOnScreenAndOnPaper)
{
    for (const char* which : {"column", "band", "none"}) {
        SCOPED_TRACE(which);
        std::string rows = "R1\t" + std::string(kLongNote) + "\nR2\tshort\n";
        for (int i = 3; i <= 100; ++i) rows += "R" + std::to_string(i) + "\t" + kLongNote + "\n";
        auto dw = open(notesOf(which), rows, 100);
        const bool grows = std::string(which) != "none";
        const auto& screen = dw->screenLayout();
        const long first = screen.yOfRow(2) - screen.yOfRow(1), second = screen.yOfRow(3) - screen.yOfRow(2);
        EXPECT_EQ(second, 22) << "a short text keeps the row's height";
        if (grows) {
            EXPECT_GT(first, 22 + 13) << "three lines or more of about 13 pixels";
        } else {
            EXPECT_EQ(first, 22);
        }
        // pages hold fewer of the grown rows: 936 / 22 rows at most otherwise
        const long perPage = dw->pageLayout().pages()[0].lastRow;
        if (grows) {
            EXPECT_EQ(perPage, 1 + (936 - first - 22) / first + 1);
        } else {
            EXPECT_EQ(perPage, 936 / 22);
        }
        // the screen draws the wrapped lines below the first one, inside the grown row
        const QImage image = widget(*dw)->grab().toImage();
        if (grows) {
            EXPECT_TRUE(inkIn(image, QRect(62, 24 + 24, 146, first - 24 - 2)));
        }
        if (grows && std::string(which) == "column") shot(*dw, "autosized_notes");
        // on paper the whole text prints, its last word included
        const auto dir = std::filesystem::path(VR_BUILD_DIR) / "dp_pages_notes";
        std::filesystem::create_directories(dir);
        const std::string pdf = (dir / "notes.pdf").string();
        EXPECT_EQ(dw->ObjectSet("datapane.print.filename", vr::Value(pdf)), "");
        EXPECT_EQ(dw->ObjectSet("datapane.print.page.range", vr::Value("1")), "");
        ASSERT_EQ(dw->Print(), 1);
        const auto pages = pdfPages(pdf);
        ASSERT_EQ(pages.size(), 1u);
        // wrapped, the last word starts a line of its own text; one line holds it with the first word
        std::istringstream lines(pages[0]);
        bool wrapped = false;
        for (std::string line; std::getline(lines, line);)
            wrapped = wrapped || (line.find("omega") != std::string::npos && line.find("alpha") == std::string::npos);
        EXPECT_EQ(wrapped, grows);
        std::filesystem::remove_all(dir);
        for (auto& w : vr::openWindows()) vr::destroy(w);
        vr::processUiEvents();
    }
}

// kWide with extra print attributes in its datapane() line.
std::string wideWith(const std::string& attributes)
{
    std::string syntax = kWide;
    syntax.insert(syntax.find("print.margin.top"), attributes + " ");
    return syntax;
}

TEST_F(DpPages, PrintScaleSizesTheReportOnPaperFromTheOneLayout)
{
    // like the preview zoom, the scale is a percent of the printed size; the two multiply
    struct Case {
        const char* attributes;
        int pagesDown;
        int pagesAcross;
    } cases[] = {
        {"print.scale=100", 3, 2},
        {"print.scale=50", 2, 1},
        {"print.scale=200", 5, 4},
        {"print.scale=200 print.preview.zoom=50", 3, 2},
        // unset, zero and bad values print at the full size
        {"print.scale=0", 3, 2},
        {"print.scale=-50", 3, 2},
        {"print.scale=abc", 3, 2},
        {"print.scale=5000", 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto dw = open(wideWith(c.attributes), 100);
        EXPECT_EQ(dw->PageCount(), c.pagesDown);
        EXPECT_EQ(dw->PageCountAcross(), c.pagesAcross);
        EXPECT_EQ(evaluate(*dw, "PageCount()"), std::to_string(c.pagesDown));
        for (auto& w : vr::openWindows()) vr::destroy(w);
        vr::processUiEvents();
    }
    // set on a shown pane, the pages follow; a refused value keeps the scale that was set
    auto dw = open(kWide, 100);
    EXPECT_EQ(dw->ObjectSet("datapane.print.scale", vr::Value(50)), "");
    EXPECT_EQ(dw->PageCount(), 2);
    EXPECT_NE(dw->ObjectSet("datapane.print.scale", vr::Value(-5)), "");
    EXPECT_NE(dw->ObjectSet("datapane.print.scale", vr::Value("big")), "");
    EXPECT_EQ(dw->PageCount(), 2);
    // the paper prints what the layout holds: 86 rows and both columns on the first of two pages
    const auto dir = std::filesystem::path(VR_BUILD_DIR) / "dp_pages_scale";
    std::filesystem::create_directories(dir);
    const std::string pdf = (dir / "scaled.pdf").string();
    EXPECT_EQ(dw->ObjectSet("datapane.print.filename", vr::Value(pdf)), "");
    ASSERT_EQ(dw->Print(), 1);
    const auto pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 2u);
    for (const char* text : {"L001", "R001", "L086", "R086"}) EXPECT_NE(pages[0].find(text), std::string::npos) << text;
    EXPECT_NE(pages[1].find("L087"), std::string::npos);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(dw->ObjectSet("datapane.print.preview", vr::Value(true)), "");
    vr::uitest::settle();
    shot(*dw, "preview_scale50");
}

TEST_F(DpPages, PrinterIsSetUpWithSourceDuplexAndQuality)
{
    using Source = std::optional<QPrinter::PaperSource>;
    using Duplex = std::optional<QPrinter::DuplexMode>;
    struct Case {
        const char* attributes;
        Source source;  // nullopt: the printer's own
        Duplex duplex;
        int dpi;  // 0: the printer's own
    } cases[] = {
        {"", {}, {}, 0},
        {"print.paper.source=0 print.duplex=0 print.quality=0", {}, {}, 0},
        {"print.paper.source=1 print.duplex=1 print.quality=1", QPrinter::Upper, QPrinter::DuplexNone, 600},
        {"print.paper.source=2 print.duplex=2 print.quality=2", QPrinter::Lower, QPrinter::DuplexLongSide, 300},
        {"print.paper.source=4 print.duplex=3 print.quality=3", QPrinter::Manual, QPrinter::DuplexShortSide, 150},
        {"print.paper.source=7 print.quality=4", QPrinter::Auto, {}, 75},
        {"print.paper.source=8 print.quality=144", QPrinter::Tractor, {}, 144},
        {"print.paper.source=11 print.quality=72", QPrinter::LargeCapacity, {}, 72},
        {"print.paper.source=12 print.quality=9600", QPrinter::Cassette, {}, 9600},
        // out of range, negative and text keep the printer's own settings
        {"print.paper.source=13 print.duplex=4 print.quality=5", {}, {}, 0},
        {"print.paper.source=-1 print.duplex=-2 print.quality=-3", {}, {}, 0},
        {"print.paper.source=tray print.duplex=yes print.quality=high", {}, {}, 0},
        {"print.quality=71", {}, {}, 0},
        {"print.quality=9601", {}, {}, 0},
    };
    QPrinter fresh(QPrinter::HighResolution);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        vr::dp::DataPane pane;
        ASSERT_EQ(pane.create(wideWith(c.attributes)), 1);
        const vr::dpview::PrinterSetup setup = vr::dpview::printerSetupOf(pane.model());
        EXPECT_EQ(setup.paperSource, c.source);
        EXPECT_EQ(setup.duplex, c.duplex);
        EXPECT_EQ(setup.dotsPerInch, c.dpi);
        // the printer is told what the set-up holds (the PDF printer keeps the source and resolution)
        QPrinter printer(QPrinter::HighResolution);
        setup.applyTo(printer);
        EXPECT_EQ(printer.paperSource(), c.source.value_or(fresh.paperSource()));
        EXPECT_EQ(printer.resolution(), c.dpi ? c.dpi : fresh.resolution());
        EXPECT_EQ(printer.pageLayout().fullRectPoints().size(), QSize(612, 792)) << "letter paper";
    }
}

TEST_F(DpPages, PdfPrintsWithEveryPrinterOptionSetOrBad)
{
    const auto dir = std::filesystem::path(VR_BUILD_DIR) / "dp_pages_options";
    std::filesystem::create_directories(dir);
    for (const char* attributes : {"print.paper.source=3 print.duplex=2 print.quality=4",
                                   "print.paper.source=-1 print.duplex=abc print.quality=-9 print.scale=-1"}) {
        SCOPED_TRACE(attributes);
        auto dw = open(wideWith(attributes), 100);
        const std::string pdf = (dir / "options.pdf").string();
        std::filesystem::remove(pdf);
        EXPECT_EQ(dw->ObjectSet("datapane.print.filename", vr::Value(pdf)), "");
        ASSERT_EQ(dw->Print(), 1);
        const auto pages = pdfPages(pdf);
        ASSERT_EQ(pages.size(), 6u);
        EXPECT_NE(pages[0].find("L042"), std::string::npos);
        EXPECT_NE(pages[5].find("R100"), std::string::npos);
        for (auto& w : vr::openWindows()) vr::destroy(w);
        vr::processUiEvents();
    }
    std::filesystem::remove_all(dir);
}

TEST_F(DpPages, NormalViewAnswersThePageAcrossItsScrollShows)
{
    auto dw = open(kWide, 100);
    dw->Resize(300, 2400);  // a view narrower than a page: it scrolls across the 1100-wide report
    vr::uitest::settle();
    QScrollBar* bar = horizontalBar(*dw);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    ASSERT_GE(bar->maximum(), 720);
    auto across = [&] {
        const std::string text = evaluate(*dw, "PageAcross()");
        EXPECT_EQ(text, std::to_string(dw->PageAcross())) << "expressions answer what the control does";
        return dw->PageAcross();
    };
    // a page holds 720 units across inside the margins: the view's left edge decides
    struct Step {
        int scroll;
        int page;
    } steps[] = {{0, 1}, {719, 1}, {720, 2}, {bar->maximum(), 2}, {10, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.scroll);
        bar->setValue(s.scroll);
        vr::uitest::settle();
        EXPECT_EQ(across(), s.page);
    }
    // from the one layout: at half the size the whole report is one page across
    bar->setValue(720);
    vr::uitest::settle();
    EXPECT_EQ(dw->ObjectSet("datapane.print.preview.zoom", vr::Value(50)), "");
    EXPECT_EQ(across(), 1);
    EXPECT_EQ(dw->ObjectSet("datapane.print.preview.zoom", vr::Value(100)), "");
    EXPECT_EQ(across(), 2);
    // the preview starts at its first page and leaves the normal view's position as it was
    EXPECT_EQ(dw->ObjectSet("datapane.print.preview", vr::Value(true)), "");
    vr::uitest::settle();
    EXPECT_EQ(across(), 1);
    EXPECT_EQ(dw->ObjectSet("datapane.print.preview", vr::Value(false)), "");
    vr::uitest::settle();
    EXPECT_EQ(across(), 2);
    // and the preview's page across is not the normal view's once it is left, however it is switched
    horizontalBar(*dw)->setValue(0);
    vr::uitest::settle();
    EXPECT_EQ(dw->Modify("datapane.print.preview=yes"), "");
    vr::uitest::settle();
    horizontalBar(*dw)->setValue(horizontalBar(*dw)->maximum());
    vr::uitest::settle();
    EXPECT_EQ(across(), 2);
    EXPECT_EQ(dw->Modify("datapane.print.preview=no"), "");
    vr::uitest::settle();
    EXPECT_EQ(across(), 1);
    EXPECT_EQ(dw->Modify("datapane.print.preview=yes"), "");
    EXPECT_EQ(across(), 1);
}


// A footer numbering its pages: 42 rows a page inside the margins, 100 rows on three pages.
const char* kNumbered = R"dp(release 5; datapane(units=1 print.margin.top=48 print.margin.bottom=48 print.margin.left=48 print.margin.right=48)
header(height=24) detail(height=22) summary(height=0) footer(height=24)
table(column=(type=char(20) name=near dbname="near") column=(type=char(20) name=far dbname="far"))
text(name=near_t band=header text="Left" x=2 y=2 width=200 height=20)
column(name=near band=detail x=2 y=1 width=200 height=20)
compute(name=page_c band=footer expression="'Page ' + String(Page()) + ' of ' + String(PageCount())" x=2 y=2 width=300 height=20)
)dp";

TEST_F(DpPages, DescribeAnswersThePageShownWhileEachFooterNumbersItsOwnPage)
{
    auto dw = open(kNumbered, 100);
    // tall enough for a whole page and its footer on screen
    window->Resize(2300, 4700);
    dw->Resize(2200, 4600);
    ASSERT_EQ(dw->PageCount(), 3);
    EXPECT_EQ(dw->ObjectSet("datapane.print.preview", vr::Value(true)), "");
    vr::uitest::settle();
    EXPECT_EQ(evaluate(*dw, "Page()"), "1");
    // Next Page twice, by the key a person pages the preview with
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_PageDown));
    vr::uitest::settle();
    ASSERT_EQ(dw->Page(), 3);
    EXPECT_EQ(evaluate(*dw, "Page()"), "3") << "Describe asks about the page on screen, whatever the row";
    EXPECT_EQ(dw->Describe("Evaluate('Page()', 100)"), "3");
    EXPECT_EQ(*dw->pane().evaluate("Page()", 1), "1") << "a row's own context keeps the row's page";

    const auto dir = std::filesystem::temp_directory_path() / ("dp_pages_numbered_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // the preview shows the third page's own number at its foot
    const std::string preview = shownText(*dw, (dir / "preview.pdf").string());
    EXPECT_NE(preview.find("Page 3 of 3"), std::string::npos) << preview;
    shot(*dw, "numbered_preview_page3");
    // printed, still in the preview on page 3, each page shows its own number
    const std::string pdf = (dir / "numbered.pdf").string();
    EXPECT_EQ(dw->ObjectSet("datapane.print.filename", vr::Value(pdf)), "");
    ASSERT_EQ(dw->Print(), 1);
    const auto pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 3u);
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_NE(pages[i].find("Page " + std::to_string(i + 1) + " of 3"), std::string::npos) << i << pages[i];
    EXPECT_EQ(dw->Page(), 3) << "printing leaves the preview where it was";
    // the normal view: the page its first row lies on
    EXPECT_EQ(dw->ObjectSet("datapane.print.preview", vr::Value(false)), "");
    vr::uitest::settle();
    EXPECT_EQ(evaluate(*dw, "Page()"), std::to_string(dw->Page()));
    std::filesystem::remove_all(dir);
}


// A grid whose note a font makes larger, so higher, in half of its rows (the first half or the last), with
// groups of seven rows or none, and a footer numbering its pages or none.
std::string fontPages(bool grouped, bool numbered)
{
    std::string s = R"dp(release 5; datapane(units=1 print.margin.top=48 print.margin.bottom=48 print.margin.left=48 print.margin.right=48)
header(height=24) detail(height=22) summary(height=30) footer(height=24)
)dp";
    if (grouped) s += "header.1(height=18 by=\"grp\") trailer.1(height=14 by=\"grp\")\n";
    s += R"dp(table(column=(type=long name=n dbname="n") column=(type=char(1) name=big dbname="big")
 column=(type=long name=grp dbname="grp") column=(type=char(40) name=note dbname="note"))
text(name=n_t band=header text="Number" x=2 y=2 width=80 height=20)
column(name=n band=detail x=2 y=1 width=80 height=20)
column(name=note band=detail x=86 y=1 width=200 height=20 height.autosize=yes font.height="-8~tif(big='y',-24,-8)")
)dp";
    if (numbered)
        s += "compute(name=page_c band=footer expression=\"'Page ' + String(Page()) + ' of ' + String(PageCount())\" x=2 y=2 width=300 height=20)\n";
    return s;
}

std::string fontPageRows(int rows, bool bigFirst)
{
    std::string s;
    for (int i = 1; i <= rows; ++i) {
        const bool big = bigFirst ? i <= rows / 2 : i > rows / 2;
        s += std::to_string(i) + "\t" + (big ? "y" : "n") + "\t" + std::to_string((i - 1) / 7) + "\tnote " + std::to_string(i) + "\n";
    }
    return s;
}

// A page of a layout: its rows and height, and each of its runs' band, rows, place, height and part.
std::string pageText(const vr::dp::PaneLayout& layout, size_t i)
{
    const vr::dp::LayoutPage* page = layout.page(i);
    if (!page) return "none";
    std::ostringstream s;
    s << page->firstRow << '-' << page->lastRow << " h" << page->bodyHeight << ':';
    for (size_t k = page->firstRun; k < page->firstRun + page->runCount; ++k) {
        const vr::dp::BandRun r = layout.run(k);
        s << ' ' << layout.bandNames()[static_cast<size_t>(r.band)] << r.firstRow << 'x' << r.rows << '@' << r.y << '+'
          << r.height << '/' << r.offset << (r.continued ? "c" : "");
    }
    return s.str();
}

// The pages laid out at once, as the print attributes ask.
vr::dp::PaneLayout wholePages(vr::DataPaneControl& dw)
{
    auto& pane = dw.pane();
    return vr::dp::PaneLayout::build(pane.model(), pane.data(), vr::dp::pageSetupOf(pane.model()), pane.autoHeight(), true);
}

// The preview of a grid of rows of different heights shows its first page before the pages after it are laid
// out, and Page Down reaches each page laid out as the whole layout lays it out, down to the last page, whether
// the high rows come first or last, with groups or without.
TEST_F(DpPages, PreviewLaysOutEachPageAsItIsReachedAsTheWholeLayoutDoes)
{
    constexpr int kRows = 400;
    for (const bool grouped : {false, true}) {
        for (const bool bigFirst : {true, false}) {
            SCOPED_TRACE(std::string(grouped ? "grouped, " : "") + (bigFirst ? "high rows first" : "high rows last"));
            auto dw = openFontPreview(fontPages(grouped, false), kRows, bigFirst);
            ASSERT_EQ(dw->Page(), 1);
            const vr::dp::PaneLayout whole = wholePages(*dw);
            ASSERT_GT(whole.pageCount(), 6);
            const vr::dp::PaneLayout& reached = dw->pageLayout();
            EXPECT_TRUE(reached.pagesLeft()) << "the first page shows before the last is laid out";
            EXPECT_LT(reached.pagesBegun(), 4);
            EXPECT_EQ(pageText(reached, 0), pageText(whole, 0));
            QScrollBar* bar = nullptr;
            for (QScrollBar* b : widget(*dw)->findChildren<QScrollBar*>())
                if (b->orientation() == Qt::Vertical && b->isVisible()) bar = b;
            ASSERT_NE(bar, nullptr);
            EXPECT_GE(bar->maximum() + bar->pageStep(), reached.pagesBegun() * 1056);
            for (int presses = 0; bar->value() < bar->maximum() || dw->pageLayout().pagesLeft(); ++presses) {
                ASSERT_LT(presses, 200);
                ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_PageDown));
                vr::uitest::settle();
                // every page laid out so far is the whole layout's page
                const vr::dp::PaneLayout& now = dw->pageLayout();
                for (long i = 0; i + 1 < now.pagesBegun(); ++i) ASSERT_EQ(pageText(now, static_cast<size_t>(i)), pageText(whole, static_cast<size_t>(i))) << i;
                // the bar reaches every page begun (letter paper: 1056 pixels down)
                ASSERT_GE(bar->maximum() + bar->pageStep(), now.pagesBegun() * 1056);
                ASSERT_LE(dw->Page(), whole.pageCount());
            }
            EXPECT_EQ(dw->Page(), whole.pageCount()) << "Page Down reaches the last page";
            EXPECT_EQ(dw->PageCount(), whole.pageCount());
            for (size_t i = 0; i <= static_cast<size_t>(whole.pageCount()); ++i) EXPECT_EQ(pageText(dw->pageLayout(), i), pageText(whole, i)) << i;
            vr::uitest::endWindowsTest();
        }
    }
}

// The preview's thumb, dragged before the pages are laid out, goes where the hand takes it: a quarter down the
// bar shows a page about a quarter down the report (the bar estimates the pages not laid out yet), and the end
// of the bar shows the last page, every page then laid out, each as the whole layout lays it out.
TEST_F(DpPages, ThePreviewsThumbTakesThePageWhereTheHandTakesIt)
{
    using vr::uitest::ScrollBarPart;
    constexpr int kRows = 400;
    for (const bool bigFirst : {true, false}) {
        for (const bool aQuarterFirst : {true, false}) {
            SCOPED_TRACE(std::string(bigFirst ? "high rows first" : "high rows last") + (aQuarterFirst ? ", a quarter down first" : ""));
            auto dw = openFontPreview(fontPages(false, false), kRows, bigFirst);
            const vr::dp::PaneLayout whole = wholePages(*dw);
            const long count = whole.pageCount();
            ASSERT_GT(count, 10);
            ASSERT_TRUE(dw->pageLayout().pagesLeft());
            int32_t x = 0, thumb = 0, back = 0, on = 0;
            ASSERT_TRUE(vr::uitest::scrollBarPart(*dw, false, ScrollBarPart::LineBack, x, back));
            ASSERT_TRUE(vr::uitest::scrollBarPart(*dw, false, ScrollBarPart::LineOn, x, on));
            if (aQuarterFirst) {
                ASSERT_TRUE(vr::uitest::scrollBarPart(*dw, false, ScrollBarPart::Thumb, x, thumb));
                ASSERT_TRUE(vr::uitest::drag(*dw, x, thumb, *dw, x, back + (on - back) / 4));
                vr::uitest::settle();
                EXPECT_GT(dw->Page(), count / 10);
                EXPECT_LT(dw->Page(), count / 2);
                EXPECT_TRUE(dw->pageLayout().pagesLeft()) << "the pages past the view are not laid out";
                // the pages laid out so far estimate the rest: within half and twice the count
                EXPECT_GT(dw->pageLayout().pagesEstimated(), count / 2);
                EXPECT_LT(dw->pageLayout().pagesEstimated(), count * 2);
                const vr::dp::PaneLayout& now = dw->pageLayout();
                for (long i = 0; i + 1 < now.pagesBegun(); ++i)
                    EXPECT_EQ(pageText(now, static_cast<size_t>(i)), pageText(whole, static_cast<size_t>(i))) << i;
            }
            ASSERT_TRUE(vr::uitest::scrollBarPart(*dw, false, ScrollBarPart::Thumb, x, thumb));
            ASSERT_TRUE(vr::uitest::drag(*dw, x, thumb, *dw, x, on));
            vr::uitest::settle();
            EXPECT_EQ(dw->Page(), count) << "the bar's end shows the last page";
            EXPECT_FALSE(dw->pageLayout().pagesLeft());
            for (size_t i = 0; i <= static_cast<size_t>(count); ++i) EXPECT_EQ(pageText(dw->pageLayout(), i), pageText(whole, i)) << i;
            vr::uitest::endWindowsTest();
        }
    }
}

// Rows of one height: the pages laid out to show the first estimate the others as the whole layout lays them
// out, the last page counted whether it is full or partly filled. With a summary, that may take a page more.
TEST_F(DpPages, ThePreviewsBarEstimatesRowsOfOneHeightAsTheyWillBeLaidOut)
{
    const std::string summary = "summary(height=30) ";
    for (const bool summed : {false, true}) {
        std::string syntax = fontPages(false, false);
        if (!summed) syntax.erase(syntax.find(summary), summary.size());
        for (const int kRows : {400, 401, 410}) {
            SCOPED_TRACE(std::to_string(kRows) + (summed ? " rows, a summary" : " rows"));
            std::string rows;
            for (int i = 1; i <= kRows; ++i) rows += std::to_string(i) + "\tn\t0\tnote\n";
            auto dw = openPreview(syntax, rows, kRows);
            ASSERT_TRUE(dw->pageLayout().pagesLeft());
            const vr::dp::PaneLayout whole = wholePages(*dw);
            const long count = whole.pageCount();
            ASSERT_GT(count, 6);
            EXPECT_GE(dw->pageLayout().pagesEstimated(), summed ? count - 1 : count);
            EXPECT_LE(dw->pageLayout().pagesEstimated(), count);
            vr::uitest::endWindowsTest();
        }
    }
}

// Wherever a page count is read in a preview that has shown only its first page, it is the whole layout's: by
// PageCount(), through Describe, by Ctrl+End, by ScrollToRow and ScrollNextPage to the end, on the first
// page's footer once counted, and printed (every page, each numbering itself of all).
TEST_F(DpPages, APageCountReadBeforeThePagesAreLaidOutIsTheWholeCount)
{
    constexpr int kRows = 400;
    const auto dir = std::filesystem::temp_directory_path() / ("dp_pages_reached_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const struct {
        const char* what;
        bool numbered;
        std::function<long(vr::DataPaneControl&)> count;
    } reads[] = {
        {"PageCount()", false, [](vr::DataPaneControl& dw) { return static_cast<long>(dw.PageCount()); }},
        {"Describe", false, [](vr::DataPaneControl& dw) { return std::stol(evaluate(dw, "PageCount()")); }},
        {"Ctrl+End",
         false,
         [](vr::DataPaneControl& dw) {
             EXPECT_TRUE(vr::uitest::pressKey(dw, Qt::Key_End, Qt::ControlModifier));
             vr::uitest::settle();
             return static_cast<long>(dw.Page());
         }},
        {"ScrollToRow to the last row",
         false,
         [](vr::DataPaneControl& dw) {
             EXPECT_EQ(dw.ScrollToRow(kRows), 1);
             vr::uitest::settle();
             return static_cast<long>(dw.Page());
         }},
        {"ScrollNextPage to the end",
         false,
         [](vr::DataPaneControl& dw) {
             long page = 0;
             for (int i = 0; i < 100; ++i) page = dw.ScrollNextPage();
             vr::uitest::settle();
             EXPECT_EQ(dw.Page(), page);
             return page;
         }},
        {"the first page's footer",
         true,
         [&](vr::DataPaneControl& dw) {
             // tall enough for the first page's footer
             window->Resize(2300, 4700);
             dw.Resize(2200, 4600);
             // the footer shows the count once the pages are counted, from the event loop
             EXPECT_TRUE(vr::uitest::waitFor([&] { return !dw.pageLayout().pagesLeft(); }, kCountedWithin));
             const std::string preview = shownText(dw, (dir / "preview.pdf").string());
             const size_t at = preview.find("Page 1 of ");
             EXPECT_NE(at, std::string::npos);
             return at == std::string::npos ? -1L : std::stol(preview.substr(at + 10));
         }},
        {"printed",
         true,
         [&dir](vr::DataPaneControl& dw) {
             const std::string pdf = (dir / "printed.pdf").string();
             EXPECT_EQ(dw.ObjectSet("datapane.print.filename", vr::Value(pdf)), "");
             EXPECT_EQ(dw.Print(), 1);
             const auto pages = pdfPages(pdf);
             const std::string of = " of " + std::to_string(pages.size());
             for (size_t i = 0; i < pages.size(); ++i)
                 EXPECT_NE(pages[i].find("Page " + std::to_string(i + 1) + of), std::string::npos) << i << pages[i];
             return static_cast<long>(pages.size());
         }},
    };
    for (const auto& r : reads) {
        for (const bool bigFirst : {true, false}) {
            SCOPED_TRACE(std::string(r.what) + (bigFirst ? ", high rows first" : ", high rows last"));
            auto dw = openFontPreview(fontPages(false, r.numbered), kRows, bigFirst);
            ASSERT_EQ(dw->Page(), 1);
            const long whole = wholePages(*dw).pageCount();
            ASSERT_GT(whole, 6);
            EXPECT_EQ(r.count(*dw), whole);
            vr::uitest::endWindowsTest();
        }
    }
    std::filesystem::remove_all(dir);
}

// The page the preview stands on, as its sheet lays it out.
vr::dp::PaneLayout::NearPage previewShows(vr::DataPaneControl& dw)
{
    return dw.pageLayout().pageNear(static_cast<size_t>(dw.previewPage()));
}

// A run of a layout by its band's name: band, row, height, part.
std::string runText(const vr::dp::PaneLayout& layout, size_t i)
{
    const vr::dp::BandRun r = layout.run(i);
    return layout.bandNames()[static_cast<size_t>(r.band)] + " " + std::to_string(r.firstRow) + "x" + std::to_string(r.rows) +
           " +" + std::to_string(r.height) + "/" + std::to_string(r.offset) + (r.continued ? "c" : "");
}

// A far jump in the preview of measured rows lays out the pages it shows from the row the pages laid out so far
// put there, as the whole layout lays those rows out: the pages it shows and those Page Down and Page Up (back
// over where the jump began) reach follow one another with the whole layout's bands in its order, a group's
// header only where its group starts, no row left out or shown twice; the pages before them stay unlaid. Ctrl+End
// then shows the last row, and the page number read there is the whole count.
TEST_F(DpPages, AFarJumpInThePreviewLaysOutThePagesItShowsAsTheWholeLayoutDoes)
{
    constexpr int kRows = 3000;
    for (const bool grouped : {false, true}) {
        for (const bool bigFirst : {true, false}) {
            SCOPED_TRACE(std::string(grouped ? "grouped, " : "") + (bigFirst ? "high rows first" : "high rows last"));
            auto dw = openFontPreview(fontPages(grouped, false), kRows, bigFirst);
            const vr::dp::PaneLayout whole = wholePages(*dw);
            std::vector<std::string> all;
            for (size_t i = 0; i < whole.runCount(); ++i) all.push_back(runText(whole, i));
            // the sheet's pages first..last, one after the other, hold the whole layout's runs in its order
            const auto followWhole = [&](long first, long last) {
                std::vector<std::string> shown;
                for (long page = first; page <= last; ++page) {
                    const vr::dp::PaneLayout::NearPage near = dw->pageLayout().pageNear(static_cast<size_t>(page));
                    ASSERT_NE(near.get(), nullptr) << page;
                    const vr::dp::LayoutPage p = *near.get();
                    for (size_t k = p.firstRun; k < p.firstRun + p.runCount; ++k) shown.push_back(runText(*near.layout, k));
                }
                ASSERT_FALSE(shown.empty());
                const auto from = std::find(all.begin(), all.end(), shown.front());
                ASSERT_NE(from, all.end()) << shown.front();
                ASSERT_LE(shown.size(), static_cast<size_t>(all.end() - from));
                for (size_t k = 0; k < shown.size(); ++k) ASSERT_EQ(shown[k], *(from + static_cast<long>(k))) << k;
            };
            dragThumbToMiddle(*dw);
            vr::uitest::settle();
            const vr::dp::LayoutPage* landed = previewShows(*dw).get();
            ASSERT_NE(landed, nullptr);
            EXPECT_LE(std::abs(landed->firstRow - kRows / 2), kRows / 10) << landed->firstRow;
            long first = dw->previewPage(), last = first, top = landed->firstRow;
            followWhole(first, first + 2);
            const auto press = [&](int key, int times) {
                for (int i = 0; i < times; ++i) {
                    ASSERT_TRUE(vr::uitest::pressKey(*dw, key));
                    vr::uitest::settle();
                    first = std::min(first, dw->previewPage());
                    last = std::max(last, dw->previewPage());
                }
            };
            press(Qt::Key_PageDown, 4);
            press(Qt::Key_PageUp, 14);
            ASSERT_NE(previewShows(*dw).get(), nullptr);
            EXPECT_LT(previewShows(*dw).get()->firstRow, top) << "Page Up goes on up past where the jump began";
            EXPECT_LT(dw->pageLayout().rowsLaidOut(), kRows / 4) << "the pages before the ones shown";
            followWhole(first, last);
            ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_End, Qt::ControlModifier));
            vr::uitest::settle();
            ASSERT_NE(previewShows(*dw).get(), nullptr);
            EXPECT_EQ(previewShows(*dw).get()->lastRow, kRows);
            EXPECT_LT(dw->pageLayout().rowsLaidOut(), kRows / 4) << "the pages before the last";
            EXPECT_EQ(dw->Page(), whole.pageCount());
            vr::uitest::endWindowsTest();
        }
    }
}

// Each far gesture in the preview of 100,000 measured rows shows the page asked for with the pages around it
// alone laid out: the thumb to the middle, a click on the track, Page Down held, Page Up back over where the
// jump began, the thumb to the end (the last row shown), Ctrl+Home and Ctrl+End.
TEST_F(DpPages, AFarJumpInThePreviewOfManyRowsLaysOutThePagesItShowsAlone)
{
    using vr::uitest::ScrollBarPart;
    constexpr int kRows = 100000;
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "grouped, high rows last" : "high rows first");
        auto dw = openFontPreview(fontPages(grouped, false), kRows, !grouped);
        int32_t x = 0, thumb = 0, back = 0, on = 0;
        ASSERT_TRUE(vr::uitest::scrollBarPart(*dw, false, ScrollBarPart::LineBack, x, back));
        ASSERT_TRUE(vr::uitest::scrollBarPart(*dw, false, ScrollBarPart::LineOn, x, on));
        long before = 0;
        const struct {
            const char* what;
            std::function<void()> gesture;
            std::function<bool(long before, const vr::dp::LayoutPage&)> lands;
        } steps[] = {
            {"the thumb dragged to the middle",
             [&] {
                 ASSERT_TRUE(vr::uitest::scrollBarPart(*dw, false, ScrollBarPart::Thumb, x, thumb));
                 ASSERT_TRUE(vr::uitest::drag(*dw, x, thumb, *dw, x, (back + on) / 2));
             },
             [](long, const vr::dp::LayoutPage& p) { return std::abs(p.firstRow - kRows / 2) < kRows / 10; }},
            {"a click on the track below the thumb",
             [&] {
                 int32_t y = 0;
                 ASSERT_TRUE(vr::uitest::scrollBarPart(*dw, false, ScrollBarPart::PageOn, x, y));
                 ASSERT_TRUE(vr::uitest::click(*dw, x, y));
             },
             [](long before, const vr::dp::LayoutPage& p) { return p.firstRow >= before && p.firstRow < before + 200; }},
            {"Page Down held",
             [&] {
                 for (int i = 0; i < 20; ++i) ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_PageDown));
             },
             [](long before, const vr::dp::LayoutPage& p) { return p.firstRow > before + 100 && p.firstRow < before + 2000; }},
            {"Page Up back over where the jump began",
             [&] {
                 for (int i = 0; i < 40; ++i) ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_PageUp));
             },
             [](long before, const vr::dp::LayoutPage& p) { return p.firstRow < before - 200 && p.firstRow > before - 4000; }},
            {"the thumb dragged to the end",
             [&] {
                 ASSERT_TRUE(vr::uitest::scrollBarPart(*dw, false, ScrollBarPart::Thumb, x, thumb));
                 ASSERT_TRUE(vr::uitest::drag(*dw, x, thumb, *dw, x, on));
             },
             [](long, const vr::dp::LayoutPage& p) { return p.lastRow == kRows; }},
            {"Ctrl+Home",
             [&] { ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_Home, Qt::ControlModifier)); },
             [](long, const vr::dp::LayoutPage& p) { return p.firstRow == 1; }},
            {"Ctrl+End",
             [&] { ASSERT_TRUE(vr::uitest::pressKey(*dw, Qt::Key_End, Qt::ControlModifier)); },
             [](long, const vr::dp::LayoutPage& p) { return p.lastRow == kRows; }},
        };
        for (const auto& s : steps) {
            SCOPED_TRACE(s.what);
            s.gesture();
            vr::uitest::settle();
            const vr::dp::PaneLayout::NearPage shown = previewShows(*dw);
            ASSERT_NE(shown.get(), nullptr);
            EXPECT_TRUE(s.lands(before, *shown.get())) << shown.get()->firstRow << "-" << shown.get()->lastRow << " after " << before;
            before = shown.get()->firstRow;
            EXPECT_LT(dw->pageLayout().rowsLaidOut(), kRows / 100) << "the pages from the top";
            EXPECT_LT(shown.layout->pagesBegun(), 200) << "the pages around the one shown";
        }
        vr::uitest::endWindowsTest();
    }
}

// A page number read on a page a far jump showed, by a footer that numbers its pages ("Page n", laid out from
// the event loop) or by a script's Page(), is the whole layout's, and the preview then shows that page of the
// whole layout (read by the script, one holding rows it showed); the pages after it stay unlaid. The high rows
// are the first quarter, so that the whole layout's page at the jump's place holds other rows than the jump
// showed.
TEST_F(DpPages, APageNumberReadOnAPageFarDownIsTheWholeLayouts)
{
    constexpr int kRows = 3000;
    for (const bool footer : {true, false}) {
        SCOPED_TRACE(footer ? "read by the footer" : "read by Page()");
        std::string rows;
        for (int i = 1; i <= kRows; ++i) rows += std::to_string(i) + (i <= kRows / 4 ? "\ty" : "\tn") + "\t0\tnote\n";
        std::string syntax = fontPages(false, footer);
        const std::string count = " + ' of ' + String(PageCount())";
        if (footer) syntax.erase(syntax.find(count), count.size());
        auto dw = openPreview(syntax, rows, kRows);
        const vr::dp::PaneLayout whole = wholePages(*dw);
        dragThumbToMiddle(*dw);
        ASSERT_NE(previewShows(*dw).get(), nullptr);
        const vr::dp::LayoutPage landed = *previewShows(*dw).get();
        // tall enough for the page's footer, which is drawn and read
        window->Resize(2300, 4700);
        dw->Resize(2200, 4600);
        vr::uitest::settle();
        const long read = footer ? 0 : dw->Page();
        ASSERT_TRUE(vr::uitest::waitFor([&] { return previewShows(*dw).layout == &dw->pageLayout(); }));
        const long page = dw->previewPage();
        EXPECT_EQ(pageText(dw->pageLayout(), static_cast<size_t>(page)), pageText(whole, static_cast<size_t>(page)));
        EXPECT_TRUE(dw->pageLayout().pagesLeft());
        if (!footer) {
            EXPECT_LE(dw->pageLayout().page(static_cast<size_t>(page))->firstRow, landed.lastRow);
            EXPECT_GE(dw->pageLayout().page(static_cast<size_t>(page))->lastRow, landed.firstRow);
            EXPECT_EQ(read, page + 1);
            vr::uitest::endWindowsTest();
            continue;
        }
        const auto dir = std::filesystem::temp_directory_path() / ("dp_pages_far_numbered_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const std::string preview = shownText(*dw, (dir / "preview.pdf").string());
        std::filesystem::remove_all(dir);
        const std::string number = "Page " + std::to_string(page + 1) + "\n";
        EXPECT_NE(preview.find(number), std::string::npos) << number << "\n" << preview;
        EXPECT_EQ(dw->Page(), page + 1);
        vr::uitest::endWindowsTest();
    }
}

// A far jump in the preview of measured rows, on pages whose footer reads "Page n of m": the pages are then laid
// out from the top from the event loop, which ends the stretch the jump showed, and the view stays on the rows the
// jump showed, now on their page of the whole layout. With the high rows the first quarter the estimate put those
// rows on a page well past theirs; with them the last half, on a page before theirs, which the pages from the top
// reach before those rows.
TEST_F(DpPages, AFarJumpInThePreviewStaysOnItsRowsOnceThePagesAreCounted)
{
    const auto thumb = [](vr::DataPaneControl& dw) { dragThumbToMiddle(dw); };
    const struct {
        const char* what;
        int rows;
        bool highLast;
        std::function<void(vr::DataPaneControl&)> gesture;
    } cases[] = {
        {"the thumb to the middle", 3000, false, thumb},
        {"Ctrl+End", 3000, false, [](vr::DataPaneControl& dw) { ASSERT_TRUE(vr::uitest::pressKey(dw, Qt::Key_End, Qt::ControlModifier)); }},
        {"the thumb to the middle, high rows last, a note that wraps", 30000, true, thumb},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.rows) + " rows");
        std::string rows;
        for (int i = 1; i <= c.rows; ++i) {
            const bool high = c.highLast ? i > c.rows / 2 : i <= c.rows / 4;
            rows += std::to_string(i) + (high ? "\ty" : "\tn") + "\t0\tnote" + (c.highLast ? " " + std::to_string(i) + " with words enough to wrap over the width of the column here" : "") + "\n";
        }
        auto dw = openPreview(fontPages(false, true), rows, c.rows);
        // tall enough for the footers of the pages in view, which are drawn and read
        window->Resize(2300, 4700);
        dw->Resize(2200, 4600);
        c.gesture(*dw);
        ASSERT_NE(previewShows(*dw).get(), nullptr);
        const vr::dp::LayoutPage asked = *previewShows(*dw).get();
        ASSERT_GT(asked.firstRow, c.rows / 4);
        ASSERT_TRUE(vr::uitest::waitFor([&] { return !dw->pageLayout().pagesLeft(); }, kCountedWithin));
        vr::uitest::settle();
        const vr::dp::PaneLayout::NearPage shown = previewShows(*dw);
        ASSERT_EQ(shown.layout, &dw->pageLayout());
        ASSERT_NE(shown.get(), nullptr);
        EXPECT_LE(shown.get()->firstRow, asked.lastRow) << asked.firstRow << "-" << asked.lastRow;
        EXPECT_GE(shown.get()->lastRow, asked.firstRow) << asked.firstRow << "-" << asked.lastRow;
        vr::uitest::endWindowsTest();
    }
}

}  // namespace
