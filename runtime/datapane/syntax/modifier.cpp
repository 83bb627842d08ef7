// Every statement is applied to the definition in order (so a later statement may use an object created by
// an earlier one), each change recorded in a journal; a faulty statement takes all of them back. A Modify
// thus costs what it changes, not what the definition holds.
#include "runtime/datapane/syntax/modifier.h"

#include <charconv>

#include "runtime/datapane/syntax/describer.h"
#include "runtime/datapane/syntax/escape.h"
#include "runtime/datapane/syntax/evaluator.h"
#include "runtime/datapane/syntax/model_journal.h"
#include "runtime/datapane/syntax/object_kinds.h"
#include "runtime/datapane/syntax/pane_model.h"
#include "runtime/datapane/syntax/syntax_reader.h"

namespace vr::dp {

namespace {

// The refusal text in assignPane spells this limit out, so the two change together.
constexpr long long kMaxZoom = 1000;
// What Describe answers for an unset attribute without a default; written bare in a Modify, it returns an
// attribute to unset.
constexpr std::string_view kUnsetAnswer = "?";

// A changed attribute keeps the form it was written in (bare, single or double quotes), so that writing
// back the value Describe answered gives the definition's text back; a new one takes `quote`.
char keptQuote(const AttributeList& list, std::string_view name, char quote)
{
    // Entries are compared by their key, so the name is folded to lower case first.
    const std::string key = lowerAscii(name);
    for (const Attribute& a : list.entries())
        if (a.key == key) return a.quote;
    return quote;
}

// Carries out one parsed statement at a time. It reads the definition through m_work and changes
// it through the journal; both refer to the same model, so each check sees what earlier statements
// did. A refusal throws through fail and leaves the undoing to the journal, which is why changes
// may be recorded before all checks have passed.
class Applier {
public:
    Applier(ModelJournal& journal, Evaluator* evaluator, ChangeSet& changes, const SyntaxReader& reader)
        : m_journal(journal), m_work(journal.model()), m_evaluator(evaluator), m_changes(changes), m_reader(reader)
    {
    }

    void assign(const std::string& path, const RawValue& value, std::size_t at);
    void create(const std::string& kind, const std::vector<RawItem>& items, std::size_t at);
    void destroy(const std::string& name, bool column, std::size_t at);

private:
    [[noreturn]] void fail(std::size_t at, std::string message) const { m_reader.fail(at, std::move(message)); }
    void assignPane(const std::string& attr, const RawValue& value, std::size_t at);
    void assignObject(const std::string& name, const std::string& attr, const RawValue& value, std::size_t at);
    std::string checkedObjectValue(const PaneObject& o, const std::string& attr, const RawValue& value) const;
    void checkExpression(std::string_view expression, std::size_t at) const;

    ModelJournal& m_journal;
    const PaneModel& m_work;  // read only: changes go through the journal
    Evaluator* m_evaluator;
    ChangeSet& m_changes;
    const SyntaxReader& m_reader;
};

// Turns "#2" into the name of the second table column and passes other names through. "#0", "#2a"
// or a number past the last column gives an empty name, which assignObject refuses.
std::string resolveNumber(const PaneModel& model, const std::string& name)
{
    if (name.empty() || name[0] != '#') return name;
    int n = 0;
    auto [p, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
    if (ec != std::errc() || p != name.data() + name.size() || n < 1 || n > static_cast<int>(model.columns().size()))
        return {};
    return model.columns()[static_cast<std::size_t>(n - 1)].name;
}

void Applier::checkExpression(std::string_view expression, std::size_t at) const
{
    // Without an evaluator there is nothing to compile against, and expressions are stored
    // unchecked.
    if (!m_evaluator) return;
    if (auto error = m_evaluator->checkExpression(expression, m_work)) fail(at, *error);
}

// The attribute part is taken from the lower-case path, the object name from the text as written,
// so that error messages show the caller's spelling. Folding ASCII case keeps the length, so one
// dot position fits both strings. Only the first dot splits: "a.edit.limit" is attribute
// "edit.limit" of object "a".
void Applier::assign(const std::string& rawPath, const RawValue& value, std::size_t at)
{
    std::string path = lowerAscii(rawPath);
    if (path.rfind("datapane.", 0) == 0) {
        assignPane(path.substr(9), value, at);
        m_changes.attributes.push_back(path);
        return;
    }
    std::size_t dot = rawPath.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == rawPath.size()) fail(at, "incorrect syntax.");
    assignObject(rawPath.substr(0, dot), path.substr(dot + 1), value, at);
}

// Tries the table clause, then the bands, then the pane's own attributes; the first group that
// matches decides. Errors about the value point at value.offset, errors about the path at the
// start of the statement.
void Applier::assignPane(const std::string& attr, const RawValue& value, std::size_t at)
{
    const std::string& v = value.text;
    if (attr.rfind("table.", 0) == 0) {
        std::string t = attr.substr(6);
        // The clause is recorded before the value is checked. A refusal below throws, and the
        // journal then puts the old clause back.
        AttributeList& table = m_journal.table();
        m_changes.tableChanged = true;
        // The path and the stored key differ for two attributes: "select" is kept as "retrieve"
        // and "updatetable" as "update".
        if (t == "select") table.set("retrieve", v, '"');
        else if (t == "updatetable") {
            if (!v.empty() && !isIdentifier(v, true)) fail(value.offset, "the update table \"" + v + "\" is not a valid name.");
            table.set("update", v, '"');
        } else if (t == "updatewhere") {
            // Compared as text, not as a number, so "01" is refused.
            if (v != "0" && v != "1" && v != "2") fail(value.offset, "UpdateWhere must be 0, 1 or 2.");
            table.set("updatewhere", v, 0);
        } else if (t == "updatekeyinplace") {
            auto yn = parseYesNo(v);
            if (!yn) fail(value.offset, "UpdateKeyInPlace must be yes or no.");
            table.set("updatekeyinplace", *yn, 0);
        } else if (t == "sort" || t == "filter") {
            if (v.empty()) table.remove(t);  // cleared: no criteria ("?" for the filter)
            else table.set(t, v, '"');
        } else if (t == "arguments") {
            PaneModel::parseArguments(v);
            table.set("arguments", v, '"');
        } else {
            fail(at, "unknown attribute \"datapane." + attr + "\".");
        }
        return;
    }
    // band attributes
    const Band* best = nullptr;
    // A band name may itself contain a dot, so the longest match wins: with bands "header" and
    // "header.1", the path "header.1.height" must leave "height", not "1.height". At least one
    // character has to follow the dot.
    for (const Band& b : m_work.bands()) {
        if (attr.size() > b.name.size() + 1 && attr.compare(0, b.name.size(), b.name) == 0 && attr[b.name.size()] == '.'
            && (!best || b.name.size() > best->name.size()))
            best = &b;
    }
    if (best) {
        Band* band = &m_journal.band(best->name);
        std::string a = attr.substr(best->name.size() + 1);
        if (a == "height") {
            auto n = parseRoundedNumber(v);
            if (!n) fail(value.offset, "the band height must be a number.");
            if (*n < 0) fail(value.offset, "the band height must not be negative.");
            band->attrs.set("height", std::to_string(*n), 0);
        } else if (a == "height.autosize") {
            auto yn = parseYesNo(v);
            if (!yn) fail(value.offset, "height.autosize must be yes or no.");
            band->attrs.set(a, *yn, 0);
        } else if (a == "color") {
            band->attrs.set(a, v, value.quote ? value.quote : '"', value.formSeparator);
        } else {
            fail(at, "unknown attribute \"datapane." + attr + "\".");
        }
        return;
    }
    auto info = paneAttribute(attr);
    if (!info) fail(at, "unknown attribute \"datapane." + attr + "\".");
    AttributeList& pane = m_journal.pane();
    // A print setting copied from a Describe answer may be empty or "?": the setting returns to its default.
    if (attr.rfind("print.", 0) == 0 && info->value != PaneValue::Text && (v.empty() || v == "?")) {
        pane.remove(attr);
        return;
    }
    // Describe's "?" of an unset attribute, written back bare, leaves it unset.
    if (value.quote == 0 && v == kUnsetAnswer && info->fallback == kUnsetAnswer) {
        // This applies only where the fallback is "?" itself; elsewhere a bare ? goes on to the
        // checks below and is refused as a number or yes/no. A quoted "?" in a text attribute is
        // stored as text.
        pane.remove(attr);
        return;
    }
    std::string stored = v;
    switch (info->value) {
    case PaneValue::Text: break;
    case PaneValue::YesNo: {
        auto yn = parseYesNo(v);
        if (!yn) fail(value.offset, "\"" + attr + "\" must be yes or no.");
        stored = *yn;
        break;
    }
    case PaneValue::Integer:
    case PaneValue::NonNegative:
    case PaneValue::Zoom:
    case PaneValue::Units:
    case PaneValue::Orientation: {
        // The numeric kinds share the parse and then differ in range: Integer has none, Zoom takes
        // 1 and 1000 but not 0 or 1001. The text stored is the parsed number written out again,
        // not the spelling in the statement.
        auto n = parseRoundedNumber(v);
        if (!n) fail(value.offset, "\"" + attr + "\" must be a number.");
        if (info->value == PaneValue::NonNegative && *n < 0) fail(value.offset, "\"" + attr + "\" must not be negative.");
        if (info->value == PaneValue::Zoom && (*n < 1 || *n > kMaxZoom))
            fail(value.offset, "the zoom must be between 1 and 1000.");
        if (info->value == PaneValue::Units && (*n < 0 || *n > 3)) fail(value.offset, "the units must be 0, 1, 2 or 3.");
        if (info->value == PaneValue::Orientation && (*n < 0 || *n > 2))
            fail(value.offset, "the orientation must be 0, 1 or 2.");
        stored = std::to_string(*n);
        break;
    }
    }
    // Only text can hold an expression form; for the other kinds the parsed value has replaced
    // what was written, so the separator flag is dropped. A new number or yes/no is stored bare,
    // while an existing entry keeps its quotes.
    const bool text = info->value == PaneValue::Text;
    pane.set(attr, stored, keptQuote(pane, attr, text ? '"' : 0), text && value.formSeparator);
}

// Returns the text to store, or throws. Only the kind of o is read, so create can pass an object
// that is still being built. The order of the tests matters: a code table contains tabs that
// separate no expression, so it leaves first, and an expression form must leave before the number
// checks, which "0\tif(...)" would fail.
std::string Applier::checkedObjectValue(const PaneObject& o, const std::string& attr, const RawValue& value) const
{
    const std::string& v = value.text;
    const std::size_t at = value.offset;
    if (attr == "values") return v;  // a code table: "display\tdata/..."
    if (value.formSeparator) {
        // The expression is what follows the first tab: of "0\tif(a>1,1,0)" only "if(a>1,1,0)" is
        // compiled, and the default in front goes unchecked.
        checkExpression(v.substr(v.find('\t') + 1), at);
        return v;
    }
    if (isCoordinateAttribute(attr)) {
        auto n = parseRoundedNumber(v);
        if (!n) fail(at, "\"" + attr + "\" must be a number.");
        // Of the coordinates only width and height are refused below zero; a position may be
        // negative.
        if ((attr == "width" || attr == "height") && *n < 0) fail(at, "\"" + attr + "\" must not be negative.");
        return std::to_string(*n);
    }
    if (attr == "border") {
        if (v.empty()) return v;
        auto n = parseRoundedNumber(v);
        if (!n || *n < 0 || *n > 6) fail(at, "the border must be a number from 0 to 6.");
        return std::to_string(*n);
    }
    if (attr == "band") {
        if (!m_work.isObjectBand(v)) fail(at, "unknown band \"" + v + "\".");
        return lowerAscii(v);
    }
    if (attr == "expression" && o.kind == "compute") checkExpression(v, at);
    return v;
}

// A name can stand for a table column, for an object, or for both when a column object shows the
// column. The attributes listed below belong to the table column and go there; the rest go to the
// object.
void Applier::assignObject(const std::string& rawName, const std::string& attr, const RawValue& value, std::size_t at)
{
    std::string name = resolveNumber(m_work, rawName);
    int oi = m_work.objectIndex(name);
    int ci = m_work.columnIndex(name);
    if (name.empty() || (oi < 0 && ci < 0)) fail(at, "unknown object \"" + rawName + "\".");
    // An object of another kind hides a table column of the same name, so its attributes are not
    // written into the table.
    if (oi >= 0 && m_work.objects()[static_cast<std::size_t>(oi)].kind != "column") ci = -1;
    // create compares a column object's name and id with the table only once, when the object is
    // made; a later change of either would bypass that.
    if (attr == "name" || attr == "type" || attr == "id" || attr == "coltype")
        fail(at, "the attribute \"" + attr + "\" cannot be changed.");
    // The change set gets the resolved name, so "#2.dbname" is reported under the name of the
    // second column.
    std::string lowerName = lowerAscii(ci >= 0 ? m_work.columns()[static_cast<std::size_t>(ci)].name : name);
    if (ci >= 0 && (attr == "dbname" || attr == "update" || attr == "key" || attr == "updatewhereclause"
                    || attr == "values" || attr == "initial" || attr == "validation" || attr == "validationmsg")) {
        TableColumn& col = m_journal.column(static_cast<std::size_t>(ci));
        std::string v = value.text;
        if (attr == "update" || attr == "key" || attr == "updatewhereclause") {
            auto yn = parseYesNo(v);
            if (!yn) fail(value.offset, "\"" + attr + "\" must be yes or no.");
            v = *yn;
        }
        const bool flag = attr == "update" || attr == "key" || attr == "updatewhereclause";
        col.attrs.set(attr, v, flag ? 0 : '"', !flag && value.formSeparator);
        m_changes.tableChanged = true;
        m_changes.attributes.push_back(lowerName + "." + attr);
        return;
    }
    // Reached with a table column that has no object: its table attributes can be set above, but
    // there is nowhere to keep a display attribute.
    if (oi < 0) fail(at, "the column \"" + name + "\" has no object for \"" + attr + "\".");
    const PaneObject& o = m_work.objects()[static_cast<std::size_t>(oi)];
    std::size_t dot = attr.find('.');
    // Column objects take any attribute under an edit style prefix, such as "edit.", even one that
    // is neither set nor has a fallback.
    bool styleAttribute = o.kind == "column" && dot != std::string::npos && isEditStylePrefix(attr.substr(0, dot));
    if (!styleAttribute && !o.attrs.contains(attr) && !attributeFallback(o.kind, attr))
        fail(at, "unknown attribute \"" + attr + "\" of \"" + o.name + "\".");
    // The limit counts only for a new attribute; replacing one in a full list still works.
    if (!o.attrs.contains(attr) && o.attrs.entries().size() >= PaneModel::kMaxAttributes)
        fail(at, "too many attributes.");
    // A bare "?" returns an attribute to unset, where Describe answers its fallback again.
    if (value.quote == 0 && value.text == kUnsetAnswer && attributeFallback(o.kind, attr)) {
        m_journal.objectAttributes(static_cast<std::size_t>(oi)).remove(attr);
        m_changes.attributes.push_back(lowerAscii(o.name) + "." + attr);
        return;
    }
    // The value is checked before the attribute list is recorded, so an expression is compiled
    // against the definition as it was before this assignment.
    std::string v = checkedObjectValue(o, attr, value);
    AttributeList& attrs = m_journal.objectAttributes(static_cast<std::size_t>(oi));
    attrs.set(attr, v, keptQuote(attrs, attr, value.quote ? value.quote : '"'), value.formSeparator);
    if (o.kind == "compute" && attr == "expression") m_changes.computesChanged = true;
    // A computed field read through its name inlines the fields it uses: with its new expression in place,
    // that refuses a cycle (c1 uses c2, which uses c1) that checking the text alone cannot see.
    if (o.kind == "compute" && attr == "expression" && v.find_first_not_of(" \t\r\n") != std::string::npos)
        checkExpression(o.name, value.offset);
    m_changes.attributes.push_back(lowerAscii(o.name) + "." + attr);
}

// The object is built outside the definition and added as the last step, so until then the
// definition does not contain it and a refusal has nothing of this statement to take back.
void Applier::create(const std::string& rawKind, const std::vector<RawItem>& items, std::size_t at)
{
    std::string kind = lowerAscii(rawKind);
    if (!isObjectKind(kind)) fail(at, "unknown object type \"" + rawKind + "\".");
    if (m_work.objects().size() >= PaneModel::kMaxObjects) fail(at, "too many objects.");
    if (items.size() > PaneModel::kMaxAttributes) fail(at, "too many attributes.");
    PaneObject o;
    o.kind = kind;
    o.attrs.reserve(items.size() + 2);  // the items, and a name and band when they are missing
    for (const RawItem& item : items) {
        if (item.name.empty()) fail(item.offset, "\"=\" is missing after \"" + item.value.text + "\".");
        if (item.value.isGroup) fail(item.value.offset, "an attribute group is not allowed here.");
        std::string attr = lowerAscii(item.name);
        std::string v = item.value.text;
        const bool named = attr == "name" || attr == "id";
        // Name and id skip the value checks here because both are tested below, once all items
        // have been read.
        if (!named) v = checkedObjectValue(o, attr, item.value);
        o.attrs.set(item.name, v, item.value.quote, !named && item.value.formSeparator);
    }
    o.name = o.attrs.get("name");
    if (kind == "column") {
        int ci = -1;
        // Ids count from 1, so id 3 means columns()[2]. A name given beside the id must be that
        // column's name, ignoring case; without an id the name alone finds the column.
        if (const std::string* id = o.attrs.find("id")) {
            auto n = parseRoundedNumber(*id);
            if (!n || *n < 1 || *n > static_cast<long long>(m_work.columns().size()))
                fail(at, "the column id \"" + *id + "\" is not a column of the table.");
            ci = static_cast<int>(*n - 1);
            if (!o.name.empty() && !equalsIgnoreCase(o.name, m_work.columns()[static_cast<std::size_t>(ci)].name))
                fail(at, "the column object \"" + o.name + "\" does not match its id.");
        } else {
            ci = m_work.columnIndex(o.name);
        }
        if (ci < 0) fail(at, "the column \"" + o.name + "\" is not in the table.");
        if (o.name.empty()) {
            o.name = m_work.columns()[static_cast<std::size_t>(ci)].name;
            o.attrs.set("name", o.name, 0);
        }
        m_changes.columnsChanged = true;
    } else {
        if (o.name.empty()) {
            o.name = m_work.freeObjectName();
            o.attrs.set("name", o.name, 0);
        }
        // Objects and table columns are looked up by the same names, so only a column object may
        // carry a column's name.
        if (m_work.columnIndex(o.name) >= 0) fail(at, "the name \"" + o.name + "\" is already a column.");
    }
    // No dots are allowed: assign splits at the first dot, so an object called "a.b" could not be
    // addressed.
    if (!isIdentifier(o.name)) fail(at, "the object name \"" + o.name + "\" is not valid.");
    // This also keeps a table column from getting a second column object.
    if (m_work.objectIndex(o.name) >= 0) fail(at, "an object named \"" + o.name + "\" already exists.");
    if (!o.attrs.contains("band")) o.attrs.set("band", "detail", 0);
    m_changes.objectsChanged = true;
    if (kind == "compute") m_changes.computesChanged = true;
    // o is moved from here; nothing after this may read it.
    m_journal.addObject(std::move(o));
}

// The column form removes the table column together with its object. The plain form removes the
// object only, so a column stays in the table without one.
void Applier::destroy(const std::string& rawName, bool column, std::size_t at)
{
    std::string name = resolveNumber(m_work, rawName);
    int oi = m_work.objectIndex(name);
    int ci = m_work.columnIndex(name);
    if (column) {
        if (ci < 0) fail(at, "unknown column \"" + rawName + "\".");
        // The object goes first, while its index still holds, since removing the column renumbers.
        // A rollback runs the other way: the saved definition comes back, then the object returns
        // to its old place.
        if (oi >= 0) m_journal.removeObject(static_cast<std::size_t>(oi));
        m_journal.removeColumn(static_cast<std::size_t>(ci));
        m_changes.columnsChanged = true;
        m_changes.objectsChanged = true;
        m_changes.tableChanged = true;
        return;
    }
    if (oi < 0) fail(at, "unknown object \"" + rawName + "\".");
    // This refers into the object itself, so the flags must be set before removeObject.
    const std::string& kind = m_work.objects()[static_cast<std::size_t>(oi)].kind;
    if (kind == "column") m_changes.columnsChanged = true;
    if (kind == "compute") m_changes.computesChanged = true;
    m_journal.removeObject(static_cast<std::size_t>(oi));
    m_changes.objectsChanged = true;
}

}  // namespace

// Returns an empty text on success and the error text otherwise; on failure the caller's changes
// keep their former content, because the statements fill pending instead.
std::string Modifier::modify(std::string_view text, ChangeSet& changes)
{
    ChangeSet pending;
    try {
        SyntaxReader r(text);
        // Being declared inside the try block, the journal is destroyed on the way to the handler,
        // so the definition is already restored when the error text is built. Exceptions of other
        // types pass on to the caller but roll back just the same.
        ModelJournal journal(m_model);
        Applier apply(journal, m_evaluator, pending, r);
        while (true) {
            r.skipBlanks();
            if (r.atEnd()) break;
            std::size_t at = r.offset();
            std::string word = r.readName();
            if (word.empty()) r.fail(at, "incorrect syntax.");
            // create and destroy count as keywords only when a blank follows the word. "destroy=1"
            // is therefore read as an assignment, which assign refuses because the path has no
            // dot.
            std::size_t afterWord = r.offset();
            r.skipBlanks();
            if (equalsIgnoreCase(word, "create") && r.offset() > afterWord) {
                std::size_t kindAt = r.offset();
                std::string kind = r.readName();
                if (kind.empty()) r.fail(kindAt, "incorrect syntax.");
                r.skipBlanks();
                if (r.peek() != '(') r.fail(r.offset(), "a \"(\" is missing after \"" + kind + "\".");
                r.advance();
                apply.create(kind, r.readItems(1), at);
                continue;
            }
            if (equalsIgnoreCase(word, "destroy") && r.offset() > afterWord) {
                std::size_t nameAt = r.offset();
                std::string name = r.readName();
                if (name.empty()) r.fail(nameAt, "incorrect syntax.");
                bool column = false;
                if (equalsIgnoreCase(name, "column")) {
                    std::size_t save = r.offset();
                    r.skipBlanks();
                    std::size_t colAt = r.offset();
                    std::string colName = r.readName();
                    // "destroy column" alone destroys an object named column
                    if (!colName.empty() && r.offset() > save) {
                        column = true;
                        name = colName;
                        nameAt = colAt;
                    }
                }
                // Statements are separated by blanks, so a name directly followed by another
                // character, as in "destroy a)", is refused.
                if (!r.atEnd() && !isBlank(r.peek())) r.fail(r.offset(), "incorrect syntax.");
                apply.destroy(name, column, nameAt);
                continue;
            }
            if (r.peek() != '=') r.fail(r.offset(), "incorrect syntax.");
            r.advance();
            r.skipBlanks();
            RawValue value;
            // Set in advance for a statement that ends after its "=". The value then stays empty,
            // with an offset for errors to point at: "datapane.table.sort=" at the end of the text
            // clears the sort.
            value.offset = r.offset();
            if (!r.atEnd()) value = r.readValue(false, 0);
            if (!r.atEnd() && !isBlank(r.peek())) r.fail(r.offset(), "incorrect syntax.");
            apply.assign(word, value, at);
        }
        // Must come after the last statement; leaving the block before this point undoes
        // everything.
        journal.keep();
    } catch (const SyntaxFailure& f) {
        return SyntaxError::at(text, f.offset, f.message).text();
    }
    changes = std::move(pending);
    return {};
}

// Builds a single statement and hands it to modify, so the same checks apply, and error positions
// count in the text built here. The value is always quoted, so a "?" passed here does not unset an
// object attribute the way a bare ? in a Modify does.
std::string Modifier::setAttribute(std::string_view path, std::string_view value, ChangeSet& changes)
{
    std::string text(path);
    if (!isIdentifier(text, true) && !(text.size() > 1 && text[0] == '#'))
        return SyntaxError::at(text, 0, "incorrect syntax.").text();
    // A value set on its own is an expression form when it holds a tab, as in "0\tif(...)".
    return modify(text + "=" + quoteAttributeValue(value, true, '"'), changes);
}

}  // namespace vr::dp
