// The class search path.
#include "runtime/library/library_list.h"

#include "runtime/library/library_loader.h"
#include "runtime/library/names.h"

namespace vr::library {

// Builds the class search path and looks names up in it. A list text is cut into paths by
// splitList, load reads them in order up to the first failure, and find asks the libraries in that
// same order, so an entry in an earlier library hides one of the same name in a later one.
Expected<LibraryList> LibraryList::load(const std::vector<std::string>& paths)
{
    std::vector<LibraryPtr> libs;
    libs.reserve(paths.size());
    for (const std::string& p : paths) {
        auto lib = LibraryLoader::loadFile(p);
        if (!lib) return lib.error();
        libs.push_back(lib.value());
    }
    return LibraryList(std::move(libs));
}

std::vector<std::string> LibraryList::splitList(std::string_view list, char separator)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t end = list.find(separator, start);
        std::string_view part = list.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        size_t b = part.find_first_not_of(" \t");
        size_t e = part.find_last_not_of(" \t");
        // "a, ,b" gives "a", "" and "b", and an empty text gives one empty path.
        out.emplace_back(b == std::string_view::npos ? std::string_view() : part.substr(b, e - b + 1));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

LibraryList::Found LibraryList::find(std::string_view name) const
{
    for (const LibraryPtr& lib : m_libraries)
        if (const EntryDef* e = lib->find(std::string(name))) return Found{e, lib.get()};
    return {};
}

}  // namespace vr::library
