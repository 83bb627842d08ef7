// The object store, calls by name, creation and destruction.
#include "runtime/core/object.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

#include "runtime/core/dispatch.h"
#include "runtime/core/event_loop.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"

namespace vr {

namespace {

// The owning pointer of a live object, with its place in the order of creation.
struct Stored {
    uint64_t serial = 0;
    std::shared_ptr<Object> object;
};
using Store = std::unordered_map<const Object*, Stored>;

uint64_t g_lastSerial = 0;

// Every live object, keyed by address. The store is never destroyed: an object that goes may still destroy
// or create others, and they reach the store through destroy() and create(), so it outlives every object.
// What it still holds when the program ends is ended by the exit handler registered as the store is made,
// at the place in the exit sequence where the store's own destructor would have run: handlers registered
// once the store exists (the toolkit's, the open connections') run before it.
Store& store()
{
    static Store* const objects = [] {
        auto* made = new Store;
        std::atexit(&releaseAllObjects);
        return made;
    }();
    return *objects;
}

}  // namespace

ClassInfo& Object::staticClassInfo()
{
    static ClassInfo info("object", nullptr, ObjectKind::Object, nullptr);
    static const bool declared = [] {
        info.addHandler(Handler{"constructor", true, 0, {}});
        info.addHandler(Handler{"destructor", true, 0, {}});
        ClassRegistry::instance().addCompiled(info);
        return true;
    }();
    (void)declared;
    return info;
}

ClassInfo& NonVisualObject::staticClassInfo()
{
    static ClassInfo info("nonvisualobject", &Object::staticClassInfo(), ObjectKind::NonVisualObject,
                          detail::factoryOf<NonVisualObject>());
    static const bool registered = (ClassRegistry::instance().addCompiled(info), true);
    (void)registered;
    return info;
}

namespace {
// Registers the two root classes at start-up so that they are known by name.
const bool g_rootsRegistered = (NonVisualObject::staticClassInfo(), true);
}  // namespace

int32_t Object::constructor()
{
    return defaultAnswer();
}

int32_t Object::destructor()
{
    return defaultAnswer();
}

std::string ClassName(const Value& value)
{
    if (value.type() == ValueType::Object) {
        if (auto obj = value.toObject().lock()) return obj->ClassName();
    }
    if (const BoxedValue* b = value.boxed()) return b->kindName();
    return typeName(value.type());
}

int32_t defaultAnswer()
{
    auto msg = globals().message.lock();
    return msg ? msg->ReturnValue : 0;
}

Value Object::callHandler(const Handler& h, std::vector<Value>& args, bool* ran)
{
    // Keep the object in memory while its script runs, even if the script destroys it.
    auto self = weak_from_this().lock();
    const ScriptRunning running(this);
    detail::HookCall call{this, h.name};
    detail::HookCall*& current = detail::currentHookCall();
    if (h.isHook) {
        call.outer = current;
        current = &call;
    }
    struct Pop {
        detail::HookCall* call;
        ~Pop()
        {
            if (call) detail::currentHookCall() = call->outer;
        }
    } pop{h.isHook ? &call : nullptr};
    Value answer;
    try {
        answer = h.fn(*this, args);
    } catch (RuntimeError& e) {
        if (!e.hasContext()) e.setContext(errorWindowName(), ClassName(), h.name);
        throw;
    } catch (const std::exception& e) {
        // A fault of the program's own code travels on as a run-time error, with the same context.
        RuntimeError err(0, e.what());
        err.setContext(errorWindowName(), ClassName(), h.name);
        throw err;
    }
    if (ran) *ran = !call.defaultRan;
    if (call.defaultRan) return Value::nullOf(ValueType::Unset);
    return answer;
}

const Handler* Object::lookup(std::string_view name, const std::vector<Value>& args) const
{
    if (m_scripts) {
        const std::string lower = lowerName(name);
        const Handler* best = nullptr;
        int bestScore = -1;
        for (const Handler& h : *m_scripts) {
            if (h.name != lower) continue;
            const int score = h.arity == static_cast<int>(args.size()) && h.match ? h.match(args) : -1;
            if (!best || score > bestScore) {
                best = &h;
                bestScore = score;
            }
        }
        if (best) return best;
    }
    return classInfo().findHandler(name, args);
}

int Object::TriggerEvent(std::string_view name, std::vector<Value> args)
{
    const Handler* h = lookup(name, args);
    if (!h || !h->isEvent || !h->hasScript()) return -1;
    bool ran = true;
    callHandler(*h, args, &ran);
    return ran ? 1 : -1;
}

Value Object::Dynamic(std::string_view name, std::vector<Value>& args)
{
    const Handler* h = lookup(name, args);
    if (!h || !h->hasScript()) return Value::nullOf(ValueType::Unset);
    return callHandler(*h, args);
}

Value Object::Dynamic(std::string_view name, std::vector<Value>&& args)
{
    return Dynamic(name, args);
}

void Object::PostEvent(std::string_view name, std::vector<Value> args)
{
    Ref<Object> target = ref();
    post([target, name = std::string(name), args = std::move(args)]() mutable {
        // A call posted to an object destroyed in the meantime is dropped.
        if (auto obj = target.lock()) obj->Dynamic(name, args);
    });
}

bool Object::hasScript(std::string_view name) const
{
    if (m_scripts) {
        const std::string lower = lowerName(name);
        for (const Handler& h : *m_scripts) {
            if (h.name == lower) return true;
        }
    }
    const Handler* h = classInfo().findHandler(name);
    return h && h->hasScript();
}

bool Object::hasHandler(std::string_view name) const
{
    return hasScript(name) || classInfo().findHandler(name) != nullptr;
}

bool Object::readField(std::string_view name, Value& out)
{
    const Handler* h = classInfo().findHandler(name, 0);
    if (!h || !h->isField || !h->fn) return false;
    std::vector<Value> none;
    out = h->fn(*this, none);
    return true;
}

void Object::setScript(Handler h)
{
    h.name = lowerName(h.name);
    if (!m_scripts) m_scripts = std::make_unique<std::vector<Handler>>();
    std::erase_if(*m_scripts, [&](const Handler& old) { return old.name == h.name && old.arity == h.arity; });
    m_scripts->push_back(std::move(h));
}

void Object::removeScript(std::string_view event)
{
    if (!m_scripts) return;
    const std::string lower = lowerName(event);
    std::erase_if(*m_scripts, [&](const Handler& h) { return h.name == lower; });
}

void Object::own(const Ref<Object>& part)
{
    std::erase_if(m_parts, [](const Ref<Object>& p) { return !p.lockEvenIfDying(); });
    if (part.lockEvenIfDying() && part.lockEvenIfDying().get() != this) m_parts.push_back(part);
}

void Object::disown(const Ref<Object>& part)
{
    std::erase_if(m_parts, [&](const Ref<Object>& p) { return p.sameAs(part) || !p.lockEvenIfDying(); });
}

void Object::destroyParts(bool quiet)
{
    // The last part made goes first, as a close script switching its services off in reverse would do.
    while (!m_parts.empty()) {
        Ref<Object> part = m_parts.back();
        m_parts.pop_back();
        if (!quiet) {
            destroy(part);
            continue;
        }
        try {
            destroy(part);
        } catch (...) {
            // Already unwinding from the owner's own destructor error: the part is gone all the same.
        }
    }
}

namespace detail {

HookCall*& currentHookCall()
{
    static HookCall* current = nullptr;
    return current;
}

void markHookDefault(const Object* self, const char* name)
{
    // Only the call of the hook by name counts; the declaring class calling its own body does not.
    HookCall* call = currentHookCall();
    if (call && call->self == self && call->name == lowerName(name)) call->defaultRan = true;
}

}  // namespace detail

namespace detail {

void adopt(const std::shared_ptr<Object>& obj)
{
    store()[obj.get()] = Stored{++g_lastSerial, obj};
    try {
        obj->onCreated();
        obj->TriggerEvent("constructor");
    } catch (...) {
        // Never leave a half-made object behind: it disappears without a destructor event.
        store().erase(obj.get());
        throw;
    }
}

}  // namespace detail

Ref<Object> createFrom(const ClassInfo& requested)
{
    const ClassInfo& info = ClassRegistry::instance().resolve(requested);
    if (!info.factory()) {
        reportCreationFailure(info.name(), "cannot be instantiated");
        return nullptr;
    }
    std::shared_ptr<Object> obj;
    try {
        obj = info.factory()();
        if (!obj) {
            reportCreationFailure(info.name(), "cannot be instantiated");
            return nullptr;
        }
        if (!info.isA(obj->nativeClassInfo())) {
            // A library class whose factory makes an object of a class it does not descend from.
            reportCreationFailure(info.name(), "is not built on the class its factory makes");
            return nullptr;
        }
        if (&obj->nativeClassInfo() != &info) obj->setClassInfo(&info);
        detail::adopt(obj);
    } catch (const RuntimeError& e) {
        if (!globals().creating) reportRuntimeError(e);
        return nullptr;
    }
    return Ref<Object>(obj);
}

Ref<Object> createByName(std::string_view className)
{
    const ClassInfo* info = ClassRegistry::instance().find(className);
    if (!info) {
        reportCreationFailure(std::string(className), "is not a known class");
        return nullptr;
    }
    return createFrom(*info);
}

void destroy(const Ref<Object>& ref)
{
    auto obj = ref.lockEvenIfDying();
    if (!obj || obj->m_dying || obj->m_destroyed) return;
    obj->m_dying = true;
    struct Finish {
        std::shared_ptr<Object> obj;
        ~Finish()
        {
            obj->destroyParts(true);  // left over only when the destructor event failed
            obj->m_destroyed = true;
            obj->onDestroyed();
            store().erase(obj.get());
        }
    } finish{obj};
    obj->TriggerEvent("destructor");
    obj->destroyParts(false);
}

size_t liveObjectCount()
{
    return store().size();
}

void releaseAllObjects()
{
    // An object that goes may destroy others (its C++ destructor calls destroy) or make new ones, so the
    // store is never walked while one goes: each round takes everything out of it first. All of a round are
    // marked destroyed before any goes, so that none is reachable through a reference and destroying one is
    // harmless; then they go in the reverse order of their making, as parts before what made them.
    while (!store().empty()) {
        std::vector<Stored> objects;
        objects.reserve(store().size());
        for (auto& [p, stored] : store()) objects.push_back(std::move(stored));
        store().clear();
        std::sort(objects.begin(), objects.end(), [](const Stored& a, const Stored& b) { return a.serial < b.serial; });
        for (const Stored& stored : objects) stored.object->m_destroyed = true;
        while (!objects.empty()) {
            std::shared_ptr<Object> last = std::move(objects.back().object);
            objects.pop_back();
            last.reset();
        }
    }
}

}  // namespace vr
