// The DataPane control's drawing and printing costs: one screen of a 1,000,000-row grid at its first,
// middle and last row against the same screen of a 100-row pane (the cost must not grow with the rows),
// scrolling one page against painting one screen, and printing 100, 1,000 and 3,000 rows to PDF against
// QPrinter drawing the same page directly: text, face and grid lines (the ratios of the printing pairs are
// printed at the end).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <QApplication>
#include <QLocale>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPen>
#include <QPrinter>

#include "benchmarks/offscreen_platform.h"
#include "benchmarks/pair_report.h"
#include "runtime/core/allocator.h"
#include "runtime/core/object.h"
#include "runtime/datapane/datapane.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/datapane/view/qt/pane_painter.h"
#include "runtime/ui/ui_application.h"

namespace {

const char* kGrid = R"dp(release 5; datapane(units=1 processing=1 print.margin.top=48 print.margin.bottom=48 print.margin.left=48 print.margin.right=48)
header(height=24) detail(height=22)
table(column=(type=char(20) name=name dbname="name") column=(type=long name=n dbname="n"))
text(name=name_t band=header text="Name" x=2 y=2 width=150 height=20)
text(name=n_t band=header text="Number" x=156 y=2 width=80 height=20)
column(name=name band=detail x=2 y=1 width=150 height=20)
column(name=n band=detail x=156 y=1 width=80 height=20 alignment=1 format="#,##0"))dp";

vr::Ref<vr::DataPaneControl> paneOf(long rows)
{
    static std::map<long, vr::Ref<vr::DataPaneControl>> made;
    auto& held = made[rows];
    if (held) return held;
    vr::ensureUiApplication();
    held = vr::create<vr::DataPaneControl>();
    held->Create(kGrid);
    std::vector<std::vector<vr::Value>> data;
    data.reserve(static_cast<size_t>(rows));
    for (long i = 1; i <= rows; ++i) data.push_back({vr::Value("row " + std::to_string(i)), vr::Value(static_cast<int32_t>(i))});
    held->pane().setDataRows(data);
    return held;
}

void paintScreen(vr::DataPaneControl& dw, long scrollY, QImage& image)
{
    QPainter p(&image);
    vr::dpview::PanePainter painter(dw.pane(), p, true);
    painter.paintScreen(dw.screenLayout(), 0, scrollY, QSizeF(image.width(), image.height()));
}

// Arguments: rows, where (0 first, 1 middle, 2 last).
void BM_PaintScreen(benchmark::State& state)
{
    auto dw = paneOf(state.range(0));
    const long body = dw->screenLayout().bodyHeight();
    const long visible = 480 - 24;
    const long at[] = {0, std::max(0L, body / 2), std::max(0L, body - visible)};
    QImage image(640, 480, QImage::Format_RGB32);
    for (auto _ : state) paintScreen(*dw, at[state.range(1)], image);
}
BENCHMARK(BM_PaintScreen)->Args({100, 0})->Args({1000000, 0})->Args({1000000, 1})->Args({1000000, 2})->Unit(benchmark::kMicrosecond);

// One page down and the paint of the new screen it needs, against BM_PaintScreen.
void BM_ScrollOnePage(benchmark::State& state)
{
    auto dw = paneOf(1000000);
    QImage image(640, 480, QImage::Format_RGB32);
    long y = 0;
    const vr::dp::PaneLayout& layout = dw->screenLayout();
    for (auto _ : state) {
        // as ScrollNextPage does: the row cut by the bottom edge comes to the top
        y = (y + 456) % (layout.bodyHeight() - 456);
        const long row = layout.rowAt(0, y);
        if (row > 0) y = layout.yOfRow(row);
        paintScreen(*dw, y, image);
    }
}
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMicrosecond);

// The pages of a PDF file as the writer counts them: one page object each.
int pdfPages(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int pages = 0;
    for (size_t at = 0; (at = text.find("/Type /Page", at)) != std::string::npos; at += 11)
        if (at + 11 >= text.size() || text[at + 11] != 's') ++pages;
    return pages;
}

// Both sides print 42 rows a page (a letter page less its margins and header).
void checkPages(benchmark::State& state, const std::string& pdf, int64_t rows)
{
    static std::string error;
    const int pages = pdfPages(pdf), expected = static_cast<int>((rows + 41) / 42);
    if (pages == expected) return;
    error = "the PDF has " + std::to_string(pages) + " pages, not " + std::to_string(expected);
    state.SkipWithError(error.c_str());
}

void BM_PrintRows(benchmark::State& state)
{
    auto dw = paneOf(static_cast<int>(state.range(0)));
    const std::string pdf = (std::filesystem::temp_directory_path() / "bench_dp_print.pdf").string();
    dw->pane().setAttribute("datapane.print.filename", pdf);
    for (auto _ : state)
        if (dw->Print() != 1) state.SkipWithError("printing failed");
    checkPages(state, pdf, state.range(0));
    std::filesystem::remove(pdf);
}
BENCHMARK(BM_PrintRows)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

// The baseline: QPrinter drawing the same two text columns of the same rows, 42 rows a page, the numbers
// with their thousands separator as the pane's format shows them, in the face the pane prints with, and
// the lines a grid pane (processing=1) prints: one under the header and each row, one after each column.
void BM_QPrinterDirect(benchmark::State& state)
{
    vr::ensureUiApplication();
    const int rows = static_cast<int>(state.range(0));
    QLocale numbers = QLocale::c();
    numbers.setNumberOptions({});
    const std::string pdf = (std::filesystem::temp_directory_path() / "bench_dp_direct.pdf").string();
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setFullPage(true);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        QPainter p(&printer);
        const double scale = printer.resolution() / 96.0;
        p.scale(scale, scale);
        // The face the pane's default font ("MS Sans Serif", 8 points) prints with.
        QFont font;
        font.setFamilies({QStringLiteral("Liberation Sans"), font.family()});
        font.setPixelSize(11);
        p.setFont(font);
        const QPen text = p.pen(), grid(QColor(192, 192, 192), 1);
        const double right = 816 - 48;  // a letter page's width at 96 DPI less the margin
        // The lines of a band from `top` to `bottom`: under it, and after each of the two columns.
        auto gridLines = [&](double top, double bottom) {
            p.setPen(grid);
            p.drawLine(QPointF(48, bottom), QPointF(right, bottom));
            p.drawLine(QPointF(201, top), QPointF(201, bottom));
            p.drawLine(QPointF(285, top), QPointF(285, bottom));
            p.setPen(text);
        };
        for (int i = 1; i <= rows; ++i) {
            const int line = (i - 1) % 42;
            if (i > 1 && line == 0) printer.newPage();
            if (line == 0) {
                p.drawText(QRectF(50, 50, 150, 20), Qt::AlignVCenter, QStringLiteral("Name"));
                p.drawText(QRectF(204, 50, 80, 20), Qt::AlignVCenter, QStringLiteral("Number"));
                gridLines(48, 72);
            }
            const double y = 72 + line * 22;
            p.drawText(QRectF(50, y, 150, 20), Qt::AlignVCenter, QStringLiteral("row %1").arg(i));
            p.drawText(QRectF(204, y, 80, 20), Qt::AlignVCenter | Qt::AlignRight, numbers.toString(i));
            gridLines(y, y + 22);
        }
    }
    checkPages(state, pdf, rows);
    std::filesystem::remove(pdf);
}
BENCHMARK(BM_QPrinterDirect)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Both sides run with the heap set up as the runtime sets it up for the program.
    vr::configureAllocator();
    vr::bench::useOffscreenPlatform();
    vr::ensureUiApplication();
    return vr::bench::runWithPairs(argc, argv, {{"BM_PrintRows", "BM_QPrinterDirect"}});
}
