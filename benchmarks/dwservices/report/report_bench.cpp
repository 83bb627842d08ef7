// The report service's cost per object: N texts added one by one (each measured, one Modify, one undo level)
// and then all undone with one Modify. Time per object at 10,000 should stay within 1.5x of that at 100.
#include <benchmark/benchmark.h>

#include "benchmarks/offscreen_platform.h"
#include "dwcontrol/u_dw.h"
#include "dwservices/report/n_cst_dwsrv_report.h"
#include "runtime/core/globals.h"
#include "runtime/ui/ui_application.h"
#include "runtime/ui/window.h"

static void BM_AddAndUndoTexts(benchmark::State& state)
{
    vr::ensureUiApplication();
    vr::globals().gnv_app = vr::create<vr::NonVisualObject>();
    auto window = vr::create<vr::Window>();
    auto dw = window->addControl<u_dw>("dw_1");
    dw->Create("release 5; datapane(units=0) header(height=80) detail(height=76) summary(height=0) footer(height=0) "
               "table(column=(type=char(20) name=item dbname=\"item\"))");
    dw->of_setreport(true);
    auto rs = dw->inv_report.as<n_cst_dwsrv_report>();
    const int n = static_cast<int>(state.range(0));
    using I = vr::types::Integer;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            rs->of_addtext(std::string("Label ") + std::to_string(i), std::string("header"), I(int16_t(i % 500)),
                           I(int16_t(4)));
        if (!rs->of_undo()->empty()) state.SkipWithError("undo failed");
    }
    state.SetItemsProcessed(state.iterations() * n);
    vr::destroy(window);
    vr::resetRuntime();
}
BENCHMARK(BM_AddAndUndoTexts)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    vr::bench::useOffscreenPlatform();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
