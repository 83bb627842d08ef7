// Applies inheritance across a library list: walks a class's ancestors (which may live in other libraries
// of the list) up to the built-in kind, and merges the chain into a ResolvedWindow, ResolvedMenu or
// ResolvedUserObject. Ancestors are looked up only in the list, never among the program's own classes.
// Every failure (unknown class or ancestor, ancestor loop, wrong kind, a control without a kind or with a
// property its kind does not have, a user object containing itself, an expansion too large) is an error
// naming the file and the place.
//
// A resolver keeps what it resolves for the life of its list: each user-object class is merged and expanded
// once and every instance shares that expansion's controls, so a class nested with fan-out costs what its
// declarations hold, not the number of paths to it, and creating a class again costs nothing. Because what
// is kept stays in memory, the controls it made in all are bounded too; the controls one window or user
// object holds once expanded are bounded on their own, since creating it makes every one of them.
#pragma once

#include <memory>
#include <string_view>

#include "runtime/library/library_error.h"
#include "runtime/library/library_list.h"
#include "runtime/library/resolved_model.h"

namespace vr::library {

class DefinitionResolver {
public:
    static constexpr int kMaxAncestors = 64;
    static constexpr int kMaxControlDepth = 32;  // after user-object classes are expanded
    static constexpr size_t kMaxControls = 100000;  // in one created window or user object
    static constexpr size_t kMaxExpandedControls = 1000000;  // made for all the classes one resolver keeps

    // The resolver holds its own copy of the list (shared libraries), so the list may change after.
    // `maxKeptControls` bounds the controls of everything it keeps (lower in tests).
    explicit DefinitionResolver(LibraryList list, size_t maxKeptControls = kMaxExpandedControls);
    ~DefinitionResolver();
    DefinitionResolver(const DefinitionResolver&) = delete;
    DefinitionResolver& operator=(const DefinitionResolver&) = delete;

    const LibraryList& list() const;

    // The class resolved once and kept: a later call answers the same result, or the same error.
    Expected<std::shared_ptr<const ResolvedWindow>> sharedWindow(std::string_view className);
    Expected<std::shared_ptr<const ResolvedMenu>> sharedMenu(std::string_view className);
    Expected<std::shared_ptr<const ResolvedUserObject>> sharedUserObject(std::string_view className);

    // Copies of the above, for callers that change what they get.
    Expected<ResolvedWindow> window(std::string_view className);
    Expected<ResolvedMenu> menu(std::string_view className);
    Expected<ResolvedUserObject> userObject(std::string_view className);

    // Controls made for what this resolver keeps (windows and user-object expansions); an instance of a
    // user-object class shares its class's controls and counts as one.
    size_t keptControls() const;

    // What the resolver keeps; defined with the resolver's code.
    struct State;

private:
    std::unique_ptr<State> m_state;
};

}  // namespace vr::library
