// The platform's library functions as scripts call them: listing a library's classes and replacing the
// library list through which classes are found by name.
#pragma once

#include <cstdint>
#include <string>

namespace vr {

// The kinds LibraryDirectory can list (the platform's DirWindow! and its siblings).
enum class LibDirType : uint8_t { All, Window, Menu, UserObject, DataPane };

// One line per class of the kind asked for, in the library's order: name, tab, modification date and time
// ("yyyy-mm-dd hh:mm:ss"), tab, comment, line feed. Comments keep their CR LF or lone CR. "" when the
// library holds no such class or cannot be read or parsed; in the latter case `error`, when given, receives
// the reason, naming the file (and is emptied otherwise).
std::string LibraryDirectory(const std::string& library, LibDirType kind, std::string* error = nullptr);

// Replaces the library list for the rest of the run: 0 done; -2 a listed library is missing or unreadable,
// -3 one is not a valid library; on failure the list in force stays. Never -1 (that answer means a call from
// a development environment, which this runtime does not have).
int SetLibraryList(const std::string& commaList);

}  // namespace vr
