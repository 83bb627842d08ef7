// Lookup of the built-in DataPane objects and their place in the DataObject search.
#include "data/builtin_datapanes.h"
#include "data/builtin_datapane_entry.h"

#include "runtime/core/ascii.h"
#include "runtime/datapane/pane_functions.h"
#include "runtime/library/library_search_path.h"

namespace vr::data {

// Searches the generated table from start to end, and puts that table in front of the library list
// when a DataObject name is resolved.
std::optional<std::string> builtinDataPaneSyntax(const std::string& name)
{
    for (size_t i = 0; i < kBuiltinDataPaneCount; ++i)
        if (vr::equalsIgnoreCase(kBuiltinDataPanes[i].name, name)) return std::string(kBuiltinDataPanes[i].syntax);
    return std::nullopt;
}

void ensureBuiltinDataPanes()
{
    // The first built-in name serves as the probe: a provider that answers for it is left in
    // place. The table must therefore hold at least one entry.
    if (PaneFunctions::syntaxFor(kBuiltinDataPanes[0].name)) return;
    PaneFunctions::setSyntaxProvider([](const std::string& name) -> std::optional<std::string> {
        if (auto builtin = builtinDataPaneSyntax(name)) return builtin;
        return library::LibrarySearchPath::instance().dataPaneSyntax(name);
    });
}

}  // namespace vr::data
