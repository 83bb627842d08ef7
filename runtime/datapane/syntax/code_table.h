// Code tables of columns ("values" attribute): pairs of displayed text and stored data, written
// "display<TAB>data/display<TAB>data/".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vr::dp {

class PaneModel;

struct CodeTableEntry {
    std::string display;
    std::string data;
    bool operator==(const CodeTableEntry&) const = default;
};

// Entries separated by "/", display and data by the first tab; an entry without a tab is both.
std::vector<CodeTableEntry> parseCodeTable(std::string_view text);
std::string formatCodeTable(const std::vector<CodeTableEntry>& entries);

// The code table of column `index` (0-based): from the table column, else from its column object.
std::vector<CodeTableEntry> codeTableOf(const PaneModel& model, std::size_t index);

}  // namespace vr::dp
