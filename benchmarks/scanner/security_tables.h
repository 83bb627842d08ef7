// The security tables of the sample SQLite schema, made in a benchmark's own database.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/db/transaction.h"

namespace scannerbench {

// Runs every statement of samples/sql/security-sqlite.sql on `tr` (comment lines left out).
inline void createSecurityTables(vr::Transaction& tr)
{
    std::ifstream ddl(std::filesystem::path(VR_SAMPLES_DIR) / "sql" / "security-sqlite.sql");
    std::stringstream text;
    text << ddl.rdbuf();
    std::string sql;
    for (std::string line; std::getline(text, line);)
        if (line.rfind("--", 0) != 0) sql += line + "\n";
    for (size_t start = 0, end; (end = sql.find(';', start)) != std::string::npos; start = end + 1)
        tr.executeImmediate(sql.substr(start, end - start));
}

}  // namespace scannerbench
