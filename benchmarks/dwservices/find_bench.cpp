// Find Next through the find service for a text that only the last row holds, against a hand-written scan
// of the same values (each row's text put in lower case and searched), at 10,000, 100,000 and 1,000,000
// rows. The scan reads the texts the control was filled with straight from their vector, as a program
// holding them would; the service reads them from the control. Both must answer the last row; the ratios
// are printed at the end of the run.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "benchmarks/offscreen_platform.h"
#include "benchmarks/pair_report.h"
#include "dwservices/find/n_cst_dwsrv_find.h"
#include "runtime/builtins/text.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/ui/ui_application.h"

namespace {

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

// The names of `rows` rows, the needle in the last, and a control holding them.
struct Rows {
    std::vector<std::string> names;
    vr::Ref<vr::DataPaneControl> dw;
};

std::map<int32_t, Rows> g_made;

Rows& rowsOf(int32_t count)
{
    Rows& rows = g_made[count];
    if (rows.dw) return rows;
    vr::ensureUiApplication();
    std::string text;
    for (int32_t r = 1; r <= count; ++r) {
        rows.names.push_back(r < count ? "Customer " + std::to_string(r) : std::string("The Needle Shop"));
        text += rows.names.back() + "\t" + std::to_string(r % 97) + "\n";
    }
    rows.dw = vr::create<vr::DataPaneControl>();
    rows.dw->Create(kPane);
    rows.dw->ImportString(text);
    return rows;
}

void BM_FindNextService(benchmark::State& state)
{
    const auto count = static_cast<int32_t>(state.range(0));
    vr::Ref<vr::DataPaneControl> dw = rowsOf(count).dw;
    vr::Ref<find_bench_service> find = vr::create<find_bench_service>();
    find->of_setrequestor(dw);
    find->zeb_finddlg();  // builds the look-in list (no dialog class is linked here)
    vr::Ref<n_cst_findattrib> request = vr::create<n_cst_findattrib>();
    *request = find->inv_findattrib;
    request->is_find = std::string("needle");
    request->ii_lookindex = int16_t(1);
    for (auto _ : state) {
        state.PauseTiming();
        dw->ScrollToRow(1);
        find->restart();
        state.ResumeTiming();
        if (*find->zeb_findnext(request) != count) state.SkipWithError("the needle was not found in the last row");
    }
    vr::destroy(request);
    vr::destroy(find);
}

void BM_FindNextScan(benchmark::State& state)
{
    const auto count = static_cast<int32_t>(state.range(0));
    const std::vector<std::string>& names = rowsOf(count).names;
    for (auto _ : state) {
        int32_t found = 0;
        const std::string needle = vr::Lower(std::string("needle"));
        for (int32_t r = 1; r <= count; ++r) {
            if (vr::Lower(names[static_cast<size_t>(r - 1)]).find(needle) != std::string::npos) {
                found = r;
                break;
            }
        }
        if (found != count) state.SkipWithError("the needle was not found in the last row");
    }
}

BENCHMARK(BM_FindNextService)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNextScan)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    vr::bench::useOffscreenPlatform();
    const int rc = vr::bench::runWithPairs(argc, argv, {{"BM_FindNextService", "BM_FindNextScan"}});
    for (auto& [count, rows] : g_made) vr::destroy(rows.dw);
    return rc;
}

VR_DEFINE(find_bench_service)
