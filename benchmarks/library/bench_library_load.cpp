// Loading a library file as the scanner does (LibraryLoader::loadFile: read, parse, check, build the model)
// for several shapes of library at three sizes each, against the same file read and parsed into a plain
// JSON document and nothing else, which every loader has to do at least. Both are timed from the file name
// to the result held in memory, and both free their result inside the timed loop.
//
// Ratios: the loader at the largest size against itself at the smallest (linear time when it is near the
// ratio of the sizes); the loader against the parse-only baseline at the same size (what checking and
// building the model cost beyond parsing). Counters: the heap at its highest during a load and the heap
// the result holds, each per byte of the file (constant across sizes when memory is linear in the size),
// and whether the loader refused the file because its definitions would take more memory than its size
// allows (the heap then is what the loader took before it stopped).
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

// The shapes of library measured. Windows of 50 controls each are what a large application has; the others
// are the shapes that make a loader take the most memory for the size of the file: one user object of
// many small controls, many small entries (padded with blanks to the 256 bytes an entry may take on
// average), and controls nested 16 deep.
enum Shape { kWindows, kSmallControls, kManyEntries, kDeepNesting };

const char* shapeName(int shape)
{
    switch (shape) {
    case kWindows: return "windows";
    case kSmallControls: return "small_controls";
    case kManyEntries: return "many_entries";
    default: return "deep_nesting";
    }
}

// The generated files go when the run ends.
struct GeneratedFiles {
    std::map<std::pair<int, int>, std::string> paths;
    ~GeneratedFiles()
    {
        for (const auto& [key, path] : paths) fs::remove(path);
    }
};

// The next piece of the entries array of a library of the shape (with its leading comma after the first).
std::string piece(int shape, int i)
{
    const std::string comma = i ? "," : "";
    const std::string n = std::to_string(i);
    switch (shape) {
    case kWindows: {
        std::string entry = comma + "\n{\"kind\":\"window\",\"name\":\"w_" + n +
                            R"(","ancestor":"window","modified":"2024-01-02 03:04:05","comment":"generated","controls":[)";
        for (int c = 0; c < 50; ++c)
            entry += std::string(c ? "," : "") + R"({"name":"cb_)" + std::to_string(c) + R"(","kind":"commandbutton","text":"Object )" +
                     std::to_string(c) + R"(","x":)" + std::to_string(10 * c) + R"(,"y":20,"width":300,"height":80})";
        return entry + "]}";
    }
    case kSmallControls: return comma + R"({"name":"c)" + n + R"(","kind":"line"})";
    case kManyEntries: {
        std::string entry = comma + R"({"kind":"menu","name":"m_)" + n + R"(","ancestor":"menu","modified":"2024-01-02 03:04:05"})";
        return entry + std::string(256 - std::min<size_t>(entry.size(), 255), ' ');
    }
    default: {
        std::string c = R"({"name":"l","kind":"line"})";
        for (int level = 0; level < 15; ++level)
            c = std::string(R"({"name":")") + (level == 14 ? "u" + n : "u") + R"(","kind":"userobject","controls":[)" + c + "]}";
        return comma + c;
    }
    }
}

// A generated library of the shape, of just under `megabytes` MB.
const std::string& libraryFile(int shape, int megabytes)
{
    static GeneratedFiles files;
    auto& path = files.paths[{shape, megabytes}];
    if (!path.empty()) return path;
    path = (fs::temp_directory_path() /
            ("vr_bench_library_" + std::string(shapeName(shape)) + "_" + std::to_string(megabytes) + "mb.bfl"))
               .string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << R"({"format":"vrelmont-library","version":1,"entries":[)";
    // The one user object, or the one window, that holds every control.
    std::string open, close = "]}";
    if (shape == kSmallControls)
        open = R"({"kind":"userobject","name":"u_big","ancestor":"userobject","modified":"2024-01-02 03:04:05","controls":[)";
    if (shape == kDeepNesting)
        open = R"({"kind":"window","name":"w_deep","ancestor":"window","modified":"2024-01-02 03:04:05","controls":[)";
    if (!open.empty()) close = "]}]}";
    out << open;
    const size_t target = size_t(megabytes) << 20;
    size_t written = 60 + open.size();
    for (int i = 0;; ++i) {
        const std::string p = piece(shape, i);
        if (written + p.size() + 64 > target) break;  // stays within the size asked for
        out << p;
        written += p.size();
    }
    out << close;
    return path;
}

void report(benchmark::State& state, const std::string& path, size_t held, bool refused)
{
    const auto bytes = double(fs::file_size(path));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["peak_heap_per_file_byte"] = double(g_peak.load()) / bytes;
    state.counters["result_heap_per_file_byte"] = double(held) / bytes;
    state.counters["refused"] = refused ? 1 : 0;  // the loader refused the file as too large for its size
    state.SetLabel(shapeName(int(state.range(0))));
}

void BM_LoadLibrary(benchmark::State& state)
{
    const std::string& path = libraryFile(int(state.range(0)), int(state.range(1)));
    size_t held = 0;
    bool refused = false;
    g_peak = g_heap.load();
    const size_t before = g_heap.load();
    for (auto _ : state) {
        auto lib = vr::library::LibraryLoader::loadFile(path);
        refused = !lib;
        if (refused && lib.error().text().find("more than its size allows") == std::string::npos) {
            state.SkipWithError(lib.error().text().c_str());
            break;
        }
        held = g_heap.load() - before;
        benchmark::DoNotOptimize(lib);
    }
    report(state, path, held, refused);
}

void BM_ParseOnlyBaseline(benchmark::State& state)
{
    const std::string& path = libraryFile(int(state.range(0)), int(state.range(1)));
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
    report(state, path, held, false);
}

// The windows at 16, 64 and 256 MB; the worst shapes at 4, 16 and 64 MB.
void sizes(benchmark::internal::Benchmark* b)
{
    for (int mb : {16, 64, 256}) b->Args({kWindows, mb});
    for (int shape : {kSmallControls, kManyEntries, kDeepNesting})
        for (int mb : {4, 16, 64}) b->Args({shape, mb});
}

BENCHMARK(BM_LoadLibrary)->Apply(sizes)->ArgNames({"shape", "mb"})->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ParseOnlyBaseline)->Apply(sizes)->ArgNames({"shape", "mb"})->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
