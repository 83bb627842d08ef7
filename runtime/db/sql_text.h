// Small lexical services over SQL text: identifier checks and quoting, named placeholders turned into
// positional ones, the kind of a statement, and the single-statement test. None of them ever splices a
// value into SQL.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/connection_settings.h"

namespace vr::db {

// A plain identifier: a letter or underscore, then letters, digits, '_' or '$'; at most 63 bytes.
bool isPlainIdentifier(std::string_view name);

// Validates each dot-separated part and quotes it for the backend ("a"."b"). PostgreSQL folds the
// parts to lower case first, as it does for unquoted names. nullopt when any part is not a plain
// identifier.
std::optional<std::string> quoteIdentifier(std::string_view dotted, Backend backend);

// True for the words PostgreSQL reserves (a column of that name needs quoting there).
bool isReservedWord(std::string_view word);

struct PositionalSql {
    std::string sql;  // with '?' for every ':name'
    std::vector<std::string> names;  // lower-case names, in order of appearance ("" for a '?')
};
// Turns ':name' placeholders into '?', outside literals, quoted names and comments ('::' casts stay).
PositionalSql toPositional(std::string_view sql);

// Quotes every bare word outside literals and comments that is a reserved word and appears in `columns`
// (lower case), e.g. a column called "window", so that the statement runs on every backend.
std::string quoteReservedColumns(std::string_view sql, const std::vector<std::string>& columns, Backend backend);

// One piece of SQL text as the lexer sees it; [begin, end) in the text.
struct SqlLexeme {
    enum Kind { Blank, LineComment, BlockComment, Literal, QuotedName, Word, Placeholder, Symbol };
    Kind kind;
    size_t begin;
    size_t end;
};
// The pieces of `sql` in order: blanks, comments, literals and quoted names, words, placeholders ('?' or
// ':name') and single symbols ("::" counts as one). Empty with `error` set when a comment, literal or quoted
// name is never closed.
std::vector<SqlLexeme> lexSql(std::string_view sql, std::string* error = nullptr);

// Adds `condition` to the top-level WHERE of a SELECT ("WHERE (old) AND (condition)", or a new WHERE before
// GROUP BY / HAVING / ORDER BY / LIMIT); comments stay where they were and never swallow the condition, a
// final ';' is dropped. nullopt with the reason in `error` for a compound SELECT (UNION, INTERSECT,
// EXCEPT), several statements, or a comment or literal that is never closed.
std::optional<std::string> addWhereCondition(std::string_view select, std::string_view condition,
                                             std::string* error = nullptr);

enum class StatementKind { Select, Insert, Update, Delete, Other };
// By the first keyword (a leading WITH counts as a select).
StatementKind statementKind(std::string_view sql);

// True when the text holds exactly one statement (an optional final ';' and trailing blanks allowed).
bool isSingleStatement(std::string_view sql);

// True when the text is one SQLite CREATE [TEMP] TRIGGER statement, whose body holds statements each ended by
// ';' between BEGIN and END (an optional final ';' and trailing blanks allowed): one statement to SQLite,
// though isSingleStatement counts its ';'. False for anything after that END.
bool isSqliteTrigger(std::string_view sql);

// What a statement does to the savepoints of the open block, by its words: sets one (SAVEPOINT name), rolls
// back to one (ROLLBACK [TRANSACTION | WORK] TO [SAVEPOINT] name) or releases one (RELEASE [SAVEPOINT] name).
// The name is given as the backend compares names: PostgreSQL folds an unquoted name to lower case and keeps
// a quoted one as written; SQLite compares them without regard to case (here in lower case). None for any
// other statement.
struct SavepointStatement {
    enum class Kind { None, Set, RollBackTo, Release };
    Kind kind = Kind::None;
    std::string name;
};
SavepointStatement savepointStatement(std::string_view sql, Backend backend);

}  // namespace vr::db
