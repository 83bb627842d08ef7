// Any text through the SQL lexer and the connection-property parsers: no crash, no hang, the placeholder
// rewriting keeps one '?' per placeholder it reports, and a condition added to a SELECT is code the lexer
// sees, never part of a comment or literal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <vector>

#include "runtime/db/connection_settings.h"
#include "runtime/db/sql_text.h"

using namespace vr::db;

namespace {

// The lexed result must hold the probe's words "vr_probe = ? )" as code, one after the other (blanks
// between them allowed), so that neither the condition nor the parenthesis that closes it is commented
// out or inside a literal.
void checkConditionIsCode(const std::string& sql)
{
    std::string error;
    std::vector<SqlLexeme> lexemes = lexSql(sql, &error);
    if (!error.empty()) std::abort();
    const char* expected[] = {"vr_probe", "=", "?", ")"};
    size_t matched = 0;
    for (const auto& l : lexemes) {
        if (l.kind == SqlLexeme::Blank) continue;
        std::string_view piece(sql.data() + l.begin, l.end - l.begin);
        bool code = l.kind == SqlLexeme::Word || l.kind == SqlLexeme::Symbol || l.kind == SqlLexeme::Placeholder;
        if (matched > 0 && (!code || piece != expected[matched])) matched = 0;
        if (code && piece == expected[matched] && ++matched == 4) return;
    }
    std::abort();
}

}  // namespace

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
    if (auto w = addWhereCondition(text, "vr_probe = ?")) checkConditionIsCode(*w);
    if (auto q = quoteIdentifier(text, Backend::SQLite); q && q->find('"') != 0) std::abort();
    std::string error;
    (void)parseDbParm(text, &error);
    bool trace = false;
    (void)parseDbms(text, &trace);
    (void)parseLock(text);
    (void)maskSecrets(std::string(text), {std::string(text.substr(0, size / 2))});
    return 0;
}
