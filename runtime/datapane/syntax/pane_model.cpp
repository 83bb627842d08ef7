// Building the model from clauses checks everything a later Describe or Modify relies on (types, names, bands,
// stored rows), so a model that exists is always consistent.
#include "runtime/datapane/syntax/pane_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "runtime/core/number_text.h"
#include "runtime/datapane/syntax/escape.h"
#include "runtime/datapane/syntax/object_kinds.h"
#include "runtime/datapane/syntax/syntax_reader.h"

namespace vr::dp {

namespace {

// Turns definition text into a checked model and writes a model back as text. fromText lets
// SyntaxReader split the text into raw clauses, and PaneModelBuilder sorts them into pane
// attributes, bands, table columns, objects and stored values. A fault throws SyntaxFailure, which
// fromText turns into a SyntaxError and no model. Columns and objects lie in vectors, with maps
// from lower-case name to position beside them, so whatever moves or renames an entry must also
// update its map.
constexpr std::string_view kFixedBands[] = {"header", "detail", "summary", "footer"};

// Sort key of a band name, or -1 when the name is no band.
int bandRank(std::string_view name)
{
    // The ranks give the order of bands in the model: header, header.1 to header.99, detail, the
    // trailers, summary, footer.
    if (name == "header") return 0;
    if (name == "detail") return 1000;
    if (name == "summary") return 3000;
    if (name == "footer") return 3001;
    auto level = [&](std::string_view prefix) -> int {
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return -1;
        std::string_view digits = name.substr(prefix.size());
        int n = 0;
        auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // The rest of the name must be a plain number from 1 to 99: "header.5" gives 5, while
        // "header.05", "header.100" and "header.1x" are no bands.
        if (ec != std::errc() || p != digits.data() + digits.size() || n < 1 || n > 99 || digits[0] == '0') return -1;
        return n;
    };
    if (int n = level("header."); n > 0) return n;
    // Trailers run backwards, the highest level first: trailer.2 gets 2098 and trailer.1 gets
    // 2099, both between detail and summary.
    if (int n = level("trailer."); n > 0) return 2000 + (100 - n);
    return -1;
}

// Tells whether a value can stand without quotes. Parentheses must balance and may not close
// before they open: "char(10)" passes, but "a)(b" fails when the count drops to -1.
bool bareSafe(std::string_view v)
{
    if (v.empty()) return false;
    int parens = 0;
    for (char c : v) {
        if (isBlank(c) || c == '"' || c == '\'' || c == '~' || c == '=') return false;
        if (c == '(') ++parens;
        if (c == ')' && --parens < 0) return false;
    }
    return parens == 0;
}

void emitValue(std::string& out, const Attribute& a, bool forceDouble = false)
{
    // Being bare when it was read is not enough, since the value may have been set anew; one that
    // is empty or holds a blank gets quotes here.
    if (a.quote == 0 && !forceDouble && bareSafe(a.value)) {
        out += a.value;
        return;
    }
    out += quoteAttributeValue(a.value, a.expression, forceDouble ? '"' : (a.quote == '\'' ? '\'' : '"'));
}

void emitAttributes(std::string& out, const AttributeList& list)
{
    for (const Attribute& a : list.entries()) {
        out += a.name;
        out += '=';
        // The arguments text goes out in double quotes whatever quote it had before.
        emitValue(out, a, a.key == "arguments");
        out += ' ';
    }
}

}  // namespace

// Blanks are dropped wherever they stand, so "1 234" reads as 1234. Exponents and a second dot are
// refused, as is a text without a digit. Halves round away from zero: 2.5 gives 3 and -2.5 gives
// -3.
std::optional<long long> parseRoundedNumber(std::string_view text)
{
    std::string s;
    for (char c : text)
        if (!isBlank(c)) s += c;
    if (s.empty() || s.size() > 40) return std::nullopt;
    std::size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    bool digit = false, dot = false;
    for (std::size_t j = i; j < s.size(); ++j) {
        if (s[j] >= '0' && s[j] <= '9') digit = true;
        else if (s[j] == '.' && !dot) dot = true;
        else return std::nullopt;
    }
    if (!digit) return std::nullopt;
    double d = numtext::read(s);
    // The range is checked before rounding, so whatever passes fits a 32-bit int; 2147483647.4 is
    // already refused.
    if (!std::isfinite(d) || std::fabs(d) > 2147483647.0) return std::nullopt;
    return static_cast<long long>(std::llround(d));
}

std::optional<std::string> parseYesNo(std::string_view text)
{
    std::string t = lowerAscii(text);
    if (t == "yes" || t == "true" || t == "1") return std::string("yes");
    if (t == "no" || t == "false" || t == "0") return std::string("no");
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------------------

class PaneModelBuilder {
public:
    // Only references are kept, so model and reader must outlive the builder; fromText uses it as
    // a temporary.
    PaneModelBuilder(PaneModel& m, const SyntaxReader& r) : m_model(m), m_reader(r) {}

    void build(const RawSyntax& raw);

private:
    void flat(const RawClause& c, AttributeList& into, bool coordinates);
    void table(const RawClause& c);
    void data(const RawClause& c);
    void object(const RawClause& c, std::string kind);
    [[noreturn]] void fail(std::size_t offset, std::string message) { m_reader.fail(offset, std::move(message)); }

    PaneModel& m_model;
    const SyntaxReader& m_reader;
    std::vector<std::pair<std::size_t, std::string>> m_objectBands;  // checked once every band is known
    // Points into the clauses of the RawSyntax given to build, so it is good only while that
    // object lives. The clauses wait here because the row check needs the final number of columns.
    std::vector<const RawClause*> m_dataClauses;
};

void PaneModelBuilder::flat(const RawClause& c, AttributeList& into, bool coordinates)
{
    // Entries already in the list count too, because a second datapane clause or a repeated band
    // adds to the same list.
    if (c.items.size() + into.entries().size() > PaneModel::kMaxAttributes) fail(c.offset, "too many attributes.");
    for (const RawItem& item : c.items) {
        if (item.name.empty()) fail(item.offset, "\"=\" is missing after \"" + item.value.text + "\".");
        if (item.value.isGroup) fail(item.value.offset, "an attribute group is not allowed here.");
        std::string value = item.value.text;
        // Coordinates are stored as whole numbers, so x="10.6" is kept as "11". An empty value, or
        // one carrying the form separator, stays as written.
        if (coordinates && isCoordinateAttribute(lowerAscii(item.name)) && !item.value.formSeparator && !value.empty()) {
            auto n = parseRoundedNumber(value);
            if (!n) fail(item.value.offset, "\"" + item.name + "\" must be a number.");
            value = std::to_string(*n);
        }
        into.set(item.name, value, item.value.quote, item.value.formSeparator);
    }
}

void PaneModelBuilder::table(const RawClause& c)
{
    for (const RawItem& item : c.items) {
        if (item.name.empty()) fail(item.offset, "\"=\" is missing after \"" + item.value.text + "\".");
        std::string key = lowerAscii(item.name);
        if (key == "column") {
            if (!item.value.isGroup) fail(item.value.offset, "a column needs its attributes in parentheses.");
            if (m_model.m_columns.size() >= PaneModel::kMaxColumns) fail(item.offset, "too many columns.");
            TableColumn col;
            // The column's group is wrapped as a clause of its own so that flat can read it; the
            // offset of the value keeps error positions inside the column.
            RawClause group{item.name, item.value.group, item.value.offset};
            flat(group, col.attrs, false);
            const std::string* type = col.attrs.find("type");
            if (!type) fail(item.offset, "the column has no type.");
            auto ct = ColumnType::parse(*type);
            if (!ct) fail(item.offset, "unknown column type \"" + *type + "\".");
            col.type = *ct;
            // Name and type are taken out of the attributes for quick use, but toText writes only
            // the attributes, so a later change must reach both.
            col.name = col.attrs.get("name");
            if (!isIdentifier(col.name)) fail(item.offset, "the column name \"" + col.name + "\" is not valid.");
            // The lookup ignores case, so "ID" and "id" count as the same column.
            if (m_model.columnIndex(col.name) >= 0) fail(item.offset, "the column \"" + col.name + "\" is defined twice.");
            // These flags are only checked. The attribute keeps its own wording, so "TRUE" is not
            // rewritten to "yes".
            for (const char* flag : {"update", "key", "updatewhereclause"}) {
                if (const std::string* v = col.attrs.find(flag)) {
                    auto yn = parseYesNo(*v);
                    if (!yn) fail(item.offset, std::string("\"") + flag + "\" must be yes or no.");
                }
            }
            // Must come before the push: size() is still the position of the new column, and its
            // name has not been moved away yet.
            m_model.m_columnIndex[lowerAscii(col.name)] = static_cast<int>(m_model.m_columns.size());
            m_model.m_columns.push_back(std::move(col));
            continue;
        }
        if (item.value.isGroup) fail(item.value.offset, "an attribute group is not allowed here.");
        // Called only for its check; the list is thrown away, and a malformed text ends the build
        // by throwing.
        if (key == "arguments") PaneModel::parseArguments(item.value.text);
        if (key == "updatewhere" && item.value.text != "0" && item.value.text != "1" && item.value.text != "2")
            fail(item.value.offset, "\"updatewhere\" must be 0, 1 or 2.");
        if (m_model.m_table.entries().size() >= PaneModel::kMaxAttributes) fail(item.offset, "too many attributes.");
        m_model.m_table.set(item.name, item.value.text, item.value.quote, item.value.formSeparator);
    }
}

void PaneModelBuilder::data(const RawClause& c)
{
    for (const RawItem& item : c.items) {
        if (!item.name.empty() || item.value.isGroup) fail(item.offset, "a stored value is expected.");
        // Only a bare null means no value; a quoted "null" is stored as a text of four letters.
        if (item.value.quote == 0 && equalsIgnoreCase(item.value.text, "null")) m_model.m_storedData.emplace_back();
        else m_model.m_storedData.emplace_back(item.value.text);
    }
}

void PaneModelBuilder::object(const RawClause& c, std::string kind)
{
    if (m_model.m_objects.size() >= PaneModel::kMaxObjects) fail(c.offset, "too many objects.");
    PaneObject o;
    o.kind = std::move(kind);
    flat(c, o.attrs, true);
    o.name = o.attrs.get("name");
    // A column object is matched against the columns read so far, so the table clause has to stand
    // before it in the text.
    if (o.kind == "column") {
        int index = -1;
        if (const std::string* id = o.attrs.find("id")) {
            auto n = parseRoundedNumber(*id);
            if (!n || *n < 1 || *n > static_cast<long long>(m_model.m_columns.size()))
                fail(c.offset, "the column id \"" + *id + "\" is not a column of the table.");
            // Ids count from 1, so id=3 means index 2. When a name is given as well, both must
            // point to the same column.
            index = static_cast<int>(*n - 1);
            if (!o.name.empty() && !equalsIgnoreCase(o.name, m_model.m_columns[index].name))
                fail(c.offset, "the column object \"" + o.name + "\" does not match its id.");
        } else {
            index = m_model.columnIndex(o.name);
            if (index < 0) fail(c.offset, "the column \"" + o.name + "\" is not in the table.");
        }
        if (o.name.empty()) {
            // The name goes into the field and the attributes alike, since lookups use the one and
            // toText the other.
            o.name = m_model.m_columns[index].name;
            o.attrs.set("name", o.name, 0);
        }
    } else if (!o.name.empty() && m_model.columnIndex(o.name) >= 0) {
        fail(c.offset, "the name \"" + o.name + "\" is already a column.");
    }
    // An object without a name is let through here and gets one at the end of build.
    if (!o.name.empty()) {
        if (!isIdentifier(o.name)) fail(c.offset, "the object name \"" + o.name + "\" is not valid.");
        if (m_model.objectIndex(o.name) >= 0) fail(c.offset, "the object \"" + o.name + "\" is defined twice.");
    }
    // band names answer in lower case whatever case the text used
    o.attrs.set("band", o.attrs.contains("band") ? lowerAscii(o.attrs.get("band")) : std::string("detail"), 0);
    // The band is only noted, as an object may come before the clause that creates its band, such
    // as header.1.
    m_objectBands.emplace_back(c.offset, o.attrs.get("band"));
    m_model.addObject(std::move(o));
}

void PaneModelBuilder::build(const RawSyntax& raw)
{
    m_model.m_release = raw.release;
    for (const RawClause& c : raw.clauses) {
        std::string key = lowerAscii(c.keyword);
        if (key == "datapane") {
            flat(c, m_model.m_pane, false);
        } else if (bandRank(key) >= 0) {
            m_model.ensureBand(key);
            // The pointer leads into the vector of bands and is good only until another band is
            // inserted.
            Band* b = m_model.band(key);
            flat(c, b->attrs, false);
            if (const std::string* h = b->attrs.find("height")) {
                // Heights are rounded before the sign is tested, so "12.5" is stored as 13, and
                // "-0.4" becomes 0 and passes.
                auto n = parseRoundedNumber(*h);
                if (!n || *n < 0) fail(c.offset, "the height of band \"" + key + "\" must be a number not below 0.");
                b->attrs.set("height", std::to_string(*n), 0);
            }
        } else if (key == "table") {
            table(c);
        } else if (key == "data") {
            m_dataClauses.push_back(&c);
        } else if (isObjectKind(key)) {
            object(c, key);
        } else {
            fail(c.offset, "unknown keyword \"" + c.keyword + "\".");
        }
    }
    for (const RawClause* c : m_dataClauses) data(*c);
    // Seven values for three columns leave a remainder of 1 and are refused. Testing for no
    // columns first avoids a division by zero, and a stored value implies a data clause, so
    // front() exists.
    if (!m_model.m_storedData.empty()
        && (m_model.m_columns.empty() || m_model.m_storedData.size() % m_model.m_columns.size() != 0))
        fail(m_dataClauses.front()->offset, "the stored values do not fill whole rows.");
    for (const auto& [offset, band] : m_objectBands)
        if (!m_model.isObjectBand(band)) fail(offset, "unknown band \"" + band + "\".");
    // Every object gets a name, so that each one can be listed and addressed. The search for a free number
    // goes on from the last one handed out: names taken stay taken, so starting again from 1 for each
    // nameless object would make a text of many of them quadratic.
    std::size_t next = 1;
    for (std::size_t i = 0; i < m_model.m_objects.size(); ++i) {
        PaneObject& o = m_model.m_objects[i];
        if (!o.name.empty()) continue;
        o.name = m_model.freeObjectName(next);
        o.attrs.set("name", o.name, 0);
        // addObject gave the nameless object no map entry. Without this one freeObjectName would
        // find the same number free again and hand it out twice.
        m_model.m_objectIndex[lowerAscii(o.name)] = static_cast<int>(i);
    }
}

// ---------------------------------------------------------------------------------------------------------

PaneModel::PaneModel()
{
    // Every model starts with these four bands, so they exist even when the text names none of
    // them.
    for (std::string_view b : kFixedBands) ensureBand(b);
}

// Does nothing when the band exists, else inserts it before the first band of higher rank:
// header.2 lands between header and detail, and a later header.1 goes in front of it. The name
// must be a real band, since rank -1 would put it first.
void PaneModel::ensureBand(std::string_view name)
{
    if (band(name)) return;
    Band b;
    b.name = std::string(name);
    int rank = bandRank(b.name);
    auto it = std::find_if(m_bands.begin(), m_bands.end(), [&](const Band& x) { return bandRank(x.name) > rank; });
    m_bands.insert(it, std::move(b));
}

Band* PaneModel::band(std::string_view name)
{
    for (Band& b : m_bands)
        if (equalsIgnoreCase(b.name, name)) return &b;
    return nullptr;
}

const Band* PaneModel::band(std::string_view name) const
{
    // Casting const away is harmless here because the other overload only reads.
    return const_cast<PaneModel*>(this)->band(name);
}

bool PaneModel::isObjectBand(std::string_view name) const
{
    // Background and foreground are places an object may name, but they have no Band entry and are
    // not written by toText as bands.
    return band(name) || equalsIgnoreCase(name, "background") || equalsIgnoreCase(name, "foreground");
}

int PaneModel::columnIndex(std::string_view name) const
{
    auto it = m_columnIndex.find(lowerAscii(name));
    return it == m_columnIndex.end() ? -1 : it->second;
}

int PaneModel::objectIndex(std::string_view name) const
{
    if (name.empty()) return -1;
    auto it = m_objectIndex.find(lowerAscii(name));
    return it == m_objectIndex.end() ? -1 : it->second;
}

void PaneModel::addObject(PaneObject object)
{
    // Set before the push, while size() is still the new position and the name is still in the
    // object.
    if (!object.name.empty()) m_objectIndex[lowerAscii(object.name)] = static_cast<int>(m_objects.size());
    m_objects.push_back(std::move(object));
}

// An index equal to the number of objects appends; a larger one is not allowed. The objects behind
// it move up by one, so their map entries are written again.
void PaneModel::insertObject(std::size_t index, PaneObject object)
{
    m_objects.insert(m_objects.begin() + static_cast<std::ptrdiff_t>(index), std::move(object));
    reindexObjectsFrom(index);
}

// The index must be that of an existing object. Giving the result back to insertObject with the
// same index restores both the order and the map.
PaneObject PaneModel::removeObject(std::size_t index)
{
    PaneObject removed = std::move(m_objects[index]);
    m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(index));
    if (!removed.name.empty()) m_objectIndex.erase(lowerAscii(removed.name));
    // Only the objects after it move: removing the last one (as undoing a create does) costs nothing more.
    reindexObjectsFrom(index);
    return removed;
}

// Overwrites positions but drops no names, so the caller must erase the entry of a removed object
// itself.
void PaneModel::reindexObjectsFrom(std::size_t first)
{
    for (std::size_t i = first; i < m_objects.size(); ++i)
        if (!m_objects[i].name.empty()) m_objectIndex[lowerAscii(m_objects[i].name)] = static_cast<int>(i);
}

void PaneModel::removeColumn(std::size_t index)
{
    // Taken before the column is erased, because the stored values are still laid out in rows of
    // the old width.
    const std::size_t count = m_columns.size();
    if (!m_storedData.empty()) {
        std::vector<std::optional<std::string>> kept;
        // Values lie row after row, so value i belongs to column i % count: with three columns and
        // index 1, the values 1, 4, 7 and so on are dropped.
        for (std::size_t i = 0; i < m_storedData.size(); ++i)
            if (i % count != index) kept.push_back(std::move(m_storedData[i]));
        m_storedData = std::move(kept);
    }
    m_columns.erase(m_columns.begin() + static_cast<std::ptrdiff_t>(index));
    // column objects that name their column by number follow the renumbering
    for (PaneObject& o : m_objects) {
        // Objects without an id are tied to their column by name alone and need no change. An
        // object of the removed column finds no match and is not touched here.
        if (o.kind != "column" || !o.attrs.contains("id")) continue;
        for (std::size_t i = 0; i < m_columns.size(); ++i)
            if (equalsIgnoreCase(m_columns[i].name, o.name)) o.attrs.set("id", std::to_string(i + 1), 0);
    }
    if (m_columns.empty()) m_storedData.clear();
    reindex();
}

// Rebuilds both maps from nothing, which also clears names that no longer exist. Needed after a
// column is removed, as every later column has a new position.
void PaneModel::reindex()
{
    m_objectIndex.clear();
    m_columnIndex.clear();
    for (std::size_t i = 0; i < m_objects.size(); ++i)
        if (!m_objects[i].name.empty()) m_objectIndex[lowerAscii(m_objects[i].name)] = static_cast<int>(i);
    for (std::size_t i = 0; i < m_columns.size(); ++i) m_columnIndex[lowerAscii(m_columns[i].name)] = static_cast<int>(i);
}

// Returns the first free "obj_" name from `next` on, free among columns as well as objects. `next`
// stays on the number returned, so the name must be registered before the next call moves past it.
std::string PaneModel::freeObjectName(std::size_t& next) const
{
    for (;; ++next) {
        std::string name = "obj_" + std::to_string(next);
        if (objectIndex(name) < 0 && columnIndex(name) < 0) return name;
    }
}

std::size_t PaneModel::storedRowCount() const
{
    // The division leaves no remainder, since build accepts only whole rows and removeColumn takes
    // one value out of each.
    return m_columns.empty() ? 0 : m_storedData.size() / m_columns.size();
}

bool PaneModel::operator==(const PaneModel& o) const
{
    // The name maps are left out because they follow from the vectors compared here.
    return m_release == o.m_release && m_pane == o.m_pane && m_bands == o.m_bands && m_table == o.m_table
        && m_columns == o.m_columns && m_objects == o.m_objects && m_storedData == o.m_storedData;
}

// Reads texts such as "arg(name=id type=number)", one clause after the other, and throws
// SyntaxFailure on anything else. An empty text gives an empty list.
std::vector<RetrievalArgument> PaneModel::parseArguments(std::string_view text)
{
    std::vector<RetrievalArgument> args;
    SyntaxReader r(text);
    while (true) {
        r.skipBlanks();
        if (r.atEnd()) break;
        // Commas are skipped wherever a clause could start, so a leading, doubled or missing comma
        // makes no difference.
        if (r.peek() == ',') {
            r.advance();
            continue;
        }
        std::size_t at = r.offset();
        if (!equalsIgnoreCase(r.readName(), "arg")) r.fail(at, "an ARG clause is expected in the arguments.");
        r.skipBlanks();
        if (r.peek() != '(') r.fail(r.offset(), "a \"(\" is missing after ARG.");
        r.advance();
        RetrievalArgument a;
        for (const RawItem& item : r.readItems(1)) {
            if (equalsIgnoreCase(item.name, "name")) a.name = item.value.text;
            else if (equalsIgnoreCase(item.name, "type")) a.type = lowerAscii(item.value.text);
            else r.fail(item.offset, "an ARG clause holds only NAME and TYPE.");
        }
        if (!isIdentifier(a.name) || !isIdentifier(a.type)) r.fail(at, "an ARG clause needs a valid NAME and TYPE.");
        args.push_back(std::move(a));
    }
    return args;
}

std::vector<RetrievalArgument> PaneModel::retrievalArguments() const
{
    const std::string* text = m_table.find("arguments");
    if (!text) return {};
    try {
        return parseArguments(*text);
    } catch (const SyntaxFailure&) {
        return {};
    }
}

std::optional<PaneModel> PaneModel::fromText(std::string_view text, SyntaxError* error)
{
    try {
        // Declared outside the builder because the builder reports its faults through it. Only
        // SyntaxFailure is caught below; other exceptions, such as running out of memory, pass on
        // to the caller.
        SyntaxReader reader(text);
        RawSyntax raw = reader.readSyntax();
        PaneModel model;
        PaneModelBuilder(model, reader).build(raw);
        return model;
    } catch (const SyntaxFailure& f) {
        if (error) *error = SyntaxError::at(text, f.offset, f.message);
        return std::nullopt;
    }
}

// Writes the parts in an order fromText can read back: the table stands before the objects because
// column objects look up their column while being read.
std::string PaneModel::toText() const
{
    std::string out;
    if (m_release) out += "release " + std::to_string(*m_release) + "; ";
    out += "datapane(";
    emitAttributes(out, m_pane);
    out += ") ";
    for (const Band& b : m_bands) {
        out += b.name + "(";
        emitAttributes(out, b.attrs);
        out += ") ";
    }
    out += "table(";
    for (const TableColumn& c : m_columns) {
        out += "column=(";
        emitAttributes(out, c.attrs);
        out += ") ";
    }
    emitAttributes(out, m_table);
    out += ") ";
    if (!m_storedData.empty()) {
        out += "data(";
        for (const auto& v : m_storedData) {
            // Values are quoted and missing ones go out as bare null, so a stored text "null"
            // stays a text when read again.
            out += v ? quoteSyntaxValue(*v, '"') : std::string("null");
            out += ' ';
        }
        out += ") ";
    }
    for (const PaneObject& o : m_objects) {
        out += o.kind + "(";
        emitAttributes(out, o.attrs);
        out += ") ";
    }
    return out;
}

}  // namespace vr::dp
