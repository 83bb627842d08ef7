// Describe never fails: anything it cannot answer is "!", so callers may ask freely about any path.
#include "runtime/datapane/syntax/describer.h"

#include <charconv>

#include "runtime/datapane/syntax/escape.h"
#include "runtime/datapane/syntax/evaluator.h"
#include "runtime/datapane/syntax/object_kinds.h"
#include "runtime/datapane/syntax/pane_model.h"
#include "runtime/datapane/syntax/syntax_reader.h"

namespace vr::dp {

namespace {

// Answers a blank-separated list of requests about a definition, one line of answer for each.
// describe cuts the text into evaluate calls and paths; describePath offers a path to the
// evaluator first, then sends it to pane or object, which read the model. Two answers must be kept
// apart: "!" stands for a path or call that has no answer, "?" for a known attribute without a
// value. Nothing here changes the model.
constexpr std::string_view kNone = "!";
constexpr std::string_view kNoValue = "?";

constexpr std::string_view kTableColumnAttributes[] = {
    "dbname", "update", "key", "updatewhereclause", "values", "initial", "validation", "validationmsg"};

bool isTableColumnAttribute(std::string_view attr)
{
    for (std::string_view a : kTableColumnAttributes)
        if (a == attr) return true;
    return false;
}

constexpr std::string_view kStyleFlags[] = {"required", "nilisnull", "allowedit", "displayonly", "readonly",
    "codetable", "autoselect", "autohscroll", "autovscroll", "focusrectangle", "spin", "vscrollbar", "hscrollbar",
    "useasborder", "showlist", "lefttext", "threed", "scale"};

bool isStyleFlag(std::string_view attr)
{
    for (std::string_view a : kStyleFlags)
        if (a == attr) return true;
    return false;
}

std::string join(const std::vector<std::string>& parts, char sep)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

// Resolves "#n" to the name of column n; other names pass unchanged. Empty when n is no column.
std::string resolveColumnNumber(const PaneModel& model, const std::string& name)
{
    if (name.empty() || name[0] != '#') return name;
    int n = 0;
    auto [p, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
    if (ec != std::errc() || p != name.data() + name.size() || n < 1 || n > static_cast<int>(model.columns().size()))
        return {};
    return model.columns()[static_cast<std::size_t>(n - 1)].name;
}

// Sort criteria in the one form their readers split: "key A, key2 D". Keys and directions may be separated
// by commas or blanks in the definition; text that does not pair up is answered as written.
std::string normalizedSort(const std::string& text)
{
    std::vector<std::string> tokens;
    std::string current;
    // Commas and blanks inside parentheses belong to the key, so "if(a, 1, 2) D" gives two tokens,
    // "if(a, 1, 2)" and "D".
    int depth = 0;
    for (char c : text) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (depth <= 0 && (c == ',' || isBlank(c))) {
            // Empty tokens are dropped, so a comma followed by a blank counts as one separator.
            if (!current.empty()) tokens.push_back(std::move(current));
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.empty()) tokens.push_back(std::move(current));
    std::string out;
    for (std::size_t i = 0; i < tokens.size(); i += 2) {
        // Tokens are read as pairs of key and direction: "name a dept D" becomes "name A, dept D",
        // while "name a, dept" has three tokens and comes back unchanged.
        if (i + 1 >= tokens.size()) return text;
        std::string dir = lowerAscii(tokens[i + 1]);
        if (dir != "a" && dir != "d") return text;
        if (!out.empty()) out += ", ";
        out += tokens[i] + (dir == "a" ? " A" : " D");
    }
    return out;
}

}  // namespace

// A recognised "edit.style" decides. Without one, the style is inferred from the attributes
// present, in the order of the prefixes below and not of the list: with both "ddlb.limit" and
// "dddw.name" set, the answer is "dddw".
std::string editStyleOf(const AttributeList& attrs)
{
    if (const std::string* s = attrs.find("edit.style")) {
        std::string style = lowerAscii(*s);
        if (isEditStylePrefix(style)) return style;
    }
    for (std::string_view prefix : {"dddw", "ddlb", "checkbox", "radiobuttons", "editmask"}) {
        for (const Attribute& a : attrs.entries()) {
            // The dot right after the prefix is required, so a longer word that merely begins with
            // a prefix does not match.
            if (a.key.size() > prefix.size() && a.key.compare(0, prefix.size(), prefix) == 0
                && a.key[prefix.size()] == '.')
                return std::string(prefix);
        }
    }
    return "edit";
}

// Plain text is returned bare. An expression is put in double quotes with "~" before each quote
// and tilde, so a="x" inside it becomes a=~"x~"; its tab stays as it is.
std::string Describer::describeForm(const Attribute& value)
{
    if (!isExpressionForm(&value)) return value.value;
    std::string out = "\"";
    for (char c : value.value) {
        if (c == '"' || c == '~') out += '~';
        out += c;
    }
    return out + "\"";
}

std::string Describer::describe(std::string_view request) const
{
    // Callers ask a few attributes at a time; a request beyond these bounds is not answered.
    constexpr std::size_t kMaxRequests = 4096;
    constexpr std::size_t kMaxAnswer = 64u * 1024u * 1024u;
    std::size_t answerSize = 0;
    if (request.size() > SyntaxReader::kMaxText) return std::string(kNone);
    std::vector<std::string> answers;
    SyntaxReader r(request);
    while (true) {
        r.skipBlanks();
        if (r.atEnd()) break;
        // Passing a bound replaces the whole result, not just the rest: a 4097th request makes the
        // answer a single "!".
        if (answers.size() >= kMaxRequests || answerSize > kMaxAnswer) return std::string(kNone);
        if (!answers.empty()) answerSize += answers.back().size();
        std::size_t start = r.offset();
        std::string word = r.readName();
        // Taken before the blanks are skipped, so that a path ends at its own last character and
        // does not run on into the next request.
        std::size_t afterWord = r.offset();
        r.skipBlanks();
        // The word alone is not enough: without a "(" after it, "evaluate" is handled as a path.
        if (equalsIgnoreCase(word, "evaluate") && r.peek() == '(') {
            r.advance();
            // This stays the answer when the call is malformed, when there is no evaluator, or
            // when the evaluator returns nothing.
            std::string answer(kNone);
            try {
                r.skipBlanks();
                if (r.peek() != '"' && r.peek() != '\'') r.fail(r.offset(), "a quoted expression is expected.");
                RawValue expr = r.readValue(false, 0);
                r.skipBlanks();
                if (r.peek() != ',') r.fail(r.offset(), "a \",\" is expected.");
                r.advance();
                r.skipBlanks();
                std::string number;
                if (r.peek() == '-' || r.peek() == '+') {
                    number += r.peek();
                    r.advance();
                }
                number += r.readName();
                r.skipBlanks();
                if (r.peek() != ')') r.fail(r.offset(), "a \")\" is expected.");
                r.advance();
                if (number.empty()) r.fail(start, "the row is not a number.");
                long row = 0;
                // from_chars accepts a leading minus but no plus, so a plus is stepped over: "+3"
                // gives row 3. A sign alone fails the check below.
                auto [p, ec] = std::from_chars(number.data() + (number[0] == '+' ? 1 : 0),
                                               number.data() + number.size(), row);
                if (ec != std::errc() || p != number.data() + number.size()) r.fail(start, "the row is not a number.");
                if (m_evaluator)
                    if (auto v = m_evaluator->evaluate(expr.text, row)) answer = *v;
            } catch (const SyntaxFailure&) {
                while (!r.atEnd() && !isBlank(r.peek())) r.advance();
            }
            // A failed call still adds its one answer, which keeps the answers in step with the
            // requests. Reading resumes at the first blank after the point of failure, so further
            // words of a broken call are answered as requests of their own.
            answers.push_back(std::move(answer));
            continue;
        }
        // a path: everything up to the next blank
        std::size_t end = afterWord;
        std::string_view text = r.text();
        while (end < text.size() && !isBlank(text[end])) ++end;
        while (r.offset() < end) r.advance();
        answers.push_back(describePath(text.substr(start, end - start)));
    }
    return join(answers, '\n');
}

// The evaluator comes first, so a runtime value hides what the definition says. Otherwise the
// first dot divides the path: "#2.ColType" asks object for "#2" and "coltype". The name keeps its
// case, the attribute is lowered because the comparisons further on are with lower-case text.
std::string Describer::describePath(std::string_view path) const
{
    std::string lower = lowerAscii(path);
    if (m_evaluator)
        if (auto v = m_evaluator->describeRuntime(lower)) return *v;
    if (lower.rfind("datapane.", 0) == 0) return pane(lower.substr(9));
    std::size_t dot = lower.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == lower.size()) return std::string(kNone);
    return object(std::string(path.substr(0, dot)), lower.substr(dot + 1));
}

// The order of the tests sets the precedence: fixed names, then "table.", then bands, then the
// pane's own attributes. A path that starts with a band's name and a dot is settled there and
// never reaches the pane attributes.
std::string Describer::pane(const std::string& rest) const
{
    const PaneModel& m = m_model;
    if (rest == "objects") {
        std::vector<std::string> names;
        for (const PaneObject& o : m.objects())
            if (!o.name.empty()) names.push_back(o.name);
        return join(names, '\t');
    }
    if (rest == "bands") {
        std::vector<std::string> names;
        for (const Band& b : m.bands()) names.push_back(b.name);
        return join(names, '\t');
    }
    if (rest == "syntax") return m.toText();
    if (rest == "column.count") return std::to_string(m.columns().size());
    if (rest.rfind("table.", 0) == 0) {
        std::string attr = rest.substr(6);
        const AttributeList& t = m.table();
        if (attr == "columns") {
            std::vector<std::string> names;
            for (const TableColumn& c : m.columns()) names.push_back(c.name);
            return join(names, '\t');
        }
        // The names asked for differ from the stored ones here: "select" reads "retrieve" and
        // "updatetable" reads "update". Absent select and sort text is answered as empty, while an
        // absent update table, filter or argument list gives "?".
        if (attr == "select") return t.get("retrieve");
        if (attr == "updatetable") return t.get("update", kNoValue);
        if (attr == "updatewhere") return t.get("updatewhere", "0");
        if (attr == "updatekeyinplace") return lowerAscii(t.get("updatekeyinplace", "no"));
        if (attr == "sort") return normalizedSort(t.get("sort"));
        if (attr == "filter") return t.get("filter", kNoValue);
        if (attr == "arguments") return t.get("arguments", kNoValue);
        if (const Attribute* v = t.entry(attr)) return describeForm(*v);
        return std::string(kNone);
    }
    // "<band>.<attr>": the longest band name that prefixes the path ("header.1.height" before "header.")
    const Band* best = nullptr;
    // The size test demands at least one character after the dot, so "header." matches no band.
    for (const Band& b : m.bands()) {
        if (rest.size() > b.name.size() + 1 && rest.compare(0, b.name.size(), b.name) == 0
            && rest[b.name.size()] == '.' && (!best || b.name.size() > best->name.size()))
            best = &b;
    }
    if (best) {
        std::string attr = rest.substr(best->name.size() + 1);
        // A stored value comes first; the three names below have defaults, and other names are
        // unknown for a band.
        if (const Attribute* v = best->attrs.entry(attr)) return describeForm(*v);
        if (attr == "height") return "0";
        if (attr == "color") return std::string(kNoValue);
        if (attr == "height.autosize") return "no";
        return std::string(kNone);
    }
    auto info = paneAttribute(rest);
    if (const Attribute* v = m.pane().entry(rest)) {
        // Yes/no attributes are answered in one form however they were written; a value that
        // parseYesNo does not recognise is shown as it stands.
        if (info && info->value == PaneValue::YesNo) return parseYesNo(v->value).value_or(describeForm(*v));
        return describeForm(*v);
    }
    // A known attribute that was not set answers its default. The names after it get fixed
    // answers, reached when the evaluator gave none for them.
    if (info) return std::string(info->fallback);
    if (rest == "data") return "";
    if (rest == "firstrowonpage" || rest == "lastrowonpage") return "0";
    return std::string(kNone);
}

// A name may stand for an object, a table column or both, and the two are looked up separately.
// Attributes of the table column are settled first, visual ones after that from the object.
std::string Describer::object(const std::string& rawName, const std::string& attr) const
{
    const PaneModel& m = m_model;
    std::string name = resolveColumnNumber(m, rawName);
    if (name.empty()) return std::string(kNone);
    int oi = m.objectIndex(name);
    int ci = m.columnIndex(name);
    if (oi < 0 && ci < 0) return std::string(kNone);
    const PaneObject* o = oi >= 0 ? &m.objects()[static_cast<std::size_t>(oi)] : nullptr;
    const TableColumn* c = ci >= 0 ? &m.columns()[static_cast<std::size_t>(ci)] : nullptr;
    if (o && o->kind != "column") c = nullptr;  // a column's name belongs to its column object only

    // At least one of o and c is set here: c is cleared only when an object exists, so c->name is
    // reached only with a column.
    if (attr == "name") return o ? o->name : c->name;
    if (attr == "type") return o ? o->kind : std::string("column");
    if (c) {
        // Numbered from 1, so the answer can be used again as "#n".
        if (attr == "id") return std::to_string(ci + 1);
        if (attr == "coltype") return c->type.text();
        if (isTableColumnAttribute(attr)) {
            // What an absent attribute answers depends on its name: "no" for the three update
            // flags, empty for "dbname", and for the others the object's own attribute or else
            // "?".
            const Attribute* v = c->attrs.entry(attr);
            if (attr == "update" || attr == "key" || attr == "updatewhereclause")
                return v ? parseYesNo(v->value).value_or(v->value) : std::string("no");
            if (attr == "dbname") return v ? v->value : std::string();
            if (!v && o) v = o->attrs.entry(attr);  // a code table may also stand with the column's object
            if (!v) return std::string(kNoValue);
            return attr == "values" ? v->value : describeForm(*v);  // code tables hold tabs between display and data
        }
    } else if (attr == "id" || attr == "coltype" || isTableColumnAttribute(attr)) {
        // For an object that is no column these names have no answer, even if its attribute list
        // holds one of them.
        return std::string(kNone);
    }
    if (!o) return std::string(kNone);  // a column without an object has no visual attributes
    std::size_t dot = attr.find('.');
    if (dot != std::string::npos && isEditStylePrefix(attr.substr(0, dot))) {
        if (o->kind != "column") return std::string(kNone);
        return editStyle(oi, attr);
    }
    // The value in the definition comes before the default for this kind of object.
    if (const Attribute* v = o->attrs.entry(attr)) return describeForm(*v);
    if (auto f = attributeFallback(o->kind, attr)) return *f;
    return std::string(kNone);
}

// Expects a valid object index and an attribute with a dot in it, both of which object has checked
// before calling.
std::string Describer::editStyle(int objectIndex, const std::string& attr) const
{
    const AttributeList& attrs = m_model.objects()[static_cast<std::size_t>(objectIndex)].attrs;
    std::string style = editStyleOf(attrs);
    // Answers the style in effect, which may be inferred, and not the stored text.
    if (attr == "edit.style") return style;
    std::size_t dot = attr.find('.');
    std::string prefix = attr.substr(0, dot);
    std::string rest = attr.substr(dot + 1);
    // Stored values are shown only for the style in effect. With "edit.style" set to "ddlb", a
    // stored "dddw.name" still answers "?".
    if (prefix == style) {
        if (const Attribute* v = attrs.entry(attr)) {
            if (isStyleFlag(rest)) return parseYesNo(v->value).value_or(describeForm(*v));
            return describeForm(*v);
        }
        if (isStyleFlag(rest)) return "no";
        // The column count tells whether the style is in use: unset it is "1" for radio buttons in
        // effect, and "0" under another style.
        if (prefix == "radiobuttons" && rest == "columns") return "1";
        return std::string(kNoValue);
    }
    if (isStyleFlag(rest)) return "no";
    if (prefix == "radiobuttons" && rest == "columns") return "0";
    return std::string(kNoValue);
}

}  // namespace vr::dp
