// Recursive-descent parser of the expression language, with a depth limit so that no input can exhaust the
// stack.
#include "runtime/datapane/expr/parser.h"
#include "runtime/core/ascii.h"
#include "runtime/core/number_text.h"

#include <cctype>
#include <cstdlib>

namespace vr::dp {

namespace {

// Works in two layers: Lexer cuts the text into tokens on demand, and ParserImpl, with one token
// of lookahead in m_tok, builds Ast nodes through one method per precedence level, from "or"
// (loosest) through "and", "not", comparison, sums and products to signs and operands. A method
// that fails returns nullptr with the first error kept in m_error. A tree can also come back after
// advance() has recorded an error, so Parser::parse and Parser::parseSortKeys check error() before
// they hand out a result. Keywords are ordinary names to the lexer and gain meaning only where the
// grammar asks for them.
constexpr int kMaxDepth = 200;
// Operators chain into a left-deep tree that binding and evaluation walk recursively: bounding their number
// bounds that depth for any input.
constexpr int kMaxOperators = 1000;

bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
// After its first character a name may also hold "$", "#" and "%", so "a#1" is one name; "-" is
// not among them, so "a-b" is a subtraction.
bool isIdentChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' || c == '%';
}

struct Token {
    enum class Kind { End, Number, String, Ident, ColumnNumber, Op, Bad } kind = Kind::End;
    std::string text;
    double number = 0;
    // Half-open byte range in the source text; for End both equal the text's size.
    size_t begin = 0, end = 0;
};

class Lexer {
public:
    explicit Lexer(std::string_view text) : m_text(text) {}

    // Skips blanks, returns the token at m_pos and leaves m_pos just past it. Once the text is
    // used up, every further call returns End.
    Token next()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
        Token t;
        t.begin = m_pos;
        if (m_pos >= m_text.size()) {
            t.end = m_pos;
            return t;
        }
        const char c = m_text[m_pos];
        if (c == '\'' || c == '"') return quoted(c, t);
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && m_pos + 1 < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos + 1]))))
            return number(t);
        if (c == '#') {
            size_t p = m_pos + 1;
            while (p < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[p]))) ++p;
            // One to nine digits must follow. The length compared here includes the "#", so
            // "#999999999" (10 characters) is the largest number accepted, and it still fits a
            // 32-bit integer.
            if (p == m_pos + 1 || p - m_pos > 10) return bad(t, p);
            t.kind = Token::Kind::ColumnNumber;
            t.number = numtext::read(m_text.substr(m_pos + 1, p - m_pos - 1));
            m_pos = p;
            t.end = p;
            return t;
        }
        if (isIdentStart(c)) {
            size_t p = m_pos + 1;
            while (p < m_text.size() && isIdentChar(m_text[p])) ++p;
            t.kind = Token::Kind::Ident;
            t.text = std::string(m_text.substr(m_pos, p - m_pos));
            m_pos = p;
            t.end = p;
            return t;
        }
        // Tried before the single characters, otherwise "<=" would come out as "<" followed by
        // "=".
        static constexpr std::string_view kTwo[] = {"<>", "<=", ">="};
        for (auto op : kTwo) {
            if (m_text.substr(m_pos, 2) == op) {
                t.kind = Token::Kind::Op;
                t.text = std::string(op);
                m_pos += 2;
                t.end = m_pos;
                return t;
            }
        }
        if (std::string_view("=<>+-*/(),").find(c) != std::string_view::npos) {
            t.kind = Token::Kind::Op;
            t.text = std::string(1, c);
            ++m_pos;
            t.end = m_pos;
            return t;
        }
        return bad(t, m_pos + 1);
    }

private:
    // Consumes the offending text, so the lexer moves on, and keeps it for the message that
    // advance() builds.
    Token bad(Token& t, size_t end)
    {
        t.kind = Token::Kind::Bad;
        t.text = std::string(m_text.substr(m_pos, end - m_pos));
        m_pos = end;
        t.end = end;
        return t;
    }

    Token quoted(char q, Token& t)
    {
        size_t p = m_pos + 1;
        while (p < m_text.size() && m_text[p] != q) {
            // Steps over the escaped character too, so the quote in 'it~'s' does not end the
            // literal. The escapes themselves are decoded afterwards, once the closing quote is
            // found.
            if (m_text[p] == '~' && p + 1 < m_text.size()) ++p;
            ++p;
        }
        if (p >= m_text.size()) {
            t.kind = Token::Kind::Bad;
            // advance() compares against this exact text to choose its message, so the two must
            // change together.
            t.text = "unterminated string";
            m_pos = m_text.size();
            t.end = m_pos;
            return t;
        }
        t.kind = Token::Kind::String;
        t.text = unescapeTilde(m_text.substr(m_pos + 1, p - m_pos - 1));
        m_pos = p + 1;
        t.end = m_pos;
        return t;
    }

    Token number(Token& t)
    {
        size_t p = m_pos;
        while (p < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[p]))) ++p;
        if (p < m_text.size() && m_text[p] == '.') {
            ++p;
            while (p < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[p]))) ++p;
        }
        // An "e" belongs to the number only if a digit follows it, after an optional sign: "1e5"
        // and "1e-5" are read whole, while for "1e" p stays on the "e" and the check below rejects
        // it.
        if (p < m_text.size() && (m_text[p] == 'e' || m_text[p] == 'E')) {
            size_t q = p + 1;
            if (q < m_text.size() && (m_text[q] == '+' || m_text[q] == '-')) ++q;
            if (q < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[q]))) {
                while (q < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[q]))) ++q;
                p = q;
            }
        }
        // A number may not run into a name: "12abc" is reported as "12a" instead of being split
        // into 12 and abc.
        if (p < m_text.size() && isIdentStart(m_text[p])) return bad(t, p + 1);
        t.kind = Token::Kind::Number;
        t.number = numtext::read(m_text.substr(m_pos, p - m_pos));
        m_pos = p;
        t.end = p;
        return t;
    }

    // A view of the caller's text, which must stay alive while the lexer is in use; tokens hold
    // their own copies.
    std::string_view m_text;
    size_t m_pos = 0;
};

class ParserImpl {
public:
    // Loads the first token, so m_tok is valid before any parse method runs. An error in that
    // first token is therefore already recorded when the constructor returns.
    explicit ParserImpl(std::string_view text) : m_text(text), m_lexer(text) { advance(); }

    AstPtr expression()
    {
        Depth d(*this);
        if (!d.ok) return nullptr;
        return orExpr();
    }

    bool atEnd() const { return m_tok.kind == Token::Kind::End; }
    const Token& token() const { return m_tok; }
    size_t lastEnd() const { return m_lastEnd; }
    void advance()
    {
        // The end of the token being consumed, which parseSortKeys needs to cut out a key's text
        // without the blanks or the direction after it.
        m_lastEnd = m_tok.end;
        m_tok = m_lexer.next();
        if (m_tok.kind == Token::Kind::Bad && m_error.empty())
            fail(m_tok.text == "unterminated string" ? "Unterminated string literal"
                                                     : "Unexpected character \"" + m_tok.text + "\"");
    }
    bool isOp(std::string_view op) const { return m_tok.kind == Token::Kind::Op && m_tok.text == op; }
    bool isWord(std::string_view w) const { return m_tok.kind == Token::Kind::Ident && vr::equalsIgnoreCase(m_tok.text, w); }
    // Keeps the first error only, since later ones tend to follow from it. The position is that of
    // the current token, counted from 1: "a + * b" fails at position 5. Call it before advancing
    // past the token to blame.
    void fail(std::string message)
    {
        if (m_error.empty()) m_error = message + " at position " + std::to_string(m_tok.begin + 1);
    }
    const std::string& error() const { return m_error; }

private:
    // Counts one level of recursion for as long as it is in scope. The destructor takes back the
    // level even when the limit was hit, so the count stays balanced on every return path.
    struct Depth {
        explicit Depth(ParserImpl& p) : parser(p)
        {
            // expression(), notExpr() and unary() each take a level, so a pair of parentheses
            // costs three: 65 nested pairs reach level 198 and pass, the 66th would need 201 and
            // fails.
            ok = ++parser.m_depth <= kMaxDepth;
            if (!ok) parser.fail("Expression is nested too deeply");
        }
        ~Depth() { --parser.m_depth; }
        ParserImpl& parser;
        bool ok;
    };

    AstPtr make(Ast::Kind k, size_t offset)
    {
        auto a = std::make_unique<Ast>();
        a->kind = k;
        a->offset = offset;
        return a;
    }

    AstPtr binary(std::string op, AstPtr l, AstPtr r, size_t offset)
    {
        // The 1000th binary operator is accepted, the 1001st fails. The count is never reset, so
        // all the keys of one sort list share it.
        if (++m_operators > kMaxOperators) {
            fail("Expression is too long");
            return nullptr;
        }
        auto a = make(Ast::Kind::Binary, offset);
        a->text = std::move(op);
        a->args.push_back(std::move(l));
        a->args.push_back(std::move(r));
        return a;
    }

    // Loops rather than recursing, so "a or b or c" becomes (a or b) or c at constant parse depth.
    // The node's text is lower case however the word was written. If binary() fails, l is null and
    // the loop ends. andExpr() works alike.
    AstPtr orExpr()
    {
        AstPtr l = andExpr();
        while (l && isWord("or")) {
            size_t at = m_tok.begin;
            advance();
            AstPtr r = andExpr();
            if (!r) return nullptr;
            l = binary("or", std::move(l), std::move(r), at);
        }
        return l;
    }

    AstPtr andExpr()
    {
        AstPtr l = notExpr();
        while (l && isWord("and")) {
            size_t at = m_tok.begin;
            advance();
            AstPtr r = notExpr();
            if (!r) return nullptr;
            l = binary("and", std::move(l), std::move(r), at);
        }
        return l;
    }

    // Binds looser than comparison: "not a = b" is not (a = b). It calls itself for "not not a",
    // hence its own depth check.
    AstPtr notExpr()
    {
        Depth d(*this);
        if (!d.ok) return nullptr;
        if (isWord("not")) {
            size_t at = m_tok.begin;
            advance();
            AstPtr operand = notExpr();
            if (!operand) return nullptr;
            auto a = make(Ast::Kind::Unary, at);
            a->text = "not";
            a->args.push_back(std::move(operand));
            return a;
        }
        return comparison();
    }

    bool isComparison() const
    {
        return isOp("=") || isOp("<>") || isOp("<") || isOp(">") || isOp("<=") || isOp(">=");
    }

    // Takes at most one comparison operator, so "a < b < c" is an error, while "(a < b) = c"
    // parses because the parentheses start a new expression.
    AstPtr comparison()
    {
        AstPtr l = additive();
        if (l && isComparison()) {
            std::string op = m_tok.text;
            size_t at = m_tok.begin;
            advance();
            AstPtr r = additive();
            if (!r) return nullptr;
            l = binary(op, std::move(l), std::move(r), at);
            if (isComparison()) {
                fail("Comparisons cannot be chained");
                return nullptr;
            }
        }
        return l;
    }

    // Groups from the left, which matters for "-": 10 - 4 - 3 is (10 - 4) - 3 = 3, not 9.
    // multiplicative() does the same for "/".
    AstPtr additive()
    {
        AstPtr l = multiplicative();
        while (l && (isOp("+") || isOp("-"))) {
            std::string op = m_tok.text;
            size_t at = m_tok.begin;
            advance();
            AstPtr r = multiplicative();
            if (!r) return nullptr;
            l = binary(op, std::move(l), std::move(r), at);
        }
        return l;
    }

    AstPtr multiplicative()
    {
        AstPtr l = unary();
        while (l && (isOp("*") || isOp("/"))) {
            std::string op = m_tok.text;
            size_t at = m_tok.begin;
            advance();
            AstPtr r = unary();
            if (!r) return nullptr;
            l = binary(op, std::move(l), std::move(r), at);
        }
        return l;
    }

    // A sign binds tighter than "*", so "-a * b" is (-a) * b, and "2 * -3" works because products
    // take their right operand from here. A negative number is a Unary node over a Number, not a
    // literal of its own.
    AstPtr unary()
    {
        Depth d(*this);
        if (!d.ok) return nullptr;
        if (isOp("-") || isOp("+")) {
            std::string op = m_tok.text;
            size_t at = m_tok.begin;
            advance();
            AstPtr operand = unary();
            if (!operand) return nullptr;
            // A leading "+" leaves no node, so it puts no type requirement on its operand.
            if (op == "+") return operand;
            auto a = make(Ast::Kind::Unary, at);
            a->text = "-";
            a->args.push_back(std::move(operand));
            return a;
        }
        return primary();
    }

    AstPtr primary()
    {
        // advance() records a bad token but cannot stop its callers; they stop here, at the next
        // operand they ask for.
        if (!m_error.empty()) return nullptr;
        const size_t at = m_tok.begin;
        switch (m_tok.kind) {
        case Token::Kind::Number: {
            auto a = make(Ast::Kind::Number, at);
            a->number = m_tok.number;
            advance();
            return a;
        }
        case Token::Kind::String: {
            auto a = make(Ast::Kind::String, at);
            a->text = m_tok.text;
            advance();
            return a;
        }
        case Token::Kind::ColumnNumber: {
            auto a = make(Ast::Kind::ColumnNumber, at);
            a->number = m_tok.number;
            advance();
            return a;
        }
        case Token::Kind::Ident: {
            // These three are reserved as operands. Words such as "for", "when" or "page" can
            // still be names.
            if (isWord("and") || isWord("or") || isWord("not")) {
                fail("Unexpected \"" + m_tok.text + "\"");
                return nullptr;
            }
            // Copied before advance() replaces m_tok. The token after the name then decides
            // between a plain name and a call.
            std::string name = m_tok.text;
            advance();
            if (!isOp("(")) {
                auto a = make(Ast::Kind::Name, at);
                a->text = std::move(name);
                return a;
            }
            advance();
            if (vr::equalsIgnoreCase(name, "case")) return caseForm(at);
            return call(std::move(name), at);
        }
        case Token::Kind::Op:
            if (isOp("(")) {
                advance();
                AstPtr inner = expression();
                if (!inner) return nullptr;
                if (!isOp(")")) {
                    fail("Missing \")\"");
                    return nullptr;
                }
                advance();
                // Parentheses get no node of their own; the grouping lives on in the shape of the
                // tree.
                return inner;
            }
            fail("Unexpected \"" + m_tok.text + "\"");
            return nullptr;
        case Token::Kind::End:
            fail("Unexpected end of expression");
            return nullptr;
        case Token::Kind::Bad:
            return nullptr;
        }
        return nullptr;
    }

    // Entered with the "(" already consumed, and consumes the matching ")". An aggregate range may
    // follow an argument and then closes the list.
    AstPtr call(std::string name, size_t at)
    {
        auto a = make(Ast::Kind::Call, at);
        a->text = std::move(name);
        if (isOp(")")) {
            advance();
            return a;
        }
        for (;;) {
            AstPtr arg = expression();
            if (!arg) return nullptr;
            a->args.push_back(std::move(arg));
            if (isWord("for")) {
                if (!aggregateScope(*a)) return nullptr;
            }
            if (isOp(",")) {
                // A filled scope means "for ..." has been read. Commas between distinct
                // expressions were taken by aggregateScope(), so one seen here would begin another
                // argument.
                if (!a->scope.empty()) {
                    fail("Unexpected \",\"");
                    return nullptr;
                }
                advance();
                continue;
            }
            if (isOp(")")) {
                advance();
                return a;
            }
            fail("Missing \")\" after the arguments of " + a->text);
            return nullptr;
        }
    }

    // "for all | page | group n | crosstab | graph | object [distinct [expr {, expr}]]"
    bool aggregateScope(Ast& a)
    {
        advance();
        if (m_tok.kind != Token::Kind::Ident) {
            fail("Expected all, page or group after for");
            return false;
        }
        static constexpr std::string_view kScopes[] = {"all", "page", "group", "crosstab", "graph", "object"};
        bool known = false;
        for (auto s : kScopes) known = known || isWord(s);
        if (!known) {
            fail("Unknown aggregate range \"" + m_tok.text + "\"");
            return false;
        }
        a.scope = m_tok.text;
        // Stored in lower case, so later comparisons need not care how it was written.
        for (char& c : a.scope) c = vr::lowerAscii(c);
        advance();
        if (a.scope == "group") {
            // The range test comes first because converting an out-of-range double to int is
            // undefined; written with "!", it rejects NaN as well. The second test refuses
            // fractions: 1.5 becomes 1, which differs.
            if (m_tok.kind != Token::Kind::Number || !(m_tok.number >= 1 && m_tok.number <= 99)
                || m_tok.number != static_cast<double>(static_cast<int>(m_tok.number))) {
                fail("Expected a group number from 1 to 99");
                return false;
            }
            a.level = static_cast<int>(m_tok.number);
            advance();
        }
        if (isWord("distinct")) {
            a.distinct = true;
            advance();
            // The list may be empty: "distinct" directly before ")" sets the flag and leaves
            // distinctBy empty.
            while (!isOp(")") && m_error.empty()) {
                AstPtr e = expression();
                if (!e) return false;
                a.distinctBy.push_back(std::move(e));
                if (isOp(",")) advance();
                else break;
            }
        }
        return m_error.empty();
    }

    // Reads on from "case(". The subject becomes args[0] and the value after "else", if there is
    // one, args[1], so the size of args tells whether there is a default. For example, "case(n
    // when 1, 3 to 5, is > 9 then 'x' else 'y')" gives one arm with three tests: equal to 1, the
    // range 3 to 5, and > 9.
    AstPtr caseForm(size_t at)
    {
        auto a = make(Ast::Kind::Case, at);
        a->text = "case";
        AstPtr subject = expression();
        if (!subject) return nullptr;
        a->args.push_back(std::move(subject));
        while (isWord("when")) {
            advance();
            CaseArm arm;
            for (;;) {
                CaseArm::Test test;
                if (isWord("is")) {
                    advance();
                    if (!isComparison()) {
                        fail("Expected a comparison after IS");
                        return nullptr;
                    }
                    test.kind = CaseArm::Test::Kind::Is;
                    test.op = m_tok.text;
                    advance();
                }
                // A test value stops short of comparisons and and/or, which need parentheses here.
                test.a = additive();
                if (!test.a) return nullptr;
                // Only a plain value can open a range; after "is > 9" a "to" is left unread and
                // ends in "Expected THEN".
                if (test.kind == CaseArm::Test::Kind::Equal && isWord("to")) {
                    advance();
                    test.kind = CaseArm::Test::Kind::Range;
                    test.b = additive();
                    if (!test.b) return nullptr;
                }
                arm.tests.push_back(std::move(test));
                if (!isOp(",")) break;
                advance();
            }
            if (!isWord("then")) {
                fail("Expected THEN");
                return nullptr;
            }
            advance();
            arm.result = expression();
            if (!arm.result) return nullptr;
            a->arms.push_back(std::move(arm));
        }
        if (a->arms.empty()) {
            fail("Expected WHEN");
            return nullptr;
        }
        if (isWord("else")) {
            advance();
            AstPtr other = expression();
            if (!other) return nullptr;
            a->args.push_back(std::move(other));
        }
        if (!isOp(")")) {
            fail("Missing \")\" after CASE");
            return nullptr;
        }
        advance();
        return a;
    }

    std::string_view m_text;
    Lexer m_lexer;
    Token m_tok;
    size_t m_lastEnd = 0;
    int m_depth = 0;
    int m_operators = 0;
    std::string m_error;
};

std::string_view trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

}  // namespace

// Takes the literal without its quotes. An escape yields one character from at least two, so the
// result never outgrows the reserved size.
std::string unescapeTilde(std::string_view body)
{
    std::string out;
    out.reserve(body.size());
    for (size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        // A "~" at the very end has nothing to escape and stays as it is.
        if (c != '~' || i + 1 >= body.size()) {
            out += c;
            continue;
        }
        char e = body[++i];
        switch (e) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'f': out += '\f'; break;
        case 'b': out += '\b'; break;
        case 'v': out += '\v'; break;
        default:
            // A decimal code needs exactly three digits: "~065" gives "A" (65), but "~65" only
            // drops the "~" and gives the text "65".
            if (std::isdigit(static_cast<unsigned char>(e)) && i + 2 < body.size() &&
                std::isdigit(static_cast<unsigned char>(body[i + 1])) &&
                std::isdigit(static_cast<unsigned char>(body[i + 2]))) {
                int code = (e - '0') * 100 + (body[i + 1] - '0') * 10 + (body[i + 2] - '0');
                // A code above 255 does not fit a byte and is treated as an escaped digit: "~300"
                // becomes "300".
                if (code <= 255) {
                    out += static_cast<char>(code);
                    i += 2;
                    break;
                }
            }
            out += e;
        }
    }
    return out;
}

AstPtr Parser::parse(std::string_view text, std::string& error)
{
    error.clear();
    ParserImpl p(text);
    if (p.atEnd() && p.error().empty()) {
        error = "Expression is empty";
        return nullptr;
    }
    AstPtr tree = p.expression();
    // expression() stops at the first token it cannot use, so anything left over is an error: "a
    // b" fails at position 3. If an error is already recorded, this call changes nothing.
    if (tree && !p.atEnd()) p.fail("Unexpected \"" + p.token().text + "\"");
    if (!p.error().empty()) {
        error = p.error();
        return nullptr;
    }
    return tree;
}

// An empty text is a valid list with no keys. Each round either consumes at least one token or
// fails, so the loop ends.
bool Parser::parseSortKeys(std::string_view text, std::vector<SortKey>& keys, std::string& error)
{
    keys.clear();
    error.clear();
    ParserImpl p(text);
    while (!p.atEnd() && p.error().empty()) {
        const size_t begin = p.token().begin;
        AstPtr e = p.expression();
        if (!e) break;
        SortKey key;
        // Taken from the source between the key's first and last token: for "LookUpDisplay(c)  A"
        // that is "LookUpDisplay(c)".
        key.text = std::string(trim(text.substr(begin, p.lastEnd() - begin)));
        key.expr = std::move(e);
        // Looked for only after a complete expression, so a column named "a" can still be a key:
        // "a A" sorts it ascending. But "a d" is one descending key, not two keys.
        if (p.isWord("a") || p.isWord("d")) {
            key.ascending = p.isWord("a");
            p.advance();
        }
        keys.push_back(std::move(key));
        if (p.isOp(",")) {
            p.advance();
            if (p.atEnd()) p.fail("Expected a sort key after \",\"");
        }
    }
    if (!p.error().empty()) {
        error = p.error();
        // Keys read before the error are dropped, so the caller gets the whole list or none.
        keys.clear();
        return false;
    }
    return true;
}

}  // namespace vr::dp
