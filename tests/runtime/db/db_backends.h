// The database tests run every case on each backend: SQLite in a temporary file, and PostgreSQL on the
// server named by VR_PG_HOST, VR_PG_PORT, VR_PG_DB and VR_PG_USER (scripts/postgres.sh starts one). Each
// test process works in a schema of its own there, so that test programs can run side by side.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "runtime/core/object.h"
#include "runtime/db/transaction.h"

namespace vr::dbtest {

inline const char* env(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// The variable's text, "" when unset (a test skipped for want of a server still tears down).
inline std::string envText(const char* name)
{
    const char* v = env(name);
    return v ? v : "";
}

inline bool postgresConfigured()
{
    return env("VR_PG_HOST") && env("VR_PG_PORT") && env("VR_PG_DB") && env("VR_PG_USER");
}

inline std::string schemaName() { return "vr_t" + std::to_string(::getpid()); }

// The folder of this process's SQLite files.
inline std::filesystem::path sqliteDir()
{
    static std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("vr_db_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// Sets the connection properties of `tr` for the backend; `file` names the SQLite database.
inline void configure(Transaction& tr, const std::string& backend, const std::string& file = "main.db")
{
    tr.DBMS = backend;
    if (backend == "SQLite") {
        tr.Database = (sqliteDir() / file).string();
    } else {
        tr.Database = envText("VR_PG_DB");
        tr.ServerName = envText("VR_PG_HOST");
        tr.LogID = envText("VR_PG_USER");
        tr.DBParm = std::string("port=") + envText("VR_PG_PORT") + ", options=-csearch_path=" + schemaName();
    }
}

// Creates the PostgreSQL schema before the tests and drops it (and the SQLite files) after them.
class BackendEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!postgresConfigured()) return;
        Transaction tr;
        configure(tr, "PostgreSQL");
        tr.DBParm = std::string("port=") + envText("VR_PG_PORT");
        tr.AutoCommit = true;
        if (tr.connect() == 0) {
            tr.executeImmediate("DROP SCHEMA IF EXISTS " + schemaName() + " CASCADE");
            tr.executeImmediate("CREATE SCHEMA " + schemaName());
            tr.disconnect();
        }
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(sqliteDir(), ec);
        if (!postgresConfigured()) return;
        Transaction tr;
        configure(tr, "PostgreSQL");
        tr.DBParm = std::string("port=") + envText("VR_PG_PORT");
        tr.AutoCommit = true;
        if (tr.connect() == 0) {
            tr.executeImmediate("DROP SCHEMA IF EXISTS " + schemaName() + " CASCADE");
            tr.disconnect();
        }
    }
};

inline const ::testing::Environment* const g_backendEnvironment =
    ::testing::AddGlobalTestEnvironment(new BackendEnvironment);

// Base of the parameterised fixtures: skips PostgreSQL cases without a server, and removes the tables a
// test names in `dropTables` before and after it.
class BackendTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        if (GetParam() == "PostgreSQL" && !postgresConfigured())
            GTEST_SKIP() << "PostgreSQL not configured: set VR_PG_HOST, VR_PG_PORT, VR_PG_DB and VR_PG_USER "
                            "(scripts/postgres.sh starts a test server)";
        configure(tr, GetParam());
        ASSERT_EQ(tr.connect(), 0) << tr.SQLErrText;
    }
    void TearDown() override
    {
        if (tr.isConnected()) {
            tr.rollback();
            tr.disconnect();
        }
        for (const auto& t : m_dropped) {
            Transaction clean;
            configure(clean, GetParam());
            clean.AutoCommit = true;
            if (clean.connect() == 0) clean.executeImmediate("DROP TABLE IF EXISTS " + t);
        }
    }
    // Creates a table (dropping a leftover first) outside the test's transaction.
    void createTable(const std::string& name, const std::string& columns)
    {
        Transaction ddl;
        configure(ddl, GetParam());
        ddl.AutoCommit = true;
        ASSERT_EQ(ddl.connect(), 0) << ddl.SQLErrText;
        ddl.executeImmediate("DROP TABLE IF EXISTS " + name);
        ASSERT_EQ(ddl.executeImmediate("CREATE TABLE " + name + " (" + columns + ")"), 0) << ddl.SQLErrText;
        m_dropped.push_back(name);
    }
    bool isPostgres() const { return GetParam() == "PostgreSQL"; }

    Transaction tr;

private:
    std::vector<std::string> m_dropped;
};

inline std::string backendName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

// Whether a PostgreSQL error's text is `words` (the state and the main message), then a line that gives the
// server's `detail` behind the client library's label for it; with `more`, lines may follow (a CONTEXT, say).
// The label is the library's, in the person's language ("DETAIL:  " in English, "DÉTAIL : " in French): only
// that it stands there, on the detail's line and before it, is checked.
inline ::testing::AssertionResult wordsThenDetail(const std::string& text, const std::string& words, const std::string& detail,
                                                  bool more = false)
{
    auto fails = [&](const char* why) { return ::testing::AssertionFailure() << why << ": " << ::testing::PrintToString(text); };
    if (!text.starts_with(words + "\n")) return fails("the state and the main message do not lead");
    const size_t from = words.size() + 1, end = text.find('\n', from);
    if (end != std::string::npos && !more) return fails("more lines follow the detail's");
    const std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    if (line.size() <= detail.size() || !line.ends_with(detail)) return fails("the next line is not a label and the detail");
    return ::testing::AssertionSuccess();
}

}  // namespace vr::dbtest
