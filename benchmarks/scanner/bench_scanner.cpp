// What scanning costs: 100, 1,000 and 3,000 generated windows of 50 objects each scanned into the security
// template on SQLite (each window created from its library, walked, reconciled with its recorded rows,
// committed and destroyed), against inserting the same rows as plain prepared INSERTs through the driver
// with one commit per window, as a program writing them by hand would. Both sides check the table holds
// every row afterwards. The scan also reports how much the process grew over all its runs (its windows are
// destroyed as it goes; what stays is the library read once and the database's page cache). The ratio of
// each size is printed at the end of the run.
#include <benchmark/benchmark.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "benchmarks/pair_report.h"
#include "benchmarks/scanner/security_tables.h"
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

    explicit Environment(int windows)
    {
        fs::remove_all(root);
        fs::create_directories(root / "c" / "apps" / "gen");
        std::ofstream(root / "c" / "apps" / "gen" / "gen.bfl") << scannertest::generatedLibrary(windows, kObjects);
        vr::DriveMap::instance().setDrives({{'c', (root / "c").string()}});
        scanner::installSecurityLibrary();
        vr::SetLibraryList("c:\\apps\\gen\\gen.bfl");
        tr = vr::create<vr::Transaction>();
        tr->DBMS = "SQLite";
        tr->Database = (root / "security.db").string();
        tr->connect();
        scannerbench::createSecurityTables(*tr);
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
    int64_t templateRows()
    {
        auto cursor = tr->openCursor("SELECT count(*) FROM security_template WHERE application = 'gen'");
        const int64_t n = cursor && cursor->fetch() == 0 ? cursor->value(1).toInt64() : -1;
        cursor.reset();
        tr->commit();
        return n;
    }
};

void scanWindows(benchmark::State& state)
{
    const int windows = static_cast<int>(state.range(0));
    Environment env(windows);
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
        for (int i = 1; i <= windows; ++i) {
            vr::Ref<vr::Window> w = vr::library::LibraryClasses::instance().createWindow(scannertest::generatedWindowName(i));
            if (*sec->of_scanwindow(w) != 1) state.SkipWithError("a window was not recorded");
            vr::destroy(w);
        }
        vr::destroy(sec);
        state.PauseTiming();
        after = residentMegabytes();
        if (env.templateRows() != int64_t(windows) * kObjects) state.SkipWithError("the template does not hold every object");
        state.ResumeTiming();
    }
    state.counters["rss_growth_MB"] = after - before;
    state.counters["rows"] = double(windows) * kObjects;
}
BENCHMARK(scanWindows)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(3);

void insertSameRows(benchmark::State& state)
{
    const int windows = static_cast<int>(state.range(0));
    Environment env(windows);
    static const char* const kTypes[] = {"CommandButton", "SingleLineEdit", "StaticText", "CheckBox"};
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench_scanner_raw");
    db.setDatabaseName(QString::fromStdString((env.root / "security.db").string()));
    if (!db.open()) state.SkipWithError("the database does not open");
    for (auto _ : state) {
        state.PauseTiming();
        env.clear();
        state.ResumeTiming();
        {
            db.transaction();
            QSqlQuery app(db);
            app.prepare("INSERT INTO security_apps (application, description) VALUES (?, ?)");
            app.addBindValue(QStringLiteral("gen"));
            app.addBindValue(QStringLiteral("gen"));
            if (!app.exec()) state.SkipWithError("insert failed");
            db.commit();
            QSqlQuery q(db);
            q.prepare("INSERT INTO security_template (application, \"window\", control, object_type, description) "
                      "VALUES (?, ?, ?, ?, ?)");
            for (int i = 1; i <= windows; ++i) {
                db.transaction();
                const QString window = QString::fromStdString(scannertest::generatedWindowName(i));
                for (int o = 1; o <= kObjects; ++o) {
                    q.bindValue(0, QStringLiteral("gen"));
                    q.bindValue(1, window);
                    q.bindValue(2, QString::fromStdString("c_" + std::to_string(o)));
                    q.bindValue(3, QString::fromLatin1(kTypes[o % 4]));
                    q.bindValue(4, QString::fromStdString("Object " + std::to_string(o)));
                    if (!q.exec()) state.SkipWithError("insert failed");
                }
                db.commit();
            }
        }
        state.PauseTiming();
        if (env.templateRows() != int64_t(windows) * kObjects) state.SkipWithError("the template does not hold every row");
        state.ResumeTiming();
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("bench_scanner_raw");
    state.counters["rows"] = double(windows) * kObjects;
}
BENCHMARK(insertSameRows)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return vr::bench::runWithPairs(argc, argv, {{"scanWindows", "insertSameRows"}}); }
