// Class descriptions and handler lookup along the ancestor chain.
#include "runtime/core/class_info.h"

#include "runtime/core/ascii.h"

#include <cctype>

namespace vr {

// Answers questions about a class by walking its ancestor pointers from the most derived class to
// the root: its kind, its descent and the handler that runs for a name. Names are folded to ASCII
// lower case when a handler is added and again when one is looked up, so the compares between are
// exact string compares.
std::string lowerName(std::string_view s) { return lowerAscii(s); }

ClassInfo::ClassInfo(std::string name, const ClassInfo* ancestor, ObjectKind kind, Factory factory)
    : m_name(std::move(name)), m_ancestor(ancestor), m_kind(kind), m_factory(std::move(factory))
{
}

ObjectKind ClassInfo::kind() const
{
    // The nearest class that states a kind decides; a chain that says Inherit throughout counts as
    // Object.
    for (const ClassInfo* c = this; c; c = c->m_ancestor) {
        if (c->m_kind != ObjectKind::Inherit) return c->m_kind;
    }
    return ObjectKind::Object;
}

bool ClassInfo::isA(const ClassInfo& other) const
{
    for (const ClassInfo* c = this; c; c = c->m_ancestor) {
        if (c == &other) return true;
    }
    return false;
}

bool ClassInfo::isA(std::string_view className) const
{
    const std::string lower = lowerName(className);
    for (const ClassInfo* c = this; c; c = c->m_ancestor) {
        if (lowerName(c->m_name) == lower) return true;
    }
    return false;
}

void ClassInfo::addHandler(Handler h)
{
    h.name = lowerName(h.name);
    // Growing the vector can move its elements, so a Handler pointer answered earlier must not be
    // kept across this call.
    m_handlers.push_back(std::move(h));
}

// Falls back to the first candidate when no arity fits: asked for 1 argument with overloads taking
// 0 and 2, it answers whichever was registered first.
const Handler* ClassInfo::findOwn(const std::string& lower, int arity, bool scriptOnly) const
{
    const Handler* first = nullptr;
    for (const Handler& h : m_handlers) {
        if (h.name != lower || (scriptOnly && !h.hasScript())) continue;
        if (arity < 0 || h.arity == arity) return &h;
        if (!first) first = &h;
    }
    return first;
}

const Handler* ClassInfo::findHandler(std::string_view name, int arity) const
{
    const std::string lower = lowerName(name);
    // Two passes, so that a script in a distant ancestor wins over a bare declaration in a nearer
    // class.
    for (const ClassInfo* c = this; c; c = c->m_ancestor) {
        if (const Handler* h = c->findOwn(lower, arity, true)) return h;
    }
    for (const ClassInfo* c = this; c; c = c->m_ancestor) {
        if (const Handler* h = c->findOwn(lower, arity, false)) return h;
    }
    return nullptr;
}

const Handler* ClassInfo::findHandler(std::string_view name, const std::vector<Value>& args) const
{
    const std::string lower = lowerName(name);
    const int arity = static_cast<int>(args.size());
    const Handler* best = nullptr;
    int bestScore = -1;
    for (const ClassInfo* c = this; c; c = c->m_ancestor) {
        for (const Handler& h : c->m_handlers) {
            if (h.name != lower || !h.hasScript() || h.arity != arity) continue;
            // A score of -1 cannot beat the starting -1, so an unfit overload is passed over. For
            // two arguments, one exact and one converted score 3 and beat two conversions with 2.
            const int score = h.match ? h.match(args) : 0;
            // Strictly better only: on a tie the most derived class, then the first registered, wins.
            if (score > bestScore) {
                best = &h;
                bestScore = score;
            }
        }
    }
    if (best) return best;
    // No overload accepts the arguments by type: the count decides, as it always did.
    return findHandler(name, arity);
}

}  // namespace vr
