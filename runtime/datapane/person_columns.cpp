// What the person may do with each column while the pane runs: the rights hide a column or take it out of
// the tab order through Modify, and the pane notes which of those attributes were set so. A pane built from
// another's definition for the person to see takes the same states, and a database's error shown for the
// pane quotes no values while a column is hidden from the person.
#include <algorithm>

#include "runtime/core/ascii.h"
#include "runtime/datapane/datapane.h"
#include "runtime/datapane/syntax/escape.h"

namespace vr::dp {

namespace {

constexpr std::string_view kPersonStates[] = {"visible", "tabsequence"};

}  // namespace

void DataPane::notePersonStates(const ChangeSet& changes)
{
    if (changes.replaced) m_personStatesSetAtRunTime.clear();
    for (const std::string& path : changes.attributes) {
        const size_t dot = path.rfind('.');
        if (dot == std::string::npos || dot == 0) continue;
        const std::string_view attribute = std::string_view(path).substr(dot + 1);
        if (std::find(std::begin(kPersonStates), std::end(kPersonStates), attribute) == std::end(kPersonStates)) continue;
        if (std::find(m_personStatesSetAtRunTime.begin(), m_personStatesSetAtRunTime.end(), path) == m_personStatesSetAtRunTime.end())
            m_personStatesSetAtRunTime.push_back(path);
    }
}

const Attribute* DataPane::personState(std::string_view column, std::string_view attribute) const
{
    const std::string name = lowerAscii(column);
    const std::string path = name + "." + std::string(attribute);
    if (std::find(m_personStatesSetAtRunTime.begin(), m_personStatesSetAtRunTime.end(), path) == m_personStatesSetAtRunTime.end())
        return nullptr;
    const PaneModel& m = model();
    const int oi = m.columnObjectIndex(name);
    if (oi < 0) return nullptr;
    const PaneObject& o = m.objects()[static_cast<size_t>(oi)];
    const Attribute* value = o.attrs.entry(attribute);
    // A state that an expression decides row by row holds where it says so.
    if (o.kind != "column" || !value || isExpressionForm(value)) return nullptr;
    return value;
}

bool DataPane::hiddenFromPerson(std::string_view column) const
{
    const Attribute* visible = personState(column, "visible");
    if (!visible) return false;
    if (auto n = parseRoundedNumber(visible->value)) return *n == 0;
    return parseYesNo(visible->value).value_or("yes") == "no";
}

bool DataPane::readOnlyToPerson(std::string_view column) const
{
    const Attribute* tabSequence = personState(column, "tabsequence");
    return tabSequence && parseRoundedNumber(tabSequence->value) == 0;
}

std::vector<uint8_t> DataPane::columnsHiddenFromPerson() const
{
    std::vector<uint8_t> hidden(static_cast<size_t>(m_data->columnCount()), 0);
    for (size_t c = 0; c < hidden.size(); ++c) hidden[c] = hiddenFromPerson(m_data->columns()[c].name) ? 1 : 0;
    return hidden;
}

DataPane::PersonColumns DataPane::personColumns() const
{
    PersonColumns columns;
    for (const std::string& path : m_personStatesSetAtRunTime) {
        std::string column = path.substr(0, path.rfind('.'));
        if (path.ends_with(".visible")) {
            if (hiddenFromPerson(column)) columns.hidden.push_back(std::move(column));
        } else if (readOnlyToPerson(column)) {
            columns.readOnly.push_back(std::move(column));
        }
    }
    return columns;
}

void DataPane::keepHiddenValuesOut(DbError& error) const
{
    const bool hidden = !personColumns().hidden.empty() || (m_hiddenElsewhere && m_hiddenElsewhere());
    if (hidden) error.text = std::move(error.textWithoutValues);
    error.textWithoutValues.clear();
}

std::string DataPane::takePersonColumns(const PersonColumns& columns)
{
    std::string text;
    auto add = [&](const std::vector<std::string>& names, const char* state) {
        for (const std::string& name : names) {
            const int oi = isIdentifier(name) ? model().columnObjectIndex(name) : -1;
            if (oi >= 0 && model().objects()[static_cast<size_t>(oi)].kind == "column") text += name + state;
        }
    };
    add(columns.hidden, ".visible=0 ");
    add(columns.readOnly, ".tabsequence=0 ");
    return text.empty() ? std::string() : modify(text);
}

}  // namespace vr::dp
