// The object store, calls by name, creation and destruction.
#include "runtime/core/object.h"

#include <unordered_map>

#include "runtime/core/dispatch.h"
#include "runtime/core/event_loop.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"

namespace vr {

namespace {

// Owning pointers of every live object, keyed by address.
std::unordered_map<const Object*, std::shared_ptr<Object>>& store()
{
    static std::unordered_map<const Object*, std::shared_ptr<Object>> objects;
    return objects;
}

}  // namespace

ClassInfo& Object::staticClassInfo()
{
    static ClassInfo info("object", nullptr, ObjectKind::Object, nullptr);
    static const bool declared = [] {
        info.addHandler(Handler{"constructor", true, 0, {}});
        info.addHandler(Handler{"destructor", true, 0, {}});
        ClassRegistry::instance().add(info);
        return true;
    }();
    (void)declared;
    return info;
}

ClassInfo& NonVisualObject::staticClassInfo()
{
    static ClassInfo info("nonvisualobject", &Object::staticClassInfo(), ObjectKind::NonVisualObject,
                          detail::factoryOf<NonVisualObject>());
    static const bool registered = (ClassRegistry::instance().add(info), true);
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
    return typeName(value.type());
}

int32_t defaultAnswer()
{
    auto msg = globals().message.lock();
    return msg ? msg->ReturnValue : 0;
}

Value Object::callHandler(const Handler& h, std::vector<Value>& args)
{
    // Keep the object in memory while its script runs, even if the script destroys it.
    auto self = weak_from_this().lock();
    try {
        return h.fn(*this, args);
    } catch (RuntimeError& e) {
        if (!e.hasContext()) e.setContext(errorWindowName(), ClassName(), h.name);
        throw;
    } catch (const std::exception& e) {
        // A fault of the program's own code travels on as a run-time error, with the same context.
        RuntimeError err(0, e.what());
        err.setContext(errorWindowName(), ClassName(), h.name);
        throw err;
    }
}

int Object::TriggerEvent(std::string_view name, std::vector<Value> args)
{
    const Handler* h = classInfo().findHandler(name, static_cast<int>(args.size()));
    if (!h || !h->isEvent || !h->hasScript()) return -1;
    callHandler(*h, args);
    return 1;
}

Value Object::Dynamic(std::string_view name, std::vector<Value>& args)
{
    const Handler* h = classInfo().findHandler(name, static_cast<int>(args.size()));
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
    const Handler* h = classInfo().findHandler(name);
    return h && h->hasScript();
}

bool Object::hasHandler(std::string_view name) const
{
    return classInfo().findHandler(name) != nullptr;
}

namespace detail {

void adopt(const std::shared_ptr<Object>& obj)
{
    store()[obj.get()] = obj;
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
            obj->m_destroyed = true;
            obj->onDestroyed();
            store().erase(obj.get());
        }
    } finish{obj};
    obj->TriggerEvent("destructor");
}

size_t liveObjectCount()
{
    return store().size();
}

void releaseAllObjects()
{
    // Mark first, so that nothing released here is reachable through a reference while the rest go.
    auto objects = std::move(store());
    store().clear();
    for (auto& [p, obj] : objects) obj->m_destroyed = true;
    objects.clear();
}

}  // namespace vr
