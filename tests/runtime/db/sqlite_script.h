// SQL that the program's transaction runs one statement at a time, given to a SQLite file whole: a trigger,
// whose body holds statements of its own.
#pragma once

#include <sqlite3.h>

#include <string>

namespace vr::dbtest {

// Runs `sql` on the SQLite file `path` through a connection of its own; "" when it ran, else SQLite's words.
inline std::string sqliteScript(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::string error;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "The file cannot be opened.";
    } else {
        sqlite3_busy_timeout(db, 30000);
        char* message = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) error = message ? message : "failed";
        sqlite3_free(message);
    }
    sqlite3_close(db);
    return error;
}

}  // namespace vr::dbtest
