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

// A connection the driver refused names an option of DBParm it was handed, as a whole word: that option is
// the one refused. Options the program takes itself, words that merely contain a key, and SQLite name none.
TEST(ConnectionSettings, TheOptionADriverRefusedIsFoundInItsWords)
{
    const struct {
        Backend backend;
        const char* dbparm;
        const char* words;
        std::optional<std::string> key;
    } cases[] = {
        {Backend::PostgreSQL, "port=5432, foo=1", "invalid connection option \"foo\"", "foo"},
        {Backend::PostgreSQL, "port=5432, sslmode=bogus", "invalid sslmode value: \"bogus\"", "sslmode"},
        {Backend::PostgreSQL, "keepalives=abc;port=5432",
         "connection to server at \"127.0.0.1\", port 5432 failed: invalid integer value \"abc\" for connection option "
         "\"keepalives\"",
         "keepalives"},
        {Backend::PostgreSQL, "target_session_attrs=nonsense", "invalid target_session_attrs value: \"nonsense\"",
         "target_session_attrs"},
        // port, user and password are the program's: a word of theirs is no refused option
        {Backend::PostgreSQL, "port=5432, user=x", "password authentication failed for user \"x\" on port 5432", std::nullopt},
        // a key inside a longer word is not named
        {Backend::PostgreSQL, "ssl=1", "sslmode value \"require\" invalid when SSL support is not compiled in", std::nullopt},
        {Backend::PostgreSQL, "name=x", "invalid application_name value: \"x\"", std::nullopt},
        {Backend::PostgreSQL, "mode=1, sslmode=bogus", "invalid sslmode value: \"bogus\"", "sslmode"},
        {Backend::PostgreSQL, "application_name=x", "connection to server at \"h\", port 1 failed: Connection refused", std::nullopt},
        {Backend::SQLite, "foo=1", "invalid connection option \"foo\"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dbparm);
        EXPECT_EQ(refusedDbParmKey(c.backend, c.dbparm, c.words), c.key);
    }
}

}  // namespace
}  // namespace vr::db
