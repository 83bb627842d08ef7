// The PostgreSQL client library's own judgement of DBParm's options, made apart from any server, so that a
// connection that failed is blamed on an option only when the library refused it, never on a word of its
// message (its words for a server that does not answer name the host as well).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/db/connection_settings.h"

namespace vr::db {

// The library's words when it refuses the options of a DBParm text on its own: handed them with a stand-in
// this process listens on, in place of the server, it stops before asking the stand-in for a connection.
// nullopt when it goes on to ask (it takes them), for SQLite, and when the library cannot reach the
// stand-in even without the options (nothing can be told). The program's own options (port, user,
// password, connect_timeout) and the server's address (host, hostaddr) are not handed: the program checks
// the first, the connection itself the second.
std::optional<std::string> optionRefusal(Backend backend, std::string_view dbparm);

// Whether a connection that failed with `driverWords` (the driver's message, without its SQLSTATE line) was
// refused for an option of DBParm: the library refuses the options on its own, and the connection failed
// with that same refusal. A connection to a server that does not answer, or to a socket the check does not
// stand in for, fails with other words and keeps them.
bool refusedForAnOption(Backend backend, std::string_view dbparm, std::string_view driverWords);

}  // namespace vr::db
