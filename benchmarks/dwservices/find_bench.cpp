// Find Next through the find service for a text that only the last of 1,000,000 rows holds, against a
// hand-written scan of the same values (each row's text put in lower case and searched), timed in one
// run; the ratio is printed as a counter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "dwservices/find/n_cst_dwsrv_find.h"
#include "runtime/builtins/text.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/ui/ui_application.h"

namespace {

constexpr int32_t kRows = 1'000'000;

const char* kPane = R"dp(release 5; datapane(units=1 processing=1) header(height=24) detail(height=22)
table(column=(type=char(30) name=name dbname="name") column=(type=long name=qty dbname="qty"))
column(name=name band=detail x=2 y=1 width=120 height=20 tabsequence=10)
column(name=qty band=detail x=126 y=1 width=60 height=20 tabsequence=20))dp";

// A service that lets the benchmark start each search afresh.
class find_bench_service : public n_cst_dwsrv_find {
    VR_CLASS(find_bench_service, n_cst_dwsrv_find)
public:
    void restart() { ib_ongoingfind = false; }
};

void FindNextAgainstAScan(benchmark::State& state)
{
    vr::ensureUiApplication();
    vr::Ref<vr::DataPaneControl> dw = vr::create<vr::DataPaneControl>();
    dw->Create(kPane);
    std::string text;
    text.reserve(kRows * 16);
    for (int32_t r = 1; r < kRows; ++r) text += "Customer " + std::to_string(r) + "\t" + std::to_string(r % 97) + "\n";
    text += "The Needle Shop\t1\n";
    dw->ImportString(text);
    vr::Ref<find_bench_service> find = vr::create<find_bench_service>();
    find->of_setrequestor(dw);
    find->zeb_finddlg();  // builds the look-in list (no dialog class is linked here)
    vr::Ref<n_cst_findattrib> request = vr::create<n_cst_findattrib>();
    *request = find->inv_findattrib;
    request->is_find = std::string("needle");
    request->ii_lookindex = int16_t(1);

    using Clock = std::chrono::steady_clock;
    double serviceSeconds = 0, scanSeconds = 0;
    for (auto _ : state) {
        dw->ScrollToRow(1);
        find->restart();
        const auto t0 = Clock::now();
        const int32_t found = *find->zeb_findnext(request);
        const auto t1 = Clock::now();
        int32_t scanned = 0;
        const std::string needle = vr::Lower(std::string("needle"));
        for (int32_t r = 1; r <= kRows; ++r) {
            if (vr::Lower(dw->GetItemString(r, "name").valueOr("")).find(needle) != std::string::npos) {
                scanned = r;
                break;
            }
        }
        const auto t2 = Clock::now();
        if (found != kRows || scanned != kRows) state.SkipWithError("the needle was not found in the last row");
        serviceSeconds += std::chrono::duration<double>(t1 - t0).count();
        scanSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["service_ms"] = benchmark::Counter(serviceSeconds * 1000 / static_cast<double>(state.iterations()));
    state.counters["scan_ms"] = benchmark::Counter(scanSeconds * 1000 / static_cast<double>(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(scanSeconds > 0 ? serviceSeconds / scanSeconds : 0);
    vr::destroy(request);
    vr::destroy(find);
    vr::destroy(dw);
}
BENCHMARK(FindNextAgainstAScan)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

VR_DEFINE(find_bench_service)
