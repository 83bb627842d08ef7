// The linkage service's filter style against filtering by hand: moving a master's current row across its
// 100, 300 and 1,000 rows, with 100 detail rows for each, through the service (which builds the typed filter
// for every row and re-filters the detail), against setting the same filter expressions on the detail
// directly. The ratio of each size is printed at the end of the run.
#include <benchmark/benchmark.h>

#include <string>

#include "benchmarks/offscreen_platform.h"
#include "benchmarks/pair_report.h"
#include "dwcontrol/u_dw.h"
#include "dwservices/linkage/n_cst_dwsrv_linkage.h"
#include "runtime/core/object.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/window.h"

namespace {

constexpr int kDetails = 100;

const char* kMaster = R"(release 5; datapane(units=0) detail(height=60)
table(column=(type=long name=id))
column(name=id band=detail x=10 y=4 width=200 height=52))";
const char* kDetail = R"(release 5; datapane(units=0) detail(height=60)
table(column=(type=long name=id) column=(type=long name=master_id) column=(type=char(20) name=name))
column(name=id band=detail x=10 y=4 width=200 height=52)
column(name=master_id band=detail x=220 y=4 width=200 height=52)
column(name=name band=detail x=430 y=4 width=400 height=52))";

struct Tree {
    vr::Ref<vr::Window> window;
    vr::Ref<u_dw> master, detail;

    Tree(bool linked, int masters)
    {
        vr::ensureUiApplication();
        window = vr::create<vr::Window>();
        master = window->addControl<u_dw>("dw_master");
        detail = window->addControl<u_dw>("dw_detail");
        master->Create(kMaster);
        detail->Create(kDetail);
        std::string rows, details;
        for (int m = 1; m <= masters; ++m) {
            rows += std::to_string(m) + "\n";
            for (int d = 1; d <= kDetails; ++d)
                details += std::to_string(m * kDetails + d) + "\t" + std::to_string(m) + "\tdetail " + std::to_string(d) + "\n";
        }
        detail->ImportString(details);
        if (linked) {
            master->of_setlinkage(true);
            detail->of_setlinkage(true);
            auto link = detail->inv_linkage.as<n_cst_dwsrv_linkage>();
            link->of_linkto(master);
            link->of_setarguments(std::string("id"), std::string("master_id"));
        }
        master->ImportString(rows);
    }
    ~Tree() { vr::destroy(window); }
};

void BM_MasterRowMovesThroughLinkage(benchmark::State& state)
{
    const int masters = static_cast<int>(state.range(0));
    Tree tree(true, masters);
    for (auto _ : state) {
        // Down and back up in turn, so that every step is a change of row.
        const bool down = tree.master->GetRow() == 1;
        for (int k = 1; k <= masters; ++k) tree.master->SetRow(down ? k : masters - k + 1);
        benchmark::DoNotOptimize(tree.detail->RowCount());
    }
    if (tree.detail->RowCount() != kDetails) state.SkipWithError("the detail does not show one master row's rows");
}

void BM_DetailRefilteredDirectly(benchmark::State& state)
{
    const int masters = static_cast<int>(state.range(0));
    Tree tree(false, masters);
    for (auto _ : state) {
        for (int r = 1; r <= masters; ++r) {
            tree.detail->SetFilter("master_id = " + std::to_string(r));
            tree.detail->Filter();
        }
        benchmark::DoNotOptimize(tree.detail->RowCount());
    }
    if (tree.detail->RowCount() != kDetails) state.SkipWithError("the filter does not show one master row's rows");
}

BENCHMARK(BM_MasterRowMovesThroughLinkage)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DetailRefilteredDirectly)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    vr::bench::useOffscreenPlatform();
    return vr::bench::runWithPairs(argc, argv, {{"BM_MasterRowMovesThroughLinkage", "BM_DetailRefilteredDirectly"}});
}
