// Retrieve and update through a DataPane on SQLite against raw driver loops over the same statements:
// retrieving 100,000 rows of five columns, and inserting 10,000 new rows in one transaction. Run the
// whole binary once and compare each pair from the same run.
#include <benchmark/benchmark.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "runtime/datapane/datapane.h"
#include "runtime/db/transaction.h"
#include "runtime/db/transaction_source.h"

namespace {

constexpr int kRetrieveRows = 100000;
constexpr int kUpdateRows = 10000;

const char* kPane = R"SYN(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=long name=id dbname="bench.id" key=yes update=yes)
 column=(type=char(20) name=name dbname="bench.name" update=yes)
 column=(type=number name=amount dbname="bench.amount" update=yes)
 column=(type=char(10) name=day dbname="bench.day" update=yes)
 column=(type=char(40) name=note dbname="bench.note" update=yes)
 retrieve="SELECT id, name, amount, day, note FROM bench"
 update="bench" updatewhere=0 updatekeyinplace=no)
)SYN";

const char* kSelect = "SELECT id, name, amount, day, note FROM bench";
const char* kInsert = "INSERT INTO bench (id, name, amount, day, note) VALUES (?, ?, ?, ?, ?)";

std::string dbFile()
{
    static std::string path = (std::filesystem::temp_directory_path() / ("vr_db_bench_" + std::to_string(::getpid()) + ".db")).string();
    return path;
}

struct Fixture {
    Fixture()
    {
        std::filesystem::remove(dbFile());
        tr.Database = dbFile();
        tr.connect();
        tr.executeImmediate("CREATE TABLE bench (id integer primary key, name varchar(20), amount real, day varchar(10), note varchar(40))");
        tr.executeImmediate("CREATE TABLE source (id integer primary key, name varchar(20), amount real, day varchar(10), note varchar(40))");
        for (int i = 1; i <= kRetrieveRows; ++i)
            tr.execute("INSERT INTO source (id, name, amount, day, note) VALUES (?, ?, ?, ?, ?)",
                       {vr::Value(int32_t(i)), vr::Value("name " + std::to_string(i)), vr::Value(i * 0.5),
                        vr::Value(std::string("2024-01-02")), vr::Value("a note for row " + std::to_string(i))});
        tr.commit();
        raw = QSqlDatabase::addDatabase("QSQLITE", "bench_raw");
        raw.setDatabaseName(QString::fromStdString(dbFile()));
        raw.open();
    }
    ~Fixture()
    {
        tr.disconnect();
        raw.close();
        raw = QSqlDatabase();
        QSqlDatabase::removeDatabase("bench_raw");
        std::filesystem::remove(dbFile());
    }
    void fillBench()
    {
        tr.executeImmediate("DELETE FROM bench");
        tr.executeImmediate("INSERT INTO bench SELECT * FROM source");
        tr.commit();
    }
    void emptyBench()
    {
        tr.executeImmediate("DELETE FROM bench");
        tr.commit();
    }
    vr::Transaction tr;
    QSqlDatabase raw;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The hand-written equivalent: the same query through the same driver, each row read into a struct of
// native values kept in memory (as a program keeps what it retrieved).
struct RawRow {
    int64_t id;
    std::string name;
    double amount;
    std::string day;
    std::string note;
};

void BM_RetrieveRawDriverLoop(benchmark::State& state)
{
    Fixture& f = fixture();
    f.fillBench();
    for (auto _ : state) {
        std::vector<RawRow> rows;
        QSqlQuery q(f.raw);
        q.setForwardOnly(true);
        q.exec(kSelect);
        while (q.next())
            rows.push_back({q.value(0).toLongLong(), q.value(1).toString().toStdString(), q.value(2).toDouble(),
                            q.value(3).toString().toStdString(), q.value(4).toString().toStdString()});
        if (rows.size() != kRetrieveRows) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows.data());
        state.PauseTiming();
        rows = {};
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRetrieveRows);
}
BENCHMARK(BM_RetrieveRawDriverLoop)->Unit(benchmark::kMillisecond);

void BM_RetrieveDataPane(benchmark::State& state)
{
    Fixture& f = fixture();
    f.fillBench();
    vr::dp::DataPane pane;
    pane.create(kPane);
    vr::db::TransactionSource source(f.tr);
    pane.setDataSource(&source);
    for (auto _ : state) {
        long n = pane.retrieve();
        if (n != kRetrieveRows) state.SkipWithError("wrong row count");
        state.PauseTiming();
        pane.reset();
        f.tr.commit();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRetrieveRows);
}
BENCHMARK(BM_RetrieveDataPane)->Unit(benchmark::kMillisecond);

void BM_InsertRawPreparedLoop(benchmark::State& state)
{
    Fixture& f = fixture();
    f.emptyBench();
    for (auto _ : state) {
        f.raw.transaction();
        QSqlQuery q(f.raw);
        q.prepare(kInsert);
        for (int i = 1; i <= kUpdateRows; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, QString::fromStdString("name " + std::to_string(i)));
            q.bindValue(2, i * 0.5);
            q.bindValue(3, QStringLiteral("2024-01-02"));
            q.bindValue(4, QString::fromStdString("a note for row " + std::to_string(i)));
            if (!q.exec()) state.SkipWithError("insert failed");
        }
        f.raw.commit();
        state.PauseTiming();
        f.emptyBench();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kUpdateRows);
}
BENCHMARK(BM_InsertRawPreparedLoop)->Unit(benchmark::kMillisecond);

void BM_UpdateDataPaneNewRows(benchmark::State& state)
{
    Fixture& f = fixture();
    f.emptyBench();
    vr::db::TransactionSource source(f.tr);
    for (auto _ : state) {
        state.PauseTiming();
        vr::dp::DataPane pane;
        pane.create(kPane);
        pane.setUpdateSink(&source);
        for (int i = 1; i <= kUpdateRows; ++i) {
            long r = pane.insertRow(0);
            pane.setItem(r, "id", vr::Value(int32_t(i)));
            pane.setItem(r, "name", vr::Value("name " + std::to_string(i)));
            pane.setItem(r, "amount", vr::Value(i * 0.5));
            pane.setItem(r, "day", vr::Value(std::string("2024-01-02")));
            pane.setItem(r, "note", vr::Value("a note for row " + std::to_string(i)));
        }
        state.ResumeTiming();
        if (pane.update() != 1) state.SkipWithError("update failed");
        f.tr.commit();
        state.PauseTiming();
        f.emptyBench();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kUpdateRows);
}
BENCHMARK(BM_UpdateDataPaneNewRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
