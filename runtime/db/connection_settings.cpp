// Parsing of the connection properties. Kept free of the driver so that every rule is testable alone.
#include "runtime/db/connection_settings.h"
#include "runtime/core/ascii.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace vr::db {

namespace {

// Turns the text of connection properties into typed values and tells why a backend cannot take
// them. dbParmTextFault lets parseDbParm split the text into entries, then asks dbParmFault about
// them in order until one is refused. parseDbParm checks only the form, not whether a backend
// knows the key. Mind the two meanings of nullopt: from the parsers it is a failure, from the
// fault functions it means there is nothing to object to. No state is kept between calls.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Letters, digits and underscores only, which also catches a missing separator or value: in "a,
// b=1" the text before the equals sign is "a, b", and the comma and blank make it invalid.
bool isKey(std::string_view k)
{
    if (k.empty()) return false;
    for (char c : k)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// A whole number from low to high, written in digits only.
bool isNumberIn(std::string_view v, long low, long high)
{
    // Signs, blanks and decimal points are refused here. The length limit counts leading zeros, so
    // a small number padded to 11 digits is refused too.
    if (v.empty() || v.size() > 10 || v.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const long n = std::stol(std::string(v));
    return n >= low && n <= high;
}

// A connection-option value for the PostgreSQL driver: it is pasted into the connection string as it
// is, so anything that could end it or start another keyword is refused.
bool isSafeOptionValue(std::string_view v)
{
    if (v.empty()) return false;
    for (char c : v)
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ';' || c == '\'' || c == '"' || c == '\\')
            return false;
    return true;
}

// A key as a message shows it: a long one cut.
std::string shownKey(const std::string& key)
{
    return key.size() <= 32 ? key : key.substr(0, 32) + "...";
}

}  // namespace

std::optional<Backend> parseDbms(std::string_view dbms, bool* trace)
{
    std::string name = vr::lowerAscii(trim(dbms));
    bool traced = false;
    // The prefix counts only as a whole word: "trace postgresql" is traced PostgreSQL, while
    // "tracer" stays an unknown name. The size test comes first so that name[5] is read only when
    // something follows.
    if (name.rfind("trace", 0) == 0 && (name.size() == 5 || std::isspace(static_cast<unsigned char>(name[5])))) {
        traced = true;
        // The view points into name itself, so its text is copied into a new string before name is
        // assigned.
        name = std::string(trim(std::string_view(name).substr(5)));
    }
    // Set before the name is judged, so the caller gets the flag even when the answer is nullopt.
    if (trace) *trace = traced;
    // "trace" alone ends up here with an empty name and gives traced SQLite.
    if (name.empty() || name == "sqlite") return Backend::SQLite;
    if (name == "postgresql") return Backend::PostgreSQL;
    return std::nullopt;
}

const char* backendName(Backend b)
{
    return b == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

std::optional<std::vector<DbParmEntry>> parseDbParm(std::string_view text, std::string* error)
{
    std::vector<DbParmEntry> out;
    size_t i = 0;
    auto fail = [&](std::string msg) -> std::optional<std::vector<DbParmEntry>> {
        if (error) *error = std::move(msg);
        return std::nullopt;
    };
    while (i < text.size()) {
        // Runs of separators collapse, so ",,a=1;;b=2" holds two entries, and empty or blank text
        // gives an empty list rather than a failure.
        while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == ',' || text[i] == ';'))
            ++i;
        if (i >= text.size()) break;
        size_t eq = text.find('=', i);
        // Only the position is reported, counted from 1, since the stray text itself might be part
        // of a value.
        if (eq == std::string_view::npos) return fail("DBParm entry without '=' at position " + std::to_string(i + 1) + ".");
        std::string key = vr::lowerAscii(trim(text.substr(i, eq - i)));
        if (!isKey(key)) return fail("DBParm has an invalid key at position " + std::to_string(i + 1) + ".");
        i = eq + 1;
        while (i < text.size() && text[i] == ' ') ++i;
        std::string value;
        // Quotes let a value hold commas and semicolons. There is no escape: the value ends at the
        // next quote of the same kind, so a value with a single quote in it needs double quotes
        // around it. Blanks inside the quotes are kept.
        if (i < text.size() && (text[i] == '\'' || text[i] == '"')) {
            char q = text[i++];
            size_t end = text.find(q, i);
            if (end == std::string_view::npos) return fail("DBParm value of " + key + " has no closing quote.");
            value = std::string(text.substr(i, end - i));
            i = end + 1;
        } else {
            size_t end = i;
            while (end < text.size() && text[end] != ',' && text[end] != ';') ++end;
            // An unquoted value may be empty, as in "user=", and may hold further equals signs,
            // since only a comma or semicolon ends it.
            value = std::string(trim(text.substr(i, end - i)));
            i = end;
        }
        // Repeated keys are all kept, in the order written.
        out.push_back({std::move(key), std::move(value)});
    }
    return out;
}

// Expects the key in lower case, as parseDbParm delivers it; "Port" would miss the port rule.
std::optional<DbParmFault> dbParmFault(Backend backend, const DbParmEntry& e)
{
    // Accepted for both backends before any check, whatever its value, so no message about it can
    // arise.
    if (e.key == "password") return std::nullopt;
    if (backend == Backend::SQLite) {
        // The value of readonly is not looked at here.
        if (e.key == "readonly") return std::nullopt;
        if (e.key != "timeout")
            return DbParmFault{"holds " + shownKey(e.key) + "=, an option SQLite does not know", "write only timeout= and readonly= for SQLite"};
        // The upper bound, 2147483647, has ten digits and so just fits the length limit of
        // isNumberIn.
        if (isNumberIn(e.value, 0, INT32_MAX)) return std::nullopt;
        return DbParmFault{"holds a timeout= that is not a number of milliseconds", "write timeout= with a whole number of milliseconds"};
    }
    if (e.key == "user") return std::nullopt;
    if (e.key == "port") {
        if (isNumberIn(e.value, 1, 65535)) return std::nullopt;
        return DbParmFault{"names no port", "write port= with a number from 1 to 65535"};
    }
    if (e.key == "connect_timeout") {
        // The driver waits at least 2 seconds; without a limit a server that never answers would hold the program.
        if (isNumberIn(e.value, 2, 3600)) return std::nullopt;
        return DbParmFault{"holds a connect_timeout= that is not a number of seconds from 2 to 3600",
                           "write connect_timeout= with the seconds a server may take to answer"};
    }
    // Any other PostgreSQL key is let through by name; only its value is checked, and an empty one
    // is refused.
    if (isSafeOptionValue(e.value)) return std::nullopt;
    return DbParmFault{"holds a value of " + shownKey(e.key) + "= that a connection cannot take",
                       "write it without blanks, quotes, semicolons or backslashes"};
}

std::optional<DbParmFault> dbParmTextFault(Backend backend, std::string_view text)
{
    // Comes before parsing, so overlong text is never split; exactly 1024 bytes still pass.
    if (text.size() > 1024) return DbParmFault{"is longer than 1024 characters", "keep only the options the connection needs"};
    const bool control = std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
    std::string ignored;  // names a position, which the sentence has no need of
    const auto parm = parseDbParm(text, &ignored);
    // parseDbParm would skip a tab or line break as white space; the control test refuses it
    // anywhere in the text, even inside quotes.
    if (!parm || control) return DbParmFault{"cannot be read", "write its options as key=value, separated by commas"};
    for (const DbParmEntry& e : *parm)
        if (auto fault = dbParmFault(backend, e)) return fault;
    return std::nullopt;
}

std::optional<Isolation> parseLock(std::string_view lock)
{
    std::string l = vr::lowerAscii(trim(lock));
    // An empty Lock is a valid choice of Default, unlike an unknown word, which gives nullopt.
    if (l.empty()) return Isolation::Default;
    if (l == "ru" || l == "read uncommitted") return Isolation::ReadUncommitted;
    if (l == "rc" || l == "read committed") return Isolation::ReadCommitted;
    if (l == "rr" || l == "repeatable read") return Isolation::RepeatableRead;
    if (l == "ss" || l == "se" || l == "serializable") return Isolation::Serializable;
    return std::nullopt;
}

std::string maskSecrets(std::string text, const std::vector<std::string>& secrets)
{
    for (const auto& s : secrets) {
        // An empty string is found at every position, so the loop below would never end.
        if (s.empty()) continue;
        size_t pos = 0;
        while ((pos = text.find(s, pos)) != std::string::npos) {
            text.replace(pos, s.size(), "********");
            // Goes on behind the eight asterisks just written. Otherwise a secret of "*" would be
            // found again in its own mask, without end.
            pos += 8;
        }
    }
    return text;
}

}  // namespace vr::db
