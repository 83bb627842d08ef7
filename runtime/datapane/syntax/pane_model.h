// The definition of one DataPane object as data: the datapane attributes, the bands, the table (columns,
// retrieval, update settings, stored rows) and the visual objects in definition order. Built from syntax text
// and written back as syntax text; names are found through hash indexes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/datapane/syntax/attribute_list.h"
#include "runtime/datapane/syntax/column_type.h"
#include "runtime/datapane/syntax/syntax_error.h"

namespace vr::dp {

struct Band {
    std::string name;  // lower case: "header", "detail", "summary", "footer", "header.1", "trailer.1"
    AttributeList attrs;
    bool operator==(const Band&) const = default;
};

struct TableColumn {
    std::string name;
    ColumnType type;
    AttributeList attrs;  // as written, "type" and "name" included
    bool operator==(const TableColumn&) const = default;
};

struct PaneObject {
    std::string kind;  // lower case
    std::string name;  // "" for a nameless object
    AttributeList attrs;
    bool operator==(const PaneObject&) const = default;
};

struct RetrievalArgument {
    std::string name;
    std::string type;
    bool operator==(const RetrievalArgument&) const = default;
};

class PaneModel {
public:
    // Bounds that keep every operation on a definition fast whatever text built it.
    static constexpr std::size_t kMaxObjects = 20000;
    static constexpr std::size_t kMaxColumns = 4096;
    static constexpr std::size_t kMaxAttributes = 1024;  // per object, column, band or datapane clause

    PaneModel();

    // Parses a whole syntax text. On failure answers nullopt and fills `error`.
    static std::optional<PaneModel> fromText(std::string_view text, SyntaxError* error = nullptr);
    // The syntax text; fromText(toText()) gives an equal model.
    std::string toText() const;

    std::optional<int> release() const { return m_release; }
    AttributeList& pane() { return m_pane; }
    const AttributeList& pane() const { return m_pane; }
    const std::vector<Band>& bands() const { return m_bands; }
    Band* band(std::string_view name);
    const Band* band(std::string_view name) const;
    // Bands objects may be placed in: the bands plus "background" and "foreground".
    bool isObjectBand(std::string_view name) const;

    AttributeList& table() { return m_table; }
    const AttributeList& table() const { return m_table; }
    const std::vector<TableColumn>& columns() const { return m_columns; }
    TableColumn& column(std::size_t index) { return m_columns[index]; }
    // 0-based index or -1.
    int columnIndex(std::string_view name) const;
    void removeColumn(std::size_t index);

    const std::vector<PaneObject>& objects() const { return m_objects; }
    PaneObject& object(std::size_t index) { return m_objects[index]; }
    int objectIndex(std::string_view name) const;
    // The visual object of a table column, or -1.
    int columnObjectIndex(std::string_view columnName) const { return objectIndex(columnName); }
    void addObject(PaneObject object);
    // Puts an object at `index` (0 .. objects().size()); its name must be free.
    void insertObject(std::size_t index, PaneObject object);
    // Takes the object out and answers it.
    PaneObject removeObject(std::size_t index);
    // A name no object or column has yet ("obj_1", "obj_2", ...).
    std::string freeObjectName() const
    {
        std::size_t first = 1;
        return freeObjectName(first);
    }
    // The same, searching from "obj_<next>" on; `next` is left at the number answered, so that a caller
    // naming many objects in a row does not search the taken numbers again.
    std::string freeObjectName(std::size_t& next) const;

    // Retrieval arguments declared by the table's "arguments" attribute.
    std::vector<RetrievalArgument> retrievalArguments() const;
    // Stored rows, row-major, one entry per column; nullopt = NULL.
    const std::vector<std::optional<std::string>>& storedData() const { return m_storedData; }
    std::size_t storedRowCount() const;

    bool operator==(const PaneModel& other) const;

    // Parses the "arguments" text: ARG(NAME = "x" TYPE = t) clauses. Throws SyntaxFailure.
    static std::vector<RetrievalArgument> parseArguments(std::string_view text);

private:
    void ensureBand(std::string_view name);
    void reindex();
    // Points the index entries of the objects from `first` on at their places.
    void reindexObjectsFrom(std::size_t first);

    std::optional<int> m_release;
    AttributeList m_pane;
    std::vector<Band> m_bands;
    AttributeList m_table;
    std::vector<TableColumn> m_columns;
    std::vector<PaneObject> m_objects;
    std::vector<std::optional<std::string>> m_storedData;
    std::unordered_map<std::string, int> m_objectIndex;  // lower-case name
    std::unordered_map<std::string, int> m_columnIndex;

    friend class PaneModelBuilder;
};

// Helpers shared by the parser and Modify.
// Whole number (optionally signed); fractions rounded half away from zero. nullopt when not a number.
std::optional<long long> parseRoundedNumber(std::string_view text);
// An attribute's whole number, or the fallback when it is not a number (a blank or unset attribute).
inline long roundedNumberOr(std::string_view text, long fallback)
{
    auto v = parseRoundedNumber(text);
    return v ? static_cast<long>(*v) : fallback;
}
// yes/no/true/false/1/0 in any case → "yes"/"no".
std::optional<std::string> parseYesNo(std::string_view text);
// Whether a yes/no attribute says yes; text that is neither says no.
inline bool isYes(std::string_view text)
{
    auto v = parseYesNo(text);
    return v && *v == "yes";
}
// An attribute given as "<default>\t<expr>" rather than as text.
inline bool isExpressionForm(const Attribute* attribute) { return attribute && attribute->expression; }

}  // namespace vr::dp
