// What a person may name in the expressions they type into the filter, sort and find dialogs, and the
// criteria files they load into query mode: every column but those hidden from them while the pane runs,
// which is where the rights put the columns they hide.
#include "runtime/datapane/datapane.h"
#include "runtime/datapane/expr/parser.h"

namespace vr::dp {

int DataPane::checkTyped(std::string_view text, TypedUse use, std::string* error)
{
    const std::vector<uint8_t> hidden = columnsHiddenFromPerson();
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

long DataPane::readTypedCriteria(const std::string& path, std::string& text)
{
    text.clear();
    const long read = readCriteriaFile(path, text);
    if (read != 1) return read;
    QueryCriteria probe(m_data->columns());
    const std::vector<uint8_t> hidden = columnsHiddenFromPerson();
    const long rows = probe.importText(text, nullptr, &hidden);
    return rows < 0 ? rows : 1;
}

}  // namespace vr::dp
