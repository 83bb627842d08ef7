// What a change costs in a pane a person sees: SetItem on every cell of a grid shown in an open window
// (the widget follows each change: its scroll bars, its editor, a repaint asked for) against the same calls
// on a DataStore holding the same rows, which shows nothing, both in the CPU time of the whole process; for a
// plain grid and for one grouped by a column the changes leave alone, each also with a note whose font an
// expression over the changed amount gives (bold, and larger so that its row grows, where the amount is
// negative), from a hundred rows to a million, so that a cost growing with the rows shows. Each shown pane
// counts the layouts it built ("layouts", per 10,000 calls). The ratios of the pairs, and how each side grows
// from the smallest size to the largest, are printed at the end.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <QApplication>

#include "benchmarks/offscreen_platform.h"
#include "benchmarks/pair_report.h"
#include "runtime/core/allocator.h"
#include "runtime/core/object.h"
#include "runtime/datapane/datastore.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/datapane/view/pane_layout.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/window.h"

namespace {

// A grid of five columns, wider than its control so that both scroll bars show.
const char* kGrid = R"dp(release 5; datapane(units=1 processing=1) header(height=24) detail(height=22)
table(column=(type=char(20) name=name dbname="name") column=(type=long name=n dbname="n")
 column=(type=char(20) name=city dbname="city") column=(type=number name=amount dbname="amount")
 column=(type=char(20) name=note dbname="note"))
text(name=name_t band=header text="Name" x=2 y=2 width=150 height=20)
text(name=n_t band=header text="Number" x=156 y=2 width=80 height=20)
text(name=city_t band=header text="City" x=240 y=2 width=150 height=20)
text(name=amount_t band=header text="Amount" x=394 y=2 width=100 height=20)
text(name=note_t band=header text="Note" x=498 y=2 width=300 height=20)
column(name=name band=detail x=2 y=1 width=150 height=20 tabsequence=10)
column(name=n band=detail x=156 y=1 width=80 height=20 alignment=1 format="#,##0" tabsequence=20)
column(name=city band=detail x=240 y=1 width=150 height=20 tabsequence=30)
column(name=amount band=detail x=394 y=1 width=100 height=20 format="#,##0.00" tabsequence=40)
column(name=note band=detail x=498 y=1 width=300 height=20 tabsequence=50))dp";

// The same grid grouped by a sixth column, a department of ten rows each, which the changes leave alone:
// a header with the department and a trailer closing each group.
const char* kGroupedGrid = R"dp(release 5; datapane(units=1 processing=1) header(height=24) detail(height=22)
header.1(height=22 by="dept") trailer.1(height=8 by="dept")
table(column=(type=char(20) name=name dbname="name") column=(type=long name=n dbname="n")
 column=(type=char(20) name=city dbname="city") column=(type=number name=amount dbname="amount")
 column=(type=char(20) name=note dbname="note") column=(type=char(10) name=dept dbname="dept"))
text(name=name_t band=header text="Name" x=2 y=2 width=150 height=20)
text(name=n_t band=header text="Number" x=156 y=2 width=80 height=20)
text(name=city_t band=header text="City" x=240 y=2 width=150 height=20)
text(name=amount_t band=header text="Amount" x=394 y=2 width=100 height=20)
text(name=note_t band=header text="Note" x=498 y=2 width=300 height=20)
column(name=dept band=header.1 x=2 y=1 width=150 height=20)
column(name=name band=detail x=2 y=1 width=150 height=20 tabsequence=10)
column(name=n band=detail x=156 y=1 width=80 height=20 alignment=1 format="#,##0" tabsequence=20)
column(name=city band=detail x=240 y=1 width=150 height=20 tabsequence=30)
column(name=amount band=detail x=394 y=1 width=100 height=20 format="#,##0.00" tabsequence=40)
column(name=note band=detail x=498 y=1 width=300 height=20 tabsequence=50)
line(name=group_end band=trailer.1 x1=2 y1=4 x2=798 y2=4))dp";

// Either grid with its note autosized and written in a font its row's amount decides: bold and larger where
// the amount is negative, so that the row's height follows the amount.
std::string withNoteFont(const char* grid)
{
    std::string s = grid;
    const std::string note = "column(name=note band=detail x=498 y=1 width=300 height=20 tabsequence=50";
    s.replace(s.find(note), note.size(),
              note + " height.autosize=yes font.weight=\"400~tif(amount < 0, 700, 400)\""
                     " font.height=\"-8~tif(amount < 0, -16, -8)\"");
    return s;
}
const std::string kFontGrid = withNoteFont(kGrid);
const std::string kFontGroupedGrid = withNoteFont(kGroupedGrid);

constexpr int kCalls = 10000;

// The rows of either grid: the grouped one's carry their department last.
std::string rowsText(long rows, bool grouped)
{
    std::string s;
    for (long i = 1; i <= rows; ++i) {
        s += "row " + std::to_string(i) + "\t" + std::to_string(i) + "\tcity\t" + std::to_string(i) + ".5\tnote";
        if (grouped) s += "\td" + std::to_string((i - 1) / 10);
        s += "\n";
    }
    return s;
}

// The calls both sides make: each cell of each row in turn gets a new value. With `flip`, each amount
// set has the other sign than the one its row held before, so that every change of an amount the note's
// font reads moves its row's height.
template <class Target>
void setItems(Target& target, long rows, int round, bool flip)
{
    const char* columns[] = {"name", "n", "city", "amount", "note"};
    for (int i = 0; i < kCalls; ++i) {
        const auto row = static_cast<int32_t>(1 + i % rows);
        const char* column = columns[i % 5];
        const int v = round * kCalls + i;
        // how many times the row was changed before: rows 1 to kCalls each round when there are more
        const long pass = rows <= kCalls ? v / rows : round;
        const double sign = flip && pass % 2 == 0 ? -1 : 1;
        const vr::Value value = i % 5 == 1 ? vr::Value(static_cast<int32_t>(v))
                              : i % 5 == 3 ? vr::Value(sign * v / 4.0)
                                           : vr::Value("text " + std::to_string(v));
        benchmark::DoNotOptimize(target.SetItem(row, column, value));
    }
}

// What a pair's sides hold.
struct Grid {
    const char* syntax;
    bool grouped;
    bool flip;  // the amounts change sign, which the note's font reads
};
const Grid kPlain{kGrid, false, false};
const Grid kGrouped{kGroupedGrid, true, false};
const Grid kFont{kFontGrid.c_str(), false, true};
const Grid kFontGrouped{kFontGroupedGrid.c_str(), true, true};

// The shown side. Argument: rows.
void shownPane(benchmark::State& state, const Grid& grid)
{
    const long rows = state.range(0);
    vr::Ref<vr::Window> window = vr::create<vr::Window>();
    window->Resize(700, 500);
    vr::Ref<vr::DataPaneControl> dw = window->addControl<vr::DataPaneControl>("dw_1");
    dw->Resize(600, 400);
    std::string error;
    if (dw->Create(grid.syntax, error) != 1 || dw->ImportString(rowsText(rows, grid.grouped)) != rows ||
        vr::openWindow(window) != 1) {
        state.SkipWithError("the window did not open");
        return;
    }
    QApplication::processEvents();
    int round = 0;
    const unsigned long built = vr::dp::PaneLayout::buildCount();
    for (auto _ : state) {
        setItems(*dw, rows, round++, grid.flip);
        // what the changes asked of the window system (a repaint, the bars) is done within the figure
        QApplication::processEvents();
    }
    state.counters["layouts"] =
        benchmark::Counter(static_cast<double>(vr::dp::PaneLayout::buildCount() - built), benchmark::Counter::kAvgIterations);
    vr::destroy(window);
    QApplication::processEvents();
}

void dataStore(benchmark::State& state, const Grid& grid)
{
    const long rows = state.range(0);
    vr::Ref<vr::DataStore> ds = vr::create<vr::DataStore>();
    std::string error;
    if (ds->Create(grid.syntax, error) != 1 || ds->ImportString(rowsText(rows, grid.grouped)) != rows) {
        state.SkipWithError("the datastore was not made");
        return;
    }
    int round = 0;
    for (auto _ : state) setItems(*ds, rows, round++, grid.flip);
    vr::destroy(ds);
}

void BM_SetItemShownPane(benchmark::State& state) { shownPane(state, kPlain); }
void BM_SetItemDataStore(benchmark::State& state) { dataStore(state, kPlain); }
void BM_SetItemShownGroups(benchmark::State& state) { shownPane(state, kGrouped); }
void BM_SetItemDataStoreGroups(benchmark::State& state) { dataStore(state, kGrouped); }
void BM_SetItemShownFont(benchmark::State& state) { shownPane(state, kFont); }
void BM_SetItemDataStoreFont(benchmark::State& state) { dataStore(state, kFont); }
void BM_SetItemShownFontGroups(benchmark::State& state) { shownPane(state, kFontGrouped); }
void BM_SetItemDataStoreFontGroups(benchmark::State& state) { dataStore(state, kFontGrouped); }

// Every side at every size, in the process's CPU time.
void sizes(benchmark::internal::Benchmark* b)
{
    for (long rows : {100L, 10000L, 100000L, 1000000L}) b->Arg(rows);
    b->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_SetItemShownPane)->Apply(sizes);
BENCHMARK(BM_SetItemDataStore)->Apply(sizes);
BENCHMARK(BM_SetItemShownGroups)->Apply(sizes);
BENCHMARK(BM_SetItemDataStoreGroups)->Apply(sizes);
BENCHMARK(BM_SetItemShownFont)->Apply(sizes);
BENCHMARK(BM_SetItemDataStoreFont)->Apply(sizes);
BENCHMARK(BM_SetItemShownFontGroups)->Apply(sizes);
BENCHMARK(BM_SetItemDataStoreFontGroups)->Apply(sizes);

}  // namespace

int main(int argc, char** argv)
{
    vr::configureAllocator();
    vr::bench::useOffscreenPlatform();
    vr::ensureUiApplication();
    return vr::bench::runWithPairs(argc, argv,
                                   {{"BM_SetItemShownPane", "BM_SetItemDataStore"},
                                    {"BM_SetItemShownGroups", "BM_SetItemDataStoreGroups"},
                                    {"BM_SetItemShownFont", "BM_SetItemDataStoreFont"},
                                    {"BM_SetItemShownFontGroups", "BM_SetItemDataStoreFontGroups"}},
                                   true);
}
