// Loading a library file as the scanner does (LibraryLoader::loadFile: read, parse, check, build the model)
// at 16, 64 and 256 MB, against the same file read and parsed into a plain JSON document and nothing else,
// which every loader has to do at least. Both are timed from the file name to the result held in memory,
// and both free their result inside the timed loop.
//
// Ratios: the loader at 256 MB against itself at 16 MB (linear time when it is near 16, see the Complexity
// lines); the loader against the parse-only baseline at the same size (what checking and building the
// model cost beyond parsing). Counters: the heap at its highest during a load and the heap the result
// holds, each per byte of the file (constant across sizes when memory is linear in the size).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <new>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/library/library_loader.h"

namespace {

// The heap this process holds, and the most it held since the last reset.
std::atomic<size_t> g_heap{0};
std::atomic<size_t> g_peak{0};

void* allocate(size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    const size_t now = g_heap += malloc_usable_size(p);
    size_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void release(void* p)
{
    if (!p) return;
    g_heap -= malloc_usable_size(p);
    std::free(p);
}

}  // namespace

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, size_t) noexcept { release(p); }
void operator delete[](void* p, size_t) noexcept { release(p); }

namespace {

namespace fs = std::filesystem;

// A generated library of just under `megabytes` MB: windows of 50 controls each, as a large application has them.
// The generated files go when the run ends.
struct GeneratedFiles {
    std::map<int, std::string> paths;
    ~GeneratedFiles()
    {
        for (const auto& [size, path] : paths) fs::remove(path);
    }
};

const std::string& libraryFile(int megabytes)
{
    static GeneratedFiles files;
    auto& path = files.paths[megabytes];
    if (!path.empty()) return path;
    path = (fs::temp_directory_path() / ("vr_bench_library_" + std::to_string(megabytes) + "mb.bfl")).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << R"({"format":"vrelmont-library","version":1,"entries":[)";
    const size_t target = size_t(megabytes) << 20;
    size_t written = 60;
    for (int w = 0;; ++w) {
        std::string entry = std::string(w ? "," : "") + "\n{\"kind\":\"window\",\"name\":\"w_" + std::to_string(w) +
                            R"(","ancestor":"window","modified":"2024-01-02 03:04:05","comment":"generated","controls":[)";
        for (int c = 0; c < 50; ++c)
            entry += std::string(c ? "," : "") + R"({"name":"cb_)" + std::to_string(c) + R"(","kind":"commandbutton","text":"Object )" +
                     std::to_string(c) + R"(","x":)" + std::to_string(10 * c) + R"(,"y":20,"width":300,"height":80})";
        entry += "]}";
        if (written + entry.size() + 64 > target) break;  // stays within the size asked for
        out << entry;
        written += entry.size();
    }
    out << "]}";
    return path;
}

void report(benchmark::State& state, const std::string& path, size_t held)
{
    const auto bytes = double(fs::file_size(path));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["peak_heap_per_file_byte"] = double(g_peak.load()) / bytes;
    state.counters["result_heap_per_file_byte"] = double(held) / bytes;
    state.SetComplexityN(state.range(0));
}

void BM_LoadLibrary(benchmark::State& state)
{
    const std::string& path = libraryFile(int(state.range(0)));
    size_t held = 0;
    g_peak = g_heap.load();
    const size_t before = g_heap.load();
    for (auto _ : state) {
        auto lib = vr::library::LibraryLoader::loadFile(path);
        if (!lib) {
            state.SkipWithError(lib.error().text().c_str());
            break;
        }
        held = g_heap.load() - before;
        benchmark::DoNotOptimize(lib);
    }
    report(state, path, held);
}
BENCHMARK(BM_LoadLibrary)->Arg(16)->Arg(64)->Arg(256)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ParseOnlyBaseline(benchmark::State& state)
{
    const std::string& path = libraryFile(int(state.range(0)));
    size_t held = 0;
    g_peak = g_heap.load();
    const size_t before = g_heap.load();
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::string text(fs::file_size(path), '\0');
        in.read(text.data(), std::streamsize(text.size()));
        auto doc = nlohmann::json::parse(text);
        text = std::string();
        held = g_heap.load() - before;
        benchmark::DoNotOptimize(doc);
    }
    report(state, path, held);
}
BENCHMARK(BM_ParseOnlyBaseline)->Arg(16)->Arg(64)->Arg(256)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
