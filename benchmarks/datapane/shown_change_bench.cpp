// What a change costs in a pane a person sees: SetItem on every cell of a grid shown in an open window
// (the widget follows each change: its scroll bars, its editor, a repaint asked for) against the same calls
// on a DataStore holding the same rows, which shows nothing, both in the CPU time of the whole process. The
// ratio of the pair is printed at the end.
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

constexpr int kCalls = 10000;

std::string rowsText(long rows)
{
    std::string s;
    for (long i = 1; i <= rows; ++i)
        s += "row " + std::to_string(i) + "\t" + std::to_string(i) + "\tcity\t" + std::to_string(i) + ".5\tnote\n";
    return s;
}

// The calls both sides make: each cell of each row in turn gets a new value.
template <class Target>
void setItems(Target& target, long rows, int round)
{
    const char* columns[] = {"name", "n", "city", "amount", "note"};
    for (int i = 0; i < kCalls; ++i) {
        const auto row = static_cast<int32_t>(1 + i % rows);
        const char* column = columns[i % 5];
        const int v = round * kCalls + i;
        const vr::Value value = i % 5 == 1 ? vr::Value(static_cast<int32_t>(v))
                              : i % 5 == 3 ? vr::Value(v / 4.0)
                                           : vr::Value("text " + std::to_string(v));
        benchmark::DoNotOptimize(target.SetItem(row, column, value));
    }
}

// Argument: rows.
void BM_SetItemShownPane(benchmark::State& state)
{
    const long rows = state.range(0);
    vr::Ref<vr::Window> window = vr::create<vr::Window>();
    window->Resize(700, 500);
    vr::Ref<vr::DataPaneControl> dw = window->addControl<vr::DataPaneControl>("dw_1");
    dw->Resize(600, 400);
    std::string error;
    if (dw->Create(kGrid, error) != 1 || dw->ImportString(rowsText(rows)) != rows || vr::openWindow(window) != 1) {
        state.SkipWithError("the window did not open");
        return;
    }
    QApplication::processEvents();
    int round = 0;
    for (auto _ : state) {
        setItems(*dw, rows, round++);
        // what the changes asked of the window system (a repaint, the bars) is done within the figure
        QApplication::processEvents();
    }
    vr::destroy(window);
    QApplication::processEvents();
}
BENCHMARK(BM_SetItemShownPane)->Arg(100)->Arg(1000)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_SetItemDataStore(benchmark::State& state)
{
    const long rows = state.range(0);
    vr::Ref<vr::DataStore> ds = vr::create<vr::DataStore>();
    std::string error;
    if (ds->Create(kGrid, error) != 1 || ds->ImportString(rowsText(rows)) != rows) {
        state.SkipWithError("the datastore was not made");
        return;
    }
    int round = 0;
    for (auto _ : state) setItems(*ds, rows, round++);
    vr::destroy(ds);
}
BENCHMARK(BM_SetItemDataStore)->Arg(100)->Arg(1000)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    vr::configureAllocator();
    vr::bench::useOffscreenPlatform();
    vr::ensureUiApplication();
    return vr::bench::runWithPairs(argc, argv, {{"BM_SetItemShownPane", "BM_SetItemDataStore"}});
}
