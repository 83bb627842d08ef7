// Library file reading and the checks that need only the one file.
#include "runtime/library/library_loader.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <set>
#include <system_error>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "runtime/core/number_text.h"
#include "runtime/datapane/syntax/pane_definition.h"
#include "runtime/io/drive_map.h"
#include "runtime/library/control_kinds.h"
#include "runtime/library/names.h"
#include "runtime/library/shortcut_keys.h"

namespace vr::library {

namespace {

using json = nlohmann::json;

// Turns the JSON text of a library into a Library model, or into one error with its place. The
// text is first scanned raw for size and nesting, then parsed as a stream: StreamingDocument hands
// each finished entry, control, tab page and menu item to Reader and drops its JSON. Reader checks
// and converts these pieces, and keeps finished lists in numbered slots until the definition that
// owns them is read. A failure inside an entry is kept, not thrown through the parser, so
// readLibrary must run after the parse to report it.
std::optional<std::string> checkWithParser(const std::string& syntax)
{
    std::string error;
    dp::PaneDefinition definition;
    if (definition.create(syntax, &error) == 1) return std::nullopt;
    return error;
}

// The check in force for the whole process, made on first use and answered by reference so that
// setSyntaxCheck and resetSyntaxCheck can replace it. An empty check is allowed: readSyntax tests
// it before the call.
LibraryLoader::SyntaxCheck& syntaxCheck()
{
    static LibraryLoader::SyntaxCheck check = checkWithParser;
    return check;
}

// A failed check: where, and what.
struct Failure {
    std::string pointer;
    std::string message;
};

// Throwing lets the nested readers stop at any depth without passing errors back up; addEntry,
// addToList and parse catch it. An empty pointer becomes "/", so that a problem with the document
// itself still names a place.
[[noreturn]] void fail(const std::string& pointer, std::string message)
{
    throw Failure{pointer.empty() ? "/" : pointer, std::move(message)};
}

// Appends a key as a JSON pointer step. The escapes keep a slash in a key from reading as one more
// level: key "a/b" under "/entries/0" gives "/entries/0/a~1b", and "~" becomes "~0" so that it
// cannot be taken for an escape.
std::string child(const std::string& pointer, std::string_view key)
{
    std::string escaped;
    for (char c : key) {
        if (c == '~') escaped += "~0";
        else if (c == '/') escaped += "~1";
        else escaped += c;
    }
    return pointer + "/" + escaped;
}

std::string child(const std::string& pointer, size_t index)
{
    return pointer + "/" + std::to_string(index);
}

// Nesting depth of arrays and objects, found before parsing so that a deep file cannot exhaust the stack.
bool depthWithin(std::string_view text, int limit, size_t& where)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string early and let
            // brackets in the rest of it count.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            // With a limit of 2, the text "[[[" stops at its third bracket and sets `where` to 2,
            // the offset that parse turns into a line and column.
            if (++depth > limit) {
                where = i;
                return false;
            }
        } else if (c == ']' || c == '}') --depth;
    }
    return true;
}

std::string lineColumn(std::string_view text, size_t offset)
{
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Where the first number that no double can hold starts (outside strings); the end of the text when none
// does. The JSON parser reports such a number without its position.
size_t overflowingNumber(std::string_view text)
{
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) continue;
        // Takes the whole run of number characters at once, so that a part of it, such as the "-5"
        // of "1e-5", is not tested as a number of its own. In "[1, 1e999]" the run "1" is finite
        // and the run at offset 4 is infinite, which answers 4.
        size_t end = i;
        while (end < text.size() && std::string_view("0123456789+-.eE").find(text[end]) != std::string_view::npos) ++end;
        // Read as the parser reads it: the C locale's number, whatever the process's locale.
        if (std::isinf(numtext::read(text.substr(i, end - i)))) return i;
        i = end - 1;
    }
    return text.size();
}

// Where the n-th key of the text (1 for the first) starts: the n-th string followed by a colon.
size_t keyOffset(std::string_view text, size_t n)
{
    // Only a string with a colon after it counts, and n falls only for those. For n = 2 in
    // {"a":"b","a":1} the key at offset 1 leaves n at 1, the value "b" has no colon, and the key
    // at offset 9 is the answer. n must count keys as StreamingDocument does, in text order from
    // 1.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '"') continue;
        const size_t start = i;
        for (++i; i < text.size() && text[i] != '"'; ++i)
            if (text[i] == '\\') ++i;
        size_t next = i + 1;
        while (next < text.size() && (text[next] == ' ' || text[next] == '\t' || text[next] == '\n' || text[next] == '\r')) ++next;
        if (next < text.size() && text[next] == ':' && --n == 0) return start;
    }
    return text.size();
}

std::optional<DateTime> parseDateTime(const std::string& s)
{
    // "yyyy-mm-dd hh:mm:ss"
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
        return std::nullopt;
    // Takes digits only, so a sign or blank inside a field fails. "07" builds 0, then 7.
    auto num = [&](size_t pos, size_t len, int& out) {
        out = 0;
        for (size_t i = pos; i < pos + len; ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            out = out * 10 + (s[i] - '0');
        }
        return true;
    };
    int y, mo, d, h, mi, se;
    if (!num(0, 4, y) || !num(5, 2, mo) || !num(8, 2, d) || !num(11, 2, h) || !num(14, 2, mi) || !num(17, 2, se))
        return std::nullopt;
    auto date = Date::fromYmd(y, mo, d);
    auto time = Time::fromHms(h, mi, se);
    if (!date || !time) return std::nullopt;
    return DateTime(*date, *time);
}

// "1,234,567"
std::string grouped(uintmax_t n)
{
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: "1234567" gets them at i = 1 (6 left) and i = 4 (3 left). Testing i keeps "123"
        // from starting with one.
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string tooLarge(uintmax_t size)
{
    return "the file holds " + grouped(size) + " bytes, more than a library may hold (" +
           std::to_string(LibraryLoader::kMaxFileBytes >> 20) + " MB, " + grouped(LibraryLoader::kMaxFileBytes) + " bytes)";
}

// Names where a chain of ancestors ends. readEntry refuses them as class names, so that an
// ancestor of such a name can mean only the built-in kind; readAncestor then checks that the kind
// fits the entry.
bool isBuiltinAncestor(std::string_view name)
{
    return equalsIgnoreCase(name, "window") || equalsIgnoreCase(name, "menu") || controlKindFromName(name).has_value();
}

// Walks the parsed document, filling the model; throws Failure at the first problem.
class Reader {
public:
    // `bytes`: the size of the library text, which sets how many entries and definitions it may hold.
    Reader(Library& lib, size_t bytes)
        : m_lib(lib), m_maxEntries(std::max(LibraryLoader::kMaxEntries, bytes / LibraryLoader::kBytesPerEntry)),
          m_maxDefinitions(std::max(LibraryLoader::kMaxDefinitions, bytes / LibraryLoader::kBytesPerDefinition)),
          m_maxModelBytes(std::max(LibraryLoader::kMinModelBytes, bytes * LibraryLoader::kModelBytesPerFileByte))
    {
    }

    // The document's own fields, read once the whole file has been parsed; its entries were read while
    // parsing (addEntry) and are no longer in the document.
    void readLibrary(const json& doc)
    {
        if (!doc.is_object()) fail("", "a library must be a JSON object");
        allowOnly(doc, "", {"format", "version", "entries"});
        if (!doc.contains("format")) fail("", "missing \"format\"");
        if (!doc["format"].is_string() || doc["format"].get<std::string>() != "vrelmont-library")
            fail("/format", "expected \"vrelmont-library\"");
        if (!doc.contains("version")) fail("", "missing \"version\"");
        // is_number_integer refuses 1.0, which the parser delivers as a float.
        if (!doc["version"].is_number_integer() || doc["version"].get<int64_t>() != 1)
            fail("/version", "unsupported version (this program reads version 1)");
        if (!doc.contains("entries")) fail("", "missing \"entries\"");
        // The array is empty by now, as complete() drops each entry once it is handed over; the
        // number of entries is known only from m_entryCount.
        if (!doc["entries"].is_array()) fail("/entries", "expected an array");
        if (m_entryCount > m_maxEntries) fail("/entries", "too many entries");
        if (m_entryFailure) throw *m_entryFailure;
    }

    // One element of "entries", as soon as the parser has read it. The first failure is kept and reported
    // after the document's own fields, as if the entries had been read after them; later entries are only
    // counted.
    void addEntry(const json& obj)
    {
        const size_t i = m_entryCount++;
        if (reading()) {
            try {
                std::string p = child("/entries", i);
                EntryDef e = readEntry(obj, p);
                // The index holds the position the entry is about to get, so the push in grow must
                // follow with nothing added between. "W_Main" and "w_main" share the key "w_main",
                // and the second fails here. A failure after this line leaves the index ahead of
                // the list, but parse then answers an error and drops the library.
                if (!m_lib.index.emplace(lowerAscii(e.name), m_lib.entries.size()).second)
                    fail(p + "/name", "duplicate class name \"" + e.name + "\"");
                // The name counts twice, in the entry and as the index key. Controls and menu
                // items are left out, having been charged when they were read. This must come
                // before grow, which moves the texts away.
                charge(kIndexEntryBytes + heap(e.name) * 2 + heap(e.ancestor) + heap(e.comment) +
                           heap(e.syntax) + heap(e.pointer) + texts(e.window) + heap(e.menuText) +
                           bytesOf(e.body),
                       p);
                grow(m_lib.entries, std::move(e), p);
            } catch (const Failure& f) {
                m_entryFailure = f;
            } catch (const json::exception& e) {
                // The reader checks every type before reading it; this only guards against a check forgotten.
                m_entryFailure = Failure{"", std::string("unexpected value: ") + e.what()};
            }
        }
        // The entry's lists that were not read (it failed first) go with it.
        m_lists.clear();
        m_freeLists.clear();
    }

    // The controls, tab pages and menu items of an entry are read one by one as the parser completes each,
    // and their JSON dropped: a list becomes its definitions, and in the document a placeholder for them,
    // so that no entry is ever held whole as JSON values.
    enum class ListKind : uint8_t { Controls, Pages, Items };
    // A list opened by the parser at `pointer`, `depth` lists deep; answers its slot.
    size_t openList(ListKind kind, std::string pointer, int depth)
    {
        // A freed slot is reused first, so the slots number no more than the lists open or waiting
        // at one time. The answer is an index and not a pointer, since a later list may make
        // m_lists move its elements.
        size_t slot = m_lists.size();
        if (!m_freeLists.empty()) {
            slot = m_freeLists.back();
            m_freeLists.pop_back();
        } else {
            m_lists.emplace_back();
        }
        PendingList& l = m_lists[slot];
        l = PendingList{};
        l.kind = kind;
        l.depth = depth;
        l.inUse = true;
        // Kept, not thrown: this runs inside a parser event, and the try around sax_parse in
        // parse() catches JSON errors only. takeControls or takeItems throws it later, where
        // addEntry or addToList can catch it.
        if (depth > LibraryLoader::kMaxNesting)
            l.failure = Failure{pointer, kind == ListKind::Items ? "menu items nested too deeply" : "controls nested too deeply"};
        return slot;
    }
    // One element of the list in `slot`, complete. After the list's first failure (or the library's) the
    // elements are no longer read: the failure is what reading the list will answer.
    void addToList(size_t slot, const json& element, const std::string& p)
    {
        // The reference stays good through the calls below: reading an element frees the slots of
        // its nested lists but opens none, so m_lists does not grow.
        PendingList& l = m_lists[slot];
        // The entry that holds this list is not yet complete and so not counted; the 1 counts it.
        // With a limit of 10 and 10 entries done, lists of the 11th are skipped.
        if (!l.failure && reading(1)) {
            try {
                if (l.kind == ListKind::Items) grow(l.items, menuItem(element, p, l.depth), p);
                else grow(l.controls, control(element, p, l.depth, l.kind == ListKind::Pages), p);
            } catch (const Failure& f) {
                l.failure = f;
            } catch (const json::exception& e) {
                l.failure = Failure{"", std::string("unexpected value: ") + e.what()};
            }
        }
        // After a full read the nested slots are free already and this does nothing; after a
        // failure or a skipped element it frees those left over.
        release(element);
    }
    // The value standing for the list in `slot` in the document, once it is closed.
    json closeList(size_t slot)
    {
        json::binary_t::container_type id(sizeof slot);
        std::memcpy(id.data(), &slot, sizeof slot);
        return json::binary(std::move(id));
    }

private:
    struct PendingList {
        ListKind kind = ListKind::Controls;
        int depth = 0;
        // Tells a live slot from a freed one, which a placeholder may still name.
        bool inUse = false;
        std::vector<ControlDef> controls;
        std::vector<MenuItemDef> items;
        std::optional<Failure> failure;  // what reading the list answers
    };

    // Whether the entry being parsed is still read (`ahead`: counting the one being completed).
    bool reading(size_t ahead = 0) const { return !m_entryFailure && m_entryCount + ahead <= m_maxEntries; }

    // JSON text has no form for binary values, so a binary one can only be a placeholder made by
    // closeList.
    static bool isList(const json& v) { return v.is_binary(); }
    size_t slotOf(const json& v) const
    {
        size_t slot = 0;
        const auto& id = v.get_binary();
        if (id.size() == sizeof slot) std::memcpy(&slot, id.data(), sizeof slot);
        // A freed slot would answer an empty list as if the file had held none, so it is a failure
        // instead.
        if (slot >= m_lists.size() || !m_lists[slot].inUse) throw Failure{"", "a list was read twice"};
        return slot;
    }
    void freeList(size_t slot)
    {
        m_lists[slot] = PendingList{};
        m_freeLists.push_back(slot);
    }
    // Frees the lists of an element that was not read, or not to its end.
    void release(const json& element)
    {
        // Looks at the element's own members only. The lists of nested definitions went when those
        // were completed; one under any other nested object stays until addEntry clears the slots.
        // Unlike slotOf it passes over a freed slot, which is the usual case here.
        if (!element.is_object()) return;
        for (const auto& v : element)
            if (isList(v)) {
                size_t slot = 0;
                const auto& id = v.get_binary();
                if (id.size() == sizeof slot) std::memcpy(&slot, id.data(), sizeof slot);
                if (slot < m_lists.size() && m_lists[slot].inUse) freeList(slot);
            }
    }
    std::vector<ControlDef> takeControls(const json& v)
    {
        // The slot is emptied and freed before the failure is thrown, so it does not stay in use
        // on either way out.
        const size_t slot = slotOf(v);
        std::vector<ControlDef> out = std::move(m_lists[slot].controls);
        std::optional<Failure> failure = std::move(m_lists[slot].failure);
        freeList(slot);
        if (failure) throw *failure;
        return out;
    }
    std::vector<MenuItemDef> takeItems(const json& v, const std::string& p)
    {
        const size_t slot = slotOf(v);
        std::vector<MenuItemDef> out = std::move(m_lists[slot].items);
        std::optional<Failure> failure = std::move(m_lists[slot].failure);
        freeList(slot);
        // Names are compared before the kept failure is thrown, because the items gathered all
        // stand before the faulty one: with items "a", "A" and a broken third, the duplicate at
        // index 1 is reported.
        std::set<std::string> seen;
        for (size_t i = 0; i < out.size(); ++i)
            if (!seen.insert(lowerAscii(out[i].name)).second)
                fail(child(p, i) + "/name", "duplicate menu item name \"" + out[i].name + "\"");
        if (failure) throw *failure;
        return out;
    }

    // The memory the model takes, counted as it grows, stays within a multiple of the file's size: the room
    // of each list (its capacity) and what each definition's texts and properties hold beyond it.
    static constexpr size_t kIndexEntryBytes = 64;  // a node of the name index
    // A capacity of 15 or less is taken to lie inside the string object, which the owner's size
    // already counts. A longer one costs its capacity and a terminator: 31 gives 32.
    static size_t heap(const std::string& s) { return s.capacity() > 15 ? s.capacity() + 1 : 0; }
    static size_t heap(const std::optional<std::string>& s) { return s ? heap(*s) : 0; }
    static size_t heap(const Place& p) { return p.heapBytes(); }
    static size_t heap(const OptText& s) { return s ? 48 + heap(*s) : 0; }  // the string and its allocation
    static size_t texts(const WindowProps& w)
    {
        return heap(w.title) + heap(w.windowType) + heap(w.menuName) + heap(w.tag) + propertyBytes(w.properties);
    }
    static size_t propertyBytes(const PropertyList& list)
    {
        size_t n = list.capacity() * sizeof(PropertyList::value_type);
        for (const auto& [name, value] : list) n += heap(name) + heap(value.text) + heap(value.pointer);
        return n;
    }
    static size_t bytesOf(const ControlDef& c)
    {
        // Nested controls and pages are left out, as each was charged when it was itself read;
        // counting them here would charge them again at every level.
        return heap(c.name) + heap(c.className) + heap(c.text) + heap(c.title) + heap(c.pictureName) + heap(c.tag) +
               heap(c.dataObject) + heap(c.pointer) + propertyBytes(c.properties);
    }
    static size_t bytesOf(const MenuItemDef& m)
    {
        return heap(m.name) + heap(m.text) + heap(m.microHelp) + heap(m.toolbarItemName) + heap(m.toolbarItemText) +
               heap(m.shortcut) + heap(m.tag) + heap(m.pointer) + propertyBytes(m.properties);
    }
    // Adds to a list, counting the room the list takes (its capacity) as it grows.
    template <class Def>
    void grow(std::vector<Def>& list, Def&& def, const std::string& p)
    {
        // Reckons with a list that doubles when full. Growing to three elements charges 1, 1 and 2
        // places, four in all, the capacity reached by then. The charge comes before the push, so
        // a list over the limit is refused before it takes the memory.
        if (list.size() == list.capacity()) charge(std::max<size_t>(list.capacity(), 1) * sizeof(Def), p);
        list.push_back(std::move(def));
    }
    void charge(size_t bytes, const std::string& p)
    {
        m_modelBytes += bytes;
        if (m_modelBytes > m_maxModelBytes)
            fail(p, "the library holds more than its size allows: its controls, menu items and properties would take more "
                    "than " + grouped(m_maxModelBytes) + " bytes of memory, the most a library of this size may take (" +
                    std::to_string(LibraryLoader::kModelBytesPerFileByte) + " bytes for each byte of the file, " +
                    std::to_string(LibraryLoader::kMinModelBytes >> 20) + " MB at least)");
    }

    static void allowOnly(const json& obj, const std::string& p, std::initializer_list<std::string_view> keys)
    {
        // A misspelt field is an error and not silently passed over. The JSON object iterates in
        // key order, so with several unknown fields the first by name is reported, not the first
        // in the file.
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool known = false;
            for (std::string_view k : keys) known = known || it.key() == k;
            if (!known) fail(child(p, it.key()), "unknown field \"" + it.key() + "\"");
        }
    }

    static std::string text(const json& v, const std::string& p, size_t limit = LibraryLoader::kMaxTextLength)
    {
        if (!v.is_string()) fail(p, "expected a text");
        const std::string& s = v.get_ref<const std::string&>();
        if (s.size() > limit) fail(p, "text longer than " + std::to_string(limit) + " bytes");
        if (s.find('\0') != std::string::npos) fail(p, "text holds a NUL character");
        return s;
    }

    static std::string name(const json& obj, const std::string& p, const char* what)
    {
        if (!obj.contains("name")) fail(p, std::string("missing \"name\" of the ") + what);
        std::string n = text(obj["name"], p + "/name");
        if (!isIdentifier(n, LibraryLoader::kMaxNameLength))
            fail(p + "/name", "\"" + n + "\" is not a valid name (a letter or _ first, then letters, digits, _ $ # % -, "
                                  "at most 40 characters)");
        return n;
    }

    static std::optional<std::string> optText(const json& obj, const std::string& p, const char* key)
    {
        // An absent field gives no value, while "" gives an empty text, so the model can tell a
        // field not stated from one stated as empty. null is not a text and fails.
        if (!obj.contains(key)) return std::nullopt;
        return text(obj[key], child(p, key));
    }

    static std::optional<bool> optBool(const json& obj, const std::string& p, const char* key)
    {
        if (!obj.contains(key)) return std::nullopt;
        if (!obj[key].is_boolean()) fail(child(p, key), "expected true or false");
        return obj[key].get<bool>();
    }

    static std::optional<int32_t> optInt(const json& obj, const std::string& p, const char* key, int32_t lo, int32_t hi)
    {
        if (!obj.contains(key)) return std::nullopt;
        const json& v = obj[key];
        std::string q = child(p, key);
        if (!v.is_number_integer()) fail(q, "expected a whole number");
        // The parser delivers whole numbers without a minus sign as unsigned. They are compared as
        // such because 18446744073709551615 turned into int64_t would be -1 and could pass as a
        // small negative number. This branch does not test lo, so callers must pass a lo of at
        // most 0 and a hi that is not negative.
        if (v.is_number_unsigned()) {
            if (v.get<uint64_t>() > static_cast<uint64_t>(hi)) fail(q, "value out of range " + std::to_string(lo) + " to " + std::to_string(hi));
            return static_cast<int32_t>(v.get<uint64_t>());
        }
        int64_t n = v.get<int64_t>();
        if (n < lo || n > hi) fail(q, "value out of range " + std::to_string(lo) + " to " + std::to_string(hi));
        return static_cast<int32_t>(n);
    }

    static std::optional<std::string> optName(const json& obj, const std::string& p, const char* key, bool allowEmpty)
    {
        auto s = optText(obj, p, key);
        if (!s) return s;
        if (s->empty() && allowEmpty) return s;
        if (!isIdentifier(*s, LibraryLoader::kMaxNameLength)) fail(child(p, key), "\"" + *s + "\" is not a valid name");
        return s;
    }

    static void geometry(const json& obj, const std::string& p, std::optional<int32_t>& x, std::optional<int32_t>& y,
                         std::optional<int32_t>& w, std::optional<int32_t>& h)
    {
        x = optInt(obj, p, "x", LibraryLoader::kMinCoordinate, LibraryLoader::kMaxCoordinate);
        y = optInt(obj, p, "y", LibraryLoader::kMinCoordinate, LibraryLoader::kMaxCoordinate);
        w = optInt(obj, p, "width", 0, LibraryLoader::kMaxCoordinate);
        h = optInt(obj, p, "height", 0, LibraryLoader::kMaxCoordinate);
    }

    PropertyList properties(const json& obj, const std::string& p) const
    {
        PropertyList out;
        if (!obj.contains("properties")) return out;
        const json& props = obj["properties"];
        std::string q = p + "/properties";
        if (!props.is_object()) fail(q, "expected an object of property values");
        if (props.size() > 256) fail(q, "too many properties");
        for (auto it = props.begin(); it != props.end(); ++it) {
            std::string r = child(q, it.key());
            if (!isIdentifier(it.key(), LibraryLoader::kMaxNameLength)) fail(r, "\"" + it.key() + "\" is not a valid property name");
            PropertyValue v;
            v.pointer = r;
            // Points at the Library that parse() made on the heap, so it holds only while that
            // library is alive. Controls, menu items and user-object bodies keep the same pointer.
            v.origin = &m_lib;
            const json& val = it.value();
            if (val.is_string()) {
                v.type = PropertyValue::Type::Text;
                v.text = text(val, r);
            } else if (val.is_boolean()) {
                v.type = PropertyValue::Type::Boolean;
                v.boolean = val.get<bool>();
            } else if (val.is_number()) {
                v.type = PropertyValue::Type::Number;
                // Whole numbers are stored as double too, so one beyond 2 to the power 53 may be
                // rounded.
                v.number = val.get<double>();
                if (!std::isfinite(v.number)) fail(r, "number out of range");
            } else {
                fail(r, "a property value must be a text, a number or true/false");
            }
            out.emplace_back(it.key(), std::move(v));
        }
        return out;
    }

    void count(const std::string& p)
    {
        // One counter for controls, tab pages and menu items over the whole library. It rises
        // before the fields are read, so a faulty definition counts as well.
        if (++m_definitions > m_maxDefinitions) fail(p, "too many controls and menu items in one library");
    }

    static void uniqueSiblings(const std::vector<ControlDef>& list, const std::string& what)
    {
        // Names are compared in lower case and only within one list, so "cb_OK" clashes with
        // "cb_ok" beside it but not with one in another container. The later of the two is
        // reported.
        std::set<std::string> seen;
        for (const ControlDef& c : list)
            if (!seen.insert(lowerAscii(c.name)).second) fail(c.pointer + "/name", "duplicate " + what + " name \"" + c.name + "\"");
    }

    // The fields a control and a user object's body share.
    void controlFields(const json& obj, const std::string& p, ControlDef& c, int depth)
    {
        c.text = optText(obj, p, "text");
        c.title = optText(obj, p, "title");
        c.pictureName = optText(obj, p, "pictureName");
        c.tag = optText(obj, p, "tag");
        c.dataObject = optName(obj, p, "dataObject", true);
        c.enabled = optBool(obj, p, "enabled");
        c.visible = optBool(obj, p, "visible");
        geometry(obj, p, c.x, c.y, c.width, c.height);
        c.properties = properties(obj, p);
        // kind must be set before this method runs. It is unset when a control gives only a class,
        // or when a user object's ancestor is not a built-in kind; this test and those for
        // controls and pages are then skipped, as the entry alone does not tell the kind.
        if (c.kind && c.dataObject && *c.kind != ObjectKind::DataPane)
            fail(p + "/dataObject", "only a DataPane control has a DataPane object");
        if (obj.contains("controls")) {
            if (c.kind && *c.kind != ObjectKind::UserObject)
                fail(p + "/controls", "only user objects and tab pages hold controls");
            c.controls = controlList(obj["controls"], p + "/controls", depth + 1);
            uniqueSiblings(c.controls, "control");
        }
        if (obj.contains("pages")) {
            if (c.kind && *c.kind != ObjectKind::Tab) fail(p + "/pages", "only tab controls hold pages");
            c.pages = controlList(obj["pages"], p + "/pages", depth + 1, true);
            uniqueSiblings(c.pages, "tab page");
        }
    }

    std::vector<ControlDef> controlList(const json& arr, const std::string& p, int depth, bool pages = false)
    {
        // StreamingDocument replaced the array by a placeholder when it closed, so this takes over
        // definitions already read, or throws the failure kept with them. Anything else, such as
        // "controls": 5, arrives as it stands and is refused below.
        if (isList(arr)) return takeControls(arr);
        if (!arr.is_array()) fail(p, "expected an array");
        if (depth > LibraryLoader::kMaxNesting) fail(p, "controls nested too deeply");
        std::vector<ControlDef> out;
        out.reserve(std::min<size_t>(arr.size(), 1024));
        for (size_t i = 0; i < arr.size(); ++i) out.push_back(control(arr[i], child(p, i), depth, pages));
        return out;
    }

    ControlDef control(const json& obj, const std::string& p, int depth, bool page)
    {
        if (!obj.is_object()) fail(p, page ? "a tab page must be an object" : "a control must be an object");
        count(p);
        allowOnly(obj, p, {"name", "kind", "class", "text", "title", "pictureName", "tag", "dataObject", "enabled",
                           "visible", "x", "y", "width", "height", "properties", "controls", "pages"});
        ControlDef c;
        c.pointer = p;
        c.origin = &m_lib;
        c.name = name(obj, p, page ? "tab page" : "control");
        if (obj.contains("kind")) {
            std::string k = text(obj["kind"], p + "/kind");
            auto kind = controlKindFromName(k);
            if (!kind) fail(p + "/kind", "unknown control kind \"" + k + "\"");
            // A tab page always ends up with the kind UserObject, stated or not, so controlFields
            // allows it controls but refuses pages and a dataObject.
            if (page && *kind != ObjectKind::UserObject) fail(p + "/kind", "a tab page is a user object");
            c.kind = kind;
        } else if (page) {
            c.kind = ObjectKind::UserObject;
        }
        if (auto cls = optName(obj, p, "class", false)) c.className = *cls;
        controlFields(obj, p, c, depth);
        charge(bytesOf(c), p);
        return c;
    }

    MenuItemDef menuItem(const json& obj, const std::string& p, int depth)
    {
        if (!obj.is_object()) fail(p, "a menu item must be an object");
        count(p);
        allowOnly(obj, p, {"name", "text", "microHelp", "toolbarItemName", "toolbarItemText", "shortcut", "tag",
                           "enabled", "visible", "checked", "toolbarItemVisible", "shiftToRight", "properties", "items"});
        MenuItemDef m;
        m.pointer = p;
        m.origin = &m_lib;
        m.name = name(obj, p, "menu item");
        m.text = optText(obj, p, "text");
        m.microHelp = optText(obj, p, "microHelp");
        m.toolbarItemName = optText(obj, p, "toolbarItemName");
        m.toolbarItemText = optText(obj, p, "toolbarItemText");
        m.shortcut = optText(obj, p, "shortcut");
        // Parsed only as a test; the model keeps the text as written.
        if (m.shortcut && !parseShortcut(*m.shortcut))
            fail(p + "/shortcut", "\"" + *m.shortcut + "\" is not a shortcut (e.g. \"Ctrl+N\", \"Shift+F5\", \"Ctrl+Del\")");
        m.tag = optText(obj, p, "tag");
        m.enabled = optBool(obj, p, "enabled");
        m.visible = optBool(obj, p, "visible");
        m.checked = optBool(obj, p, "checked");
        m.toolbarItemVisible = optBool(obj, p, "toolbarItemVisible");
        m.shiftToRight = optBool(obj, p, "shiftToRight");
        m.properties = properties(obj, p);
        if (obj.contains("items")) m.items = menuItems(obj["items"], p + "/items", depth + 1);
        charge(bytesOf(m), p);
        return m;
    }

    std::vector<MenuItemDef> menuItems(const json& arr, const std::string& p, int depth)
    {
        if (isList(arr)) return takeItems(arr, p);
        if (!arr.is_array()) fail(p, "expected an array");
        if (depth > LibraryLoader::kMaxNesting) fail(p, "menu items nested too deeply");
        std::vector<MenuItemDef> out;
        std::set<std::string> seen;
        for (size_t i = 0; i < arr.size(); ++i) {
            out.push_back(menuItem(arr[i], child(p, i), depth));
            if (!seen.insert(lowerAscii(out.back().name)).second)
                fail(child(p, i) + "/name", "duplicate menu item name \"" + out.back().name + "\"");
        }
        return out;
    }

    EntryDef readEntry(const json& obj, const std::string& p)
    {
        if (!obj.is_object()) fail(p, "an entry must be an object");
        EntryDef e;
        e.pointer = p;
        // kind comes first because the set of allowed fields depends on it. Unlike the ancestor,
        // it is compared exactly, so "Window" is unknown.
        if (!obj.contains("kind")) fail(p, "missing \"kind\" of the entry");
        std::string kind = text(obj["kind"], p + "/kind");
        if (kind == "window") e.kind = EntryKind::Window;
        else if (kind == "menu") e.kind = EntryKind::Menu;
        else if (kind == "userobject") e.kind = EntryKind::UserObject;
        else if (kind == "datapane") e.kind = EntryKind::DataPane;
        else fail(p + "/kind", "unknown entry kind \"" + kind + "\" (window, menu, userobject or datapane)");

        switch (e.kind) {
        case EntryKind::Window:
            allowOnly(obj, p, {"kind", "name", "ancestor", "modified", "comment", "title", "windowType", "menuName", "tag",
                               "enabled", "visible", "titleBar", "controlMenu", "resizable", "minBox", "maxBox", "x",
                               "y", "width", "height", "properties", "controls"});
            break;
        case EntryKind::Menu:
            allowOnly(obj, p, {"kind", "name", "ancestor", "modified", "comment", "text", "items"});
            break;
        case EntryKind::UserObject:
            allowOnly(obj, p, {"kind", "name", "ancestor", "modified", "comment", "text", "title", "pictureName", "tag",
                               "dataObject", "enabled", "visible", "x", "y", "width", "height", "properties",
                               "controls", "pages"});
            break;
        case EntryKind::DataPane:
            allowOnly(obj, p, {"kind", "name", "ancestor", "modified", "comment", "syntax"});
            break;
        }

        e.name = name(obj, p, "entry");
        if (isBuiltinAncestor(e.name)) fail(p + "/name", "\"" + e.name + "\" is the name of a built-in kind");
        if (!obj.contains("modified")) fail(p, "missing \"modified\" (yyyy-mm-dd hh:mm:ss)");
        std::string modified = text(obj["modified"], p + "/modified");
        auto when = parseDateTime(modified);
        if (!when) fail(p + "/modified", "\"" + modified + "\" is not a date and time of the form yyyy-mm-dd hh:mm:ss");
        e.modified = *when;
        if (auto c = optText(obj, p, "comment")) e.comment = *c;
        // Must run before the second switch, since a user object's body takes its kind from
        // e.ancestor.
        readAncestor(obj, p, e);

        switch (e.kind) {
        case EntryKind::Window: readWindow(obj, p, e); break;
        case EntryKind::Menu:
            e.menuText = optText(obj, p, "text");
            if (obj.contains("items")) e.items = menuItems(obj["items"], p + "/items", 1);
            break;
        case EntryKind::UserObject:
            e.body.name = e.name;
            e.body.pointer = p;
            e.body.origin = &m_lib;
            if (auto base = controlKindFromName(e.ancestor)) {
                if (*base == ObjectKind::MdiClient) fail(p + "/ancestor", "a user object cannot be built on an MDI client");
                e.body.kind = *base;
            }
            controlFields(obj, p, e.body, 1);
            break;
        case EntryKind::DataPane: readSyntax(obj, p, e); break;
        }
        return e;
    }

    static void readAncestor(const json& obj, const std::string& p, EntryDef& e)
    {
        if (e.kind == EntryKind::DataPane) {
            if (!obj.contains("ancestor")) return;
            std::string a = text(obj["ancestor"], p + "/ancestor");
            if (!equalsIgnoreCase(a, "datapane")) fail(p + "/ancestor", "a DataPane object does not inherit (its ancestor is \"datapane\")");
            return;
        }
        if (!obj.contains("ancestor")) fail(p, "missing \"ancestor\"");
        e.ancestor = text(obj["ancestor"], p + "/ancestor");
        if (!isIdentifier(e.ancestor, LibraryLoader::kMaxNameLength)) fail(p + "/ancestor", "\"" + e.ancestor + "\" is not a valid name");
        // Sees one entry at a time, so it catches a class that names itself but not two classes
        // that name each other.
        if (equalsIgnoreCase(e.ancestor, e.name)) fail(p + "/ancestor", "class \"" + e.name + "\" inherits from itself");
        // Any other name is kept without a lookup, since the class may stand later in this file or
        // in another library of the list.
        if (!isBuiltinAncestor(e.ancestor)) return;
        bool fits = false;
        switch (e.kind) {
        case EntryKind::Window: fits = equalsIgnoreCase(e.ancestor, "window"); break;
        case EntryKind::Menu: fits = equalsIgnoreCase(e.ancestor, "menu"); break;
        case EntryKind::UserObject: fits = controlKindFromName(e.ancestor).has_value(); break;
        case EntryKind::DataPane: break;
        }
        if (!fits)
            fail(p + "/ancestor", std::string("a ") + entryKindName(e.kind) + " cannot inherit from the built-in kind \"" +
                                      e.ancestor + "\"");
        // Built-in names are stored in lower case, other ancestors as they are written, so
        // comparing a name from a library still has to ignore case.
        e.ancestor = lowerAscii(e.ancestor);
    }

    void readWindow(const json& obj, const std::string& p, EntryDef& e)
    {
        WindowProps& w = e.window;
        w.title = optText(obj, p, "title");
        w.windowType = optText(obj, p, "windowType");
        if (w.windowType) {
            std::string t = lowerAscii(*w.windowType);
            if (t != "main" && t != "child" && t != "popup" && t != "response" && t != "mdi" && t != "mdihelp")
                fail(p + "/windowType", "unknown window type \"" + *w.windowType + "\" (main, child, popup, response, mdi or mdihelp)");
            w.windowType = t;
        }
        w.menuName = optName(obj, p, "menuName", true);
        w.tag = optText(obj, p, "tag");
        w.enabled = optBool(obj, p, "enabled");
        w.visible = optBool(obj, p, "visible");
        w.titleBar = optBool(obj, p, "titleBar");
        w.controlMenu = optBool(obj, p, "controlMenu");
        w.resizable = optBool(obj, p, "resizable");
        w.minBox = optBool(obj, p, "minBox");
        w.maxBox = optBool(obj, p, "maxBox");
        geometry(obj, p, w.x, w.y, w.width, w.height);
        w.properties = properties(obj, p);
        if (obj.contains("controls")) {
            e.controls = controlList(obj["controls"], p + "/controls", 1);
            // The names are compared once the whole list is there, so a failure inside a control
            // is reported before a duplicate.
            uniqueSiblings(e.controls, "control");
        }
    }

    static void readSyntax(const json& obj, const std::string& p, EntryDef& e)
    {
        if (!obj.contains("syntax")) fail(p, "missing \"syntax\" of the DataPane object");
        const json& s = obj["syntax"];
        std::string q = p + "/syntax";
        // One text, or an array of lines joined with line feeds (easier to read and to compare).
        if (s.is_string()) {
            e.syntax = text(s, q, LibraryLoader::kMaxSyntaxLength);
        } else if (s.is_array()) {
            for (size_t i = 0; i < s.size(); ++i) {
                // The line feed goes before every line but the first: the lines "a" and "b" give
                // "a", line feed, "b", with none at the end.
                if (i) e.syntax += '\n';
                e.syntax += text(s[i], child(q, i));
                // Tested after each line, so the text passes the limit by at most one line before
                // the failure.
                if (e.syntax.size() > LibraryLoader::kMaxSyntaxLength) fail(q, "DataPane syntax too long");
            }
        } else {
            fail(q, "expected the DataPane syntax as a text or an array of lines");
        }
        if (e.syntax.find_first_not_of(" \t\r\n") == std::string::npos) fail(q, "empty DataPane syntax");
        if (syntaxCheck()) {
            if (auto problem = syntaxCheck()(e.syntax)) fail(q, "invalid DataPane syntax: " + *problem);
        }
    }

    // Definitions keep this address as their origin, so the Library must not be moved once entries
    // are read.
    Library& m_lib;
    const size_t m_maxEntries;
    const size_t m_maxDefinitions;
    const size_t m_maxModelBytes;
    size_t m_definitions = 0;
    size_t m_modelBytes = 0;
    size_t m_entryCount = 0;
    std::optional<Failure> m_entryFailure;
    std::vector<PendingList> m_lists;  // the lists of the entry being parsed, by slot
    std::vector<size_t> m_freeLists;
};

// Builds the document from the parser's events, except that each element of the top-level "entries" array
// goes to the reader as soon as it is complete and is then dropped, and so does each element of a list of
// controls, tab pages or menu items inside an entry: only one definition's own fields are ever held as JSON
// values, whatever the size of the file.
class StreamingDocument {
public:
    StreamingDocument(json& root, Reader& reader) : m_root(root), m_reader(reader) {}

    bool null() { return value(json(nullptr)); }
    bool boolean(bool v) { return value(json(v)); }
    bool number_integer(json::number_integer_t v) { return value(json(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return value(json(v)); }
    bool number_float(json::number_float_t v, const json::string_t&) { return value(json(v)); }
    bool string(json::string_t& v) { return value(json(std::move(v))); }
    bool binary(json::binary_t& v) { return value(json::binary(std::move(v))); }
    bool key(json::string_t& k)
    {
        // Counted before the test, so the number is that of the repeated key itself: 2 for
        // {"a":1,"a":2}. keyOffset finds its place from that.
        ++m_keys;
        // A key given twice is refused: a parsed document would keep only its last value, and the entries
        // read as they stream by could not be taken back.
        if (m_open.back().value->contains(k)) {
            m_repeated = RepeatedKey{k.size() > 60 ? k.substr(0, 60) + "..." : k, m_keys};
            return false;
        }
        m_key = std::move(k);
        return true;
    }
    bool start_object(size_t) { return open(json::object()); }
    bool start_array(size_t) { return open(json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    template <class Exception>
    bool parse_error(size_t, const std::string&, const Exception& ex)
    {
        // Thrown to parse(), which makes the error text from it. Being a template, the method
        // keeps the exact type, so the two catch clauses there can tell a syntax error from a
        // number out of range.
        throw ex;
    }

    // The first key given twice in one object, and which key of the text it is (1 for the first).
    struct RepeatedKey {
        std::string key;
        size_t number = 0;
    };
    const std::optional<RepeatedKey>& repeatedKey() const { return m_repeated; }

private:
    struct Frame {
        // Points into the document. It stays good while the frame is open, because the parent
        // array gets its next element only after this one is closed and the nodes of an object do
        // not move.
        json* value;
        std::string pointer;  // JSON pointer, kept inside entries only
        size_t count = 0;  // elements completed (arrays)
        std::optional<size_t> list;  // the reader's slot when the array is a list of definitions
    };

    // Puts a value where the parser stands: as the root, at the end of the open array, or under
    // m_key in the open object. An object or array must be placed when it opens, since the keys
    // inside it overwrite m_key.
    json* place(json v)
    {
        if (m_open.empty()) {
            m_root = std::move(v);
            return &m_root;
        }
        json& parent = *m_open.back().value;
        if (parent.is_array()) {
            auto& array = parent.get_ref<json::array_t&>();
            array.push_back(std::move(v));
            return &array.back();
        }
        return &(parent[m_key] = std::move(v));
    }
    bool value(json v)
    {
        place(std::move(v));
        complete();
        return true;
    }
    bool open(json v)
    {
        const bool array = v.is_array();
        // Inside an entry: the root, the entries array and the entry are open below.
        const bool inEntry = m_entries && m_open.size() >= 2 && m_open[1].value == m_entries;
        std::string pointer;
        std::optional<size_t> list;
        if (inEntry) {
            const Frame& parent = m_open.back();
            // parent.count is the index of the element now opening, since it rises only on
            // completion. The third control of the second entry gets "/entries/1/controls/2".
            pointer = parent.value->is_array() ? child(parent.pointer, parent.count) : child(parent.pointer, m_key);
            if (array && parent.value->is_object() && m_open.size() >= 3) {
                std::optional<Reader::ListKind> kind;
                if (m_key == "controls") kind = Reader::ListKind::Controls;
                else if (m_key == "pages") kind = Reader::ListKind::Pages;
                else if (m_key == "items") kind = Reader::ListKind::Items;
                // m_listDepth counts lists of definitions only, so it is 1 for the controls of an
                // entry and 2 for those of a control inside it.
                if (kind) list = m_reader.openList(*kind, pointer, ++m_listDepth);
            }
        }
        // The entries array: the root object's "entries", open right under the root.
        const bool entries = array && m_open.size() == 1 && m_open.back().value->is_object() && m_key == "entries";
        json* at = place(std::move(v));
        if (entries) {
            m_entries = at;
            pointer = "/entries";
        }
        m_open.push_back(Frame{at, std::move(pointer), 0, list});
        return true;
    }
    bool close()
    {
        Frame f = std::move(m_open.back());
        // Popped first, so that complete() finds the enclosing array or object on top.
        m_open.pop_back();
        if (f.value == m_entries) m_entries = nullptr;
        if (f.list) {
            // The array is empty by now; the placeholder takes its place under the same key, so
            // key() still sees a repeated "controls".
            --m_listDepth;
            *f.value = m_reader.closeList(*f.list);
        }
        complete();
        return true;
    }
    // A value has just been completed; when it is an element of the entries array or of a list of
    // definitions, it is read and dropped.
    void complete()
    {
        if (m_open.empty()) return;
        Frame& parent = m_open.back();
        if (!parent.value->is_array()) return;
        const size_t index = parent.count++;
        // Other arrays, such as the lines of a syntax, keep their elements for the definition that
        // holds them.
        if (parent.value != m_entries && !parent.list) return;
        auto& array = parent.value->get_ref<json::array_t&>();
        if (parent.list) m_reader.addToList(*parent.list, array.back(), child(parent.pointer, index));
        else m_reader.addEntry(array.back());
        // Dropping each element leaves the array with at most one, which is why the index comes
        // from parent.count and not from the array's size.
        array.pop_back();
    }

    json& m_root;
    Reader& m_reader;
    std::vector<Frame> m_open;  // the arrays and objects not yet closed, outermost first
    json* m_entries = nullptr;
    int m_listDepth = 0;
    std::string m_key;
    size_t m_keys = 0;
    std::optional<RepeatedKey> m_repeated;
};

}  // namespace

void LibraryLoader::setSyntaxCheck(SyntaxCheck check)
{
    syntaxCheck() = std::move(check);
}

void LibraryLoader::resetSyntaxCheck()
{
    syntaxCheck() = checkWithParser;
}

Expected<LibraryPtr> LibraryLoader::parse(std::string_view text, const std::string& name)
{
    auto error = [&](std::string place, std::string message) {
        return LibraryError{LibraryError::kInvalid, name, std::move(place), std::move(message)};
    };
    if (text.size() > kMaxFileBytes) return error("", tooLarge(text.size()));
    size_t where = 0;
    if (!depthWithin(text, kMaxJsonDepth, where)) return error(lineColumn(text, where), "nested too deeply");

    auto lib = std::make_shared<Library>();
    lib->path = name;
    Reader reader(*lib, text.size());
    json doc;
    try {
        StreamingDocument sax(doc, reader);
        // key() is the only event that answers false, and it sets repeatedKey first, so a false
        // result means a key given twice.
        if (!json::sax_parse(text.begin(), text.end(), &sax) && sax.repeatedKey())
            return error(lineColumn(text, keyOffset(text, sax.repeatedKey()->number)),
                         "\"" + sax.repeatedKey()->key + "\" is given twice in one object");
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        size_t col = what.find(", column ");
        size_t colon = col == std::string::npos ? std::string::npos : what.find(": ", col);
        std::string detail = colon == std::string::npos ? what : what.substr(colon + 2);
        // e.byte counts from 1 and lineColumn from 0; the test keeps 0 from wrapping to the
        // largest size_t.
        return error(lineColumn(text, e.byte == 0 ? 0 : e.byte - 1), "not valid JSON: " + detail);
    } catch (const json::exception& e) {
        // A number too large for any type ends the parse without a position: find the number in the text.
        std::string what = e.what();
        size_t close = what.find("] ");
        return error(lineColumn(text, overflowingNumber(text)),
                     "not valid JSON: " + (close == std::string::npos ? what : what.substr(close + 2)));
    }

    try {
        // Here failures kept while parsing come out, along with those of the document's own
        // fields.
        reader.readLibrary(doc);
    } catch (const Failure& f) {
        return error(f.pointer, f.message);
    } catch (const json::exception& e) {
        // The reader checks every type before reading it; this only guards against a check forgotten.
        return error("", std::string("unexpected value: ") + e.what());
    }
    return LibraryPtr(std::move(lib));
}

Expected<LibraryPtr> LibraryLoader::loadFile(const std::string& path)
{
    // Trouble in reaching or reading the file answers kMissing; a file too large or refused by
    // parse answers kInvalid.
    auto missing = [&](std::string message) { return LibraryError{LibraryError::kMissing, path, "", std::move(message)}; };
    if (path.empty()) return missing("no library named");
    std::string host = DriveMap::instance().toHost(path);
    if (host.empty()) return missing("the path cannot be mapped to a file");
    std::error_code ec;
    auto status = std::filesystem::status(host, ec);
    if (ec || !std::filesystem::exists(status)) return missing("no such file");
    if (!std::filesystem::is_regular_file(status)) return missing("not a file");
    auto size = std::filesystem::file_size(host, ec);
    if (ec) return missing("cannot be read");
    // Tested before the buffer below is made, which takes the whole size at once.
    if (size > kMaxFileBytes) return LibraryError{LibraryError::kInvalid, path, "", tooLarge(size)};
    std::ifstream in(host, std::ios::binary);
    if (!in) return missing("cannot be read: " + std::generic_category().message(errno));
    std::string text(size, '\0');
    in.read(text.data(), std::streamsize(size));
    // A short read sets eofbit and failbit but not badbit, so it gets past this test and is cut to
    // length next.
    if (in.bad()) return missing("cannot be read");
    // A file that shrank while it was read holds less than its size said.
    text.resize(size_t(in.gcount()));
    // The path as given goes into errors and lib->path; the mapped one is kept apart in hostPath.
    auto result = parse(text, path);
    if (!result) return result;
    // LibraryPtr gives no write access. The cast is in order because parse() made this Library as
    // non-const and no caller holds it yet.
    auto lib = std::const_pointer_cast<Library>(result.value());
    lib->hostPath = host;
    return result;
}

}  // namespace vr::library
