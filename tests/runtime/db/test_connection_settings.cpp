// The connection settings as the logon checks them: the table of values the run command's check must judge
// alike, read through the INI file as the program reads it, and the options of DBParm a driver refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <unistd.h>

#include "runtime/db/connection_settings.h"
#include "runtime/db/sqlite_file.h"
#include "runtime/db/transaction.h"
#include "runtime/io/drive_map.h"
#include "runtime/io/profile.h"

namespace fs = std::filesystem;

namespace vr::db {
namespace {

// A line of the shared table as the INI file holds it: <CR>, <VT>, <SP> and <BOM> stand for a carriage return,
// a vertical tab, a blank and a UTF-8 byte order mark.
std::string tableLine(std::string line)
{
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"<CR>", "\r"}, {"<VT>", "\v"}, {"<SP>", " "}, {"<BOM>", "\xEF\xBB\xBF"}})
        for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + bytes.size()))
            line.replace(at, name.size(), bytes);
    return line;
}

// Each line of the shared table, written into [Database] of an INI file before the sample's own settings (or
// as its header) and read back as the logon reads it: DBMS, Database, DBParm and Lock taken on the SQLite
// road or refused, as the table says. On that road Database must name the file the run command prepares,
// c:\vrelmont\vrsecurity.db on the run folder's drive c, however the program is given its name.
TEST(ConnectionSettings, TheRunCommandsTableIsJudgedAlikeByTheLogonsCheck)
{
    std::ifstream table(VR_SOURCE_ROOT + "/tests/support/database_settings.txt");
    ASSERT_TRUE(table) << "the table of settings is missing";
    const fs::path dir = fs::temp_directory_path() / ("vr-settings-" + std::to_string(::getpid()));
    const fs::path prepared = dir / "c" / "vrelmont" / "vrsecurity.db";
    fs::create_directories(prepared.parent_path());
    std::ofstream(prepared).close();
    DriveMap::instance().setDrives({{'c', (dir / "c").string()}});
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
        std::string text = row.substr(blank + 1);
        const std::string line = tableLine(text);
        while (text.starts_with("<BOM>")) text.erase(0, 5);
        const bool header = text[0] == '[';
        std::ofstream(ini, std::ios::binary | std::ios::trunc)
            << (header ? line + "\n" : "[Database]\n" + line + "\n") << "DBMS=SQLite\nDatabase=c:\\vrelmont\\vrsecurity.db\n";
        const auto read = [&](const char* key) { return vr::ProfileString(ini, "Database", key, ""); };
        Transaction connection;
        connection.DBMS = read("DBMS");
        connection.Database = read("Database");
        std::error_code ec;
        const bool taken = parseDbms(connection.DBMS) == Backend::SQLite && fs::equivalent(sqliteFile(connection), prepared, ec) &&
                           !dbParmTextFault(Backend::SQLite, read("DBParm")) && parseLock(read("Lock")).has_value();
        EXPECT_EQ(taken ? "take" : "refuse", verdict);
    }
    DriveMap::instance().reload();
    fs::remove_all(dir);
    EXPECT_GT(rows, 0);
}

}  // namespace
}  // namespace vr::db
