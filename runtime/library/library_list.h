// An ordered list of loaded libraries: the class search path. Names resolve case-insensitively, first
// library first. A list only holds data; resolving a class with its ancestors is DefinitionResolver's work.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/library/library_error.h"
#include "runtime/library/library_model.h"

namespace vr::library {

class LibraryList {
public:
    LibraryList() = default;
    explicit LibraryList(std::vector<LibraryPtr> libraries) : m_libraries(std::move(libraries)) {}

    // Loads every library named, in order; the first that fails answers its error and nothing is kept.
    static Expected<LibraryList> load(const std::vector<std::string>& paths);
    // Splits a SetLibraryList argument ("p1,p2,...", or an INI file's "p1;p2;..." by its separator) into
    // paths, trimming blanks and tabs around each; an empty element stays (it names no library, which
    // loading reports).
    static std::vector<std::string> splitList(std::string_view list, char separator = ',');

    const std::vector<LibraryPtr>& libraries() const { return m_libraries; }
    bool empty() const { return m_libraries.empty(); }

    struct Found {
        const EntryDef* entry = nullptr;
        const Library* library = nullptr;
        explicit operator bool() const { return entry != nullptr; }
    };
    // The first entry of this name in the list, of any kind.
    Found find(std::string_view name) const;

private:
    std::vector<LibraryPtr> m_libraries;
};

}  // namespace vr::library
