// What the runtime knows of one class: its name, ancestor, object kind, factory and the table of its events
// and functions callable by name. Compiled classes get theirs from VR_CLASS (object.h); component-library
// classes build theirs at run time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/object_kind.h"
#include "runtime/core/value.h"

namespace vr {

class Object;

// Calls one typed handler with arguments by value; by-reference parameters are written back into args.
using HandlerFn = std::function<Value(Object& self, std::vector<Value>& args)>;
// How well a list of arguments fits a handler's parameters: -1 when it cannot be called with them, otherwise
// the sum over the parameters of 2 for an exact type match and 1 for a convertible value.
using HandlerMatch = int (*)(const std::vector<Value>& args);

struct Handler {
    std::string name;  // lower case
    bool isEvent = true;
    int arity = 0;
    HandlerFn fn;  // empty for an event the class only declares (no script)
    HandlerMatch match = nullptr;  // null: any arguments of the right count
    // A hook declared with VR_HOOK: fn calls the virtual member, and the declaring class's own body (which
    // only a descendant's override replaces) reports that no script ran.
    bool isHook = false;
    // A public instance variable declared with VR_FIELD: reading it runs no script.
    bool isField = false;
    bool hasScript() const { return static_cast<bool>(fn); }
};

class ClassInfo {
public:
    using Factory = std::function<std::shared_ptr<Object>()>;

    ClassInfo(std::string name, const ClassInfo* ancestor, ObjectKind kind, Factory factory);
    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;

    // The name as declared; ClassName answers it.
    const std::string& name() const { return m_name; }
    const ClassInfo* ancestor() const { return m_ancestor; }
    ObjectKind kind() const;
    // Null for classes that cannot be instantiated (abstract, or no default constructor).
    const Factory& factory() const { return m_factory; }

    bool isA(const ClassInfo& other) const;
    bool isA(std::string_view className) const;

    void addHandler(Handler h);
    // The handler the class chain runs for `name`: the nearest one with a script, most derived first;
    // otherwise the nearest declaration; null when no class of the chain knows the name. With arity >= 0
    // and several overloads in one class, the one taking that many arguments is preferred.
    const Handler* findHandler(std::string_view name, int arity = -1) const;
    // The same for a call with these arguments: among the overloads with a script that take that many
    // arguments, the best fit by type (an exact match before a conversion; the most derived class on a tie).
    const Handler* findHandler(std::string_view name, const std::vector<Value>& args) const;
    // Handlers declared by this class itself (not its ancestors).
    const std::vector<Handler>& ownHandlers() const { return m_handlers; }

private:
    const Handler* findOwn(const std::string& lower, int arity, bool scriptOnly) const;

    std::string m_name;
    const ClassInfo* m_ancestor;
    ObjectKind m_kind;
    Factory m_factory;
    std::vector<Handler> m_handlers;
};

// ASCII lower-casing used for class and event names.
std::string lowerName(std::string_view s);

}  // namespace vr
