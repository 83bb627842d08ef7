// The DataPane objects of the framework's own dialogs, kept as syntax text in the program and offered to
// DataObject through a system library, so that no library on the list can stand in for them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vr::dialogpanes {

using PaneList = std::vector<std::pair<std::string, std::string>>;  // name, syntax

// Makes the objects findable by name (again after the search path was reset). Cheap once installed.
void install(const std::string& libraryName, const PaneList& panes);

// The sort dialogs' objects: d_sortmulti, d_columnsdddw, d_sortdragdrop.
void installSortPanes();

}  // namespace vr::dialogpanes
