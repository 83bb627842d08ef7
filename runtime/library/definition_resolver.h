// Applies inheritance across a library list: walks a class's ancestors (which may live in other libraries
// of the list) up to the built-in kind, and merges the chain into a ResolvedWindow, ResolvedMenu or
// ResolvedUserObject. Ancestors are looked up only in the list, never among the program's own classes.
// Every failure (unknown class or ancestor, ancestor loop, wrong kind, a control without a kind, a user
// object containing itself, an expansion too large) is an error naming the file and the place.
#pragma once

#include <string_view>

#include "runtime/library/library_error.h"
#include "runtime/library/library_list.h"
#include "runtime/library/resolved_model.h"

namespace vr::library {

class DefinitionResolver {
public:
    static constexpr int kMaxAncestors = 64;
    static constexpr int kMaxControlDepth = 32;  // after user-object classes are expanded
    static constexpr size_t kMaxControls = 100000;  // in one created window

    explicit DefinitionResolver(const LibraryList& list) : m_list(list) {}

    Expected<ResolvedWindow> window(std::string_view className) const;
    Expected<ResolvedMenu> menu(std::string_view className) const;
    Expected<ResolvedUserObject> userObject(std::string_view className) const;

private:
    const LibraryList& m_list;
};

}  // namespace vr::library
