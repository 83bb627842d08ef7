// The process-wide class search path.
#include "runtime/library/library_search_path.h"

#include "runtime/library/names.h"

namespace vr::library {

// Keeps one object for the whole run, built on the first call of instance(), and answers DataPane
// syntax lookups from its system libraries, reserved prefixes and list in force. Replacing the
// list, adding a system library and resetting all raise the generation.
LibrarySearchPath& LibrarySearchPath::instance()
{
    static LibrarySearchPath path;
    return path;
}

int LibrarySearchPath::setList(std::string_view commaList)
{
    // A failed load returns before the list is touched, so the generation stays put too.
    auto loaded = LibraryList::load(LibraryList::splitList(commaList));
    if (!loaded) {
        m_lastError = loaded.error();
        return loaded.error().code;
    }
    m_lastError.reset();
    setList(std::move(loaded.value()));
    return 0;
}

void LibrarySearchPath::setList(LibraryList list)
{
    m_list = std::move(list);
    ++m_generation;
}

void LibrarySearchPath::addSystemLibrary(LibraryPtr library)
{
    // A null library is not stored, because dataPaneSyntax dereferences each one unchecked.
    if (library) m_system.push_back(std::move(library));
    ++m_generation;
}

void LibrarySearchPath::reserveDataPanePrefix(std::string prefix)
{
    m_reserved.push_back(lowerAscii(prefix));
}

std::optional<std::string> LibrarySearchPath::dataPaneSyntax(std::string_view name) const
{
    for (const LibraryPtr& lib : m_system) {
        const EntryDef* e = lib->find(std::string(name));
        // A same-named entry of another kind is passed over and the search goes on.
        if (e && e->kind == EntryKind::DataPane) return e->syntax;
    }
    // This check must follow the system loop, or reserved names that a system library defines
    // would be lost.
    std::string lower = lowerAscii(name);
    for (const std::string& prefix : m_reserved)
        if (lower.compare(0, prefix.size(), prefix) == 0) return std::nullopt;
    auto found = m_list.find(name);
    if (found && found.entry->kind == EntryKind::DataPane) return found.entry->syntax;
    return std::nullopt;
}

void LibrarySearchPath::reset()
{
    m_list = LibraryList();
    m_system.clear();
    m_reserved.clear();
    m_lastError.reset();
    ++m_generation;
}

}  // namespace vr::library
