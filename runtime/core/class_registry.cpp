// Class lookup by name, overrides and resolvers.
#include "runtime/core/class_registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace vr {

// Keeps the table from lower-case names to class descriptions and decides which class is created
// for a name: find() looks it up, then resolve() follows the overrides from there. The tables hold
// plain pointers and own nothing, so a registered ClassInfo must outlive its use here. Overrides
// are looked up by class name, not by pointer.
ClassRegistry& ClassRegistry::instance()
{
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::addCompiled(const ClassInfo& info)
{
    if (add(info)) return;
    std::fprintf(stderr, "Two classes are declared under the name %s: rename one of them.\n", info.name().c_str());
    std::abort();
}

bool ClassRegistry::add(const ClassInfo& info)
{
    auto [it, inserted] = m_classes.emplace(lowerName(info.name()), &info);
    // Adding the same description again counts as success; only a different one under a taken name
    // is refused, and the first stays.
    if (inserted || it->second == &info) return true;
    m_duplicates.push_back(info.name());
    return false;
}

const ClassInfo* ClassRegistry::find(std::string_view name) const
{
    // A resolver must not add or remove resolvers while it is being asked, because that would
    // invalidate this loop over the vector.
    for (const ResolverEntry& r : m_resolvers) {
        if (!r.beforeCompiled) continue;
        if (const ClassInfo* c = r.resolver(name)) return c;
    }
    auto it = m_classes.find(lowerName(name));
    if (it != m_classes.end()) return it->second;
    for (const ResolverEntry& r : m_resolvers) {
        if (r.beforeCompiled) continue;
        if (const ClassInfo* c = r.resolver(name)) return c;
    }
    return nullptr;
}

const ClassInfo& ClassRegistry::resolve(const ClassInfo& info) const
{
    const ClassInfo* current = &info;
    std::set<const ClassInfo*> seen;  // guards against a cycle of overrides
    // With B standing in for A and C for B, A leads to B and then C, where no override is found.
    // In a cycle the insert fails at the first class met twice, and that class is answered.
    while (seen.insert(current).second) {
        auto it = m_overrides.find(lowerName(current->name()));
        if (it == m_overrides.end()) break;
        current = it->second;
    }
    return *current;
}

const ClassInfo* ClassRegistry::resolve(std::string_view name) const
{
    const ClassInfo* c = find(name);
    return c ? &resolve(*c) : nullptr;
}

bool ClassRegistry::setOverride(std::string_view base, std::string_view extension)
{
    const ClassInfo* b = find(base);
    const ClassInfo* e = find(extension);
    // Because the extension must descend from the base, code that creates the base still gets an
    // object of that type.
    if (!b || !e || b == e || !e->isA(*b)) return false;
    m_overrides[lowerName(b->name())] = e;
    return true;
}

void ClassRegistry::clearOverride(std::string_view base)
{
    m_overrides.erase(lowerName(base));
}

void ClassRegistry::clearOverrides()
{
    m_overrides.clear();
}

void ClassRegistry::addResolver(std::string key, ClassResolver resolver, bool beforeCompiled)
{
    // Removing first keeps one entry per key; a replaced resolver therefore moves to the end of
    // the asking order.
    removeResolver(key);
    m_resolvers.push_back({std::move(key), std::move(resolver), beforeCompiled});
}

void ClassRegistry::removeResolver(std::string_view key)
{
    std::erase_if(m_resolvers, [&](const ResolverEntry& r) { return r.key == key; });
}

std::vector<const ClassInfo*> ClassRegistry::classes() const
{
    std::vector<const ClassInfo*> out;
    for (const auto& [k, c] : m_classes) out.push_back(c);
    return out;
}

}  // namespace vr
