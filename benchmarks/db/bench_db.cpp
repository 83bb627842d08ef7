// A DataPane against raw driver loops over the same statements and values, on SQLite (a file in the
// temporary folder) and on PostgreSQL (the server VR_PG_HOST, VR_PG_PORT, VR_PG_DB and VR_PG_USER name;
// scripts/postgres.sh starts one, and without it those pairs are skipped). Each pair does the same visible
// work at three sizes; compare the two from one run (the ratios are printed at the end):
//   RetrieveFree  Pane / Raw   rows of five columns read into memory (the pane's rows, a vector of native
//                              structs by hand), then freed: query, conversion and teardown timed on both
//                              sides, each side starting from a fresh pane or vector.
//   RetrieveKeep  Pane / Raw   the same, with the teardown outside the timing on both sides.
//   Insert        Pane / Raw   new rows saved in one transaction: the pane is created, its rows built
//                              through InsertRow/SetItem and saved by Update; the raw side prepares one
//                              INSERT and binds each row's values.
//   InsertGiven   Pane / Raw   the same with each row's key left to the database (a serial), read back as
//                              each row is written: by the pane from its INSERT, by hand from the
//                              INSERT's RETURNING.
//   InsertGivenTrigger  Pane / Raw   the same into a table whose AFTER INSERT trigger writes each new row's key
//                              to a table of its own, which the pane cannot know leaves the row in place.
//   Update        Pane / Raw   retrieved rows with two columns changed, saved in one transaction: SetItem on
//                              every row and Update, against one prepared UPDATE ... WHERE id = ? per row.
//   UpdateOne     Pane / Raw   one row of those retrieved with two columns changed, saved in one transaction:
//                              SetItem and Update, the rows retrieved outside the timing, against the one
//                              prepared UPDATE: a save costs what its changed rows cost and a pass over the rows.
// Both sides check what they did: the rows read (count and a sum over every value), or the table's rows
// after the last pass.
#include <benchmark/benchmark.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "benchmarks/pair_report.h"
#include "runtime/core/allocator.h"
#include "runtime/datapane/datapane.h"
#include "runtime/db/transaction.h"
#include "runtime/db/transaction_source.h"

namespace {

const std::vector<int64_t> kRetrieveSizes = {10'000, 100'000, 1'000'000};
const std::vector<int64_t> kChangeSizes = {1'000, 10'000, 100'000};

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

// The same pane over a table whose key the database gives.
const char* kGivenPane = R"SYN(release 5;
datapane(units=0)
detail(height=60)
table(column=(type=long name=id dbname="given.id" key=yes update=yes)
 column=(type=char(20) name=name dbname="given.name" update=yes)
 column=(type=number name=amount dbname="given.amount" update=yes)
 column=(type=char(10) name=day dbname="given.day" update=yes)
 column=(type=char(40) name=note dbname="given.note" update=yes)
 retrieve="SELECT id, name, amount, day, note FROM given"
 update="given" updatewhere=0 updatekeyinplace=no)
)SYN";
// The tables of given keys: without a trigger, and with an AFTER INSERT trigger.
const char* const kGivenTables[] = {"given", "logged"};

// The statement and the pane for the table of given keys `table`.
std::string insertGiven(const std::string& table)
{
    return "INSERT INTO " + table + " (name, amount, day, note) VALUES (?, ?, ?, ?) RETURNING id";
}
std::string givenPane(const std::string& table)
{
    std::string syntax = kGivenPane;
    for (size_t at = syntax.find("given"); at != std::string::npos; at = syntax.find("given", at + table.size()))
        syntax.replace(at, 5, table);
    return syntax;
}

const char* kSelect = "SELECT id, name, amount, day, note FROM bench";
const char* kInsert = "INSERT INTO bench (id, name, amount, day, note) VALUES (?, ?, ?, ?, ?)";
// The statement the pane sends for a row whose amount and note changed (the key in the WHERE clause).
const char* kUpdate = "UPDATE bench SET amount = ?, note = ? WHERE id = ?";
const char* kColumns = "(id integer primary key, name varchar(20), amount double precision, day varchar(10), note varchar(40))";

std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

bool postgresConfigured()
{
    return !env("VR_PG_HOST").empty() && !env("VR_PG_PORT").empty() && !env("VR_PG_DB").empty() &&
           !env("VR_PG_USER").empty();
}

const char* kNoServer =
    "no PostgreSQL server: set VR_PG_HOST, VR_PG_PORT, VR_PG_DB and VR_PG_USER (source scripts/postgres.sh && vr_pg_start)";

// One backend's database: the pane's transaction and the raw side's own connection to the same tables.
struct Database {
    bool postgres;
    std::string file, schema;
    vr::Transaction tr;
    QSqlDatabase raw;
    std::string error;  // why the database cannot be used
    int64_t sourceRows = 0;

    explicit Database(bool pg) : postgres(pg)
    {
        const std::string tag = std::to_string(::getpid());
        if (postgres) {
            schema = "vr_bench_" + tag;
            tr.DBMS = "PostgreSQL";
            tr.Database = env("VR_PG_DB");
            tr.ServerName = env("VR_PG_HOST");
            tr.LogID = env("VR_PG_USER");
            tr.DBParm = "port=" + env("VR_PG_PORT");
            tr.AutoCommit = true;
            if (tr.connect() != 0) {
                error = "cannot connect: " + tr.SQLErrText;
                return;
            }
            tr.executeImmediate("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
            tr.executeImmediate("CREATE SCHEMA " + schema);
            tr.disconnect();
            tr.AutoCommit = false;
            tr.DBParm += ", options=-csearch_path=" + schema;
            raw = QSqlDatabase::addDatabase("QPSQL", "bench_raw_pg");
            raw.setHostName(QString::fromStdString(env("VR_PG_HOST")));
            raw.setPort(std::atoi(env("VR_PG_PORT").c_str()));
            raw.setDatabaseName(QString::fromStdString(env("VR_PG_DB")));
            raw.setUserName(QString::fromStdString(env("VR_PG_USER")));
            raw.setConnectOptions(QString::fromStdString("options=-csearch_path=" + schema));
        } else {
            file = (std::filesystem::temp_directory_path() / ("vr_db_bench_" + tag + ".db")).string();
            std::filesystem::remove(file);
            tr.DBMS = "SQLite";
            tr.Database = file;
            raw = QSqlDatabase::addDatabase("QSQLITE", "bench_raw_sqlite");
            raw.setDatabaseName(QString::fromStdString(file));
        }
        if (tr.connect() != 0 || !raw.open()) {
            error = "cannot connect: " + tr.SQLErrText;
            return;
        }
        tr.executeImmediate(std::string("CREATE TABLE bench ") + kColumns);
        tr.executeImmediate(std::string("CREATE TABLE source ") + kColumns);
        for (const char* table : kGivenTables)
            tr.executeImmediate(std::string("CREATE TABLE ") + table + " (id " + (postgres ? "serial" : "integer") +
                                " primary key, name varchar(20), amount double precision, day varchar(10), note varchar(40))");
        tr.executeImmediate("CREATE TABLE logged_keys (id integer)");
        tr.commit();
        QSqlQuery trigger(raw);
        if (postgres) {
            trigger.exec("CREATE FUNCTION logged_key() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN INSERT INTO logged_keys "
                         "VALUES (NEW.id); RETURN NULL; END'");
            trigger.exec("CREATE TRIGGER logged_key AFTER INSERT ON logged FOR EACH ROW EXECUTE FUNCTION logged_key()");
        } else {
            trigger.exec("CREATE TRIGGER logged_key AFTER INSERT ON logged BEGIN INSERT INTO logged_keys VALUES (NEW.id); END");
        }
    }
    ~Database()
    {
        const QString name = raw.connectionName();
        raw.close();
        raw = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        if (postgres && tr.isConnected()) {
            tr.rollback();
            tr.AutoCommit = true;
            tr.executeImmediate("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
        }
        tr.disconnect();
        if (!file.empty()) std::filesystem::remove(file);
    }

    // The source table holds rows 1..n, generated by the database itself.
    void ensureSource(int64_t n)
    {
        if (sourceRows >= n) return;
        tr.executeImmediate("DELETE FROM source");
        tr.execute("INSERT INTO source WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                   "SELECT i, 'name ' || i, i * 0.5, '2024-01-02', 'a note for row ' || i FROM n",
                   {vr::Value(n)});
        tr.commit();
        sourceRows = n;
    }
    void fillBench(int64_t rows)
    {
        ensureSource(rows);
        tr.executeImmediate("DELETE FROM bench");
        tr.execute("INSERT INTO bench SELECT * FROM source WHERE id <= ?", {vr::Value(rows)});
        tr.commit();
    }
    void emptyBench()
    {
        tr.executeImmediate("DELETE FROM bench");
        for (const char* table : {"given", "logged", "logged_keys"}) tr.executeImmediate(std::string("DELETE FROM ") + table);
        tr.commit();
    }
};

// Closed before the program ends, while the driver is still there.
std::map<bool, std::unique_ptr<Database>> g_databases;

Database* database(bool postgres, benchmark::State& state)
{
    auto& made = g_databases;
    if (postgres && !postgresConfigured()) {
        state.SkipWithError(kNoServer);
        return nullptr;
    }
    auto& db = made[postgres];
    if (!db) db = std::make_unique<Database>(postgres);
    if (!db->error.empty()) {
        state.SkipWithError(db->error.c_str());
        return nullptr;
    }
    return db.get();
}

// What both sides check after reading the rows: the count and sums over every value read.
struct Digest {
    int64_t rows = 0, ids = 0, textLength = 0;
    double amounts = 0;
    void add(int64_t id, const std::string& name, double amount, const std::string& day, const std::string& note)
    {
        ++rows;
        ids += id;
        amounts += amount;
        textLength += static_cast<int64_t>(name.size() + day.size() + note.size());
    }
    bool operator==(const Digest&) const = default;
};

// What the rows 1..n of the source table digest to.
Digest expectedDigest(int64_t n)
{
    Digest d;
    for (int64_t i = 1; i <= n; ++i)
        d.add(i, "name " + std::to_string(i), static_cast<double>(i) * 0.5, "2024-01-02", "a note for row " + std::to_string(i));
    return d;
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

std::vector<RawRow> rawRetrieve(QSqlDatabase& raw)
{
    std::vector<RawRow> rows;
    QSqlQuery q(raw);
    q.setForwardOnly(true);
    q.exec(kSelect);
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), q.value(1).toString().toStdString(), q.value(2).toDouble(),
                        q.value(3).toString().toStdString(), q.value(4).toString().toStdString()});
    return rows;
}

Digest digestOf(const std::vector<RawRow>& rows)
{
    Digest d;
    for (const RawRow& r : rows) d.add(r.id, r.name, r.amount, r.day, r.note);
    return d;
}

Digest digestOf(vr::dp::DataPane& pane)
{
    Digest d;
    for (long r = 1; r <= pane.rowCount(); ++r)
        d.add(static_cast<int64_t>(pane.getItemNumber(r, "id").valueOr(0)), pane.getItemString(r, "name").valueOr(""),
              pane.getItemNumber(r, "amount").valueOr(0), pane.getItemString(r, "day").valueOr(""),
              pane.getItemString(r, "note").valueOr(""));
    return d;
}

void retrieveRaw(benchmark::State& state, bool postgres, bool freeTimed)
{
    Database* db = database(postgres, state);
    if (!db) return;
    const int64_t n = state.range(0);
    db->fillBench(n);
    bool checked = false;
    for (auto _ : state) {
        auto rows = std::make_unique<std::vector<RawRow>>(rawRetrieve(db->raw));
        state.PauseTiming();
        if (!checked && digestOf(*rows) != expectedDigest(n)) state.SkipWithError("the rows read are not the table's");
        checked = true;
        if (freeTimed) state.ResumeTiming();
        rows.reset();
        if (!freeTimed) state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void retrievePane(benchmark::State& state, bool postgres, bool freeTimed)
{
    Database* db = database(postgres, state);
    if (!db) return;
    const int64_t n = state.range(0);
    db->fillBench(n);
    vr::db::TransactionSource source(db->tr);
    bool checked = false;
    for (auto _ : state) {
        state.PauseTiming();
        auto pane = std::make_unique<vr::dp::DataPane>();
        pane->create(kPane);
        pane->setDataSource(&source);
        state.ResumeTiming();
        pane->retrieve();
        db->tr.commit();
        state.PauseTiming();
        if (!checked && digestOf(*pane) != expectedDigest(n)) state.SkipWithError("the rows read are not the table's");
        checked = true;
        if (freeTimed) state.ResumeTiming();
        pane.reset();
        if (!freeTimed) state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// After an insert pass the table holds rows 1..n as the source does.
bool tableHoldsSource(Database& db, int64_t n)
{
    const Digest expected = expectedDigest(n);
    QSqlQuery q(db.raw);
    return q.exec("SELECT count(*), sum(id), sum(amount), sum(length(name) + length(day) + length(note)) FROM bench") &&
           q.next() && q.value(0).toLongLong() == expected.rows && q.value(1).toLongLong() == expected.ids &&
           q.value(2).toDouble() == expected.amounts && q.value(3).toLongLong() == expected.textLength;
}

void insertRaw(benchmark::State& state, bool postgres)
{
    Database* db = database(postgres, state);
    if (!db) return;
    const int64_t n = state.range(0);
    db->emptyBench();
    for (auto _ : state) {
        db->raw.transaction();
        QSqlQuery q(db->raw);
        q.prepare(kInsert);
        for (int64_t i = 1; i <= n; ++i) {
            q.bindValue(0, static_cast<qlonglong>(i));
            q.bindValue(1, QString::fromStdString("name " + std::to_string(i)));
            q.bindValue(2, static_cast<double>(i) * 0.5);
            q.bindValue(3, QStringLiteral("2024-01-02"));
            q.bindValue(4, QString::fromStdString("a note for row " + std::to_string(i)));
            if (!q.exec()) state.SkipWithError("insert failed");
        }
        db->raw.commit();
        state.PauseTiming();
        if (!tableHoldsSource(*db, n)) state.SkipWithError("the table does not hold the rows inserted");
        db->emptyBench();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void insertPane(benchmark::State& state, bool postgres)
{
    Database* db = database(postgres, state);
    if (!db) return;
    const int64_t n = state.range(0);
    db->emptyBench();
    vr::db::TransactionSource source(db->tr);
    for (auto _ : state) {
        vr::dp::DataPane pane;
        pane.create(kPane);
        pane.setUpdateSink(&source);
        for (int64_t i = 1; i <= n; ++i) {
            long r = pane.insertRow(0);
            pane.setItem(r, "id", vr::Value(static_cast<int32_t>(i)));
            pane.setItem(r, "name", vr::Value("name " + std::to_string(i)));
            pane.setItem(r, "amount", vr::Value(static_cast<double>(i) * 0.5));
            pane.setItem(r, "day", vr::Value(std::string("2024-01-02")));
            pane.setItem(r, "note", vr::Value("a note for row " + std::to_string(i)));
        }
        if (pane.update() != 1) state.SkipWithError("update failed");
        db->tr.commit();
        state.PauseTiming();
        if (!tableHoldsSource(*db, n)) state.SkipWithError("the table does not hold the rows inserted");
        db->emptyBench();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// After a pass the table of given keys `table` holds n rows, and `ids` (those read back) are its keys.
bool givenHoldsRows(Database& db, const std::string& table, int64_t n, const std::vector<int64_t>& ids)
{
    int64_t sum = 0;
    for (int64_t id : ids) sum += id;
    QSqlQuery q(db.raw);
    return static_cast<int64_t>(ids.size()) == n && q.exec(QString::fromStdString("SELECT count(*), sum(id) FROM " + table)) &&
           q.next() && q.value(0).toLongLong() == n && q.value(1).toLongLong() == sum;
}

void insertGivenRaw(benchmark::State& state, bool postgres, const std::string& table)
{
    Database* db = database(postgres, state);
    if (!db) return;
    const int64_t n = state.range(0);
    db->emptyBench();
    std::vector<int64_t> ids;
    for (auto _ : state) {
        ids.clear();
        db->raw.transaction();
        QSqlQuery q(db->raw);
        q.prepare(QString::fromStdString(insertGiven(table)));
        for (int64_t i = 1; i <= n; ++i) {
            q.bindValue(0, QString::fromStdString("name " + std::to_string(i)));
            q.bindValue(1, static_cast<double>(i) * 0.5);
            q.bindValue(2, QStringLiteral("2024-01-02"));
            q.bindValue(3, QString::fromStdString("a note for row " + std::to_string(i)));
            if (!q.exec() || !q.next()) state.SkipWithError("insert failed");
            ids.push_back(q.value(0).toLongLong());
            q.finish();
        }
        db->raw.commit();
        state.PauseTiming();
        if (!givenHoldsRows(*db, table, n, ids)) state.SkipWithError("the keys read back are not the table's");
        db->emptyBench();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void insertGivenPane(benchmark::State& state, bool postgres, const std::string& table)
{
    Database* db = database(postgres, state);
    if (!db) return;
    const int64_t n = state.range(0);
    db->emptyBench();
    vr::db::TransactionSource source(db->tr);
    std::vector<int64_t> ids;
    for (auto _ : state) {
        vr::dp::DataPane pane;
        pane.create(givenPane(table));
        pane.setUpdateSink(&source);
        for (int64_t i = 1; i <= n; ++i) {
            long r = pane.insertRow(0);
            pane.setItem(r, "name", vr::Value("name " + std::to_string(i)));
            pane.setItem(r, "amount", vr::Value(static_cast<double>(i) * 0.5));
            pane.setItem(r, "day", vr::Value(std::string("2024-01-02")));
            pane.setItem(r, "note", vr::Value("a note for row " + std::to_string(i)));
        }
        if (pane.update() != 1) state.SkipWithError("update failed");
        db->tr.commit();
        state.PauseTiming();
        ids.clear();
        for (long r = 1; r <= pane.rowCount(); ++r)
            if (auto id = pane.getItemNumber(r, "id"); !id.isNull()) ids.push_back(static_cast<int64_t>(*id));
        if (!givenHoldsRows(*db, table, n, ids)) state.SkipWithError("the keys read back are not the table's");
        db->emptyBench();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// New values each pass, so that every row really changes.
double newAmount(int64_t pass, int64_t i) { return static_cast<double>(pass) + static_cast<double>(i) * 0.25; }
std::string newNote(int64_t pass, int64_t i) { return "changed " + std::to_string(pass) + " for row " + std::to_string(i); }

// After the last pass every row holds that pass's amount and note.
bool allRowsChanged(Database& db, int64_t pass, int64_t n)
{
    QSqlQuery q(db.raw);
    q.prepare("SELECT count(*), sum(amount) FROM bench WHERE note = ? || id");
    q.bindValue(0, QString::fromStdString("changed " + std::to_string(pass) + " for row "));
    double amounts = 0;
    for (int64_t i = 1; i <= n; ++i) amounts += newAmount(pass, i);
    return q.exec() && q.next() && q.value(0).toLongLong() == n && q.value(1).toDouble() == amounts;
}

// The rows Update changes, all or the middle one alone (UpdateOne), as [first, last].
struct Changed {
    int64_t first, last;
    Changed(int64_t n, bool one) : first(one ? n / 2 : 1), last(one ? n / 2 : n) {}
};

// After the last pass the rows changed hold that pass's amount and note.
bool rowsChanged(Database& db, int64_t pass, int64_t n, bool one)
{
    if (!one) return allRowsChanged(db, pass, n);
    QSqlQuery q(db.raw);
    q.prepare("SELECT amount, note FROM bench WHERE id = ?");
    q.bindValue(0, static_cast<qlonglong>(n / 2));
    return q.exec() && q.next() && q.value(0).toDouble() == newAmount(pass, n / 2) &&
           q.value(1).toString().toStdString() == newNote(pass, n / 2);
}

void updateRaw(benchmark::State& state, bool postgres, bool one)
{
    Database* db = database(postgres, state);
    if (!db) return;
    const int64_t n = state.range(0);
    const Changed rows(n, one);
    db->fillBench(n);
    int64_t pass = 0;
    for (auto _ : state) {
        ++pass;
        db->raw.transaction();
        QSqlQuery q(db->raw);
        q.prepare(kUpdate);
        for (int64_t i = rows.first; i <= rows.last; ++i) {
            q.bindValue(0, newAmount(pass, i));
            q.bindValue(1, QString::fromStdString(newNote(pass, i)));
            q.bindValue(2, static_cast<qlonglong>(i));
            if (!q.exec() || q.numRowsAffected() != 1) state.SkipWithError("update failed");
        }
        db->raw.commit();
    }
    if (!rowsChanged(*db, pass, n, one)) state.SkipWithError("rows not changed");
    state.SetItemsProcessed(state.iterations() * (rows.last - rows.first + 1));
}

void updatePane(benchmark::State& state, bool postgres, bool one)
{
    Database* db = database(postgres, state);
    if (!db) return;
    const int64_t n = state.range(0);
    const Changed rows(n, one);
    db->fillBench(n);
    vr::db::TransactionSource source(db->tr);
    vr::dp::DataPane pane;
    pane.create(kPane);
    pane.setDataSource(&source);
    pane.setUpdateSink(&source);
    if (pane.retrieve() != n) state.SkipWithError("wrong row count");
    db->tr.commit();
    int64_t pass = 0;
    for (auto _ : state) {
        ++pass;
        // Rows in the order retrieved: row i holds id i.
        for (int64_t i = rows.first; i <= rows.last; ++i) {
            pane.setItem(i, "amount", vr::Value(newAmount(pass, i)));
            pane.setItem(i, "note", vr::Value(newNote(pass, i)));
        }
        if (pane.update() != 1) state.SkipWithError("update failed");
        db->tr.commit();
    }
    if (!rowsChanged(*db, pass, n, one)) state.SkipWithError("rows not changed");
    state.SetItemsProcessed(state.iterations() * (rows.last - rows.first + 1));
}

}  // namespace

// Both sides run in one process with the heap set up as the runtime sets it up for the program.
int main(int argc, char** argv)
{
    vr::configureAllocator();
    std::vector<vr::bench::Pair> pairs;
    for (bool postgres : {false, true}) {
        const std::string backend = postgres ? "PostgreSQL_" : "SQLite_";
        using Side = void (*)(benchmark::State&, bool);
        auto add = [&](const std::string& what, Side pane, Side raw, const std::vector<int64_t>& sizes) {
            for (auto [side, fn] : {std::pair{std::string("_Pane"), pane}, std::pair{std::string("_Raw"), raw}}) {
                auto* b = benchmark::RegisterBenchmark((backend + what + side).c_str(),
                                                       [fn, postgres](benchmark::State& s) { fn(s, postgres); });
                for (int64_t size : sizes) b->Arg(size);
                b->Unit(benchmark::kMillisecond);
            }
            pairs.push_back({backend + what + "_Pane", backend + what + "_Raw"});
        };
        add("RetrieveFree", +[](benchmark::State& s, bool pg) { retrievePane(s, pg, true); },
            +[](benchmark::State& s, bool pg) { retrieveRaw(s, pg, true); }, kRetrieveSizes);
        add("RetrieveKeep", +[](benchmark::State& s, bool pg) { retrievePane(s, pg, false); },
            +[](benchmark::State& s, bool pg) { retrieveRaw(s, pg, false); }, kRetrieveSizes);
        add("Insert", insertPane, insertRaw, kChangeSizes);
        add("InsertGiven", +[](benchmark::State& s, bool pg) { insertGivenPane(s, pg, "given"); },
            +[](benchmark::State& s, bool pg) { insertGivenRaw(s, pg, "given"); }, kChangeSizes);
        add("InsertGivenTrigger", +[](benchmark::State& s, bool pg) { insertGivenPane(s, pg, "logged"); },
            +[](benchmark::State& s, bool pg) { insertGivenRaw(s, pg, "logged"); }, kChangeSizes);
        add("Update", +[](benchmark::State& s, bool pg) { updatePane(s, pg, false); },
            +[](benchmark::State& s, bool pg) { updateRaw(s, pg, false); }, kChangeSizes);
        add("UpdateOne", +[](benchmark::State& s, bool pg) { updatePane(s, pg, true); },
            +[](benchmark::State& s, bool pg) { updateRaw(s, pg, true); }, kRetrieveSizes);
    }
    if (!postgresConfigured()) std::fprintf(stderr, "PostgreSQL pairs skipped: %s\n", kNoServer);
    const int rc = vr::bench::runWithPairs(argc, argv, std::move(pairs));
    g_databases.clear();
    return rc;
}
