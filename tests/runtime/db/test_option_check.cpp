// The client library's own check of DBParm's options: what it refuses without any server, and a failed
// connection blamed on an option only when it failed with that refusal.
#include <gtest/gtest.h>

#include "runtime/db/option_check.h"
#include "runtime/db/transaction.h"
#include "tests/runtime/db/loopback_pg_server.h"

namespace vr::dbtest {
namespace {

using db::Backend;

// The library's words for what it refuses, with no naming of the stand-in that served the check; the
// options it takes, the server's address and the program's own options are no refusal.
TEST(OptionCheck, TheLibraryRefusesOptionsOnItsOwn)
{
    const struct {
        Backend backend;
        const char* dbparm;
        std::optional<std::string> words;
    } cases[] = {
        {Backend::PostgreSQL, "foo=1", "invalid connection option \"foo\""},
        {Backend::PostgreSQL, "port=5432, sslmode=bogus", "invalid sslmode value: \"bogus\""},
        {Backend::PostgreSQL, "keepalives=abc", "invalid integer value \"abc\" for connection option \"keepalives\""},
        {Backend::PostgreSQL, "application_name=vr, sslmode=disable, keepalives=1", std::nullopt},
        {Backend::PostgreSQL, "host=nowhere.invalid, hostaddr=abc, port=1, user=u, password=p, connect_timeout=2", std::nullopt},
        {Backend::PostgreSQL, "", std::nullopt},
        {Backend::SQLite, "foo=1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dbparm);
        EXPECT_EQ(db::optionRefusal(c.backend, c.dbparm), c.words);
    }
}

// A real connection to a port where nothing listens: refused for an option only when the library refused
// one; a server that is not there, named by host= or hostaddr= or behind a socket the check does not stand
// in for, is not blamed on an option though its words name the host.
TEST(OptionCheck, AFailedConnectionIsBlamedOnAnOptionOnlyWhenTheLibraryRefusedIt)
{
    UnlistenedPort nothing;
    const std::string port = std::to_string(nothing.port());
    const struct {
        const char* server;
        std::string dbparm;
        bool refused;
    } cases[] = {
        {"127.0.0.1", "host=127.0.0.1, port=" + port, false},
        {"127.0.0.1", "hostaddr=127.0.0.1, port=" + port, false},
        {"127.0.0.1", "port=" + port + ", application_name=vr", false},
        {"127.0.0.1", "port=" + port + ", foo=1", true},
        {"127.0.0.1", "port=" + port + ", sslmode=bogus", true},
        {"127.0.0.1", "host=127.0.0.1, port=" + port + ", keepalives=abc", true},
        // a local socket that is not there: the library never reads a TCP option for it
        {"/nonexistent-socket-folder", "port=" + port + ", keepalives=abc", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dbparm);
        Transaction tr;
        tr.DBMS = "PostgreSQL";
        tr.ServerName = c.server;
        tr.Database = "nowhere";
        tr.LogID = "bob";
        tr.LogPass = "pw";
        tr.DBParm = c.dbparm;
        ASSERT_EQ(tr.connect(), -1);
        const std::string client = "SQLSTATE = 08001\r\n";
        ASSERT_EQ(tr.SQLErrText.rfind(client, 0), 0u) << tr.SQLErrText;
        EXPECT_EQ(db::refusedForAnOption(Backend::PostgreSQL, tr.DBParm, tr.SQLErrText.substr(client.size())), c.refused)
            << tr.SQLErrText;
    }
}

}  // namespace
}  // namespace vr::dbtest
