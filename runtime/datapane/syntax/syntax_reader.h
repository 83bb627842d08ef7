// The tokenizer and clause reader shared by Create, Modify and Describe: names, quoted and bare values,
// parenthesised attribute groups, with a nesting and size limit so that no input can crash or hang it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/datapane/syntax/syntax_error.h"

namespace vr::dp {

struct RawItem;

struct RawValue {
    std::string text;             // unescaped
    char quote = 0;               // 0 bare, '\'' or '"'
    bool formSeparator = false;   // holds the tab of an expression form (written ~t or as itself)
    bool isGroup = false;         // "(...)" holding items
    std::vector<RawItem> group;
    std::size_t offset = 0;
};

// "name = value", or a value alone (only the data clause has those).
struct RawItem {
    std::string name;             // empty for a value alone
    RawValue value;
    std::size_t offset = 0;
};

struct RawClause {
    std::string keyword;          // as written
    std::vector<RawItem> items;
    std::size_t offset = 0;
};

struct RawSyntax {
    std::optional<int> release;
    std::vector<RawClause> clauses;
};

// Thrown by the reader; the public entry points turn it into an error answer.
struct SyntaxFailure {
    std::size_t offset;
    std::string message;
};

class SyntaxReader {
public:
    static constexpr std::size_t kMaxText = 4u * 1024u * 1024u;
    static constexpr int kMaxDepth = 16;

    explicit SyntaxReader(std::string_view text);

    // A whole syntax text: ["release N;"] then clauses "keyword ( items )".
    RawSyntax readSyntax();

    // Primitives for the statement languages of Modify and Describe.
    void skipBlanks();
    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    std::size_t offset() const { return m_pos; }
    void advance() { ++m_pos; }
    // A run of name characters (letters, digits, "_", ".", "#", "$"); empty when none.
    std::string readName();
    // Items up to and including the closing ")" (the "(" already read).
    std::vector<RawItem> readItems(int depth);
    // A value after "=": quoted, a group "( ... )" or bare. In a clause a bare value ends at a ")" that
    // closes the clause; outside one it ends at the next blank.
    RawValue readValue(bool inClause, int depth);
    [[noreturn]] void fail(std::size_t offset, std::string message) const;
    std::string_view text() const { return m_text; }

private:
    RawValue readQuoted();

    std::string_view m_text;
    std::size_t m_pos = 0;
};

// The clauses of a text in the syntax's clause form without interpreting them (presentation strings and
// other texts that are not a whole definition). nullopt with `error` filled when malformed.
std::optional<RawSyntax> readClauses(std::string_view text, SyntaxError* error = nullptr);

bool isBlank(char c);
bool isNameChar(char c);

}  // namespace vr::dp
