// Code tables stay text in the definition (so Describe and Modify see them as written) and are split on use.
#include "runtime/datapane/syntax/code_table.h"

#include "runtime/datapane/syntax/pane_model.h"

namespace vr::dp {

// Turns the text of a "values" attribute into entries and back, and finds that text for a column.
// A "/" at the end adds no entry, as the loop stops once start reaches the end, but "a//b" gives
// three entries, the middle one empty.
std::vector<CodeTableEntry> parseCodeTable(std::string_view text)
{
    std::vector<CodeTableEntry> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t slash = text.find('/', start);
        std::string_view item = text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        std::size_t tab = item.find('\t');
        if (tab == std::string_view::npos) entries.push_back({std::string(item), std::string(item)});
        else entries.push_back({std::string(item.substr(0, tab)), std::string(item.substr(tab + 1))});
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return entries;
}

// An entry read without a tab comes back in the full form: "x" is written as "x<TAB>x/".
std::string formatCodeTable(const std::vector<CodeTableEntry>& entries)
{
    std::string out;
    for (const CodeTableEntry& e : entries) out += e.display + "\t" + e.data + "/";
    return out;
}

std::vector<CodeTableEntry> codeTableOf(const PaneModel& model, std::size_t index)
{
    if (index >= model.columns().size()) return {};
    const TableColumn& column = model.columns()[index];
    // A "values" attribute on the table column wins even when it is empty; the object is asked
    // only when the attribute is absent.
    if (const std::string* v = column.attrs.find("values")) return parseCodeTable(*v);
    int object = model.objectIndex(column.name);
    if (object >= 0)
        if (const std::string* v = model.objects()[static_cast<std::size_t>(object)].attrs.find("values"))
            return parseCodeTable(*v);
    return {};
}

}  // namespace vr::dp
