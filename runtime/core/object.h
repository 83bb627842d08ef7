// The root of every runtime object, the class-declaration macros, and creation and destruction.
//
// Declaring a class (docs/framework-classes.md has the whole idiom):
//     class zeb_n_cst_foo : public vr::NonVisualObject {
//         VR_CLASS(zeb_n_cst_foo, vr::NonVisualObject)
//     public:
//         VR_FUNC(Long, of_bar, (const String& as_text));           // callable by name; body in the .cpp
//         VR_SCRIPT(int32_t, zeb_save, ()) { return 1; }              // an event with a script
//         VR_HOOK(void, zeb_preopen, ())                              // declared: "no script" until overridden
//     };
//     VR_LAYER(zev_n_cst_foo, zeb_n_cst_foo);
//     VR_LAYER(n_cst_foo, zev_n_cst_foo);
// and in the class's source file, once:
//     VR_DEFINE(zeb_n_cst_foo, zev_n_cst_foo, n_cst_foo)
//
// A descendant overrides any of them with a plain C++ override; calls by name reach it. Objects live in the
// runtime's object store from vr::create until vr::destroy; everybody else holds a Ref. A class becomes known
// by name as soon as a linked translation unit includes its header. Its factory and the handlers of its
// member lines are compiled once, in the source file that holds its VR_DEFINE line.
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
#include "runtime/core/types.h"
#include "runtime/core/value.h"
#include "runtime/core/value_convert.h"

namespace vr {

class Object;
namespace detail {
void adopt(const std::shared_ptr<Object>& obj);
template <class PMF>
Handler makeOwnerHandler(const char* name, bool isEvent, Object& owner, PMF pmf);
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
    // The value of a public instance variable declared with VR_FIELD, read by name; false (and `out`
    // untouched) when the class chain has no such field. Unlike Dynamic, it never runs a script.
    bool readField(std::string_view name, Value& out);

    // A reference to this object; null for an object the runtime does not own (an embedded instance).
    Ref<Object> ref() { return Ref<Object>(weak_from_this().lock()); }
    template <class T>
    Ref<T> refAs()
    {
        return Ref<T>(std::dynamic_pointer_cast<T>(weak_from_this().lock()));
    }

    // Per-instance scripts: `event` of this one object runs `member` of `owner` (a control's or menu item's
    // script forwarding to its window's or menu's member, virtual so that a descendant can override it).
    // It comes before the class's own script; setting it again for the same event replaces it. The owner is
    // held weakly: once it is destroyed the event has no script.
    template <class Owner, class PMF>
    void on(std::string_view event, Owner& owner, PMF member)
    {
        setScript(detail::makeOwnerHandler(std::string(event).c_str(), true, owner, member));
    }
    void setScript(Handler h);
    void removeScript(std::string_view event);

    // Parts destroyed with this object, right after its destructor event (a window's or pane's services,
    // made by their switch): a window created and destroyed without ever opening leaves nothing behind.
    void own(const Ref<Object>& part);
    void disown(const Ref<Object>& part);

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
    // Runs h; ran (when given) is false when h is a hook whose declaring class's own body ran.
    Value callHandler(const Handler& h, std::vector<Value>& args, bool* ran = nullptr);
    const Handler* lookup(std::string_view name, const std::vector<Value>& args) const;
    void destroyParts(bool quiet);

    const ClassInfo* m_class = nullptr;
    std::unique_ptr<std::vector<Handler>> m_scripts;  // per-instance scripts, rare
    std::vector<Ref<Object>> m_parts;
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
    ClassRegistrar() { ClassRegistry::instance().addCompiled(T::staticClassInfo()); }
};

// Hook bookkeeping: the call of a hook handler in progress, which the declaring class's own body marks.
struct HookCall {
    const Object* self;
    std::string name;  // lower case
    bool defaultRan = false;
    HookCall* outer = nullptr;
};
HookCall*& currentHookCall();
void markHookDefault(const Object* self, const char* name);
template <class R>
R hookDefault(const Object* self, const char* name)
{
    markHookDefault(self, name);
    if constexpr (!std::is_void_v<R>) return R{};
}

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

template <class Args, size_t... I>
int matchArgs(const std::vector<Value>& args, std::index_sequence<I...>)
{
    if (args.size() != sizeof...(I)) return -1;
    int total = 0;
    bool fits = true;
    (
        [&] {
            if (!fits) return;
            const int f = argumentFit<std::tuple_element_t<I, Args>>(args[I]);
            if (f < 0) fits = false;
            else total += f;
        }(),
        ...);
    return fits ? total : -1;
}

template <class PMF>
int matchFor(const std::vector<Value>& args)
{
    using Traits = MemberTraits<PMF>;
    return matchArgs<typename Traits::Args>(args, std::make_index_sequence<Traits::arity>{});
}

template <class PMF>
Handler makeHandler(const char* name, bool isEvent, PMF pmf)
{
    using Traits = MemberTraits<PMF>;
    Handler h;
    h.name = name;
    h.isEvent = isEvent;
    h.arity = Traits::arity;
    h.match = &matchFor<PMF>;
    h.fn = [pmf, isEvent](Object& self, std::vector<Value>& args) {
        return callMember(self, pmf, args, isEvent, std::make_index_sequence<Traits::arity>{});
    };
    return h;
}

template <class PMF>
Handler makeOwnerHandler(const char* name, bool isEvent, Object& owner, PMF pmf)
{
    using Traits = MemberTraits<PMF>;
    static_assert(std::is_base_of_v<Object, std::remove_const_t<typename Traits::Class>>,
                  "a per-instance script runs a member of a runtime object");
    Handler h = makeHandler(name, isEvent, pmf);
    // An owner the runtime does not own (an embedded object) is reached by address: it lives as long as
    // the object that holds it, which is where its parts are.
    Ref<Object> weak = owner.ref();
    Object* raw = weak ? nullptr : &owner;
    h.fn = [pmf, isEvent, weak, raw](Object&, std::vector<Value>& args) {
        std::shared_ptr<Object> keep = weak.lock();
        Object* target = raw ? raw : keep.get();
        if (!target) return Value::nullOf(ValueType::Unset);
        return callMember(*target, pmf, args, isEvent, std::make_index_sequence<Traits::arity>{});
    };
    return h;
}

// What a member line (VR_SCRIPT, VR_FUNC, VR_HOOK, VR_FIELD and the older VR_EVENT forms) registers.
enum class MemberKind { Event, Function, Hook, Declared, Field };

// Member lines are numbered in the class by a counter made of overloads: each line reads the highest number
// declared so far (overload resolution prefers the most derived Rank) and declares the next one. The
// numbers are the same in every translation unit, so the class's source file can walk its lines in order.
inline constexpr int kMaxMembers = 255;
template <int N>
struct Rank : Rank<N - 1> {};
template <>
struct Rank<0> {};
template <int N>
struct Index {
    static constexpr int value = N;
};

// Builds a class's ClassInfo in the class's own source file (VR_DEFINE): its factory and the handlers of
// its member lines are compiled there once, not in every file that includes the class's header.
struct ClassDefiner {
    template <class C>
    static ClassInfo& define()
    {
        static ClassInfo info(C::vrClassName, &C::Super::staticClassInfo(), C::vrClassKind, factoryOf<C>());
        static const bool members = (addMembers<C>(info), true);
        (void)members;
        return info;
    }

private:
    template <class C>
    static void addMembers(ClassInfo& info)
    {
        constexpr int count = decltype(C::vrCounter(Rank<kMaxMembers>{}))::value;
        addMembersAt<C>(info, std::make_integer_sequence<int, count>{});
    }

    template <class C, int... I>
    static void addMembersAt(ClassInfo& info, std::integer_sequence<int, I...>)
    {
        (addMember<C, decltype(C::vrMember(Index<I>{}))>(info), ...);
    }

    template <class C, class Tag>
    static void addMember(ClassInfo& info)
    {
        if constexpr (std::is_same_v<typename Tag::Owner, C>) {
            if constexpr (Tag::kind == MemberKind::Declared) {
                info.addHandler(Handler{Tag::text, true, 0, {}});
            } else if constexpr (Tag::kind == MemberKind::Field) {
                Handler h;
                h.name = Tag::text;
                h.isEvent = false;
                h.isField = true;
                h.arity = 0;
                h.fn = [](Object& self, std::vector<Value>&) {
                    auto* target = dynamic_cast<C*>(&self);
                    if (!target) return Value::nullOf(ValueType::Unset);
                    return toValue(target->*Tag::pmd());
                };
                info.addHandler(std::move(h));
            } else {
                Handler h = makeHandler(Tag::text, Tag::kind != MemberKind::Function, Tag::pmf());
                h.isHook = Tag::kind == MemberKind::Hook;
                info.addHandler(std::move(h));
            }
        }
    }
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
// Drops every stored object without destructor events (test reset, program end): all are marked destroyed
// first, then they go in the reverse order of their making, and so do any made while they go. It runs by
// itself as the program exits, where the store's destructor would run if it had one.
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

// Declares a compiled class: its registered name is the C++ name. Framework classes get the platform's
// types by name (runtime/core/types.h); runtime classes (VR_CLASS_EX) keep the built-ins of namespace vr.
// The class's source file defines it with VR_DEFINE(Name) (a missing line is a link error naming
// Name::staticClassInfo()).
#define VR_CLASS(Name, Base)                                                                            \
    VR_CLASS_EX(Name, Base, #Name, ::vr::ObjectKind::Inherit)                                           \
    VR_PLATFORM_TYPES

#define VR_PLATFORM_TYPES                                                                               \
    using integer_t = ::vr::types::integer_t;                                                           \
    using uinteger_t = ::vr::types::uinteger_t;                                                         \
    using long_t = ::vr::types::long_t;                                                                 \
    using ulong_t = ::vr::types::ulong_t;                                                               \
    using longlong_t = ::vr::types::longlong_t;                                                         \
    using Boolean = ::vr::types::Boolean;                                                               \
    using String = ::vr::types::String;                                                                 \
    using Char = ::vr::types::Char;                                                                     \
    using Integer = ::vr::types::Integer;                                                               \
    using UInt = ::vr::types::UInt;                                                                     \
    using Long = ::vr::types::Long;                                                                     \
    using ULong = ::vr::types::ULong;                                                                   \
    using LongLong = ::vr::types::LongLong;                                                             \
    using Real = ::vr::types::Real;                                                                     \
    using Double = ::vr::types::Double;                                                                 \
    using Dec = ::vr::types::Dec;                                                                       \
    using NDate = ::vr::types::NDate;                                                                   \
    using NTime = ::vr::types::NTime;                                                                   \
    using NDateTime = ::vr::types::NDateTime;

// Declares a compiled class with an explicit registered name and object kind (runtime classes).
#define VR_CLASS_EX(Name, Base, NameText, Kind)                                                         \
public:                                                                                                 \
    using Super = Base;                                                                                 \
    using ThisClass = Name;                                                                             \
    static constexpr const char* vrClassName = NameText;                                                \
    static constexpr ::vr::ObjectKind vrClassKind = Kind;                                               \
    static ::vr::ClassInfo& staticClassInfo();                                                          \
    const ::vr::ClassInfo& nativeClassInfo() const override { return staticClassInfo(); }               \
    /* A typed reference to this object (of_setrequestor(self())); null for an embedded instance. */     \
    ::vr::Ref<Name> self() { return this->template refAs<Name>(); }                                     \
    static ::vr::detail::Index<0> vrCounter(::vr::detail::Rank<0>);                                     \
                                                                                                        \
private:                                                                                                \
    friend struct ::vr::detail::ClassDefiner;                                                           \
    static inline const ::vr::detail::ClassRegistrar<Name> s_vrClassRegistrar{};                        \
                                                                                                        \
public:

// Defines the classes declared with VR_CLASS / VR_CLASS_EX / VR_LAYER, in their source file (at namespace
// scope, names qualified as needed): VR_DEFINE(zeb_w_foo, zev_w_foo, w_foo). The class's factory and the
// handlers of its member lines are compiled here once.
#define VR_DEFINE(...) VR_DETAIL_FOR_EACH(VR_DETAIL_DEFINE_ONE, __VA_ARGS__)
#define VR_DETAIL_DEFINE_ONE(Name)                                                                      \
    ::vr::ClassInfo& Name::staticClassInfo() { return ::vr::detail::ClassDefiner::define<Name>(); }

#define VR_DETAIL_FOR_EACH(m, ...) VR_DETAIL_FE_N(__VA_ARGS__, VR_DETAIL_FE8, VR_DETAIL_FE7, VR_DETAIL_FE6, \
    VR_DETAIL_FE5, VR_DETAIL_FE4, VR_DETAIL_FE3, VR_DETAIL_FE2, VR_DETAIL_FE1, )(m, __VA_ARGS__)
#define VR_DETAIL_FE_N(_1, _2, _3, _4, _5, _6, _7, _8, N, ...) N
#define VR_DETAIL_FE1(m, a) m(a)
#define VR_DETAIL_FE2(m, a, ...) m(a) VR_DETAIL_FE1(m, __VA_ARGS__)
#define VR_DETAIL_FE3(m, a, ...) m(a) VR_DETAIL_FE2(m, __VA_ARGS__)
#define VR_DETAIL_FE4(m, a, ...) m(a) VR_DETAIL_FE3(m, __VA_ARGS__)
#define VR_DETAIL_FE5(m, a, ...) m(a) VR_DETAIL_FE4(m, __VA_ARGS__)
#define VR_DETAIL_FE6(m, a, ...) m(a) VR_DETAIL_FE5(m, __VA_ARGS__)
#define VR_DETAIL_FE7(m, a, ...) m(a) VR_DETAIL_FE6(m, __VA_ARGS__)
#define VR_DETAIL_FE8(m, a, ...) m(a) VR_DETAIL_FE7(m, __VA_ARGS__)

#define VR_DETAIL_CAT2(a, b) a##b
#define VR_DETAIL_CAT(a, b) VR_DETAIL_CAT2(a, b)
// One numbered member line: a tag type saying what to register (its text, kind and member pointer), found
// by number from the class's source file. Tag names carry the member's name and the line.
#define VR_DETAIL_MEMBER(id, Text, Kind, ...)                                                           \
    static constexpr int VR_DETAIL_CAT(vrIdx_##id##_, __LINE__) =                                       \
        decltype(vrCounter(::vr::detail::Rank<::vr::detail::kMaxMembers>{}))::value;                    \
    static_assert(VR_DETAIL_CAT(vrIdx_##id##_, __LINE__) + 1 < ::vr::detail::kMaxMembers,               \
                  "too many member lines in one class");                                                \
    static ::vr::detail::Index<VR_DETAIL_CAT(vrIdx_##id##_, __LINE__) + 1> vrCounter(                   \
        ::vr::detail::Rank<VR_DETAIL_CAT(vrIdx_##id##_, __LINE__) + 1>);                                \
    struct VR_DETAIL_CAT(vrTag_##id##_, __LINE__) {                                                     \
        using Owner = ThisClass;                                                                        \
        static constexpr const char* text = Text;                                                       \
        static constexpr ::vr::detail::MemberKind kind = ::vr::detail::MemberKind::Kind;                \
        __VA_ARGS__                                                                                     \
    };                                                                                                  \
    static VR_DETAIL_CAT(vrTag_##id##_, __LINE__) vrMember(                                            \
        ::vr::detail::Index<VR_DETAIL_CAT(vrIdx_##id##_, __LINE__)>);

// Registers a member function (declared above the line) as the script of an event / a function callable
// by name. The member should be virtual so that calls by name reach the most derived override.
#define VR_EVENT(member) VR_EVENT_AS(member, #member)
#define VR_FUNCTION(member) VR_FUNCTION_AS(member, #member)
#define VR_EVENT_AS(member, NameText)                                                                   \
    VR_DETAIL_MEMBER(member, NameText, Event, static auto pmf() { return &ThisClass::member; })
#define VR_FUNCTION_AS(member, NameText)                                                                \
    VR_DETAIL_MEMBER(member, NameText, Function, static auto pmf() { return &ThisClass::member; })
// One overload of an overloaded function: VR_FUNCTION_OVERLOAD(of_setzoom, int, (int), 1); the tag
// keeps the registrations apart.
#define VR_FUNCTION_OVERLOAD(member, Ret, Params, tag)                                                  \
    VR_DETAIL_MEMBER(member##_##tag, #member, Function,                                                 \
                     static auto pmf() { return static_cast<Ret(ThisClass::*) Params>(&ThisClass::member); })
// An event the class declares without a script (hooks): TriggerEvent answers -1, Dynamic NULL.
#define VR_DECLARED_EVENT(name) VR_DETAIL_MEMBER(name, #name, Declared, )

#define VR_DETAIL_REGISTER(Kind, Ret, name, Params)                                                     \
    VR_DETAIL_MEMBER(name, #name, Kind, static Ret(ThisClass::*pmf()) Params { return &ThisClass::name; })

// The one-line forms of the framework idiom: each declares a virtual member and registers it by name. The
// body follows the line or goes into the source file; a descendant overrides with a plain C++ override
// (adding `override` after the line's parameters when it re-declares with the macro). Parameters carry
// no default arguments (the platform has none); overloads each have their own line.
//
// An event with a script in this class.
#define VR_SCRIPT(Ret, name, Params) VR_DETAIL_REGISTER(Event, Ret, name, Params) virtual Ret name Params
// An object function callable by name.
#define VR_FUNC(Ret, name, Params) VR_DETAIL_REGISTER(Function, Ret, name, Params) virtual Ret name Params
// A hook: an event this class declares without a script. TriggerEvent answers -1 and Dynamic NULL until
// a descendant overrides the member (a plain override is its script: no registration line to forget).
// The declaring class's body is private so that an override cannot call it as an ancestor script; the
// line leaves the class in its public part.
#define VR_HOOK(Ret, name, Params)                                                                      \
    VR_DETAIL_REGISTER(Hook, Ret, name, Params)                                                         \
private:                                                                                                \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wunused-parameter\"")             \
    virtual Ret name Params { return ::vr::detail::hookDefault<Ret>(this, #name); }                     \
    _Pragma("GCC diagnostic pop")                                                                       \
public:

// A public instance variable that other classes may read by name: `obj->Dynamic("inv_debug")` answers its
// value (a reference travels as the object); C++ code reads the member as usual.
#define VR_FIELD(Type, name)                                                                            \
    VR_INHERITED_FIELD(name)                                                                            \
    Type name
// The same for a public member the class inherits from a C++ base that is no object (the application
// manager's data-service fields): it is readable by name through this class.
#define VR_INHERITED_FIELD(name) VR_DETAIL_MEMBER(name, #name, Field, static auto pmd() { return &ThisClass::name; })

// An empty layer of the three (zev_ and the bare extension class): one line, constructors inherited.
#define VR_LAYER(Name, Base)                                                                            \
    class Name : public Base {                                                                          \
        VR_CLASS(Name, Base)                                                                            \
        using Base::Base;                                                                               \
    }
