// The client library's check of DBParm's options against a stand-in server: a socket listening on the
// loopback address that is never answered, and closed before the library could say anything to it.
#include "runtime/db/option_check.h"

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace vr::db {

namespace {

// A listening socket on a free loopback port, closed with the object.
class StandIn {
public:
    StandIn()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0) return;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // Room for the two connections the check asks for, neither ever accepted.
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&a), len) == 0 && ::listen(m_fd, 4) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            m_port = ntohs(a.sin_port);
    }
    ~StandIn()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    int port() const { return m_port; }  // 0: no stand-in

private:
    int m_fd = -1;
    int m_port = 0;
};

// Starts a connection to the stand-in with `options` and stops it after the library's first step: it then
// has either failed (the words of its refusal) or asked the stand-in for a connection (nullopt). The first
// step asks no name service: the address is a number, and the check names a user and a password of its
// own, without which the library would look up the process's user and, with no HOME set, that user's home
// folder for its password file, each in the system's user database, which may answer only after seconds.
// Neither reaches a server: the stand-in is no server and is never answered.
std::optional<std::string> firstStep(const std::string& port, const std::vector<DbParmEntry>& options)
{
    std::vector<const char*> keys = {"host", "hostaddr", "port", "user", "password"};
    std::vector<const char*> values = {"127.0.0.1", "127.0.0.1", port.c_str(), "option-check", "option-check"};
    for (const DbParmEntry& e : options) {
        keys.push_back(e.key.c_str());
        values.push_back(e.value.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* conn = PQconnectStartParams(keys.data(), values.data(), 0);
    if (!conn) return std::string("out of memory");
    std::optional<std::string> refused;
    if (PQstatus(conn) == CONNECTION_BAD) refused = PQerrorMessage(conn);
    PQfinish(conn);
    return refused;
}

// The words without the library's naming of the stand-in ("connection to server at ..., port N failed: " in
// English; the library speaks the process's language, and every language names the port before the colon
// that ends the naming), which is no server of the person's, and without the line end.
std::string withoutStandIn(std::string words, int port)
{
    const std::string number = std::to_string(port);
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    size_t at = 0;
    while ((at = words.find(number, at)) != std::string::npos) {
        const size_t after = at + number.size();
        const bool whole = (at == 0 || !isDigit(words[at - 1])) && (after >= words.size() || !isDigit(words[after]));
        const size_t colon = words.find(": ", after);
        const size_t lineEnd = words.find('\n', after);
        if (!whole || colon == std::string::npos || (lineEnd != std::string::npos && lineEnd < colon)) {
            at = after;
            continue;
        }
        const size_t line = words.rfind('\n', at);
        const size_t from = line == std::string::npos ? 0 : line + 1;
        words.erase(from, colon + 2 - from);
        at = from;
    }
    while (!words.empty() && (words.back() == '\n' || words.back() == ' ')) words.pop_back();
    return words;
}

}  // namespace

std::optional<std::string> optionRefusal(Backend backend, std::string_view dbparm)
{
    if (backend != Backend::PostgreSQL) return std::nullopt;
    const auto parm = parseDbParm(dbparm, nullptr);
    if (!parm) return std::nullopt;
    std::vector<DbParmEntry> handed;
    for (const DbParmEntry& e : *parm)
        if (e.key != "password" && e.key != "port" && e.key != "user" && e.key != "connect_timeout" && e.key != "host" &&
            e.key != "hostaddr")
            handed.push_back(e);
    if (handed.empty()) return std::nullopt;
    StandIn standIn;
    if (standIn.port() == 0) return std::nullopt;
    const std::string port = std::to_string(standIn.port());
    // Without the options the library must reach the stand-in; if it does not (its environment names
    // something it refuses, no loopback), a refusal with them would say nothing of the options.
    if (firstStep(port, {})) return std::nullopt;
    const std::optional<std::string> refused = firstStep(port, handed);
    if (!refused) return std::nullopt;
    return withoutStandIn(*refused, standIn.port());
}

bool refusedForAnOption(Backend backend, std::string_view dbparm, std::string_view driverWords)
{
    const std::optional<std::string> refusal = optionRefusal(backend, dbparm);
    return refusal && !refusal->empty() && driverWords.find(*refusal) != std::string_view::npos;
}

}  // namespace vr::db
