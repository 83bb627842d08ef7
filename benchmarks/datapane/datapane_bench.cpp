// DataPane rows at scale: filter, sort, find and import over 1,000,000 rows of five columns, each next to a
// hand-written C++ loop over the same values, and the memory the rows take against the raw values.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/datapane/data/pane_data.h"

namespace {

using namespace vr;
using namespace vr::dp;

constexpr size_t kRows = 1'000'000;

struct Raw {
    std::vector<int32_t> id;
    std::vector<double> amount;
    std::vector<std::string> name;
    std::vector<int32_t> day;
    std::vector<std::string> code;
};

std::vector<ColumnSpec> specs()
{
    return {{.name = "id", .kind = ColumnKind::Long},
            {.name = "amount", .kind = ColumnKind::Number},
            {.name = "name", .kind = ColumnKind::Char, .width = 20},
            {.name = "hired", .kind = ColumnKind::Date},
            {.name = "code", .kind = ColumnKind::Char, .width = 10}};
}

const Raw& raw()
{
    static Raw r = [] {
        Raw out;
        uint64_t seed = 12345;
        auto next = [&] {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            return static_cast<uint32_t>(seed >> 33);
        };
        for (size_t i = 0; i < kRows; ++i) {
            out.id.push_back(static_cast<int32_t>(next() % 10'000'000));
            out.amount.push_back((next() % 100'000) / 100.0);
            out.name.push_back("customer name " + std::to_string(next() % 100'000));
            out.day.push_back(static_cast<int32_t>(730'000 + next() % 3650));
            out.code.push_back("C" + std::to_string(next() % 50));
        }
        return out;
    }();
    return r;
}

std::string importText()
{
    const Raw& r = raw();
    std::string text;
    text.reserve(kRows * 60);
    for (size_t i = 0; i < kRows; ++i) {
        text += std::to_string(r.id[i]) + '\t';
        char buf[32];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, r.amount[i]);
        (void)ec;
        text.append(buf, end);
        text += '\t' + r.name[i] + '\t';
        text += Date::fromDayNumber(r.day[i]).toIso() + '\t' + r.code[i] + '\n';
    }
    return text;
}

PaneData& pane()
{
    static PaneData p = [] {
        PaneData d(specs());
        d.importString(importText());
        return d;
    }();
    return p;
}

// ---------------------------------------------------------------- filter

void BM_FilterPane(benchmark::State& state)
{
    PaneData& d = pane();
    for (auto _ : state) {
        d.setFilter("amount > 500 and code = 'C17'");
        d.filter();
        benchmark::DoNotOptimize(d.rowCount());
    }
    d.setFilter("");
    d.filter();
}
BENCHMARK(BM_FilterPane)->Unit(benchmark::kMillisecond);

void BM_FilterHand(benchmark::State& state)
{
    const Raw& r = raw();
    std::vector<uint32_t> rows(kRows), keep, out;
    for (size_t i = 0; i < kRows; ++i) rows[i] = static_cast<uint32_t>(i);
    for (auto _ : state) {
        keep.clear();
        out.clear();
        for (uint32_t i : rows) (r.amount[i] > 500 && r.code[i] == "C17" ? keep : out).push_back(i);
        benchmark::DoNotOptimize(keep.size());
    }
}
BENCHMARK(BM_FilterHand)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- find

void BM_FindPane(benchmark::State& state)
{
    PaneData& d = pane();
    for (auto _ : state) {
        long row = d.find("amount > 1000 and code = 'C17'", 1, d.rowCount());
        benchmark::DoNotOptimize(row);
    }
}
BENCHMARK(BM_FindPane)->Unit(benchmark::kMillisecond);

void BM_FindHand(benchmark::State& state)
{
    const Raw& r = raw();
    for (auto _ : state) {
        long row = 0;
        for (size_t i = 0; i < kRows; ++i)
            if (r.amount[i] > 1000 && r.code[i] == "C17") {
                row = static_cast<long>(i + 1);
                break;
            }
        benchmark::DoNotOptimize(row);
    }
}
BENCHMARK(BM_FindHand)->Unit(benchmark::kMillisecond);

// A filter through a string function: every row goes through the function catalogue.
void BM_FilterFunctionPane(benchmark::State& state)
{
    PaneData& d = pane();
    for (auto _ : state) {
        d.setFilter("Lower(code) = 'c17'");
        d.filter();
        benchmark::DoNotOptimize(d.rowCount());
    }
    d.setFilter("");
    d.filter();
}
BENCHMARK(BM_FilterFunctionPane)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- import

void BM_ImportPane(benchmark::State& state)
{
    static const std::string text = importText();
    for (auto _ : state) {
        PaneData d(specs());
        benchmark::DoNotOptimize(d.importString(text));
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportPane)->Unit(benchmark::kMillisecond);

void BM_ImportHand(benchmark::State& state)
{
    static const std::string text = importText();
    for (auto _ : state) {
        std::vector<std::vector<std::string>> cols(5);
        size_t pos = 0;
        while (pos < text.size()) {
            size_t eol = text.find('\n', pos);
            size_t start = pos;
            for (int c = 0; c < 5; ++c) {
                size_t tab = c < 4 ? text.find('\t', start) : eol;
                cols[c].emplace_back(text, start, tab - start);
                start = tab + 1;
            }
            pos = eol + 1;
        }
        benchmark::DoNotOptimize(cols.data());
    }
}
BENCHMARK(BM_ImportHand)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- memory

void BM_Memory(benchmark::State& state)
{
    const Raw& r = raw();
    size_t rawBytes = kRows * (sizeof(int32_t) + sizeof(double) + sizeof(int32_t) + 2 * sizeof(std::string));
    for (size_t i = 0; i < kRows; ++i)
        for (const std::string* s : {&r.name[i], &r.code[i]})
            if (s->capacity() > 15) rawBytes += s->capacity() + 1;
    size_t paneBytes = pane().memoryBytes();
    for (auto _ : state) benchmark::DoNotOptimize(paneBytes);
    state.counters["raw_MB"] = static_cast<double>(rawBytes) / 1e6;
    state.counters["pane_MB"] = static_cast<double>(paneBytes) / 1e6;
    state.counters["ratio"] = static_cast<double>(paneBytes) / static_cast<double>(rawBytes);
}
BENCHMARK(BM_Memory)->Iterations(1);

// Last: it leaves the rows in a new order.
// ---------------------------------------------------------------- sort

void BM_SortPane(benchmark::State& state)
{
    PaneData& d = pane();
    for (auto _ : state) {
        state.PauseTiming();
        d.setSort("id A");
        d.sort();  // a fresh random order for the measured sort
        state.ResumeTiming();
        d.setSort("code A, amount D");
        d.sort();
        benchmark::DoNotOptimize(d.rowCount());
    }
}
BENCHMARK(BM_SortPane)->Unit(benchmark::kMillisecond);

void BM_SortHand(benchmark::State& state)
{
    const Raw& r = raw();
    struct Row {
        std::string code;
        double amount;
        uint32_t index;
    };
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Row> rows;
        rows.reserve(kRows);
        for (size_t i = 0; i < kRows; ++i) rows.push_back({r.code[i], r.amount[i], static_cast<uint32_t>(i)});
        state.ResumeTiming();
        std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            if (a.code != b.code) return a.code < b.code;
            return a.amount > b.amount;
        });
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_SortHand)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
