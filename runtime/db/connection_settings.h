// What a transaction's connection properties mean: the database interface named by DBMS, the driver
// options of DBParm, the isolation level of Lock, and the masking that keeps passwords out of any text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vr::db {

enum class Backend { SQLite, PostgreSQL };

enum class Isolation { Default, ReadUncommitted, ReadCommitted, RepeatableRead, Serializable };

inline constexpr int kDefaultConnectTimeout = 10;

struct DbParmEntry {
    std::string key;  // lower case
    std::string value;
};

// The connection a transaction asks for, checked and resolved from its properties.
struct ConnectSettings {
    Backend backend = Backend::SQLite;
    bool trace = false;
    std::string database;
    std::string host;
    int port = 0;  // 0: the driver's default
    // PostgreSQL: the seconds a server has to take the connection (DBParm connect_timeout), so that one that
    // accepts and never answers cannot hold the program.
    int connectTimeout = kDefaultConnectTimeout;
    std::string user;
    std::string password;
    Isolation isolation = Isolation::Default;
    std::vector<DbParmEntry> options;  // DBParm entries other than port and password
};

// The DBMS text without an optional "trace " prefix, as a backend; nullopt for an unknown name.
// Names are case-insensitive; an empty name means the embedded default.
std::optional<Backend> parseDbms(std::string_view dbms, bool* trace = nullptr);
const char* backendName(Backend b);

// DBParm: key=value entries separated by commas or semicolons; a value may be in single or double
// quotes. Answers nullopt with a message in `error` (that never shows a value) when malformed.
std::optional<std::vector<DbParmEntry>> parseDbParm(std::string_view text, std::string* error);

// Why a backend cannot take one DBParm entry, as the two halves of a sentence about DBParm: what is wrong
// ("names no port") and what to write instead ("write port= with a number from 1 to 65535"). The value is
// never repeated, a long key only in part. nullopt when the backend takes the entry.
struct DbParmFault {
    std::string problem;
    std::string todo;
};
std::optional<DbParmFault> dbParmFault(Backend backend, const DbParmEntry& entry);

// The same for the whole DBParm text of a [Database] section, as the logon checks it before connecting: too
// long, unreadable, or the first entry the backend cannot take. nullopt when it can be taken.
std::optional<DbParmFault> dbParmTextFault(Backend backend, std::string_view text);

std::optional<Isolation> parseLock(std::string_view lock);

// Replaces every occurrence of each non-empty secret by asterisks.
std::string maskSecrets(std::string text, const std::vector<std::string>& secrets);

}  // namespace vr::db
