// What scanning costs: 1,000 generated windows of 50 objects each scanned into the security template on
// SQLite (each window created from its library, walked, reconciled with its recorded rows, committed and
// destroyed), against inserting the same 50,000 rows through the same database layer with one commit per
// window. The scan also reports how much the process grew over all its runs (its windows are destroyed as it
// goes; what stays is the library read once and the database's page cache).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "runtime/core/object.h"
#include "runtime/db/transaction.h"
#include "runtime/io/drive_map.h"
#include "runtime/library/library_classes.h"
#include "runtime/library/library_functions.h"
#include "scanner/security_library.h"
#include "scanner/u_security.h"
#include "tests/scanner/generated_library.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWindows = 1000;
constexpr int kObjects = 50;

// The resident set of this process, in megabytes.
double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A private drive c with the generated library, and an SQLite database holding the security tables.
struct Environment {
    fs::path root = fs::temp_directory_path() / ("vr_bench_scanner_" + std::to_string(::getpid()));
    vr::Ref<vr::Transaction> tr;

    Environment()
    {
        fs::remove_all(root);
        fs::create_directories(root / "c" / "apps" / "gen");
        std::ofstream(root / "c" / "apps" / "gen" / "gen.bfl") << scannertest::generatedLibrary(kWindows, kObjects);
        vr::DriveMap::instance().setDrives({{'c', (root / "c").string()}});
        scanner::installSecurityLibrary();
        vr::SetLibraryList("c:\\apps\\gen\\gen.bfl");
        tr = vr::create<vr::Transaction>();
        tr->DBMS = "SQLite";
        tr->Database = (root / "security.db").string();
        tr->connect();
        std::ifstream ddl(fs::path(VR_SAMPLES_DIR) / "sql" / "security-sqlite.sql");
        std::stringstream text;
        text << ddl.rdbuf();
        std::string sql;
        for (std::string line; std::getline(text, line);)
            if (line.rfind("--", 0) != 0) sql += line + "\n";
        for (size_t start = 0, end; (end = sql.find(';', start)) != std::string::npos; start = end + 1)
            tr->executeImmediate(sql.substr(start, end - start));
        tr->commit();
    }
    ~Environment()
    {
        tr->disconnect();
        vr::destroy(tr);
        fs::remove_all(root);
    }
    void clear()
    {
        tr->executeImmediate("DELETE FROM security_template");
        tr->executeImmediate("DELETE FROM security_apps");
        tr->commit();
    }
};

void scanWindows(benchmark::State& state)
{
    Environment env;
    const double before = residentMegabytes();
    double after = before;
    for (auto _ : state) {
        state.PauseTiming();
        env.clear();
        state.ResumeTiming();
        vr::Ref<u_security> sec = vr::create<u_security>();
        vr::Array<std::string> libs;
        libs[1] = "c:\\apps\\gen\\gen.bfl";
        sec->of_initscanprocess(env.tr, std::string("gen"), libs);
        for (int i = 1; i <= kWindows; ++i) {
            vr::Ref<vr::Window> w = vr::library::LibraryClasses::instance().createWindow(scannertest::generatedWindowName(i));
            if (*sec->of_scanwindow(w) != 1) state.SkipWithError("a window was not recorded");
            vr::destroy(w);
        }
        vr::destroy(sec);
        state.PauseTiming();
        after = residentMegabytes();
        state.ResumeTiming();
    }
    state.counters["rss_growth_MB"] = after - before;
    state.counters["rows"] = double(kWindows) * kObjects;
}
BENCHMARK(scanWindows)->Unit(benchmark::kMillisecond)->Iterations(3);

void insertSameRows(benchmark::State& state)
{
    Environment env;
    static const char* const kTypes[] = {"CommandButton", "SingleLineEdit", "StaticText", "CheckBox"};
    for (auto _ : state) {
        state.PauseTiming();
        env.clear();
        state.ResumeTiming();
        env.tr->execute("INSERT INTO security_apps (application, description) VALUES (?, ?)",
                        {vr::Value(std::string("gen")), vr::Value(std::string("gen"))});
        for (int i = 1; i <= kWindows; ++i) {
            const std::string window = scannertest::generatedWindowName(i);
            for (int o = 1; o <= kObjects; ++o)
                env.tr->execute("INSERT INTO security_template (application, \"window\", control, object_type, description) "
                                "VALUES (?, ?, ?, ?, ?)",
                                {vr::Value(std::string("gen")), vr::Value(window), vr::Value("c_" + std::to_string(o)),
                                 vr::Value(std::string(kTypes[o % 4])), vr::Value("Object " + std::to_string(o))});
            env.tr->commit();
        }
    }
    state.counters["rows"] = double(kWindows) * kObjects;
}
BENCHMARK(insertSameRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
