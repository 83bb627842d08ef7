// The table of classes known by name, for creating objects from a class name. Lookup is case-insensitive.
// An override registry lets an application's extension stand in for a framework class wherever that class
// is created; resolvers let other modules (component libraries) answer names the compiled classes do not.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/class_info.h"

namespace vr {

// Answers the class of a name it knows, or null. Asked in order by find().
using ClassResolver = std::function<const ClassInfo*(std::string_view name)>;

class ClassRegistry {
public:
    static ClassRegistry& instance();

    // Called by VR_CLASS for every compiled class, at start-up. Two compiled classes of one name are a
    // fault of the program: it stops at once, naming the class, rather than keep one of them silently.
    void addCompiled(const ClassInfo& info);
    // A class defined at run time (a component library). A second, different class of the same name is
    // not registered: false, and its name is listed by duplicateNames().
    bool add(const ClassInfo& info);
    const std::vector<std::string>& duplicateNames() const { return m_duplicates; }

    // The class registered under this name, overrides not applied; null when unknown. Resolvers added with
    // `beforeCompiled` are asked first, then the compiled classes, then the other resolvers.
    const ClassInfo* find(std::string_view name) const;
    // The class to create for this name: find(), then the override chain (an extension registered for a
    // class, itself overridden, and so on).
    const ClassInfo* resolve(std::string_view name) const;
    // The class to create where code creates `info` statically.
    const ClassInfo& resolve(const ClassInfo& info) const;

    // Makes `extension` stand in for `base` wherever `base` is created. Answers false (and changes nothing)
    // when either is unknown or `extension` does not descend from `base`.
    bool setOverride(std::string_view base, std::string_view extension);
    void clearOverride(std::string_view base);
    void clearOverrides();

    // Resolvers are identified by a key so that their module can replace or remove them.
    void addResolver(std::string key, ClassResolver resolver, bool beforeCompiled = false);
    void removeResolver(std::string_view key);

    std::vector<const ClassInfo*> classes() const;

private:
    struct ResolverEntry {
        std::string key;
        ClassResolver resolver;
        bool beforeCompiled;
    };
    std::map<std::string, const ClassInfo*> m_classes;  // key: lower-case name
    std::map<std::string, const ClassInfo*> m_overrides;  // key: lower-case base name
    std::vector<ResolverEntry> m_resolvers;
    std::vector<std::string> m_duplicates;
};

}  // namespace vr
