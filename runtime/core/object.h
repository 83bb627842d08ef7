// The root of every runtime object, the class-declaration macros, and creation and destruction.
//
// Declaring a class (one line each layer, next to the declaration):
//     class zeb_n_cst_foo : public vr::NonVisualObject {
//         VR_CLASS(zeb_n_cst_foo, vr::NonVisualObject)
//     public:
//         virtual int32_t of_bar(std::string as_text);
//         VR_FUNCTION(of_bar)
//         virtual int32_t zeb_preopen() { return 1; }
//         VR_DECLARED_EVENT(zeb_preopen)  // a hook: callable by name, but "has no script"
//     };
//     class zev_n_cst_foo : public zeb_n_cst_foo { VR_CLASS(zev_n_cst_foo, zeb_n_cst_foo) };
//     class n_cst_foo : public zev_n_cst_foo { VR_CLASS(n_cst_foo, zev_n_cst_foo) };
//
// Objects live in the runtime's object store from vr::create until vr::destroy; everybody else holds a
// Ref. A class becomes known by name as soon as a linked translation unit includes its header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/core/class_info.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/ref.h"
#include "runtime/core/value.h"
#include "runtime/core/value_convert.h"

namespace vr {

class Object;
namespace detail {
void adopt(const std::shared_ptr<Object>& obj);
}

class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    // Copies are fresh objects of the same class, owned by whoever holds them (automatically instantiated
    // classes and records are copied on assignment); the runtime's ownership and state are not copied.
    Object(const Object& other) : std::enable_shared_from_this<Object>(), m_class(other.m_class) {}
    Object& operator=(const Object& other)
    {
        m_class = other.m_class;
        return *this;
    }
    virtual ~Object() = default;

    static ClassInfo& staticClassInfo();
    // The compiled class (VR_CLASS overrides it).
    virtual const ClassInfo& nativeClassInfo() const { return staticClassInfo(); }
    // The class the object was created as: the compiled class, or a component-library class built on it.
    const ClassInfo& classInfo() const { return m_class ? *m_class : nativeClassInfo(); }
    void setClassInfo(const ClassInfo* libraryClass) { m_class = libraryClass; }

    // The class name; controls answer their name in their parent instead.
    virtual std::string ClassName() const { return classInfo().name(); }
    virtual ObjectKind TypeOf() const { return classInfo().kind(); }
    // The window (or menu) named in a run-time error raised in this object's scripts.
    virtual std::string errorWindowName() const { return ClassName(); }

    // True once destroy() has run the destructor event; the object may still be in memory while a
    // script on the stack holds it.
    bool isDestroyed() const { return m_destroyed; }
    bool isBeingDestroyed() const { return m_dying; }

    // Raises an event synchronously: 1 when the class chain has a script for it and it ran, else -1.
    // The event's own answer is dropped. Run-time errors propagate to the dispatch boundary.
    int TriggerEvent(std::string_view name, std::vector<Value> args = {});
    // Calls an event or function by name; by-reference parameters are written back into args. Answers
    // NULL (no error) when the class chain has no script for the name.
    Value Dynamic(std::string_view name, std::vector<Value>& args);
    Value Dynamic(std::string_view name, std::vector<Value>&& args = {});
    // Queues the call to run after the current script, after the calls already queued.
    void PostEvent(std::string_view name, std::vector<Value> args = {});

    bool hasScript(std::string_view name) const;
    // The event or function is known to the class chain, with or without a script.
    bool hasHandler(std::string_view name) const;

    // A reference to this object; null for an object the runtime does not own (an embedded instance).
    Ref<Object> ref() { return Ref<Object>(weak_from_this().lock()); }
    template <class T>
    Ref<T> refAs()
    {
        return Ref<T>(std::dynamic_pointer_cast<T>(weak_from_this().lock()));
    }

    // The creation and destruction events. Object only declares them; a class gives them a script with
    // VR_EVENT(constructor) / VR_EVENT(destructor) and calls Super::constructor() to extend its ancestor.
    virtual int32_t constructor();
    virtual int32_t destructor();

protected:
    // Runs once when the runtime has taken the new object over, before its constructor event: runtime
    // classes build what virtual calls must reach (a window's controls) here.
    virtual void onCreated() {}
    // Runs once after the destructor event, when the object has just been marked destroyed: runtime
    // classes release their platform resources (widgets, children) here.
    virtual void onDestroyed() {}

private:
    friend void destroy(const Ref<Object>& ref);
    friend void releaseAllObjects();
    friend void detail::adopt(const std::shared_ptr<Object>& obj);
    Value callHandler(const Handler& h, std::vector<Value>& args);

    const ClassInfo* m_class = nullptr;
    bool m_dying = false;
    bool m_destroyed = false;
};

// The platform's root class of non-visual objects (services, managers): ancestor of the framework's n_ classes.
class NonVisualObject : public Object {
public:
    static ClassInfo& staticClassInfo();
    const ClassInfo& nativeClassInfo() const override { return staticClassInfo(); }
};

// The platform's `ClassName(obj)` and `TypeOf(obj)`; a null or destroyed reference raises error 502.
template <class T>
std::string ClassName(const Ref<T>& obj)
{
    return obj.checked()->ClassName();
}
template <class T>
ObjectKind TypeOf(const Ref<T>& obj)
{
    return obj.checked()->TypeOf();
}
// The platform's `ClassName` of an `any`: the class of the object it holds, otherwise the lower-case type
// name of the value ("integer", "long", "string", ..., "object" for a null reference, "any" for a value never
// assigned). A NULL value keeps its type: a NULL long answers "long".
std::string ClassName(const Value& value);

// The answer of an event script that gives none: the message object's ReturnValue, 0 without one.
int32_t defaultAnswer();

namespace detail {

void adopt(const std::shared_ptr<Object>& obj);

template <class T>
std::shared_ptr<Object> factoryFor()
{
    if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>) {
        return nullptr;
    } else {
        return std::make_shared<T>();
    }
}

template <class T>
ClassInfo::Factory factoryOf()
{
    if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>) return nullptr;
    else return &factoryFor<T>;
}

template <class T>
struct ClassRegistrar {
    ClassRegistrar() { ClassRegistry::instance().add(T::staticClassInfo()); }
};

template <class A>
std::remove_cvref_t<A> argAt(const std::vector<Value>& args, size_t i)
{
    using D = std::remove_cvref_t<A>;
    if (i < args.size()) return fromValue<D>(args[i]);
    if constexpr (IsNullable<D>::value) return D(null);
    else return D{};
}

template <class A>
constexpr bool isOutParam = std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;

template <class PMF>
struct MemberTraits;
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    using Args = std::tuple<A...>;
    static constexpr int arity = sizeof...(A);
};
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) const> {
    using Class = const C;
    using Result = R;
    using Args = std::tuple<A...>;
    static constexpr int arity = sizeof...(A);
};

template <class PMF, size_t... I>
Value callMember(Object& self, PMF pmf, std::vector<Value>& args, bool isEvent, std::index_sequence<I...>)
{
    using Traits = MemberTraits<PMF>;
    using Args = typename Traits::Args;
    auto* target = dynamic_cast<typename Traits::Class*>(&self);
    if (!target) return Value::nullOf(ValueType::Unset);  // a class chain that is not this C++ class
    auto& obj = *target;
    std::tuple<std::remove_cvref_t<std::tuple_element_t<I, Args>>...> locals{
        argAt<std::tuple_element_t<I, Args>>(args, I)...};
    Value answer;
    if constexpr (std::is_void_v<typename Traits::Result>) {
        (obj.*pmf)(std::get<I>(locals)...);
        if (isEvent) answer = Value(defaultAnswer());
    } else {
        answer = toValue((obj.*pmf)(std::get<I>(locals)...));
    }
    (
        [&] {
            if constexpr (isOutParam<std::tuple_element_t<I, Args>>) {
                if (I < args.size()) args[I] = toValue(std::get<I>(locals));
            }
        }(),
        ...);
    return answer;
}

template <class PMF>
Handler makeHandler(const char* name, bool isEvent, PMF pmf)
{
    using Traits = MemberTraits<PMF>;
    Handler h;
    h.name = name;
    h.isEvent = isEvent;
    h.arity = Traits::arity;
    h.fn = [pmf, isEvent](Object& self, std::vector<Value>& args) {
        return callMember(self, pmf, args, isEvent, std::make_index_sequence<Traits::arity>{});
    };
    return h;
}

struct HandlerRegistrar {
    template <class PMF>
    HandlerRegistrar(ClassInfo& info, const char* name, bool isEvent, PMF pmf)
    {
        info.addHandler(makeHandler(name, isEvent, pmf));
    }
    // An event the class declares without a script.
    HandlerRegistrar(ClassInfo& info, const char* name) { info.addHandler(Handler{name, true, 0, {}}); }
};

}  // namespace detail

// Creates an object of class T (or of the extension registered to stand in for T), stores it in the
// runtime and raises its constructor event. A run-time error in the constructor event destroys the
// half-made object and propagates.
template <class T, class... A>
Ref<T> create(A&&... args);

// Creates an object of the given class (compiled or library), overrides applied; answers null when
// the class is unknown, cannot be instantiated or its constructor event fails.
Ref<Object> createFrom(const ClassInfo& info);
// Create by class name, case-insensitive. On failure answers null and reports the run-time error to the
// system-error route, unless the application's creating guard (globals().creating) is on.
Ref<Object> createByName(std::string_view className);
template <class T>
Ref<T> createByName(std::string_view className)
{
    return createByName(className).template as<T>();
}

// Raises the destructor event while the object is whole, then marks it destroyed and releases the
// store's ownership; memory goes when the last strong pointer on the stack goes. Null, already
// destroyed or currently-being-destroyed objects are left alone.
void destroy(const Ref<Object>& ref);

// Number of objects in the store (for tests and leak checks).
size_t liveObjectCount();
// Drops every stored object without destructor events (test reset, program end).
void releaseAllObjects();

template <class T, class... A>
Ref<T> create(A&&... args)
{
    if constexpr (sizeof...(A) == 0) {
        const ClassInfo& info = ClassRegistry::instance().resolve(T::staticClassInfo());
        if (&info != &T::staticClassInfo()) {
            auto made = info.factory() ? info.factory()() : nullptr;
            auto typed = std::dynamic_pointer_cast<T>(made);
            if (typed) {
                if (&made->nativeClassInfo() != &info) made->setClassInfo(&info);
                detail::adopt(made);
                return Ref<T>(typed);
            }
        }
    }
    auto obj = std::make_shared<T>(std::forward<A>(args)...);
    detail::adopt(obj);
    return Ref<T>(obj);
}

}  // namespace vr

// Declares a compiled class: its registered name is the C++ name.
#define VR_CLASS(Name, Base) VR_CLASS_EX(Name, Base, #Name, ::vr::ObjectKind::Inherit)

// Declares a compiled class with an explicit registered name and object kind (runtime classes).
#define VR_CLASS_EX(Name, Base, NameText, Kind)                                                         \
public:                                                                                                 \
    using Super = Base;                                                                                 \
    using ThisClass = Name;                                                                             \
    static ::vr::ClassInfo& staticClassInfo()                                                           \
    {                                                                                                   \
        static ::vr::ClassInfo s_info(NameText, &Base::staticClassInfo(), Kind,                         \
                                      ::vr::detail::factoryOf<Name>());                                 \
        return s_info;                                                                                  \
    }                                                                                                   \
    const ::vr::ClassInfo& nativeClassInfo() const override { return staticClassInfo(); }               \
                                                                                                        \
private:                                                                                                \
    static inline const ::vr::detail::ClassRegistrar<Name> s_vrClassRegistrar{};                        \
                                                                                                        \
public:

// Registers a member function (declared above the line) as the script of an event / a function callable
// by name. The member should be virtual so that calls by name reach the most derived override.
#define VR_EVENT(member) VR_EVENT_AS(member, #member)
#define VR_FUNCTION(member) VR_FUNCTION_AS(member, #member)
#define VR_EVENT_AS(member, NameText)                                                                   \
    static inline const ::vr::detail::HandlerRegistrar s_vrHandler_##member{staticClassInfo(), NameText, \
                                                                            true, &ThisClass::member};
#define VR_FUNCTION_AS(member, NameText)                                                                \
    static inline const ::vr::detail::HandlerRegistrar s_vrHandler_##member{staticClassInfo(), NameText, \
                                                                            false, &ThisClass::member};
// One overload of an overloaded function: VR_FUNCTION_OVERLOAD(of_setzoom, int, (int), 1); the tag
// keeps the registrations apart.
#define VR_FUNCTION_OVERLOAD(member, Ret, Params, tag)                                                  \
    static inline const ::vr::detail::HandlerRegistrar s_vrHandler_##member##_##tag{                    \
        staticClassInfo(), #member, false, static_cast<Ret(ThisClass::*) Params>(&ThisClass::member)};
// An event the class declares without a script (hooks): TriggerEvent answers -1, Dynamic NULL.
#define VR_DECLARED_EVENT(name)                                                                         \
    static inline const ::vr::detail::HandlerRegistrar s_vrHandler_##name{staticClassInfo(), #name};
