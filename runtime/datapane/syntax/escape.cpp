// The engine's escape rules for quoted values, shared by the parser (unescape) and every builder (escape).
#include "runtime/datapane/syntax/escape.h"
#include "runtime/core/ascii.h"

namespace vr::dp {

namespace {

// Both tab spellings share this one pass; the caller picks how a tab is written. With "~009" a tab
// followed by 5 becomes ~0095, which reads back correctly because unescapeSyntaxValue takes
// exactly three digits after the tilde.
std::string escaped(std::string_view value, std::string_view tab)
{
    std::string out;
    out.reserve(value.size() + 8);
    for (char c : value) {
        switch (c) {
        case '~': out += "~~"; break;
        case '"': out += "~\""; break;
        case '\'': out += "~'"; break;
        case '\t': out += tab; break;
        case '\r': out += "~r"; break;
        case '\n': out += "~n"; break;
        default: out += c;
        }
    }
    return out;
}

// Any character but a double quote, 0 included, gives a single quote, so the result is enclosed
// whatever the caller passes.
char quoteChar(char quote) { return quote == '"' ? '"' : '\''; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string escapeSyntaxValue(std::string_view value)
{
    return escaped(value, "~009");
}

std::string quoteSyntaxValue(std::string_view value, char quote)
{
    quote = quoteChar(quote);
    return quote + escapeSyntaxValue(value) + quote;
}

std::string quoteAttributeValue(std::string_view value, bool expressionForm, char quote)
{
    quote = quoteChar(quote);
    return quote + escaped(value, expressionForm ? "~t" : "~009") + quote;
}

bool holdsFormSeparator(std::string_view body)
{
    // An escaped pair is stepped over as a whole, so ~~t is a tilde and a plain t, not a
    // separator. A ~009 does not count either: its tab belongs to the text.
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\t') return true;
        if (body[i] != '~' || i + 1 >= body.size()) continue;
        ++i;
        if (body[i] == 't' || body[i] == 'T') return true;
    }
    return false;
}

std::string quoteExpressionString(std::string_view value, char quote)
{
    return quoteSyntaxValue(value, quote);
}

std::string unescapeSyntaxValue(std::string_view body)
{
    std::string out;
    out.reserve(body.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        // A tilde that ends the text has nothing to escape and is kept.
        if (c != '~' || i + 1 >= body.size()) {
            out += c;
            continue;
        }
        char n = body[++i];
        switch (n) {
        case 't': case 'T': out += '\t'; break;
        case 'r': case 'R': out += '\r'; break;
        case 'n': case 'N': out += '\n'; break;
        default:
            // Here i stands on the first digit. ~065 gives "A" and skips two more characters; ~300
            // is above 255 and ~12 too short, so only the tilde is dropped and the digits stay.
            if (isDigit(n) && i + 2 < body.size() && isDigit(body[i + 1]) && isDigit(body[i + 2])) {
                const int code = (n - '0') * 100 + (body[i + 1] - '0') * 10 + (body[i + 2] - '0');
                if (code <= 255) {
                    out += static_cast<char>(code);
                    i += 2;
                    break;
                }
            }
            out += n;  // ~" ~' ~~ and any other escaped character stand for themselves
        }
    }
    return out;
}

namespace {
bool isIdentStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }
}  // namespace

bool isIdentifier(std::string_view name, bool allowDot)
{
    if (name.empty()) return false;
    // True while a part still lacks its first character; a leading dot, "a..b" and a trailing dot
    // are refused through it.
    bool partStart = true;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '.' && allowDot) {
            if (partStart) return false;
            partStart = true;
            continue;
        }
        // after a dot a part may be a number ("header.1")
        if (partStart ? !(isIdentStart(c) || (i > 0 && isIdentChar(c))) : !isIdentChar(c)) return false;
        partStart = false;
    }
    return !partStart;
}

}  // namespace vr::dp
