// The program's own DataPane objects (the SQL spy's print, the message window's print, the debug log, the
// predefined messages), kept as syntax text in data/datapanes/ and built into the program. They are found
// before any library's object of the same name, so a scanned library can never stand in for one of them.
#pragma once

#include <optional>
#include <string>

namespace vr::data {

// The syntax of a built-in object; nullopt for any other name. Names compare without regard to case.
std::optional<std::string> builtinDataPaneSyntax(const std::string& name);

// Makes DataObject find the built-in objects (then the library list's) unless the installed syntax
// provider already knows them. Cheap when nothing is to be done.
void ensureBuiltinDataPanes();

}  // namespace vr::data
