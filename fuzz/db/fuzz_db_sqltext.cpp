// Any text through the SQL lexer and the connection-property parsers: no crash, no hang, and the
// placeholder rewriting keeps one '?' per placeholder it reports.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/db/connection_settings.h"
#include "runtime/db/sql_text.h"

using namespace vr::db;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    PositionalSql p = toPositional(text);
    // every reported placeholder became a '?' outside literals: re-lexing finds the same number
    if (toPositional(p.sql).names.size() != p.names.size()) std::abort();
    (void)statementKind(text);
    (void)isSingleStatement(text);
    std::string quoted = quoteReservedColumns(text, {"window", "user", "order"}, Backend::PostgreSQL);
    if (quoted.size() < text.size()) std::abort();
    if (auto w = addWhereCondition(text, "x = ?"); w && w->find("x = ?") == std::string::npos) std::abort();
    if (auto q = quoteIdentifier(text, Backend::SQLite); q && q->find('"') != 0) std::abort();
    std::string error;
    (void)parseDbParm(text, &error);
    bool trace = false;
    (void)parseDbms(text, &trace);
    (void)parseLock(text);
    (void)maskSecrets(std::string(text), {std::string(text.substr(0, size / 2))});
    return 0;
}
