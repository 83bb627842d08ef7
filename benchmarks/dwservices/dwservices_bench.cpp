// The DataPane services' costs against hand-written code doing the same work, with the ratios printed at
// the end of the run: sorting 10,000, 100,000 and 1,000,000 rows on the text a formatted date column shows,
// through the sort service, against formatting each date once and sorting the texts; and the display text
// of every cell of 1,000, 10,000 and 100,000 rows x 5 columns through of_getitem, against reading each
// value and formatting it with String().
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "benchmarks/offscreen_platform.h"
#include "benchmarks/pair_report.h"
#include "dwservices/base/n_cst_dwsrv.h"
#include "dwservices/sort/n_cst_dwsrv_sort.h"
#include "runtime/builtins/convert.h"
#include "runtime/core/allocator.h"
#include "runtime/core/datetime.h"
#include "runtime/core/object.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/ui/ui_application.h"

namespace {

using String = vr::types::String;
using Long = vr::types::Long;

const char* kRows = R"dp(release 5; datapane(units=1 processing=1)
header(height=24) detail(height=22)
table(column=(type=char(20) name=name dbname="name") column=(type=long name=qty dbname="qty")
 column=(type=number name=amount dbname="amount") column=(type=date name=hired dbname="hired")
 column=(type=time name=start dbname="start"))
text(name=hired_t band=header text="Hired" x=2 y=2 width=90 height=20)
column(name=name band=detail x=2 y=1 width=100 height=20)
column(name=qty band=detail x=106 y=1 width=60 height=20 format="#,##0")
column(name=amount band=detail x=170 y=1 width=80 height=20 format="#,##0.00")
column(name=hired band=detail x=254 y=1 width=90 height=20 format="dd/mm/yyyy")
column(name=start band=detail x=348 y=1 width=60 height=20 format="hh:mm"))dp";

const char* const kColumns[] = {"name", "qty", "amount", "hired", "start"};
const char* const kFormats[] = {"", "#,##0", "#,##0.00", "dd/mm/yyyy", "hh:mm"};

// The same pseudo-random rows on every call: dates over thirty years, so that day-first text order differs
// from date order.
std::vector<std::vector<vr::Value>> rowsOf(long count)
{
    std::mt19937 random(7);
    const int32_t first = vr::Date::fromYmd(1995, 1, 1)->dayNumber();
    std::vector<std::vector<vr::Value>> rows;
    rows.reserve(static_cast<size_t>(count));
    for (long i = 1; i <= count; ++i) {
        const int32_t day = first + static_cast<int32_t>(random() % 11000);
        rows.push_back({vr::Value("row " + std::to_string(i)), vr::Value(static_cast<int32_t>(random() % 100000)),
                        vr::Value(static_cast<double>(random() % 10000000) / 100.0),
                        vr::Value(vr::Date::fromDayNumber(day)),
                        vr::Value(vr::Time::fromMicros(int64_t(random() % 86400) * 1000000))});
    }
    return rows;
}

struct Fixture {
    vr::Ref<vr::DataPaneControl> dw;
    std::vector<std::vector<vr::Value>> rows;
};

// One pane per pair and size: the sort pair reorders its pane, which the display text pair must not read
// in that order when the benchmarks run interleaved.
enum class PaneFor { Sort, DisplayText };

Fixture& paneOf(long count, PaneFor pair)
{
    static std::map<std::pair<PaneFor, long>, Fixture> made;
    Fixture& f = made[{pair, count}];
    if (f.dw) return f;
    vr::ensureUiApplication();
    f.dw = vr::create<vr::DataPaneControl>();
    f.dw->Create(kRows);
    f.rows = rowsOf(count);
    f.dw->pane().setDataRows(f.rows);
    return f;
}

void BM_SortOnShownDate_Service(benchmark::State& state)
{
    Fixture& f = paneOf(state.range(0), PaneFor::Sort);
    auto srv = vr::create<n_cst_dwsrv_sort>();
    srv->of_setrequestor(f.dw);
    // The criterion the service builds for a header click on a formatted date with display values on.
    if (*srv->of_setsort(String("String(hired, 'dd/mm/yyyy') A")) != 1) state.SkipWithError("sort refused");
    for (auto _ : state) {
        state.PauseTiming();
        f.dw->pane().setDataRows(f.rows);
        state.ResumeTiming();
        benchmark::DoNotOptimize(srv->of_sort());
    }
    // The rows stand in the order of the text their date shows.
    vr::DataPaneControl& dw = *f.dw;
    for (int32_t r = 1; r < dw.RowCount(); ++r)
        if (vr::String(dw.GetItemDate(r, "hired").value(), std::string("dd/mm/yyyy")) >
            vr::String(dw.GetItemDate(r + 1, "hired").value(), std::string("dd/mm/yyyy"))) {
            state.SkipWithError("the rows are not in the order of their shown date");
            break;
        }
    vr::destroy(srv);
}

void BM_SortOnShownDate_Direct(benchmark::State& state)
{
    Fixture& f = paneOf(state.range(0), PaneFor::Sort);
    const size_t n = f.rows.size();
    for (auto _ : state) {
        std::vector<std::string> keys;
        keys.reserve(n);
        for (const auto& row : f.rows) keys.push_back(vr::String(*row[3].getIf<vr::Date>(), std::string("dd/mm/yyyy")));
        std::vector<uint32_t> order(n);
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(), [&keys](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
        benchmark::DoNotOptimize(order.data());
        state.PauseTiming();
        if (!std::is_sorted(order.begin(), order.end(), [&keys](uint32_t a, uint32_t b) { return keys[a] < keys[b]; }))
            state.SkipWithError("the rows are not in the order of their shown date");
        state.ResumeTiming();
    }
}

// The length of every cell's display text, each value read and formatted by hand.
size_t shownLength(vr::DataPaneControl& dw, const std::vector<std::string>& formats)
{
    size_t length = 0;
    for (int32_t r = 1; r <= dw.RowCount(); ++r) {
        length += vr::String(dw.GetItemString(r, "name").value(), formats[0]).size();
        length += vr::String(int64_t(dw.GetItemNumber(r, "qty").value()), formats[1]).size();
        length += vr::String(dw.GetItemNumber(r, "amount").value(), formats[2]).size();
        length += vr::String(dw.GetItemDate(r, "hired").value(), formats[3]).size();
        length += vr::String(dw.GetItemTime(r, "start").value(), formats[4]).size();
    }
    return length;
}

void BM_DisplayTextOfEveryCell_Service(benchmark::State& state)
{
    Fixture& f = paneOf(state.range(0), PaneFor::DisplayText);
    auto srv = vr::create<n_cst_dwsrv>();
    srv->of_setrequestor(f.dw);
    const int32_t rows = f.dw->RowCount();
    std::vector<String> columns;
    for (const char* c : kColumns) columns.emplace_back(std::string(c));
    const size_t expected = shownLength(*f.dw, std::vector<std::string>(std::begin(kFormats), std::end(kFormats)));
    for (auto _ : state) {
        size_t length = 0;
        for (int32_t r = 1; r <= rows; ++r)
            for (const String& c : columns) length += srv->of_getitem(Long(r), c)->size();
        if (length != expected) state.SkipWithError("the service shows other texts than String() makes");
    }
    state.SetItemsProcessed(state.iterations() * rows * 5);
    vr::destroy(srv);
}

void BM_DisplayTextOfEveryCell_Direct(benchmark::State& state)
{
    Fixture& f = paneOf(state.range(0), PaneFor::DisplayText);
    vr::DataPaneControl& dw = *f.dw;
    const int32_t rows = dw.RowCount();
    const std::vector<std::string> formats(std::begin(kFormats), std::end(kFormats));
    for (auto _ : state) benchmark::DoNotOptimize(shownLength(dw, formats));
    state.SetItemsProcessed(state.iterations() * rows * 5);
}

BENCHMARK(BM_SortOnShownDate_Service)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortOnShownDate_Direct)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DisplayTextOfEveryCell_Service)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DisplayTextOfEveryCell_Direct)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    vr::bench::useOffscreenPlatform();
    // Both sides run with the heap set up as the runtime sets it up for the program.
    vr::configureAllocator();
    return vr::bench::runWithPairs(argc, argv,
                                   {{"BM_SortOnShownDate_Service", "BM_SortOnShownDate_Direct"},
                                    {"BM_DisplayTextOfEveryCell_Service", "BM_DisplayTextOfEveryCell_Direct"}});
}
