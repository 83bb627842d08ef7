// The client library's own check of DBParm's options: what it refuses without any server, and a failed
// connection blamed on an option only when it failed with that refusal.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <dlfcn.h>
#include <pwd.h>

#include <atomic>
#include <cstdlib>

#include "runtime/db/option_check.h"
#include "runtime/db/transaction.h"
#include "tests/runtime/db/loopback_pg_server.h"

// The system's user database as the client library meets it in this program: every question about a user
// is counted, then answered by the real one. Defined in the program, these come before the C library's
// own for every library the program loads.
namespace {

std::atomic<int> g_userLookups{0};

template <typename Function>
Function realOne(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int getpwuid_r(uid_t uid, passwd* entry, char* buffer, size_t size, passwd** result)
{
    ++g_userLookups;
    static const auto real = realOne<int (*)(uid_t, passwd*, char*, size_t, passwd**)>("getpwuid_r");
    return real(uid, entry, buffer, size, result);
}

extern "C" int getpwnam_r(const char* name, passwd* entry, char* buffer, size_t size, passwd** result)
{
    ++g_userLookups;
    static const auto real = realOne<int (*)(const char*, passwd*, char*, size_t, passwd**)>("getpwnam_r");
    return real(name, entry, buffer, size, result);
}

extern "C" passwd* getpwuid(uid_t uid)
{
    ++g_userLookups;
    static const auto real = realOne<passwd* (*)(uid_t)>("getpwuid");
    return real(uid);
}

extern "C" passwd* getpwnam(const char* name)
{
    ++g_userLookups;
    static const auto real = realOne<passwd* (*)(const char*)>("getpwnam");
    return real(name);
}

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

// HOME for the test's length, put back as it was.
class HomeSet {
public:
    explicit HomeSet(bool set)
    {
        if (const char* home = std::getenv("HOME")) m_home = home;
        if (!set) ::unsetenv("HOME");
    }
    ~HomeSet() { m_home ? ::setenv("HOME", m_home->c_str(), 1) : ::unsetenv("HOME"); }
    HomeSet(const HomeSet&) = delete;
    HomeSet& operator=(const HomeSet&) = delete;

private:
    std::optional<std::string> m_home;
};

// The user database may answer only after seconds (a directory server behind it): the check asks it
// nothing, with HOME set or not, whether the library refuses the options or takes them.
TEST(OptionCheck, TheCheckAsksTheUserDatabaseNothing)
{
    for (const bool withHome : {true, false}) {
        SCOPED_TRACE(withHome ? "HOME set" : "no HOME");
        const HomeSet home(withHome);
        // The library's own questions are seen: a connection begun with no user name looks its user up.
        g_userLookups = 0;
        const char* keys[] = {"host", "dbname", nullptr};
        const char* values[] = {"/nonexistent-socket-folder", "nowhere", nullptr};
        PQfinish(PQconnectStartParams(keys, values, 0));
        ASSERT_GT(g_userLookups, 0) << "the counting stand-ins above do not see the library's look-ups";
        g_userLookups = 0;
        EXPECT_EQ(db::optionRefusal(Backend::PostgreSQL, "keepalives=abc"),
                  "invalid integer value \"abc\" for connection option \"keepalives\"");
        EXPECT_EQ(db::optionRefusal(Backend::PostgreSQL, "application_name=vr"), std::nullopt);
        EXPECT_EQ(g_userLookups, 0);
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
