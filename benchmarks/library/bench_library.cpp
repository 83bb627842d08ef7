// Resolving library classes: a window whose descendant changes many inherited controls (linear in the
// controls), and a library whose user objects nest with fan-out (each class expanded once).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "runtime/library/definition_resolver.h"
#include "runtime/library/library_loader.h"

using namespace vr::library;

namespace {

std::string window(const std::string& name, const std::string& ancestor, const std::string& controls)
{
    return R"({"kind":"window","name":")" + name + R"(","ancestor":")" + ancestor +
           R"(","modified":"2020-01-01 00:00:00","controls":[)" + controls + "]}";
}

// A base window of n static texts and a descendant that changes each of them and adds n check boxes.
LibraryPtr inheritedControls(int n)
{
    std::string base, child;
    for (int i = 0; i < n; ++i) {
        std::string id = std::to_string(i);
        base += (i ? "," : "") + std::string(R"({"name":"c)") + id + R"(","kind":"statictext"})";
        child += (i ? "," : "") + std::string("{\"name\":\"c") + id + "\",\"text\":\"t\"},{\"name\":\"n" + id +
                 "\",\"kind\":\"checkbox\"}";
    }
    std::string text = R"({"format":"vrelmont-library","version":1,"entries":[)" + window("w_base", "window", base) + "," +
                       window("w_child", "w_base", child) + "]}";
    return LibraryLoader::parse(text, "bench.bfl").value();
}

void BM_ResolveWindowWithInheritedControls(benchmark::State& state)
{
    LibraryList list({inheritedControls(static_cast<int>(state.range(0)))});
    for (auto _ : state) {
        DefinitionResolver resolver(list);
        auto w = resolver.sharedWindow("w_child");
        if (!w) state.SkipWithError(w.error().text().c_str());
        benchmark::DoNotOptimize(w);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ResolveWindowWithInheritedControls)->Arg(4000)->Arg(16000)->Arg(32000)->Arg(50000)->Complexity()->Unit(benchmark::kMillisecond);

// The same window created again from a resolver that keeps it.
void BM_ResolveKeptWindow(benchmark::State& state)
{
    DefinitionResolver resolver(LibraryList({inheritedControls(32000)}));
    for (auto _ : state) benchmark::DoNotOptimize(resolver.sharedWindow("w_child"));
}
BENCHMARK(BM_ResolveKeptWindow);

// Loading the fan-out library and resolving each of its sixteen windows (each answers the size error).
void BM_FanOutLibrary(benchmark::State& state)
{
    std::ifstream in(std::string(VR_SOURCE_ROOT) + "/tests/runtime/library/data/library-fanout.bfl");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto _ : state) {
        auto lib = LibraryLoader::parse(text, "library-fanout.bfl");
        if (!lib) state.SkipWithError(lib.error().text().c_str());
        DefinitionResolver resolver(LibraryList({lib.value()}));
        for (int i = 0; i < 16; ++i) benchmark::DoNotOptimize(resolver.sharedWindow("w" + std::to_string(i)));
    }
}
BENCHMARK(BM_FanOutLibrary)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
