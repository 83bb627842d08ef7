// The security tables of the shipped SQLite schema, made in a test's own database.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/db/transaction.h"

namespace vrtest {

// Runs every statement of samples/sql/security-sqlite.sql on `tr` (comment lines left out) and commits.
inline void createSecurityTables(vr::Transaction& tr)
{
    std::ifstream in(std::filesystem::path(VR_SAMPLES_DIR) / "sql" / "security-sqlite.sql");
    std::stringstream ddl;
    ddl << in.rdbuf();
    std::string sql;
    for (std::string line; std::getline(ddl, line);)
        if (line.rfind("--", 0) != 0) sql += line + "\n";
    for (size_t start = 0, end; (end = sql.find(';', start)) != std::string::npos; start = end + 1)
        ASSERT_EQ(tr.executeImmediate(sql.substr(start, end - start)), 0) << tr.SQLErrText;
    tr.commit();
}

}  // namespace vrtest
