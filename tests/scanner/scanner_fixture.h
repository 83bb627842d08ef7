// The scanner's test fixture: a private copy of the sample environment mapped as drive c, the security
// tables on SQLite or PostgreSQL (created when missing), the built-in DataPane objects installed, and
// helpers to write fixture libraries and read the security tables back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/core/globals.h"
#include "runtime/core/object.h"
#include "runtime/db/transaction.h"
#include "runtime/io/drive_map.h"
#include "runtime/library/library_search_path.h"
#include "scanner/security_library.h"
#include "tests/runtime/db/db_backends.h"

namespace scannertest {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Runs the shipped DDL (CREATE TABLE IF NOT EXISTS) on a connected transaction.
inline void createSecurityTables(vr::Transaction& tr, bool postgres)
{
    std::string text = readFile(fs::path(VR_SAMPLES_DIR) / "sql" / (postgres ? "security-postgresql.sql" : "security-sqlite.sql"));
    std::string sql;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("--", 0) != 0) sql += line + "\n";
    size_t start = 0, end;
    while ((end = sql.find(';', start)) != std::string::npos) {
        ASSERT_EQ(tr.executeImmediate(sql.substr(start, end - start)), 0) << tr.SQLErrText;
        start = end + 1;
    }
    tr.commit();
}

class ScannerTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        if (GetParam() == "PostgreSQL" && !vr::dbtest::postgresConfigured())
            GTEST_SKIP() << "PostgreSQL not configured (scripts/postgres.sh starts a test server)";
        vr::resetRuntime();
        root = vr::dbtest::sqliteDir() / ("env_" + std::to_string(++counter()));
        fs::remove_all(root);
        fs::create_directories(root);
        fs::copy(fs::path(VR_SAMPLES_DIR) / "env" / "c", root / "c", fs::copy_options::recursive);
        vr::DriveMap::instance().setDrives({{'c', (root / "c").string()}});
        vr::library::LibrarySearchPath::instance().reset();
        scanner::installSecurityLibrary();
        tr = vr::create<vr::Transaction>();
        configure(*tr);
        ASSERT_EQ(tr->connect(), 0) << tr->SQLErrText;
        wipe();
        createSecurityTables(*tr, isPostgres());
    }
    void TearDown() override
    {
        if (vr::IsValid(tr) && tr->isConnected()) {
            tr->rollback();
            wipe();
            tr->disconnect();
        }
        vr::resetRuntime();
        vr::library::LibrarySearchPath::instance().reset();
    }
    void configure(vr::Transaction& t)
    {
        vr::dbtest::configure(t, GetParam(), "security_" + std::to_string(counter()) + ".db");
    }
    void wipe()
    {
        // The tables "_away": where a test moves a security table for a while (gone, should that test stop
        // midway).
        for (const char* t : {"security_apps", "security_template", "security_users", "security_groupings", "security_info",
                              "security_info_away", "security_groupings_away"})
            tr->executeImmediate(std::string("DROP TABLE IF EXISTS ") + t);
        tr->commit();
    }
    bool isPostgres() const { return GetParam() == "PostgreSQL"; }

    // Rows of a query, each row's values joined by "|".
    std::vector<std::string> rows(const std::string& sql)
    {
        vr::Transaction reader;
        configure(reader);
        EXPECT_EQ(reader.connect(), 0) << reader.SQLErrText;
        std::vector<std::string> out;
        auto c = reader.openCursor(sql);
        EXPECT_TRUE(c) << reader.SQLErrText;
        if (!c) return out;
        while (c->fetch() == 0) {
            std::string row;
            for (int i = 1; i <= c->columnCount(); ++i) row += (i > 1 ? "|" : "") + (c->value(i).isNull() ? "NULL" : c->value(i).toString());
            out.push_back(row);
        }
        c.reset();
        reader.disconnect();
        return out;
    }
    std::vector<std::string> templateRows(const std::string& window, const std::string& app = "")
    {
        auto r = rows("SELECT control, object_type, description FROM security_template WHERE \"window\" = '" + window + "'" +
                      (app.empty() ? "" : " AND application = '" + app + "'"));
        std::sort(r.begin(), r.end());
        return r;
    }
    // A host path inside the private drive c.
    fs::path host(const std::string& rel) const { return root / "c" / rel; }

    static int& counter()
    {
        static int n = 0;
        return n;
    }

    fs::path root;
    vr::Ref<vr::Transaction> tr;
};

inline std::string backendName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

}  // namespace scannertest
