// What a person waits for when a grid first shows: its window made, its rows imported, the window opened and
// first painted, then closed, for a grid whose note grows with its text in a font its row decides (larger
// where the row is marked big, so that those rows are higher) against the same grid and rows with a plain
// note, from a thousand rows to a million, so that a cost growing with the rows shows. Both sides check that
// the window painted its rows. Then the far jumps a person makes in a grid just shown, each timed from the
// gesture (real keys and mouse events on the bar) to the repainted grid, the window made and shown outside
// the timing: the thumb dragged to the middle and to the end, Ctrl+End, and Ctrl+End after a sort; and the
// print preview switched on, to its first page painted. The ratios of the pairs, and how each side grows,
// are printed at the end. Last, the far gestures in that preview, timed from the gesture to the repainted
// preview: the thumb dragged to the middle and to the end, Ctrl+End, and from the middle Page Down held and a
// click on the track. And the first showing and the preview's first page of the font grid with a footer that
// counts its pages, against the same grid without it.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include <QApplication>

#include "benchmarks/offscreen_platform.h"
#include "benchmarks/pair_report.h"
#include "runtime/core/allocator.h"
#include "runtime/core/object.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/datapane/view/pane_layout.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/ui_testing.h"
#include "runtime/ui/window.h"

namespace {

// A grid of three columns; the note is either plain or autosized in a font its row's mark decides.
const char* kPlainGrid = R"dp(release 5; datapane(units=1 processing=1) header(height=24) detail(height=22)
table(column=(type=long name=n dbname="n") column=(type=char(1) name=big dbname="big")
 column=(type=char(40) name=note dbname="note"))
text(name=n_t band=header text="Number" x=2 y=2 width=80 height=20)
text(name=big_t band=header text="Big" x=86 y=2 width=40 height=20)
text(name=note_t band=header text="Note" x=130 y=2 width=300 height=20)
column(name=n band=detail x=2 y=1 width=80 height=20 alignment=1 format="#,##0" tabsequence=10)
column(name=big band=detail x=86 y=1 width=40 height=20 tabsequence=20)
column(name=note band=detail x=130 y=1 width=300 height=20 tabsequence=30))dp";

std::string withNoteFont()
{
    std::string s = kPlainGrid;
    const std::string note = "tabsequence=30";
    s.insert(s.find(note) + note.size(), " height.autosize=yes font.height=\"-8~tif(big='y',-24,-8)\"");
    return s;
}
const std::string kFontGrid = withNoteFont();

// The font grid with a footer that counts its pages, "Page n of m": the count is laid out a step at a time
// from the event loop after the grid shows, and the figures hold what the first showing waits for.
std::string withPageCount()
{
    std::string s = kFontGrid;
    const std::string detail = "detail(height=22)";
    s.insert(s.find(detail) + detail.size(), " footer(height=24)");
    return s + "\ncompute(name=page_c band=footer expression=\"'Page ' + String(Page()) + ' of ' + String(PageCount())\" x=2 y=2 width=300 height=20)";
}
const std::string kCountedGrid = withPageCount();

// The rows, every third one marked big; made once a size, outside the figures.
const std::string& rowsText(long rows)
{
    static std::map<long, std::string> made;
    std::string& s = made[rows];
    if (!s.empty()) return s;
    for (long i = 1; i <= rows; ++i) s += std::to_string(i) + "\t" + (i % 3 == 0 ? "y" : "n") + "\tnote " + std::to_string(i) + "\n";
    return s;
}

// A window with the grid, its rows imported, opened and first painted (with what the window system asks for
// with it); null, the benchmark told why, where it did not open.
vr::Ref<vr::DataPaneControl> openGrid(benchmark::State& state, const char* syntax, long rows, vr::Ref<vr::Window>& window)
{
    window = vr::create<vr::Window>();
    window->Resize(700, 500);
    vr::Ref<vr::DataPaneControl> dw = window->addControl<vr::DataPaneControl>("dw_1");
    dw->Resize(600, 400);
    std::string error;
    if (dw->Create(syntax, error) != 1 || dw->ImportString(rowsText(rows)) != rows || vr::openWindow(window) != 1) {
        state.SkipWithError("the window did not open");
        return {};
    }
    QApplication::processEvents();
    return dw;
}

// Either side. Argument: rows.
void firstShow(benchmark::State& state, const char* syntax)
{
    const long rows = state.range(0);
    rowsText(rows);  // made outside the figures
    for (auto _ : state) {
        vr::Ref<vr::Window> window;
        const vr::Ref<vr::DataPaneControl> dw = openGrid(state, syntax, rows, window);
        if (!dw) return;
        // the window placed the rows it shows (measured where they are measured) as it sized and painted, and
        // a footer that counts the pages asked for the count, which is laid out after
        if (dw->screenLayout().rowsLaidOut() < 1 || (syntax == kCountedGrid && !dw->pane().pagesWanted() && dw->pageLayout().pagesLeft())) {
            state.SkipWithError("the rows were not shown");
            return;
        }
        vr::destroy(window);
        QApplication::processEvents();
    }
}

enum class Jump { ThumbToMiddle, ThumbToEnd, CtrlEnd, CtrlEndSorted };

// Either side of a far jump. Argument: rows.
void farJump(benchmark::State& state, const char* syntax, Jump jump)
{
    const long rows = state.range(0);
    rowsText(rows);  // made outside the figures
    for (auto _ : state) {
        state.PauseTiming();
        vr::Ref<vr::Window> window;
        const vr::Ref<vr::DataPaneControl> dw = openGrid(state, syntax, rows, window);
        if (!dw) return;
        if (jump == Jump::CtrlEndSorted && (dw->SetSort(std::string("n D")) != 1 || dw->Sort() != 1)) {
            state.SkipWithError("the rows were not sorted");
            return;
        }
        QApplication::processEvents();
        int32_t x = 0, thumb = 0, back = 0, on = 0;
        using vr::uitest::ScrollBarPart;
        if (!vr::uitest::scrollBarPart(*dw, false, ScrollBarPart::Thumb, x, thumb) ||
            !vr::uitest::scrollBarPart(*dw, false, ScrollBarPart::LineBack, x, back) ||
            !vr::uitest::scrollBarPart(*dw, false, ScrollBarPart::LineOn, x, on)) {
            state.SkipWithError("no scroll bar");
            return;
        }
        state.ResumeTiming();
        bool done = false;
        switch (jump) {
        case Jump::ThumbToMiddle: done = vr::uitest::drag(*dw, x, thumb, *dw, x, (back + on) / 2); break;
        case Jump::ThumbToEnd: done = vr::uitest::drag(*dw, x, thumb, *dw, x, on); break;
        case Jump::CtrlEnd:
        case Jump::CtrlEndSorted: done = vr::uitest::pressKey(*dw, Qt::Key_End, Qt::ControlModifier); break;
        }
        QApplication::processEvents();
        state.PauseTiming();
        // each lands far down: the middle's top row past a third of the rows, the others on the last row
        const long top = dw->pane().firstRowOnPage();
        if (!done || top < rows / 3 || (jump != Jump::ThumbToMiddle && top + 40 < rows)) {
            state.SkipWithError("the jump did not land");
            return;
        }
        vr::destroy(window);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// Either side of the print preview switched on in that grid just shown, timed from the switch to its first
// page painted. Argument: rows.
void previewFirstPage(benchmark::State& state, const char* syntax)
{
    const long rows = state.range(0);
    rowsText(rows);  // made outside the figures
    for (auto _ : state) {
        state.PauseTiming();
        vr::Ref<vr::Window> window;
        const vr::Ref<vr::DataPaneControl> dw = openGrid(state, syntax, rows, window);
        if (!dw) return;
        state.ResumeTiming();
        const std::string set = dw->ObjectSet("datapane.print.preview", vr::Value(true));
        QApplication::processEvents();
        state.PauseTiming();
        // the preview shows its first page, which holds the first row
        const vr::dp::LayoutPage* first = dw->pageLayout().page(0);
        const bool asked = syntax != kCountedGrid || dw->pane().pagesWanted() || !dw->pageLayout().pagesLeft();
        if (!set.empty() || !dw->inPreview() || dw->Page() != 1 || !first || first->firstRow != 1 || !asked) {
            state.SkipWithError("the preview did not show its first page");
            return;
        }
        vr::destroy(window);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

enum class PreviewJump { ThumbToMiddle, ThumbToEnd, CtrlEnd, PageDownHeld, TrackClick };

// Either side of a far gesture in the preview of that grid just shown; Page Down held and the click on the
// track from the page the thumb dragged to the middle shows, outside the timing. Argument: rows.
void previewJump(benchmark::State& state, const char* syntax, PreviewJump jump)
{
    using vr::uitest::ScrollBarPart;
    const long rows = state.range(0);
    rowsText(rows);  // made outside the figures
    for (auto _ : state) {
        state.PauseTiming();
        vr::Ref<vr::Window> window;
        const vr::Ref<vr::DataPaneControl> dw = openGrid(state, syntax, rows, window);
        if (!dw) return;
        int32_t x = 0, thumb = 0, back = 0, on = 0, track = 0;
        const auto bar = [&] {
            return vr::uitest::scrollBarPart(*dw, false, ScrollBarPart::Thumb, x, thumb) &&
                   vr::uitest::scrollBarPart(*dw, false, ScrollBarPart::LineBack, x, back) &&
                   vr::uitest::scrollBarPart(*dw, false, ScrollBarPart::LineOn, x, on);
        };
        bool ready = dw->ObjectSet("datapane.print.preview", vr::Value(true)).empty();
        QApplication::processEvents();
        ready = ready && bar();
        if (ready && (jump == PreviewJump::PageDownHeld || jump == PreviewJump::TrackClick)) {
            ready = vr::uitest::drag(*dw, x, thumb, *dw, x, (back + on) / 2);
            QApplication::processEvents();
            ready = ready && vr::uitest::scrollBarPart(*dw, false, ScrollBarPart::PageOn, x, track);
        }
        if (!ready) {
            state.SkipWithError("the preview did not show with its bar");
            return;
        }
        const auto shown = [&] { return dw->pageLayout().pageNear(static_cast<size_t>(dw->previewPage())).get(); };
        const long from = shown() ? shown()->firstRow : 0;
        state.ResumeTiming();
        bool done = false;
        switch (jump) {
        case PreviewJump::ThumbToMiddle: done = vr::uitest::drag(*dw, x, thumb, *dw, x, (back + on) / 2); break;
        case PreviewJump::ThumbToEnd: done = vr::uitest::drag(*dw, x, thumb, *dw, x, on); break;
        case PreviewJump::CtrlEnd: done = vr::uitest::pressKey(*dw, Qt::Key_End, Qt::ControlModifier); break;
        case PreviewJump::PageDownHeld:
            done = true;
            for (int i = 0; i < 20 && done; ++i) {
                done = vr::uitest::pressKey(*dw, Qt::Key_PageDown);
                QApplication::processEvents();
            }
            break;
        case PreviewJump::TrackClick: done = vr::uitest::click(*dw, x, track); break;
        }
        QApplication::processEvents();
        state.PauseTiming();
        // each lands where asked: the middle's page about half way down, the end's the last row, Page Down
        // further down than the middle, the click a view further (the page at the view's middle, or the next)
        const vr::dp::LayoutPage* page = shown();
        const bool landed = done && page &&
                            (jump == PreviewJump::ThumbToMiddle ? page->firstRow > rows / 3 && page->firstRow < rows * 2 / 3
                             : jump == PreviewJump::ThumbToEnd || jump == PreviewJump::CtrlEnd ? page->lastRow == rows
                             : jump == PreviewJump::PageDownHeld                               ? page->firstRow > from
                                                                                                : page->firstRow >= from);
        if (!landed) {
            state.SkipWithError("the preview did not land");
            return;
        }
        vr::destroy(window);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_PreviewFirstPageFontRows(benchmark::State& state) { previewFirstPage(state, kFontGrid.c_str()); }
void BM_PreviewFirstPagePlainRows(benchmark::State& state) { previewFirstPage(state, kPlainGrid); }
void BM_FirstShowFontRows(benchmark::State& state) { firstShow(state, kFontGrid.c_str()); }
void BM_FirstShowCountedRows(benchmark::State& state) { firstShow(state, kCountedGrid.c_str()); }
void BM_PreviewFirstPageCountedRows(benchmark::State& state) { previewFirstPage(state, kCountedGrid.c_str()); }
void BM_ThumbToMiddleFontRows(benchmark::State& state) { farJump(state, kFontGrid.c_str(), Jump::ThumbToMiddle); }
void BM_ThumbToMiddlePlainRows(benchmark::State& state) { farJump(state, kPlainGrid, Jump::ThumbToMiddle); }
void BM_ThumbToEndFontRows(benchmark::State& state) { farJump(state, kFontGrid.c_str(), Jump::ThumbToEnd); }
void BM_ThumbToEndPlainRows(benchmark::State& state) { farJump(state, kPlainGrid, Jump::ThumbToEnd); }
void BM_CtrlEndFontRows(benchmark::State& state) { farJump(state, kFontGrid.c_str(), Jump::CtrlEnd); }
void BM_CtrlEndPlainRows(benchmark::State& state) { farJump(state, kPlainGrid, Jump::CtrlEnd); }
void BM_CtrlEndSortedFontRows(benchmark::State& state) { farJump(state, kFontGrid.c_str(), Jump::CtrlEndSorted); }
void BM_CtrlEndSortedPlainRows(benchmark::State& state) { farJump(state, kPlainGrid, Jump::CtrlEndSorted); }
void BM_FirstShowPlainRows(benchmark::State& state) { firstShow(state, kPlainGrid); }
void BM_PreviewThumbToMiddleFontRows(benchmark::State& state) { previewJump(state, kFontGrid.c_str(), PreviewJump::ThumbToMiddle); }
void BM_PreviewThumbToMiddlePlainRows(benchmark::State& state) { previewJump(state, kPlainGrid, PreviewJump::ThumbToMiddle); }
void BM_PreviewThumbToEndFontRows(benchmark::State& state) { previewJump(state, kFontGrid.c_str(), PreviewJump::ThumbToEnd); }
void BM_PreviewThumbToEndPlainRows(benchmark::State& state) { previewJump(state, kPlainGrid, PreviewJump::ThumbToEnd); }
void BM_PreviewCtrlEndFontRows(benchmark::State& state) { previewJump(state, kFontGrid.c_str(), PreviewJump::CtrlEnd); }
void BM_PreviewCtrlEndPlainRows(benchmark::State& state) { previewJump(state, kPlainGrid, PreviewJump::CtrlEnd); }
void BM_PreviewPageDownHeldFontRows(benchmark::State& state) { previewJump(state, kFontGrid.c_str(), PreviewJump::PageDownHeld); }
void BM_PreviewPageDownHeldPlainRows(benchmark::State& state) { previewJump(state, kPlainGrid, PreviewJump::PageDownHeld); }
void BM_PreviewTrackClickFontRows(benchmark::State& state) { previewJump(state, kFontGrid.c_str(), PreviewJump::TrackClick); }
void BM_PreviewTrackClickPlainRows(benchmark::State& state) { previewJump(state, kPlainGrid, PreviewJump::TrackClick); }

void sizes(benchmark::internal::Benchmark* b)
{
    for (long rows : {1000L, 100000L, 1000000L}) b->Arg(rows);
    b->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_FirstShowFontRows)->Apply(sizes);
BENCHMARK(BM_FirstShowPlainRows)->Apply(sizes);
BENCHMARK(BM_FirstShowCountedRows)->Apply(sizes);

// A jump is a few milliseconds against a second of setting up the window: a few passes a figure.
void jumpSizes(benchmark::internal::Benchmark* b)
{
    for (long rows : {100000L, 1000000L}) b->Arg(rows);
    b->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}
BENCHMARK(BM_ThumbToMiddleFontRows)->Apply(jumpSizes);
BENCHMARK(BM_ThumbToMiddlePlainRows)->Apply(jumpSizes);
BENCHMARK(BM_ThumbToEndFontRows)->Apply(jumpSizes);
BENCHMARK(BM_ThumbToEndPlainRows)->Apply(jumpSizes);
BENCHMARK(BM_CtrlEndFontRows)->Apply(jumpSizes);
BENCHMARK(BM_CtrlEndPlainRows)->Apply(jumpSizes);
BENCHMARK(BM_CtrlEndSortedFontRows)->Apply(jumpSizes);
BENCHMARK(BM_CtrlEndSortedPlainRows)->Apply(jumpSizes);
BENCHMARK(BM_PreviewFirstPageFontRows)->Apply(jumpSizes);
BENCHMARK(BM_PreviewFirstPagePlainRows)->Apply(jumpSizes);
BENCHMARK(BM_PreviewFirstPageCountedRows)->Apply(jumpSizes);
BENCHMARK(BM_PreviewThumbToMiddleFontRows)->Apply(jumpSizes);
BENCHMARK(BM_PreviewThumbToMiddlePlainRows)->Apply(jumpSizes);
BENCHMARK(BM_PreviewThumbToEndFontRows)->Apply(jumpSizes);
BENCHMARK(BM_PreviewThumbToEndPlainRows)->Apply(jumpSizes);
BENCHMARK(BM_PreviewCtrlEndFontRows)->Apply(jumpSizes);
BENCHMARK(BM_PreviewCtrlEndPlainRows)->Apply(jumpSizes);
BENCHMARK(BM_PreviewPageDownHeldFontRows)->Apply(jumpSizes);
BENCHMARK(BM_PreviewPageDownHeldPlainRows)->Apply(jumpSizes);
BENCHMARK(BM_PreviewTrackClickFontRows)->Apply(jumpSizes);
BENCHMARK(BM_PreviewTrackClickPlainRows)->Apply(jumpSizes);

}  // namespace

int main(int argc, char** argv)
{
    vr::configureAllocator();
    vr::bench::useOffscreenPlatform();
    vr::ensureUiApplication();
    return vr::bench::runWithPairs(argc, argv,
                                   {{"BM_FirstShowFontRows", "BM_FirstShowPlainRows"},
                                    {"BM_ThumbToMiddleFontRows", "BM_ThumbToMiddlePlainRows"},
                                    {"BM_ThumbToEndFontRows", "BM_ThumbToEndPlainRows"},
                                    {"BM_CtrlEndFontRows", "BM_CtrlEndPlainRows"},
                                    {"BM_CtrlEndSortedFontRows", "BM_CtrlEndSortedPlainRows"},
                                    {"BM_PreviewFirstPageFontRows", "BM_PreviewFirstPagePlainRows"},
                                    {"BM_FirstShowCountedRows", "BM_FirstShowFontRows"},
                                    {"BM_PreviewFirstPageCountedRows", "BM_PreviewFirstPageFontRows"},
                                    {"BM_PreviewThumbToMiddleFontRows", "BM_PreviewThumbToMiddlePlainRows"},
                                    {"BM_PreviewThumbToEndFontRows", "BM_PreviewThumbToEndPlainRows"},
                                    {"BM_PreviewCtrlEndFontRows", "BM_PreviewCtrlEndPlainRows"},
                                    {"BM_PreviewPageDownHeldFontRows", "BM_PreviewPageDownHeldPlainRows"},
                                    {"BM_PreviewTrackClickFontRows", "BM_PreviewTrackClickPlainRows"}},
                                   true);
}
