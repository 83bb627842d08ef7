// Resolving library classes: a window whose descendant changes many inherited controls (linear in the
// controls), and libraries whose user objects nest with fan-out (each class expanded once). In the mixed
// fan-out library each window holds 98,304 controls once expanded; "heap" is the memory the resolver keeps
// for what it resolved (glibc's count of bytes in use).
#include <benchmark/benchmark.h>

#include <malloc.h>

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

std::string fileText(const std::string& name)
{
    std::ifstream in(std::string(VR_SOURCE_ROOT) + "/tests/runtime/library/data/" + name);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The mixed fan-out library (u1 holds a u2 and a u3): loaded, and `range(0)` of its windows resolved.
void BM_FanOutMixedLibrary(benchmark::State& state)
{
    const std::string text = fileText("library-fanout-mixed.bfl");
    double heap = 0, refused = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        auto lib = LibraryLoader::parse(text, "library-fanout-mixed.bfl");
        if (!lib) state.SkipWithError(lib.error().text().c_str());
        DefinitionResolver resolver(LibraryList({lib.value()}));
        refused = 0;
        for (int i = 0; i < state.range(0); ++i) refused += resolver.sharedWindow("w" + std::to_string(i)).ok() ? 0 : 1;
        heap = static_cast<double>(mallinfo2().uordblks - before);
    }
    state.counters["heap"] = benchmark::Counter(heap, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    state.counters["refused"] = refused;  // windows answered with an error
}
BENCHMARK(BM_FanOutMixedLibrary)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
