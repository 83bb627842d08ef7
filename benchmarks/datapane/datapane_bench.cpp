// DataPane rows at scale (10,000, 100,000 and 1,000,000 rows of five columns) against hand-written C++
// over the same values, and against an in-memory SQLite database holding the same rows (what a program
// might use instead). Each pair does the same visible work; compare the two from one run (the ratios are
// printed at the end):
//   FilterPane / FilterHand        "amount > 500 and code = 'C17'": every row lands in the kept or the
//                                  filtered list (the pane's primary and filter buffers, two vectors by hand).
//   FilterPane / FilterSqlite      the same condition as a WHERE clause, the kept rows' ids read into a vector
//                                  (the database answers only the kept rows).
//   FilterPosPane / FilterPosHand  "Pos(name, 'x') > 0": a string function on every row, same two lists.
//   FilterLowerPane / FilterLowerHand  "Lower(code) = 'c17'": a string function that builds text per row.
//   FindPane / FindHand / FindSqlite  the first row where a name and a code match, nine tenths of the way in;
//                                  the string comparison runs on every row before it; all must answer one row.
//   ImportPane / ImportHand        tab-separated text to typed columns (integer, double, text, date from
//                                  "yyyy-mm-dd", text), then the rows freed: parse, convert and teardown timed.
//   Memory                         counters: bytes the pane holds against the raw columns (vectors of
//                                  int32/double/std::string with their heap text); "ratio" = pane / raw.
//   SortPane / SortHand            "code A, amount D" from a shuffled order: a stable order of the rows
//                                  (the pane's row list, a vector of row indexes by hand).
//   SortPane / SortSqlite          the same keys as ORDER BY, the rows' ids read into a vector in that order.
//   SortLongPane / SortLongHand / SortLongSqlite  "name A": a 24-character key whose first 19 characters
//                                  are shared.
//   EvaluateConcat/n               one Evaluate of an n-term concatenation; no pair: per term at 10, 100,
//                                  1,000 terms.
// Every side checks its answer against the hand-written one: the same rows kept, the same row found, the
// same keys in the same order.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "benchmarks/pair_report.h"
#include "runtime/core/allocator.h"
#include "runtime/datapane/data/pane_data.h"

namespace {

using namespace vr;
using namespace vr::dp;

// The row the find looks for: far enough in that the scan dominates.
size_t findTarget(size_t rows) { return rows * 9 / 10; }

size_t rowsOf(const benchmark::State& state) { return static_cast<size_t>(state.range(0)); }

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

// The first `rows` rows of one pseudo-random sequence: a smaller size holds the first rows of a larger.
const Raw& raw(size_t rows)
{
    static std::map<size_t, Raw> made;
    auto [at, fresh] = made.try_emplace(rows);
    if (!fresh) return at->second;
    at->second = [rows] {
        Raw out;
        uint64_t seed = 12345;
        auto next = [&] {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            return static_cast<uint32_t>(seed >> 33);
        };
        for (size_t i = 0; i < rows; ++i) {
            out.id.push_back(static_cast<int32_t>(next() % 10'000'000));
            out.amount.push_back((next() % 100'000) / 100.0);
            std::string number = std::to_string(next() % 100'000);
            out.name.push_back("customer full name " + std::string(5 - number.size(), '0') + number);
            out.day.push_back(static_cast<int32_t>(730'000 + next() % 3650));
            out.code.push_back("C" + std::to_string(next() % 50));
        }
        return out;
    }();
    return at->second;
}

const std::string& importText(size_t rows)
{
    static std::map<size_t, std::string> made;
    auto [at, fresh] = made.try_emplace(rows);
    if (!fresh) return at->second;
    at->second = [rows] {
        const Raw& r = raw(rows);
        std::string out;
        out.reserve(rows * 64);
        for (size_t i = 0; i < rows; ++i) {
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
    return at->second;
}

// What a pane is for: each pair reads and reorders its own, so that the pairs can run in any order
// (interleaved) without one reading the rows another left filtered or sorted.
enum class PaneFor { Find, Filter, FilterPos, FilterLower, Sort };

// Panes live as long as the program, one per pair and size, rows in import order until their pair moves them.
PaneData& pane(size_t rows, PaneFor use)
{
    static std::map<std::pair<PaneFor, size_t>, PaneData> made;
    auto [at, fresh] = made.try_emplace({use, rows}, specs());
    if (fresh) at->second.importString(importText(rows));
    return at->second;
}

// The row ids of the pane's rows in their order; a row's id is its place in the raw columns (import order).
const std::vector<uint32_t>& shownRows(const PaneData& d) { return d.rowIds(Buffer::Primary); }

// ---------------------------------------------------------------- the same rows in an in-memory SQLite database

// A statement run to its end, the first column of every row read into a vector as a row index (rowid - 1).
std::vector<uint32_t> sqliteRowIndexes(sqlite3* db, const char* sql, const std::vector<std::string>& texts = {})
{
    std::vector<uint32_t> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return {};
    for (size_t i = 0; i < texts.size(); ++i)
        sqlite3_bind_text(st, static_cast<int>(i + 1), texts[i].data(), static_cast<int>(texts[i].size()), SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW) out.push_back(static_cast<uint32_t>(sqlite3_column_int64(st, 0) - 1));
    sqlite3_finalize(st);
    return out;
}

sqlite3* sqliteOf(size_t rows)
{
    static std::map<size_t, sqlite3*> made;
    sqlite3*& db = made[rows];
    if (db) return db;
    const Raw& r = raw(rows);
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE TABLE t (id integer, amount real, name text, hired integer, code text); BEGIN", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t (rowid, id, amount, name, hired, code) VALUES (?, ?, ?, ?, ?, ?)", -1, &st, nullptr);
    for (size_t i = 0; i < rows; ++i) {
        sqlite3_bind_int64(st, 1, static_cast<sqlite3_int64>(i + 1));
        sqlite3_bind_int(st, 2, r.id[i]);
        sqlite3_bind_double(st, 3, r.amount[i]);
        sqlite3_bind_text(st, 4, r.name[i].data(), static_cast<int>(r.name[i].size()), SQLITE_STATIC);
        sqlite3_bind_int(st, 5, r.day[i]);
        sqlite3_bind_text(st, 6, r.code[i].data(), static_cast<int>(r.code[i].size()), SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return db;
}

// Every filter benchmark leaves its pane with the full row set, the kept rows first.
void clearFilter(PaneData& d)
{
    d.setFilter("");
    d.filter();
}

// The sizes every benchmark runs at.
void sizes(benchmark::internal::Benchmark* b)
{
    for (int64_t rows : {10'000, 100'000, 1'000'000}) b->Arg(rows);
    b->Unit(benchmark::kMillisecond);
}

// ---------------------------------------------------------------- filter conditions, as the hand loops test them

bool amountAndCode(const Raw& r, uint32_t i) { return r.amount[i] > 500 && r.code[i] == "C17"; }
bool nameHasX(const Raw& r, uint32_t i) { return r.name[i].find("x") != std::string::npos; }
bool lowerCodeIs(const Raw& r, uint32_t i)
{
    static std::string lower;
    lower = r.code[i];
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower == "c17";
}

// The rows a condition keeps, in import order.
template <bool (*Keep)(const Raw&, uint32_t)>
std::vector<uint32_t> keptRows(size_t rows)
{
    const Raw& r = raw(rows);
    std::vector<uint32_t> keep;
    for (uint32_t i = 0; i < rows; ++i)
        if (Keep(r, i)) keep.push_back(i);
    return keep;
}

template <bool (*Keep)(const Raw&, uint32_t)>
void handFilter(benchmark::State& state)
{
    const size_t n = rowsOf(state);
    const Raw& r = raw(n);
    std::vector<uint32_t> rows(n), keep, out;
    std::iota(rows.begin(), rows.end(), 0u);
    for (auto _ : state) {
        keep.clear();
        out.clear();
        for (uint32_t i : rows) (Keep(r, i) ? keep : out).push_back(i);
        benchmark::DoNotOptimize(keep.size());
    }
    if (keep.size() + out.size() != n) state.SkipWithError("rows lost");
}

template <bool (*Keep)(const Raw&, uint32_t)>
void paneFilter(benchmark::State& state, PaneFor use, const char* condition)
{
    const size_t n = rowsOf(state);
    PaneData& d = pane(n, use);
    if (d.setFilter(condition) != 1) state.SkipWithError("filter not valid");
    for (auto _ : state) {
        d.filter();
        benchmark::DoNotOptimize(d.rowCount());
    }
    std::vector<uint32_t> kept = shownRows(d);
    std::sort(kept.begin(), kept.end());
    if (kept != keptRows<Keep>(n) || d.filteredCount() != static_cast<long>(n - kept.size()))
        state.SkipWithError("the pane kept other rows than the hand loop");
    clearFilter(d);
}

// ---------------------------------------------------------------- find (on rows in import order)

std::string findCondition(size_t rows)
{
    const Raw& r = raw(rows);
    return "name = '" + r.name[findTarget(rows)] + "' and code = '" + r.code[findTarget(rows)] + "'";
}

long handFind(size_t rows)
{
    const Raw& r = raw(rows);
    const std::string& name = r.name[findTarget(rows)];
    const std::string& code = r.code[findTarget(rows)];
    for (size_t i = 0; i < rows; ++i)
        if (r.name[i] == name && r.code[i] == code) return static_cast<long>(i + 1);
    return 0;
}

void BM_FindPane(benchmark::State& state)
{
    const size_t n = rowsOf(state);
    PaneData& d = pane(n, PaneFor::Find);
    const std::string condition = findCondition(n);
    long row = 0;
    for (auto _ : state) {
        row = d.find(condition, 1, d.rowCount());
        benchmark::DoNotOptimize(row);
    }
    if (row != handFind(n)) state.SkipWithError("the pane found another row than the hand loop");
}
BENCHMARK(BM_FindPane)->Apply(sizes);

void BM_FindHand(benchmark::State& state)
{
    const size_t n = rowsOf(state);
    for (auto _ : state) benchmark::DoNotOptimize(handFind(n));
}
BENCHMARK(BM_FindHand)->Apply(sizes);

void BM_FindSqlite(benchmark::State& state)
{
    const size_t n = rowsOf(state);
    sqlite3* db = sqliteOf(n);
    const std::vector<std::string> values = {raw(n).name[findTarget(n)], raw(n).code[findTarget(n)]};
    std::vector<uint32_t> found;
    for (auto _ : state) {
        found = sqliteRowIndexes(db, "SELECT rowid FROM t WHERE name = ?1 AND code = ?2 LIMIT 1", values);
        benchmark::DoNotOptimize(found.data());
    }
    if (found.size() != 1 || static_cast<long>(found[0]) + 1 != handFind(n))
        state.SkipWithError("the database found another row than the hand loop");
}
BENCHMARK(BM_FindSqlite)->Apply(sizes);

// ---------------------------------------------------------------- filter

void BM_FilterPane(benchmark::State& state) { paneFilter<amountAndCode>(state, PaneFor::Filter, "amount > 500 and code = 'C17'"); }
BENCHMARK(BM_FilterPane)->Apply(sizes);

void BM_FilterHand(benchmark::State& state) { handFilter<amountAndCode>(state); }
BENCHMARK(BM_FilterHand)->Apply(sizes);

void BM_FilterSqlite(benchmark::State& state)
{
    const size_t n = rowsOf(state);
    sqlite3* db = sqliteOf(n);
    std::vector<uint32_t> kept;
    for (auto _ : state) {
        kept = sqliteRowIndexes(db, "SELECT rowid FROM t WHERE amount > 500 AND code = 'C17'");
        benchmark::DoNotOptimize(kept.data());
    }
    std::sort(kept.begin(), kept.end());
    if (kept != keptRows<amountAndCode>(n)) state.SkipWithError("the database kept other rows than the hand loop");
}
BENCHMARK(BM_FilterSqlite)->Apply(sizes);

void BM_FilterPosPane(benchmark::State& state) { paneFilter<nameHasX>(state, PaneFor::FilterPos, "Pos(name, 'x') > 0"); }
BENCHMARK(BM_FilterPosPane)->Apply(sizes);

void BM_FilterPosHand(benchmark::State& state) { handFilter<nameHasX>(state); }
BENCHMARK(BM_FilterPosHand)->Apply(sizes);

void BM_FilterLowerPane(benchmark::State& state) { paneFilter<lowerCodeIs>(state, PaneFor::FilterLower, "Lower(code) = 'c17'"); }
BENCHMARK(BM_FilterLowerPane)->Apply(sizes);

void BM_FilterLowerHand(benchmark::State& state) { handFilter<lowerCodeIs>(state); }
BENCHMARK(BM_FilterLowerHand)->Apply(sizes);

// ---------------------------------------------------------------- import

// Every value of the pane against the raw columns it was imported from.
bool holdsRaw(const PaneData& d, const Raw& r)
{
    if (static_cast<size_t>(d.rowCount()) != r.id.size()) return false;
    for (long row = 1; row <= d.rowCount(); ++row) {
        const size_t i = static_cast<size_t>(row - 1);
        const Date* day = d.getItem(row, 4)->getIf<Date>();
        if (d.getItem(row, 1)->toInt64() != r.id[i] || d.getItem(row, 2)->toDouble() != r.amount[i] ||
            d.getItem(row, 3)->toString() != r.name[i] || !day || day->dayNumber() != r.day[i] ||
            d.getItem(row, 5)->toString() != r.code[i])
            return false;
    }
    return true;
}

void BM_ImportPane(benchmark::State& state)
{
    const size_t n = rowsOf(state);
    const std::string& text = importText(n);
    bool checked = false;
    for (auto _ : state) {
        PaneData d(specs());
        if (d.importString(text) != static_cast<long>(n)) state.SkipWithError("import failed");
        if (!checked) {
            state.PauseTiming();
            if (!holdsRaw(d, raw(n))) state.SkipWithError("the pane holds other values than the text");
            checked = true;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(d.rowCount());
    }
}
BENCHMARK(BM_ImportPane)->Apply(sizes);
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
    const size_t n = rowsOf(state);
    const std::string& text = importText(n);
    bool checked = false;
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
        if (!ok || cols.id.size() != n) state.SkipWithError("import failed");
        if (!checked) {
            state.PauseTiming();
            const Raw& r = raw(n);
            if (cols.id != r.id || cols.amount != r.amount || cols.name != r.name || cols.day != r.day || cols.code != r.code)
                state.SkipWithError("the columns hold other values than the text");
            checked = true;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(cols.id.data());
    }
}
BENCHMARK(BM_ImportHand)->Apply(sizes);

// ---------------------------------------------------------------- memory

void BM_Memory(benchmark::State& state)
{
    const size_t n = rowsOf(state);
    const Raw& r = raw(n);
    size_t rawBytes = r.id.capacity() * sizeof(int32_t) + r.amount.capacity() * sizeof(double) +
                      r.day.capacity() * sizeof(int32_t) + (r.name.capacity() + r.code.capacity()) * sizeof(std::string);
    for (size_t i = 0; i < n; ++i)
        for (const std::string* s : {&r.name[i], &r.code[i]})
            if (s->capacity() > 15) rawBytes += s->capacity() + 1;
    size_t paneBytes = pane(n, PaneFor::Find).memoryBytes();  // the find leaves its pane as imported
    for (auto _ : state) benchmark::DoNotOptimize(paneBytes);
    state.counters["raw_MB"] = static_cast<double>(rawBytes) / 1e6;
    state.counters["pane_MB"] = static_cast<double>(paneBytes) / 1e6;
    state.counters["ratio"] = static_cast<double>(paneBytes) / static_cast<double>(rawBytes);
}
BENCHMARK(BM_Memory)->Apply(sizes)->Iterations(1);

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

// ---------------------------------------------------------------- sort (each measured sort starts from the same order)

bool codeThenAmountLess(const Raw& r, uint32_t a, uint32_t b)
{
    if (int c = r.code[a].compare(r.code[b])) return c < 0;
    return r.amount[a] > r.amount[b];
}
bool codeThenAmountSame(const Raw& r, uint32_t a, uint32_t b) { return r.code[a] == r.code[b] && r.amount[a] == r.amount[b]; }
bool nameLess(const Raw& r, uint32_t a, uint32_t b) { return r.name[a] < r.name[b]; }
bool nameSame(const Raw& r, uint32_t a, uint32_t b) { return r.name[a] == r.name[b]; }

using Compare = bool (*)(const Raw&, uint32_t, uint32_t);

// The rows in the order the pane starts each measured sort from: stable on "id A" from import order.
std::vector<uint32_t> shuffledRows(const Raw& r)
{
    std::vector<uint32_t> rows(r.id.size());
    std::iota(rows.begin(), rows.end(), 0u);
    std::stable_sort(rows.begin(), rows.end(), [&](uint32_t a, uint32_t b) { return r.id[a] < r.id[b]; });
    return rows;
}

template <Compare Less>
std::vector<uint32_t> handSorted(const Raw& r)
{
    std::vector<uint32_t> rows = shuffledRows(r);
    std::stable_sort(rows.begin(), rows.end(), [&](uint32_t a, uint32_t b) { return Less(r, a, b); });
    return rows;
}

// Ties may stand in another order: the keys at every place must be the same.
template <Compare Same>
bool sameKeys(const Raw& r, const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!Same(r, a[i], b[i])) return false;
    return true;
}

template <Compare Less, Compare Same>
void paneSort(benchmark::State& state, const char* keys)
{
    const size_t n = rowsOf(state);
    PaneData& d = pane(n, PaneFor::Sort);
    for (auto _ : state) {
        state.PauseTiming();
        d.setSort("id A");
        d.sort();  // a fresh shuffled order for the measured sort
        if (d.setSort(keys) != 1) state.SkipWithError("sort not valid");
        state.ResumeTiming();
        d.sort();
        benchmark::DoNotOptimize(d.rowCount());
    }
    if (!sameKeys<Same>(raw(n), shownRows(d), handSorted<Less>(raw(n))))
        state.SkipWithError("the pane's order is not the hand-written one");
}

template <Compare Less>
void handSort(benchmark::State& state)
{
    const Raw& r = raw(rowsOf(state));
    const std::vector<uint32_t> shuffled = shuffledRows(r);
    std::vector<uint32_t> rows;
    for (auto _ : state) {
        state.PauseTiming();
        rows = shuffled;
        state.ResumeTiming();
        std::stable_sort(rows.begin(), rows.end(), [&](uint32_t a, uint32_t b) { return Less(r, a, b); });
        benchmark::DoNotOptimize(rows.data());
    }
}

template <Compare Less, Compare Same>
void sqliteSort(benchmark::State& state, const char* select)
{
    const size_t n = rowsOf(state);
    sqlite3* db = sqliteOf(n);
    std::vector<uint32_t> rows;
    for (auto _ : state) {
        rows = sqliteRowIndexes(db, select);
        benchmark::DoNotOptimize(rows.data());
    }
    if (!sameKeys<Same>(raw(n), rows, handSorted<Less>(raw(n))))
        state.SkipWithError("the database's order is not the hand-written one");
}

void BM_SortPane(benchmark::State& state) { paneSort<codeThenAmountLess, codeThenAmountSame>(state, "code A, amount D"); }
BENCHMARK(BM_SortPane)->Apply(sizes);

void BM_SortHand(benchmark::State& state) { handSort<codeThenAmountLess>(state); }
BENCHMARK(BM_SortHand)->Apply(sizes);

void BM_SortSqlite(benchmark::State& state)
{
    sqliteSort<codeThenAmountLess, codeThenAmountSame>(state, "SELECT rowid FROM t ORDER BY code, amount DESC");
}
BENCHMARK(BM_SortSqlite)->Apply(sizes);

void BM_SortLongPane(benchmark::State& state) { paneSort<nameLess, nameSame>(state, "name A"); }
BENCHMARK(BM_SortLongPane)->Apply(sizes);

void BM_SortLongHand(benchmark::State& state) { handSort<nameLess>(state); }
BENCHMARK(BM_SortLongHand)->Apply(sizes);

void BM_SortLongSqlite(benchmark::State& state) { sqliteSort<nameLess, nameSame>(state, "SELECT rowid FROM t ORDER BY name"); }
BENCHMARK(BM_SortLongSqlite)->Apply(sizes);

}  // namespace

// Both sides run in one process with the heap set up as the runtime sets it up for the program.
int main(int argc, char** argv)
{
    vr::configureAllocator();
    return vr::bench::runWithPairs(argc, argv,
                                   {{"BM_FilterPane", "BM_FilterHand"},
                                    {"BM_FilterPane", "BM_FilterSqlite"},
                                    {"BM_FilterPosPane", "BM_FilterPosHand"},
                                    {"BM_FilterLowerPane", "BM_FilterLowerHand"},
                                    {"BM_FindPane", "BM_FindHand"},
                                    {"BM_FindPane", "BM_FindSqlite"},
                                    {"BM_ImportPane", "BM_ImportHand"},
                                    {"BM_SortPane", "BM_SortHand"},
                                    {"BM_SortPane", "BM_SortSqlite"},
                                    {"BM_SortLongPane", "BM_SortLongHand"},
                                    {"BM_SortLongPane", "BM_SortLongSqlite"}});
}
