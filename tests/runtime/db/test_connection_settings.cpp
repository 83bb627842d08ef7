// The connection settings as the logon checks them: the table of values the run command's check must judge
// alike, read through the INI file as the program reads it, and the options of DBParm a driver refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "runtime/db/connection_settings.h"
#include "runtime/io/profile.h"

namespace fs = std::filesystem;

namespace vr::db {
namespace {

// Each line of the shared table, written into [Database] of an INI file beside the sample's own settings and
// read back as the logon reads it: DBParm and Lock taken or refused as the table says.
TEST(ConnectionSettings, TheRunCommandsTableIsJudgedAlikeByTheLogonsCheck)
{
    std::ifstream table(VR_SOURCE_ROOT + "/tests/support/database_settings.txt");
    ASSERT_TRUE(table) << "the table of settings is missing";
    const fs::path dir = fs::temp_directory_path() / ("vr-settings-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string ini = (dir / "Vrelmont.ini").string();
    int rows = 0;
    std::string row;
    while (std::getline(table, row)) {
        if (row.empty() || row[0] == '#') continue;
        ++rows;
        SCOPED_TRACE(row);
        const size_t blank = row.find(' ');
        ASSERT_NE(blank, std::string::npos);
        const std::string verdict = row.substr(0, blank);
        ASSERT_TRUE(verdict == "take" || verdict == "refuse");
        std::ofstream(ini, std::ios::trunc) << "[Database]\nDBMS=SQLite\nDatabase=c:\\vrelmont\\vrsecurity.db\n"
                                            << row.substr(blank + 1) << "\n";
        const std::string dbparm = vr::ProfileString(ini, "Database", "DBParm", "");
        const std::string lock = vr::ProfileString(ini, "Database", "Lock", "");
        const bool taken = !dbParmTextFault(Backend::SQLite, dbparm) && parseLock(lock).has_value();
        EXPECT_EQ(taken ? "take" : "refuse", verdict);
    }
    fs::remove_all(dir);
    EXPECT_GT(rows, 0);
}

}  // namespace
}  // namespace vr::db
