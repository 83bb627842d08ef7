// Creating a library window as runtime objects: the first creation resolves the class, later ones reuse it.
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/core/object.h"
#include "runtime/library/library_classes.h"
#include "runtime/library/library_loader.h"
#include "runtime/library/library_search_path.h"
#include "runtime/ui/window.h"

using namespace vr::library;

namespace {

// Builds the library as JSON text in memory and makes it the only one on the shared search path,
// where createWindow then looks up w_big; n = 2 gives controls c0 and c1 with one comma between
// them.
void useWindowOf(int n)
{
    std::string controls;
    for (int i = 0; i < n; ++i)
        controls += (i ? "," : "") + std::string(R"({"name":"c)") + std::to_string(i) + R"(","kind":"statictext"})";
    std::string text = R"({"format":"vrelmont-library","version":1,"entries":[{"kind":"window","name":"w_big",)"
                       R"("ancestor":"window","modified":"2020-01-01 00:00:00","controls":[)" + controls + "]}]}";
    LibrarySearchPath::instance().setList(LibraryList({LibraryLoader::parse(text, "bench.bfl").value()}));
}

void BM_CreateLibraryWindow(benchmark::State& state)
{
    // Generating and parsing the library stays outside the timed loop.
    useWindowOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        vr::Ref<vr::Window> w = LibraryClasses::instance().createWindow("w_big");
        if (!w) state.SkipWithError("not created");
        // Destroying the window inside the loop counts towards the time, and keeps windows from
        // piling up across iterations.
        vr::destroy(vr::Ref<vr::Object>(w));
    }
    state.SetComplexityN(state.range(0));
    // The search path outlives this function, so the generated library would otherwise stay
    // installed after the run.
    LibrarySearchPath::instance().reset();
}
BENCHMARK(BM_CreateLibraryWindow)->Arg(8000)->Arg(32000)->Arg(100000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
