// The process-wide class search path: the library list in force (replaced by SetLibraryList for the rest of
// the run), and the system's own libraries, built into the program, that hold its DataPane objects. A
// DataPane object name is looked up among the system's libraries first, so that a scanned library can never
// stand in for one of the system's own objects.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/library/library_error.h"
#include "runtime/library/library_list.h"

namespace vr::library {

class LibrarySearchPath {
public:
    static LibrarySearchPath& instance();

    // Loads the libraries of a comma-separated list and, when every one loads, makes them the list in
    // force: 0. Otherwise the list in force is kept and the answer is the failure's code (-2 missing or
    // unreadable, -3 invalid), with the error kept for lastError().
    int setList(std::string_view commaList);
    // Makes an already loaded list the one in force (tests, and callers that built their own).
    void setList(LibraryList list);
    const LibraryList& list() const { return m_list; }
    // Grows with every change of the list in force, so that caches of resolved classes know when to drop.
    uint64_t generation() const { return m_generation; }
    const std::optional<LibraryError>& lastError() const { return m_lastError; }

    // Adds one of the system's built-in libraries (its DataPane objects win over the list's).
    void addSystemLibrary(LibraryPtr library);
    // DataPane object names beginning with this prefix (case ignored) come only from the system's libraries,
    // never from the list in force, even when no system library defines them.
    void reserveDataPanePrefix(std::string prefix);
    // The syntax of a DataPane object: the system's libraries first, then the list in force.
    std::optional<std::string> dataPaneSyntax(std::string_view name) const;

    // Back to no list and no system libraries (tests).
    void reset();

private:
    LibrarySearchPath() = default;
    LibraryList m_list;
    std::vector<LibraryPtr> m_system;
    std::vector<std::string> m_reserved;  // lower case
    std::optional<LibraryError> m_lastError;
    uint64_t m_generation = 0;
};

}  // namespace vr::library
