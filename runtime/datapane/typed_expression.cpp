// What a person may name in the expressions they type into the filter, sort and find dialogs: every column
// but those hidden from them while the pane runs, which is where the rights put the columns they hide.
#include <algorithm>

#include "runtime/core/ascii.h"
#include "runtime/datapane/datapane.h"
#include "runtime/datapane/expr/parser.h"

namespace vr::dp {

void DataPane::noteVisibilityChanges(const ChangeSet& changes)
{
    if (changes.replaced) m_visibilitySetAtRunTime.clear();
    static constexpr std::string_view kVisible = ".visible";
    for (const std::string& path : changes.attributes) {
        if (path.size() <= kVisible.size() || !path.ends_with(kVisible)) continue;
        std::string object = path.substr(0, path.size() - kVisible.size());
        if (std::find(m_visibilitySetAtRunTime.begin(), m_visibilitySetAtRunTime.end(), object) == m_visibilitySetAtRunTime.end())
            m_visibilitySetAtRunTime.push_back(std::move(object));
    }
}

bool DataPane::hiddenFromPerson(std::string_view column) const
{
    const std::string name = lowerAscii(column);
    if (std::find(m_visibilitySetAtRunTime.begin(), m_visibilitySetAtRunTime.end(), name) == m_visibilitySetAtRunTime.end())
        return false;
    const PaneModel& m = model();
    const int oi = m.columnObjectIndex(name);
    if (oi < 0) return false;
    const PaneObject& o = m.objects()[static_cast<size_t>(oi)];
    const Attribute* visible = o.attrs.entry("visible");
    // A visibility that an expression decides row by row shows the column where it says so.
    if (o.kind != "column" || !visible || isExpressionForm(visible)) return false;
    if (auto n = parseRoundedNumber(visible->value)) return *n == 0;
    return parseYesNo(visible->value).value_or("yes") == "no";
}

int DataPane::checkTyped(std::string_view text, TypedUse use, std::string* error)
{
    std::vector<uint8_t> hidden(static_cast<size_t>(m_data->columnCount()), 0);
    for (size_t c = 0; c < hidden.size(); ++c) hidden[c] = hiddenFromPerson(m_data->columns()[c].name) ? 1 : 0;
    CompileOptions options;
    options.hiddenColumns = &hidden;
    std::string err;
    bool ok = true;
    if (use == TypedUse::Sort) {
        std::vector<Parser::SortKey> keys;
        ok = Parser::parseSortKeys(text, keys, err);
        for (size_t k = 0; ok && k < keys.size(); ++k)
            ok = Expression::compileTree(*keys[k].expr, keys[k].text, *m_data, err, options) != nullptr;
    } else if (use == TypedUse::Find || text.find_first_not_of(" \t\r\n") != std::string_view::npos) {
        // An empty filter clears the filter; an empty find is no condition.
        options.requireBoolean = true;
        ok = Expression::compile(text, *m_data, err, options) != nullptr;
    }
    if (ok) return 1;
    if (error) *error = err;
    return -1;
}

}  // namespace vr::dp
