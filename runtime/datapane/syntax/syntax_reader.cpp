// Reading is strictly left to right with bounded recursion: a quoted value ends at its own unescaped quote,
// a bare value never crosses a blank, so a value token cannot run into the next statement.
#include "runtime/datapane/syntax/syntax_reader.h"

#include "runtime/datapane/syntax/escape.h"

namespace vr::dp {

// Turns syntax text into clauses of named or nameless items, moving one shared position forward.
// An optional release statement comes first; after it each keyword must be followed by a
// parenthesised item list, whose values are quoted, bare or further groups that recurse into the
// same item loop one level deeper. Errors leave as a thrown SyntaxFailure with a byte offset,
// which readClauses turns into a line and column for its caller.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'
        || c == '#' || c == '$';
}

SyntaxReader::SyntaxReader(std::string_view text) : m_text(text)
{
    if (text.size() > kMaxText) fail(0, "the text is too long.");
}

void SyntaxReader::fail(std::size_t offset, std::string message) const
{
    throw SyntaxFailure{offset, std::move(message)};
}

void SyntaxReader::skipBlanks()
{
    while (!atEnd() && isBlank(m_text[m_pos])) ++m_pos;
}

std::string SyntaxReader::readName()
{
    std::size_t start = m_pos;
    while (!atEnd() && isNameChar(m_text[m_pos])) ++m_pos;
    return std::string(m_text.substr(start, m_pos - start));
}

// The caller has already seen the opening quote, so the first character is taken unchecked. The
// other kind of quote is plain text inside the value.
RawValue SyntaxReader::readQuoted()
{
    RawValue v;
    v.offset = m_pos;
    v.quote = m_text[m_pos++];
    std::size_t start = m_pos;
    while (true) {
        if (atEnd()) fail(v.offset, "the quoted value is not closed.");
        char c = m_text[m_pos];
        // The character after "~" is skipped with it, so an escaped quote does not end the value.
        // When the text stops right at the "~", the step of two lands one past the end, hence the
        // check against the size.
        if (c == '~') {
            m_pos += 2;
            if (m_pos > m_text.size()) fail(v.offset, "the quoted value is not closed.");
            continue;
        }
        if (c == v.quote) break;
        ++m_pos;
    }
    v.text = unescapeSyntaxValue(m_text.substr(start, m_pos - start));
    v.formSeparator = holdsFormSeparator(m_text.substr(start, m_pos - start));
    ++m_pos;  // closing quote
    return v;
}

RawValue SyntaxReader::readValue(bool inClause, int depth)
{
    char c = peek();
    if (c == '"' || c == '\'') return readQuoted();
    RawValue v;
    v.offset = m_pos;
    if (c == '(' && inClause) {
        // readSyntax starts a clause at depth 1, so 15 groups may be nested inside one clause and
        // the 16th fails. This bounds the recursion between here and readItems.
        if (depth >= kMaxDepth) fail(m_pos, "the attribute groups are nested too deeply.");
        ++m_pos;
        v.isGroup = true;
        v.group = readItems(depth + 1);
        return v;
    }
    // Bare: up to a blank; in a clause also up to a ")" that is not matched inside the value ("char(20)").
    int parens = 0;
    std::size_t start = m_pos;
    while (!atEnd()) {
        char ch = m_text[m_pos];
        if (isBlank(ch)) break;
        // With "char(20))" the first ")" brings the count back to 0 and stays in the value, and
        // the second ends it. A blank ends the value even between parentheses, so "char(20 )"
        // fails below.
        if (inClause) {
            if (ch == '(') ++parens;
            else if (ch == ')') {
                if (parens == 0) break;
                --parens;
            }
        }
        ++m_pos;
    }
    if (parens != 0) fail(start, "a parenthesis in the value is not closed.");
    v.text = std::string(m_text.substr(start, m_pos - start));
    return v;
}

std::vector<RawItem> SyntaxReader::readItems(int depth)
{
    std::vector<RawItem> items;
    while (true) {
        skipBlanks();
        if (atEnd()) fail(m_pos, "a \")\" is missing.");
        char c = peek();
        if (c == ')') {
            ++m_pos;
            return items;
        }
        RawItem item;
        item.offset = m_pos;
        if (c == '"' || c == '\'') {
            item.value = readQuoted();
            items.push_back(std::move(item));
            continue;
        }
        if (c == '(') {
            item.value = readValue(true, depth);
            items.push_back(std::move(item));
            continue;
        }
        item.name = readName();
        if (item.name.empty()) {
            // a bare value alone that does not look like a name ("-5", "+x")
            item.value = readValue(true, depth);
            if (item.value.text.empty()) fail(m_pos, "incorrect syntax.");
            items.push_back(std::move(item));
            continue;
        }
        skipBlanks();
        if (peek() == '=') {
            ++m_pos;
            skipBlanks();
            if (atEnd()) fail(m_pos, "a \")\" is missing.");
            item.value = readValue(true, depth);
        } else {
            // a bare value alone (data rows)
            item.value.text = std::move(item.name);
            item.value.offset = item.offset;
            // A moved-from string has no guaranteed content, and an empty name is what marks a
            // value alone.
            item.name.clear();
        }
        items.push_back(std::move(item));
    }
}

RawSyntax SyntaxReader::readSyntax()
{
    RawSyntax s;
    skipBlanks();
    // A first word other than "release" is a clause keyword, so the position goes back for the
    // loop below to read it again.
    std::size_t save = m_pos;
    std::string first = readName();
    if (equalsIgnoreCase(first, "release")) {
        skipBlanks();
        std::size_t numAt = m_pos;
        std::string number = readName();
        // The limit of four digits keeps std::stoi within int, and the digit test is needed
        // because readName also takes letters and dots.
        if (number.empty() || number.size() > 4 || number.find_first_not_of("0123456789") != std::string::npos)
            fail(numAt, "the release number is not valid.");
        s.release = std::stoi(number);
        skipBlanks();
        if (peek() != ';') fail(m_pos, "a \";\" is missing after the release number.");
        ++m_pos;
    } else {
        m_pos = save;
    }
    while (true) {
        skipBlanks();
        if (atEnd()) break;
        RawClause clause;
        clause.offset = m_pos;
        clause.keyword = readName();
        if (clause.keyword.empty()) fail(m_pos, "incorrect syntax.");
        skipBlanks();
        if (peek() != '(') fail(m_pos, "a \"(\" is missing after \"" + clause.keyword + "\".");
        ++m_pos;
        clause.items = readItems(1);
        s.clauses.push_back(std::move(clause));
    }
    return s;
}

std::optional<RawSyntax> readClauses(std::string_view text, SyntaxError* error)
{
    try {
        // The constructor throws for a text over the size limit, so it has to stand inside the
        // try.
        SyntaxReader reader(text);
        return reader.readSyntax();
    } catch (const SyntaxFailure& f) {
        if (error) *error = SyntaxError::at(text, f.offset, f.message);
        return std::nullopt;
    }
}

}  // namespace vr::dp
