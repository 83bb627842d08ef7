// A DataPane on SQLite against raw driver loops over the same statements and values. Each pair does the
// same visible work; compare the two from one run:
//   RetrieveDataPane / RetrieveRawDriverLoop   100,000 rows of five columns read into memory (the pane's
//                                              rows, a vector of native structs by hand), then freed: query,
//                                              conversion and teardown timed on both sides.
//   InsertDataPane / InsertRawPreparedLoop     10,000 new rows saved in one transaction: the pane is created,
//                                              its rows built through InsertRow/SetItem and saved by Update;
//                                              the raw side prepares one INSERT and binds each row's values.
//   UpdateDataPane / UpdateRawPreparedLoop     10,000 retrieved rows with two columns changed, saved in one
//                                              transaction: SetItem on every row and Update, against one
//                                              prepared UPDATE ... WHERE id = ? bound per row.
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
// The statement the pane sends for a row whose amount and note changed (the key in the WHERE clause).
const char* kUpdate = "UPDATE bench SET amount = ?, note = ? WHERE id = ?";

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
    void fillBench(int rows = kRetrieveRows)
    {
        tr.executeImmediate("DELETE FROM bench");
        tr.execute("INSERT INTO bench SELECT * FROM source WHERE id <= ?", {vr::Value(int32_t(rows))});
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
        rows = {};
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
        pane.reset();
        f.tr.commit();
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

void BM_InsertDataPane(benchmark::State& state)
{
    Fixture& f = fixture();
    f.emptyBench();
    vr::db::TransactionSource source(f.tr);
    for (auto _ : state) {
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
        if (pane.update() != 1) state.SkipWithError("update failed");
        f.tr.commit();
        state.PauseTiming();
        f.emptyBench();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kUpdateRows);
}
BENCHMARK(BM_InsertDataPane)->Unit(benchmark::kMillisecond);

// New values each pass, so that every row really changes.
double newAmount(int64_t pass, int i) { return static_cast<double>(pass) + i * 0.25; }
std::string newNote(int64_t pass, int i) { return "changed " + std::to_string(pass) + " for row " + std::to_string(i); }

// After the last pass every row must hold that pass's note.
bool allRowsChanged(Fixture& f, int64_t pass)
{
    QSqlQuery q(f.raw);
    q.prepare("SELECT count(*) FROM bench WHERE note = ? || id");
    q.bindValue(0, QString::fromStdString("changed " + std::to_string(pass) + " for row "));
    return q.exec() && q.next() && q.value(0).toInt() == kUpdateRows;
}

void BM_UpdateRawPreparedLoop(benchmark::State& state)
{
    Fixture& f = fixture();
    f.fillBench(kUpdateRows);
    int64_t pass = 0;
    for (auto _ : state) {
        ++pass;
        f.raw.transaction();
        QSqlQuery q(f.raw);
        q.prepare(kUpdate);
        for (int i = 1; i <= kUpdateRows; ++i) {
            q.bindValue(0, newAmount(pass, i));
            q.bindValue(1, QString::fromStdString(newNote(pass, i)));
            q.bindValue(2, i);
            if (!q.exec() || q.numRowsAffected() != 1) state.SkipWithError("update failed");
        }
        f.raw.commit();
    }
    if (!allRowsChanged(f, pass)) state.SkipWithError("rows not changed");
    state.SetItemsProcessed(state.iterations() * kUpdateRows);
}
BENCHMARK(BM_UpdateRawPreparedLoop)->Unit(benchmark::kMillisecond);

void BM_UpdateDataPane(benchmark::State& state)
{
    Fixture& f = fixture();
    f.fillBench(kUpdateRows);
    vr::db::TransactionSource source(f.tr);
    vr::dp::DataPane pane;
    pane.create(kPane);
    pane.setDataSource(&source);
    pane.setUpdateSink(&source);
    if (pane.retrieve() != kUpdateRows) state.SkipWithError("wrong row count");
    f.tr.commit();
    int64_t pass = 0;
    for (auto _ : state) {
        ++pass;
        // Rows in the order retrieved: row i holds id i.
        for (int i = 1; i <= kUpdateRows; ++i) {
            pane.setItem(i, "amount", vr::Value(newAmount(pass, i)));
            pane.setItem(i, "note", vr::Value(newNote(pass, i)));
        }
        if (pane.update() != 1) state.SkipWithError("update failed");
        f.tr.commit();
    }
    if (!allRowsChanged(f, pass)) state.SkipWithError("rows not changed");
    state.SetItemsProcessed(state.iterations() * kUpdateRows);
}
BENCHMARK(BM_UpdateDataPane)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
