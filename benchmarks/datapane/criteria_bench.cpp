// Query-mode criteria: one cell of n terms ">0 or >1 or ... or >n-1" in a number column, at three sizes, so
// that the figures show how the cost grows with the terms. Each pair does the same visible work:
//   CriteriaCellPane / CriteriaCellHand  the cell checked and kept (QueryCriteria::setText), against a
//                                        hand-written split at " or " into (operator, number) pairs.
//   CriteriaImportPane                   the same cell read from its file form (importText), as query mode
//                                        imports a criteria file.
#include <benchmark/benchmark.h>

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/datapane/data/query_criteria.h"

namespace {

using namespace vr::dp;

std::string cell(long terms)
{
    std::string out = ">0";
    for (long i = 1; i < terms; ++i) out += " or >" + std::to_string(i);
    return out;
}

const std::vector<ColumnSpec>& columns()
{
    static const std::vector<ColumnSpec> specs{{.name = "salary", .kind = ColumnKind::Number}};
    return specs;
}

void BM_CriteriaCellPane(benchmark::State& state)
{
    const std::string text = cell(state.range(0));
    for (auto _ : state) {
        QueryCriteria q(columns());
        q.insertRow();
        if (q.setText(1, 1, text) != 1) state.SkipWithError("refused");
        benchmark::DoNotOptimize(q);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CriteriaCellPane)->Arg(64'000)->Arg(128'000)->Arg(256'000)->Complexity()->Unit(benchmark::kMillisecond);

struct Term {
    std::string op;
    double value = 0;
};

void BM_CriteriaCellHand(benchmark::State& state)
{
    const std::string text = cell(state.range(0));
    for (auto _ : state) {
        std::vector<Term> terms;
        std::string kept = text;
        std::string_view rest = kept;
        while (!rest.empty()) {
            const size_t at = rest.find(" or ");
            std::string_view term = rest.substr(0, at);
            rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 4);
            Term t;
            t.op = term.substr(0, 1);
            std::from_chars(term.data() + 1, term.data() + term.size(), t.value);
            terms.push_back(std::move(t));
        }
        benchmark::DoNotOptimize(terms);
        benchmark::DoNotOptimize(kept);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CriteriaCellHand)->Arg(64'000)->Arg(128'000)->Arg(256'000)->Complexity()->Unit(benchmark::kMillisecond);

void BM_CriteriaImportPane(benchmark::State& state)
{
    const std::string file = cell(state.range(0)) + "\n";
    for (auto _ : state) {
        QueryCriteria q(columns());
        if (q.importText(file) != 1) state.SkipWithError("refused");
        benchmark::DoNotOptimize(q);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CriteriaImportPane)->Arg(64'000)->Arg(128'000)->Arg(256'000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
