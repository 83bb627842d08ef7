// What the SQL spy costs 10,000 single-row inserts (spy off against on), and what the DataPane cache saves
// a second request for a 100,000-row result (retrieving again against sharing the cached rows).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "data/app_data_services.h"
#include "data/n_cst_debug.h"
#include "data/n_cst_dwcache.h"
#include "data/n_tr.h"
#include "runtime/core/globals.h"
#include "runtime/datapane/pane_functions.h"

namespace {

// Times inserts and repeated row requests against temporary SQLite files. This class adds nothing
// to its bases and serves as the application object whose inv_debug carries the SQL spy. The
// insert benchmark sets up its own connection, while CacheFixture gives both retrieval benchmarks
// the same filled table. Each benchmark resets the runtime before and after its work, so that
// globals set for one do not carry into the next, and then removes its database file.
class bench_appmanager : public vr::NonVisualObject, public vr::data::AppDataServices {
    VR_CLASS(bench_appmanager, vr::NonVisualObject)
};

// The process ID keeps two runs at the same time apart: process 4321 gets bench_spy4321.db.
std::string dbFile(const char* name)
{
    return (std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()) + ".db")).string();
}

vr::Ref<n_tr> connect(const std::string& file)
{
    vr::Ref<n_tr> tr = vr::create<n_tr>();
    // The connection reads its settings from these fields, so they are filled before of_connect.
    tr->DBMS = "SQLite";
    tr->Database = file;
    tr->of_connect();
    return tr;
}

void inserts(benchmark::State& state)
{
    vr::resetRuntime();
    vr::Ref<bench_appmanager> app = vr::create<bench_appmanager>();
    vr::globals().gnv_app = app;
    // The benchmark argument: 0 leaves inv_debug unset, 1 creates the debug service and turns the
    // spy on.
    if (state.range(0)) {
        app->inv_debug = vr::create<n_cst_debug>();
        app->inv_debug->of_setsqlspy(true);
    }
    const std::string file = dbFile("bench_spy");
    vr::Ref<n_tr> tr = connect(file);
    tr->of_execute(vr::types::String("CREATE TABLE IF NOT EXISTS b (id integer, name varchar(20))"));
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            tr->of_execute(vr::types::String("INSERT INTO b VALUES (" + std::to_string(i) + ", 'row')"));
        // Inside the timed loop, so both spy figures include one rollback for each 10,000 inserts.
        tr->of_rollback();
    }
    vr::resetRuntime();
    std::filesystem::remove(file);
}
BENCHMARK(inserts)->Arg(0)->Arg(1)->ArgNames({"spy"})->Unit(benchmark::kMillisecond);

// The column list and the SELECT both run id, name; keep the two in step when changing either.
const char* kRows = "release 5; datapane(units=0) detail(height=60) table(column=(type=long name=id dbname=\"r.id\") "
                    "column=(type=char(20) name=name dbname=\"r.name\") retrieve=\"SELECT id, name FROM r\")";

struct CacheFixture {
    std::string file = dbFile("bench_cache");
    vr::Ref<n_tr> tr;
    CacheFixture()
    {
        vr::resetRuntime();
        // Answers any name with the same definition, so "d_rows" needs no stored object. It must
        // be in place before a benchmark calls setDataObject.
        vr::PaneFunctions::setSyntaxProvider([](const std::string&) -> std::optional<std::string> { return kRows; });
        tr = connect(file);
        tr->of_execute(vr::types::String("DROP TABLE IF EXISTS r"));
        tr->of_execute(vr::types::String("CREATE TABLE r (id integer, name varchar(20))"));
        // Builds rows 1 to 100000 inside the database in a single statement, which spares the
        // set-up 100,000 separate inserts.
        tr->of_execute(vr::types::String(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
            "INSERT INTO r SELECT i, 'name ' || i FROM n"));
        tr->of_commit();
    }
    ~CacheFixture()
    {
        vr::resetRuntime();
        // The provider is taken away as well, so a later benchmark does not find this definition
        // by accident.
        vr::PaneFunctions::setSyntaxProvider({});
        std::filesystem::remove(file);
    }
};

void retrieveAgain(benchmark::State& state)
{
    CacheFixture f;
    vr::Ref<n_ds> ds = vr::create<n_ds>();
    ds->setDataObject("d_rows");
    ds->of_settransobject(f.tr);
    // One data store is used throughout and the fixture is built before the loop, so the figure
    // covers the repeated Retrieve alone.
    for (auto _ : state) benchmark::DoNotOptimize(ds->Retrieve());
}
BENCHMARK(retrieveAgain)->Unit(benchmark::kMillisecond);

void servedByCache(benchmark::State& state)
{
    CacheFixture f;
    vr::Ref<n_cst_dwcache> cache = vr::create<n_cst_dwcache>();
    // Registered once before the loop, so the registration itself is not timed.
    cache->of_register(vr::types::String("rows"), vr::types::String("d_rows"), f.tr);
    vr::Ref<n_ds> user = vr::create<n_ds>();
    user->setDataObject("d_rows");
    for (auto _ : state) {
        vr::Ref<n_ds> cached;
        cache->of_getregistered(vr::types::String("rows"), cached);
        cached->ShareData(*user);
        benchmark::DoNotOptimize(user->RowCount());
        // Ends the sharing, so that each pass starts from an unshared data store and pays for
        // connecting to the cached rows again.
        user->ShareDataOff();
    }
}
BENCHMARK(servedByCache)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

VR_DEFINE(bench_appmanager)
