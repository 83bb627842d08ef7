// DataPane rows at scale (1,000,000 rows of five columns) against hand-written C++ over the same values.
// Each pair does the same visible work; compare the two from one run:
//   FilterPane / FilterHand        "amount > 500 and code = 'C17'": every row lands in the kept or the
//                                  filtered list (the pane's primary and filter buffers, two vectors by hand).
//   FilterPosPane / FilterPosHand  "Pos(name, 'x') > 0": a string function on every row, same two lists.
//   FilterLowerPane / FilterLowerHand  "Lower(code) = 'c17'": a string function that builds text per row.
//   FindPane / FindHand            the first row where a name and a code match, about 900,000 rows in; the
//                                  string comparison runs on every row before it; both must answer one row.
//   ImportPane / ImportHand        tab-separated text to typed columns (integer, double, text, date from
//                                  "yyyy-mm-dd", text), then the rows freed: parse, convert and teardown timed.
//   Memory                         counters: bytes the pane holds against the raw columns (vectors of
//                                  int32/double/std::string with their heap text); "ratio" = pane / raw.
//   SortPane / SortHand            "code A, amount D" from a shuffled order: a stable order of the rows
//                                  (the pane's row list, a vector of row indexes by hand).
//   SortLongPane / SortLongHand    "name A": a 24-character key whose first 19 characters are shared.
//   EvaluateConcat/n               one Evaluate of an n-term concatenation; no pair: per term at 10, 100,
//                                  1,000 terms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "runtime/core/allocator.h"
#include "runtime/datapane/data/pane_data.h"

namespace {

using namespace vr;
using namespace vr::dp;

constexpr size_t kRows = 1'000'000;
// The row the find looks for: far enough in that the scan dominates.
constexpr size_t kFindTarget = kRows * 9 / 10;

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
            {.name = "name", .kind = ColumnKind::Char, .width = 30},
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
            std::string number = std::to_string(next() % 100'000);
            out.name.push_back("customer full name " + std::string(5 - number.size(), '0') + number);
            out.day.push_back(static_cast<int32_t>(730'000 + next() % 3650));
            out.code.push_back("C" + std::to_string(next() % 50));
        }
        return out;
    }();
    return r;
}

const std::string& importText()
{
    static const std::string text = [] {
        const Raw& r = raw();
        std::string out;
        out.reserve(kRows * 64);
        for (size_t i = 0; i < kRows; ++i) {
            out += std::to_string(r.id[i]) + '\t';
            char buf[32];
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, r.amount[i]);
            (void)ec;
            out.append(buf, end);
            out += '\t' + r.name[i] + '\t';
            out += Date::fromDayNumber(r.day[i]).toIso() + '\t' + r.code[i] + '\n';
        }
        return out;
    }();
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

// Filters leave the pane's rows in another order; every filter benchmark restores the full row set.
void clearFilter(PaneData& d)
{
    d.setFilter("");
    d.filter();
}

template <class Keep>
void handFilter(benchmark::State& state, Keep keepRow)
{
    std::vector<uint32_t> rows(kRows), keep, out;
    std::iota(rows.begin(), rows.end(), 0u);
    for (auto _ : state) {
        keep.clear();
        out.clear();
        for (uint32_t i : rows) (keepRow(i) ? keep : out).push_back(i);
        benchmark::DoNotOptimize(keep.size());
    }
}

void paneFilter(benchmark::State& state, const char* condition)
{
    PaneData& d = pane();
    if (d.setFilter(condition) != 1) state.SkipWithError("filter not valid");
    for (auto _ : state) {
        d.filter();
        benchmark::DoNotOptimize(d.rowCount());
    }
    clearFilter(d);
}

// ---------------------------------------------------------------- find (first: it needs the import order)

std::string findCondition()
{
    const Raw& r = raw();
    return "name = '" + r.name[kFindTarget] + "' and code = '" + r.code[kFindTarget] + "'";
}

long handFind()
{
    const Raw& r = raw();
    const std::string& name = r.name[kFindTarget];
    const std::string& code = r.code[kFindTarget];
    for (size_t i = 0; i < kRows; ++i)
        if (r.name[i] == name && r.code[i] == code) return static_cast<long>(i + 1);
    return 0;
}

void BM_FindPane(benchmark::State& state)
{
    PaneData& d = pane();
    const std::string condition = findCondition();
    long row = 0;
    for (auto _ : state) {
        row = d.find(condition, 1, d.rowCount());
        benchmark::DoNotOptimize(row);
    }
    if (row != handFind()) state.SkipWithError("the pane found another row than the hand loop");
}
BENCHMARK(BM_FindPane)->Unit(benchmark::kMillisecond);

void BM_FindHand(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(handFind());
}
BENCHMARK(BM_FindHand)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- filter

void BM_FilterPane(benchmark::State& state) { paneFilter(state, "amount > 500 and code = 'C17'"); }
BENCHMARK(BM_FilterPane)->Unit(benchmark::kMillisecond);

void BM_FilterHand(benchmark::State& state)
{
    const Raw& r = raw();
    handFilter(state, [&](uint32_t i) { return r.amount[i] > 500 && r.code[i] == "C17"; });
}
BENCHMARK(BM_FilterHand)->Unit(benchmark::kMillisecond);

void BM_FilterPosPane(benchmark::State& state) { paneFilter(state, "Pos(name, 'x') > 0"); }
BENCHMARK(BM_FilterPosPane)->Unit(benchmark::kMillisecond);

void BM_FilterPosHand(benchmark::State& state)
{
    const Raw& r = raw();
    handFilter(state, [&](uint32_t i) { return r.name[i].find("x") != std::string::npos; });
}
BENCHMARK(BM_FilterPosHand)->Unit(benchmark::kMillisecond);

void BM_FilterLowerPane(benchmark::State& state) { paneFilter(state, "Lower(code) = 'c17'"); }
BENCHMARK(BM_FilterLowerPane)->Unit(benchmark::kMillisecond);

void BM_FilterLowerHand(benchmark::State& state)
{
    const Raw& r = raw();
    std::string lower;
    handFilter(state, [&](uint32_t i) {
        lower = r.code[i];
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return lower == "c17";
    });
}
BENCHMARK(BM_FilterLowerHand)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- import

void BM_ImportPane(benchmark::State& state)
{
    const std::string& text = importText();
    for (auto _ : state) {
        PaneData d(specs());
        if (d.importString(text) != static_cast<long>(kRows)) state.SkipWithError("import failed");
        benchmark::DoNotOptimize(d.rowCount());
    }
}
BENCHMARK(BM_ImportPane)->Unit(benchmark::kMillisecond);

// "yyyy-mm-dd" to a day number, as a program reading this file would convert it.
bool parseDay(std::string_view s, int32_t& day)
{
    int y = 0, m = 0, d = 0;
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    auto ok = [&](size_t at, size_t n, int& out) {
        return std::from_chars(s.data() + at, s.data() + at + n, out).ptr == s.data() + at + n;
    };
    if (!ok(0, 4, y) || !ok(5, 2, m) || !ok(8, 2, d)) return false;
    auto date = Date::fromYmd(y, m, d);
    if (!date) return false;
    day = date->dayNumber();
    return true;
}

void BM_ImportHand(benchmark::State& state)
{
    const std::string& text = importText();
    for (auto _ : state) {
        Raw cols;
        std::string_view all = text;
        bool ok = true;
        size_t pos = 0;
        while (pos < all.size() && ok) {
            size_t eol = all.find('\n', pos);
            std::string_view line = all.substr(pos, eol - pos);
            pos = eol + 1;
            std::string_view field[5];
            size_t start = 0;
            for (int c = 0; c < 5; ++c) {
                size_t tab = c < 4 ? line.find('\t', start) : line.size();
                field[c] = line.substr(start, tab - start);
                start = tab + 1;
            }
            int32_t id = 0, day = 0;
            double amount = 0;
            ok = std::from_chars(field[0].data(), field[0].data() + field[0].size(), id).ec == std::errc() &&
                 std::from_chars(field[1].data(), field[1].data() + field[1].size(), amount).ec == std::errc() &&
                 parseDay(field[3], day);
            cols.id.push_back(id);
            cols.amount.push_back(amount);
            cols.name.emplace_back(field[2]);
            cols.day.push_back(day);
            cols.code.emplace_back(field[4]);
        }
        if (!ok || cols.id.size() != kRows) state.SkipWithError("import failed");
        benchmark::DoNotOptimize(cols.id.data());
    }
}
BENCHMARK(BM_ImportHand)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- memory

void BM_Memory(benchmark::State& state)
{
    const Raw& r = raw();
    size_t rawBytes = r.id.capacity() * sizeof(int32_t) + r.amount.capacity() * sizeof(double) +
                      r.day.capacity() * sizeof(int32_t) + (r.name.capacity() + r.code.capacity()) * sizeof(std::string);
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

// ---------------------------------------------------------------- one evaluation

// Evaluate of an n-term concatenation ("name + '-' + name + ...") in one row, compiled and run as a
// Describe("Evaluate(...)") does it, at 10, 100 and 1,000 terms: the time per term (items_per_second) should
// stay about the same as the terms grow.
void BM_EvaluateConcat(benchmark::State& state)
{
    PaneData d(specs());
    if (d.importString("7\t2.5\tcustomer 7\t2020-01-01\tC7\n") != 1) state.SkipWithError("import failed");
    const int terms = static_cast<int>(state.range(0));
    std::string text = "name", want = "customer 7";
    for (int t = 1; t < terms; ++t) {
        text += t % 2 ? " + '-'" : " + name";
        want += t % 2 ? "-" : "customer 7";
    }
    for (auto _ : state) {
        auto value = d.evaluate(text, 1);
        if (!value || *value != want) state.SkipWithError("wrong value");
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations() * terms);
}
BENCHMARK(BM_EvaluateConcat)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- sort (last: it leaves the rows reordered)

void paneSort(benchmark::State& state, const char* keys)
{
    PaneData& d = pane();
    for (auto _ : state) {
        state.PauseTiming();
        d.setSort("id A");
        d.sort();  // a fresh shuffled order for the measured sort
        if (d.setSort(keys) != 1) state.SkipWithError("sort not valid");
        state.ResumeTiming();
        d.sort();
        benchmark::DoNotOptimize(d.rowCount());
    }
}

template <class Less>
void handSort(benchmark::State& state, Less less)
{
    const Raw& r = raw();
    std::vector<uint32_t> shuffled(kRows), rows;
    std::iota(shuffled.begin(), shuffled.end(), 0u);
    std::stable_sort(shuffled.begin(), shuffled.end(), [&](uint32_t a, uint32_t b) { return r.id[a] < r.id[b]; });
    for (auto _ : state) {
        state.PauseTiming();
        rows = shuffled;
        state.ResumeTiming();
        std::stable_sort(rows.begin(), rows.end(), less);
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_SortPane(benchmark::State& state) { paneSort(state, "code A, amount D"); }
BENCHMARK(BM_SortPane)->Unit(benchmark::kMillisecond);

void BM_SortHand(benchmark::State& state)
{
    const Raw& r = raw();
    handSort(state, [&](uint32_t a, uint32_t b) {
        if (int c = r.code[a].compare(r.code[b])) return c < 0;
        return r.amount[a] > r.amount[b];
    });
}
BENCHMARK(BM_SortHand)->Unit(benchmark::kMillisecond);

void BM_SortLongPane(benchmark::State& state) { paneSort(state, "name A"); }
BENCHMARK(BM_SortLongPane)->Unit(benchmark::kMillisecond);

void BM_SortLongHand(benchmark::State& state)
{
    const Raw& r = raw();
    handSort(state, [&](uint32_t a, uint32_t b) { return r.name[a] < r.name[b]; });
}
BENCHMARK(BM_SortLongHand)->Unit(benchmark::kMillisecond);

}  // namespace

// Both sides run in one process with the heap set up as the runtime sets it up for the program.
int main(int argc, char** argv)
{
    vr::configureAllocator();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
