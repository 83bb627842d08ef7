// A tiny SQL lexer shared by the placeholder rewriting, the statement tests and the quoting of reserved
// column names: it only needs to know where literals, quoted names and comments begin and end.
#include "runtime/db/sql_text.h"
#include "runtime/core/ascii.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

namespace vr::db {

namespace {

// Scans SQL text to answer questions about it or to rewrite it, without parsing its grammar.
// skipOpaque is the base: the scans jump over whatever it reports, so a '?', ':' or ';' inside a
// literal, quoted name or comment is not taken for code. The simpler scans call it directly, while
// adding a condition and recognizing triggers and savepoints work on the lexemes that lexSql
// builds with it. Lexemes hold offsets rather than text, so they mean something only together with
// the string they came from. No state is kept between calls.
bool asciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool asciiDigit(char c) { return c >= '0' && c <= '9'; }
// Both databases read every byte of a letter beyond ASCII (UTF-8) as part of a name, in any locale: "sp_ä"
// and "sp_ö" are two names, not "sp_" and something else. Nor is such a byte ever a blank.
bool blank(char c) { return static_cast<unsigned char>(c) < 0x80 && std::isspace(static_cast<unsigned char>(c)); }
bool identStart(char c) { return asciiLetter(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80; }
// Digits and '$' may continue a name but not start one, so ":1" is not read as a named placeholder
// and "$1" is not read as a word.
bool identChar(char c) { return identStart(c) || asciiDigit(c) || c == '$'; }

// Length of the literal, quoted name or comment starting at i, or 0 when none starts there. One that is
// never closed runs to the end of the text, and `closed` (when given) says so.
size_t skipOpaque(std::string_view s, size_t i, bool* closed = nullptr)
{
    if (closed) *closed = true;
    char c = s[i];
    if (c == '\'' || c == '"' || c == '`') {
        size_t j = i + 1;
        while (j < s.size()) {
            if (s[j] == c) {
                // A doubled quote is part of the content and does not close it: for 'it''s' the
                // scan steps over the middle pair and returns 7, the length of the whole literal.
                if (j + 1 < s.size() && s[j + 1] == c) {
                    j += 2;
                    continue;
                }
                return j + 1 - i;
            }
            ++j;
        }
        if (closed) *closed = false;
        return s.size() - i;
    }
    if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
        size_t j = s.find('\n', i);
        // The line break counts as part of the comment. A comment that ends with the text instead
        // is complete, so `closed` stays true.
        return (j == std::string_view::npos ? s.size() : j + 1) - i;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
        size_t j = s.find("*/", i + 2);
        if (j == std::string_view::npos && closed) *closed = false;
        return (j == std::string_view::npos ? s.size() : j + 2) - i;
    }
    return 0;
}

// Entries must be lower case, since isReservedWord lowers the word before comparing. They must
// also be plain identifiers, because quoteReservedColumns dereferences the result of
// quoteIdentifier without testing it.
constexpr std::string_view kReserved[] = {
    "all", "analyse", "analyze", "and", "any", "array", "as", "asc", "asymmetric", "authorization", "binary",
    "both", "case", "cast", "check", "collate", "collation", "column", "concurrently", "constraint", "create",
    "cross", "current_catalog", "current_date", "current_role", "current_schema", "current_time",
    "current_timestamp", "current_user", "default", "deferrable", "desc", "distinct", "do", "else", "end",
    "except", "false", "fetch", "for", "foreign", "freeze", "from", "full", "grant", "group", "having", "ilike",
    "in", "initially", "inner", "intersect", "into", "is", "isnull", "join", "lateral", "leading", "left",
    "like", "limit", "localtime", "localtimestamp", "natural", "not", "notnull", "null", "offset", "on", "only",
    "or", "order", "outer", "overlaps", "placing", "primary", "references", "returning", "right", "select",
    "session_user", "similar", "some", "symmetric", "table", "tablesample", "then", "to", "trailing", "true",
    "union", "unique", "user", "using", "variadic", "verbose", "when", "where", "window", "with"};

}  // namespace

bool isPlainIdentifier(std::string_view name)
{
    // 63 bytes is PostgreSQL's default limit for a name. Letters beyond ASCII are refused here
    // although the lexer accepts them in words, and so is a dot, which is why quoteIdentifier
    // splits first.
    if (name.empty() || name.size() > 63 || !(asciiLetter(name[0]) || name[0] == '_')) return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return asciiLetter(c) || asciiDigit(c) || c == '_' || c == '$'; });
}

// Quotes each part of a dotted name by itself: "public.Order" becomes "public"."order" for
// PostgreSQL and "public"."Order" for SQLite. As each part must be plain, none can contain a quote
// that would need doubling.
std::optional<std::string> quoteIdentifier(std::string_view dotted, Backend backend)
{
    std::string out;
    size_t start = 0;
    while (true) {
        size_t dot = dotted.find('.', start);
        std::string_view part = dotted.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // An empty part is not plain either, so "", "a." and "a..b" all give nullopt.
        if (!isPlainIdentifier(part)) return std::nullopt;
        if (!out.empty()) out += '.';
        out += '"';
        // PostgreSQL folds unquoted names to lower case but takes quoted ones literally; without
        // the same folding here, the quoted name could miss the column that the unquoted one
        // finds.
        out += backend == Backend::PostgreSQL ? vr::lowerAscii(part) : std::string(part);
        out += '"';
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return out;
}

bool isReservedWord(std::string_view word)
{
    std::string w = vr::lowerAscii(word);
    return std::find(std::begin(kReserved), std::end(kReserved), w) != std::end(kReserved);
}

// Replaces each named placeholder by '?' and records the names in order: "a = :Id AND b = ?"
// becomes "a = ? AND b = ?" with the names "id" and "". A name used twice is recorded twice, once
// for each '?'.
PositionalSql toPositional(std::string_view sql)
{
    PositionalSql out;
    out.sql.reserve(sql.size());
    size_t i = 0;
    while (i < sql.size()) {
        if (size_t n = skipOpaque(sql, i)) {
            out.sql.append(sql.substr(i, n));
            i += n;
            continue;
        }
        char c = sql[i];
        // Must be tested before the placeholder. Otherwise the second colon of "x::int" would
        // start one, and the cast would turn into "x:?".
        if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
            out.sql += "::";
            i += 2;
            continue;
        }
        if (c == ':' && i + 1 < sql.size() && identStart(sql[i + 1])) {
            size_t j = i + 1;
            while (j < sql.size() && identChar(sql[j])) ++j;
            out.names.push_back(vr::lowerAscii(sql.substr(i + 1, j - i - 1)));
            out.sql += '?';
            i = j;
            continue;
        }
        // A '?' already in the text gets an empty name, so that the n-th name still belongs to the
        // n-th '?'.
        if (c == '?') out.names.emplace_back();
        if (identStart(c)) {
            size_t j = i;
            while (j < sql.size() && identChar(sql[j])) ++j;
            out.sql.append(sql.substr(i, j - i));
            i = j;
            continue;
        }
        out.sql += c;
        ++i;
    }
    return out;
}

// Quotes a word only if it is reserved and also among `columns`, which must be given in lower case
// because the lowered word is compared with them. It goes by the word alone: where a listed name
// such as "order" is also used as a keyword, that keyword is quoted as well.
std::string quoteReservedColumns(std::string_view sql, const std::vector<std::string>& columns, Backend backend)
{
    std::string out;
    out.reserve(sql.size() + 8);
    size_t i = 0;
    while (i < sql.size()) {
        if (size_t n = skipOpaque(sql, i)) {
            out.append(sql.substr(i, n));
            i += n;
            continue;
        }
        char c = sql[i];
        // This also covers casts: the first colon of "x::date" is copied alone, and the second
        // then takes "date" with it, so the type name is left unquoted.
        if (c == ':' && i + 1 < sql.size() && identStart(sql[i + 1])) {
            // a placeholder name is not a column
            size_t j = i + 1;
            while (j < sql.size() && identChar(sql[j])) ++j;
            out.append(sql.substr(i, j - i));
            i = j;
            continue;
        }
        if (identStart(c)) {
            size_t j = i;
            while (j < sql.size() && identChar(sql[j])) ++j;
            std::string_view word = sql.substr(i, j - i);
            std::string lw = vr::lowerAscii(word);
            if (isReservedWord(lw) && std::find(columns.begin(), columns.end(), lw) != columns.end())
                out += *quoteIdentifier(word, backend);
            else
                out.append(word);
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// Splits the text into lexemes that follow one another without gaps, each beginning where the last
// one ended, so any stretch of the SQL can be cut out by offsets. An unclosed literal, quoted name
// or block comment yields an empty list and a message.
std::vector<SqlLexeme> lexSql(std::string_view sql, std::string* error)
{
    std::vector<SqlLexeme> out;
    size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        bool closed = true;
        if (size_t n = skipOpaque(sql, i, &closed)) {
            // The first character is enough to tell the kind, because skipOpaque has already
            // confirmed that something opaque starts here.
            SqlLexeme::Kind kind = c == '\'' ? SqlLexeme::Literal
                                  : c == '-'   ? SqlLexeme::LineComment
                                  : c == '/'   ? SqlLexeme::BlockComment
                                               : SqlLexeme::QuotedName;
            if (!closed) {
                if (error)
                    *error = kind == SqlLexeme::BlockComment ? "The SQL text has a comment that is never closed."
                             : kind == SqlLexeme::Literal    ? "The SQL text has a string literal that is never closed."
                                                             : "The SQL text has a quoted name that is never closed.";
                return {};
            }
            out.push_back({kind, i, i + n});
            i += n;
            continue;
        }
        // Whatever no branch below claims is a Symbol of one byte, so the number 12 comes out as
        // two Symbols.
        size_t j = i + 1;
        SqlLexeme::Kind kind = SqlLexeme::Symbol;
        if (blank(c)) {
            while (j < sql.size() && blank(sql[j])) ++j;
            kind = SqlLexeme::Blank;
        } else if (identStart(c)) {
            while (j < sql.size() && identChar(sql[j])) ++j;
            kind = SqlLexeme::Word;
        } else if (c == '?') {
            kind = SqlLexeme::Placeholder;
        } else if (c == ':' && j < sql.size() && sql[j] == ':') {
            ++j;  // a cast
        } else if (c == ':' && j < sql.size() && identStart(sql[j])) {
            while (j < sql.size() && identChar(sql[j])) ++j;
            kind = SqlLexeme::Placeholder;
        }
        out.push_back({kind, i, j});
        i = j;
    }
    // An empty text also gives an empty list, so callers tell failure by the message and not by
    // the list.
    if (error) error->clear();
    return out;
}

namespace {

// Appends sql[from, to) without its trailing blanks. When that text ends in a line comment, a line break
// ends the comment, so that whatever is appended next is not commented out.
void appendCode(std::string& out, std::string_view sql, const std::vector<SqlLexeme>& lexemes, size_t from, size_t to)
{
    // Finds the last lexeme that starts inside the range and is not blank; the copy ends with it.
    // The lexemes are in text order, so the search can stop at the first one at or beyond `to`.
    const SqlLexeme* last = nullptr;
    for (const auto& l : lexemes) {
        if (l.begin >= to) break;
        if (l.begin >= from && l.kind != SqlLexeme::Blank) last = &l;
    }
    // A range that holds only blanks adds nothing, not even a line break.
    if (!last) return;
    if (last->kind == SqlLexeme::LineComment) {
        // The comment's own line break is stripped along with trailing blanks, so that exactly one
        // is written after it.
        std::string_view comment = sql.substr(last->begin, std::min(last->end, to) - last->begin);
        while (!comment.empty() && std::isspace(static_cast<unsigned char>(comment.back()))) comment.remove_suffix(1);
        out.append(sql.substr(from, last->begin - from));
        out.append(comment);
        out += '\n';
        return;
    }
    out.append(sql.substr(from, std::min(last->end, to) - from));
}

}  // namespace

// Finds the top-level WHERE, the first clause that must stay behind it and the end of the
// statement, then reassembles the text around the condition. "SELECT * FROM t WHERE a = 1 OR b = 2
// ORDER BY a" with "c = 3" becomes "SELECT * FROM t WHERE ( a = 1 OR b = 2) AND (c = 3) ORDER BY
// a". A closing ';' and anything after it are left out of the result.
std::optional<std::string> addWhereCondition(std::string_view sql, std::string_view condition, std::string* error)
{
    auto fail = [&](const char* why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    std::string lexError;
    const std::vector<SqlLexeme> lexemes = lexSql(sql, &lexError);
    if (!lexError.empty()) {
        if (error) *error = lexError;
        return std::nullopt;
    }
    int depth = 0;
    size_t wherePos = std::string_view::npos, wordEnd = 0, tailPos = std::string_view::npos;
    size_t end = std::string_view::npos;  // where the statement ends: a top-level ';' or the end of the text
    bool any = false;
    for (const auto& l : lexemes) {
        if (l.kind == SqlLexeme::Blank || l.kind == SqlLexeme::LineComment || l.kind == SqlLexeme::BlockComment)
            continue;
        // Reached only by code, since blanks and comments are passed over above; a comment after
        // the ';' is therefore accepted.
        if (end != std::string_view::npos) return fail("The SQL text holds more than one statement.");
        any = true;
        const char c = sql[l.begin];
        if (l.kind == SqlLexeme::Symbol && c == ';' && depth <= 0) {
            end = l.begin;
            continue;
        }
        if (l.kind == SqlLexeme::Symbol && c == '(') ++depth;
        if (l.kind == SqlLexeme::Symbol && c == ')') --depth;
        // Words inside parentheses belong to subqueries or function calls, so their WHERE or ORDER
        // must not be taken for the statement's own.
        if (l.kind != SqlLexeme::Word || depth != 0) continue;
        std::string w = vr::lowerAscii(sql.substr(l.begin, l.end - l.begin));
        // In a compound SELECT a WHERE would bind to one of the parts only, not to the combined
        // result.
        if (w == "union" || w == "intersect" || w == "except")
            return fail("A condition cannot be added to a compound SELECT (UNION, INTERSECT, EXCEPT).");
        // Only the first top-level WHERE counts, and below only the first tail word, as the later
        // clauses follow it and move along with it.
        if (w == "where" && wherePos == std::string_view::npos) {
            wherePos = l.begin;
            wordEnd = l.end;
        } else if (tailPos == std::string_view::npos &&
                   (w == "group" || w == "having" || w == "order" || w == "limit" || w == "offset" || w == "fetch" ||
                    w == "window" || w == "for")) {
            tailPos = l.begin;
        }
    }
    if (!any) return fail("The SQL text holds no statement.");
    if (end == std::string_view::npos) end = sql.size();
    // Without such a clause the tail is empty, and the condition goes right at the end of the
    // statement.
    const size_t tail = tailPos == std::string_view::npos ? end : tailPos;
    std::string out;
    if (wherePos != std::string_view::npos && wherePos < tail) {
        out.append(sql.substr(0, wordEnd));
        // The parentheses keep the old condition whole: AND binds tighter than OR, so "a OR b AND
        // c" would let rows with a through regardless of c.
        out += " (";
        appendCode(out, sql, lexemes, wordEnd, tail);
        out += ") AND (";
    } else {
        appendCode(out, sql, lexemes, 0, tail);
        // If the text ended in a line comment, appendCode has already left a line break, which
        // separates as well as a space does.
        out += out.empty() || out.back() == '\n' ? "WHERE (" : " WHERE (";
    }
    out.append(condition);
    out += ")";
    if (tail < end) {
        out += ' ';
        appendCode(out, sql, lexemes, tail, end);
    }
    return out;
}

// Goes by the first word alone. Blanks, comments and opening parentheses before it are passed
// over, so "(SELECT 1) UNION ..." still counts as Select. An empty text has no first word and is
// Other.
StatementKind statementKind(std::string_view sql)
{
    size_t i = 0;
    while (i < sql.size()) {
        if (blank(sql[i]) || sql[i] == '(') {
            ++i;
            continue;
        }
        // A literal or quoted name is not skipped: it ends the search, and as no word starts
        // there, the result is Other.
        if (size_t n = skipOpaque(sql, i); n && sql[i] != '\'' && sql[i] != '"' && sql[i] != '`') {
            i += n;
            continue;
        }
        break;
    }
    size_t j = i;
    while (j < sql.size() && identChar(sql[j])) ++j;
    std::string w = vr::lowerAscii(sql.substr(i, j - i));
    if (w == "select" || w == "with" || w == "values") return StatementKind::Select;
    if (w == "insert") return StatementKind::Insert;
    if (w == "update") return StatementKind::Update;
    if (w == "delete") return StatementKind::Delete;
    return StatementKind::Other;
}

// True for exactly one statement, with or without its ';'. "SELECT 1; -- done" passes, while
// "SELECT 1; SELECT 2", "SELECT 1;;" and a text of blanks and comments alone do not.
bool isSingleStatement(std::string_view sql)
{
    bool seenEnd = false;
    bool any = false;
    size_t i = 0;
    while (i < sql.size()) {
        char c = sql[i];
        size_t n = skipOpaque(sql, i);
        // The length has to be tested too, because a lone '-' or '/' is an operator and counts as
        // code.
        bool comment = n && (c == '-' || c == '/');
        if (comment) {
            i += n;
            continue;
        }
        if (blank(c)) {
            ++i;
            continue;
        }
        if (seenEnd) return false;  // something after the ';'
        if (c == ';') {
            seenEnd = true;
            ++i;
            continue;
        }
        any = true;
        // A literal or quoted name is stepped over whole, so a ';' inside it does not end the
        // statement.
        i += n ? n : 1;
    }
    return any;
}

// Recognizes a complete CREATE TRIGGER, whose body holds semicolons that make isSingleStatement
// answer false. "CREATE TRIGGER t AFTER INSERT ON a BEGIN DELETE FROM b; END;" is accepted; with
// another statement behind it, it is not.
bool isSqliteTrigger(std::string_view sql)
{
    std::string error;
    std::vector<SqlLexeme> lexemes = lexSql(sql, &error);
    if (!error.empty()) return false;
    std::erase_if(lexemes, [](const SqlLexeme& l) {
        return l.kind == SqlLexeme::Blank || l.kind == SqlLexeme::LineComment || l.kind == SqlLexeme::BlockComment;
    });
    auto text = [&](size_t k) { return sql.substr(lexemes[k].begin, lexemes[k].end - lexemes[k].begin); };
    auto isWord = [&](size_t k, std::string_view w) {
        return k < lexemes.size() && lexemes[k].kind == SqlLexeme::Word && vr::equalsIgnoreCase(text(k), w);
    };
    // Unlike isWord, this does not test the index, so callers must make sure that `k` is within
    // the list.
    auto isSemicolon = [&](size_t k) { return lexemes[k].kind == SqlLexeme::Symbol && text(k) == ";"; };
    size_t k = 0;
    if (!isWord(k++, "create")) return false;
    if (isWord(k, "temp") || isWord(k, "temporary")) ++k;
    if (!isWord(k++, "trigger")) return false;
    // Nothing ends before the body begins.
    for (; k < lexemes.size() && !isWord(k, "begin"); ++k)
        if (isSemicolon(k)) return false;
    // The body's statements, each ended by ';', up to an END right after one of them (an END inside a
    // statement, a CASE's, follows no ';').
    for (++k; k < lexemes.size(); ++k)
        if (isWord(k, "end") && isSemicolon(k - 1)) break;
    // Covers both a missing BEGIN and a body without its closing END.
    if (k >= lexemes.size()) return false;
    // the END found: at most a ';' after it
    ++k;
    if (k < lexemes.size() && isSemicolon(k)) ++k;
    return k == lexemes.size();
}

// Reports what a statement does to a savepoint and which one it names. A default result stands for
// everything else, including a text that cannot be lexed and a plain ROLLBACK.
SavepointStatement savepointStatement(std::string_view sql, Backend backend)
{
    // Every other statement is told by its first character, before any lexing: the statements an update
    // sends row after row cost no more.
    const size_t start = sql.find_first_not_of(" \t\r\n\f\v");
    // The letters begin SAVEPOINT, RELEASE and ROLLBACK; '-' and '/' may open a comment in front
    // of one of them. A SELECT gets through as well and is turned down at its first word.
    if (start == std::string_view::npos || !std::strchr("sSrR-/", sql[start])) return {};
    std::string error;
    std::vector<SqlLexeme> lexemes = lexSql(sql, &error);
    if (!error.empty()) return {};
    std::erase_if(lexemes, [](const SqlLexeme& l) {
        return l.kind == SqlLexeme::Blank || l.kind == SqlLexeme::LineComment || l.kind == SqlLexeme::BlockComment;
    });
    auto text = [&](size_t k) { return sql.substr(lexemes[k].begin, lexemes[k].end - lexemes[k].begin); };
    size_t k = 0;
    // Moves on only when the word matches, so optional words can be tried one after another
    // without losing the place.
    auto word = [&](std::string_view w) {
        if (k >= lexemes.size() || lexemes[k].kind != SqlLexeme::Word || !vr::equalsIgnoreCase(text(k), w)) return false;
        ++k;
        return true;
    };
    SavepointStatement s;
    // The word SAVEPOINT after RELEASE or TO may be the savepoint's name itself.
    bool optionalWord = false;
    if (word("savepoint")) {
        s.kind = SavepointStatement::Kind::Set;
    } else if (word("release")) {
        s.kind = SavepointStatement::Kind::Release;
        optionalWord = word("savepoint");
    } else if (word("rollback")) {
        // At most one of the two optional words is consumed. Without TO the whole transaction is
        // rolled back, which is not a savepoint statement.
        if (!word("transaction")) word("work");
        if (!word("to")) return {};
        s.kind = SavepointStatement::Kind::RollBackTo;
        optionalWord = word("savepoint");
    } else {
        return {};
    }
    // If nothing but a ';' or the end follows, the word just consumed was the name: "RELEASE
    // SAVEPOINT" releases a savepoint called "savepoint". Stepping back makes it the name again.
    if (optionalWord && (k == lexemes.size() || (lexemes[k].kind == SqlLexeme::Symbol && sql[lexemes[k].begin] == ';'))) --k;
    if (k >= lexemes.size()) return {};
    const SqlLexeme& n = lexemes[k];
    std::string name;
    bool quoted = true;
    if (n.kind == SqlLexeme::Word) {
        name = std::string(text(k));
        quoted = false;
    } else if (n.kind == SqlLexeme::QuotedName || n.kind == SqlLexeme::Literal) {
        // a doubled quote stands for one
        const char q = sql[n.begin];
        // The loop leaves out the opening and closing quotes. After copying a quote it skips its
        // twin, so "a""b" gives a"b.
        for (size_t i = n.begin + 1; i + 1 < n.end; ++i) {
            name += sql[i];
            if (sql[i] == q) ++i;
        }
    } else if (n.kind == SqlLexeme::Symbol && sql[n.begin] == '[' && backend == Backend::SQLite) {
        // The lexer does not know bracketed names and has split this one up, so its end is looked
        // for in the text itself.
        const size_t close = sql.find(']', n.end);
        if (close == std::string_view::npos) return {};
        name = std::string(sql.substr(n.end, close - n.end));
    } else {
        return {};
    }
    // Brings the name to one form, so that different spellings of one savepoint compare equal.
    // SQLite ignores the case of ASCII letters even in quotes; PostgreSQL folds only unquoted
    // names, so there "Sp1" in quotes and a bare Sp1 stay two different savepoints.
    s.name = backend == Backend::SQLite || !quoted ? vr::lowerAscii(name) : name;
    return s;
}

}  // namespace vr::db
