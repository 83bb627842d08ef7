// Windows, menus and controls built from data.
#include "runtime/ui/definitions.h"

#include <deque>
#include <memory>

#include "runtime/core/class_registry.h"
#include "runtime/core/dispatch.h"
#include "runtime/ui/controls.h"

namespace vr {

namespace {

// Turns window, menu and control specs into object trees, either on an existing object or through
// a ClassInfo whose factory repeats the work for each new object. Such a factory first has
// makeUnadopted build the ancestor, which may itself be a defined class, then applies its own spec
// on top. The ClassInfo objects stay in one static container that nothing here empties, so the raw
// pointers handed out and registered remain valid while the program runs.
std::deque<std::unique_ptr<ClassInfo>>& definedClasses()
{
    static std::deque<std::unique_ptr<ClassInfo>> classes;
    return classes;
}

std::shared_ptr<Object> makeUnadopted(const std::string& className)
{
    const ClassInfo* info = ClassRegistry::instance().resolve(className);
    if (!info || !info->factory()) return nullptr;
    auto obj = info->factory()();
    // The factories defined below return an object still classed as their ancestor, so the class
    // is set here. For B over A over window, the object is marked as A before B's spec is applied.
    if (obj && &obj->nativeClassInfo() != info && !obj->classInfo().isA(*info)) obj->setClassInfo(info);
    return obj;
}

}  // namespace

Ref<Control> createControl(ObjectKind kind, std::string_view className)
{
    // A class the registry does not know (a library user object expanded by the loader) is not an error:
    // the plain kind stands in.
    if (!className.empty()) {
        if (const ClassInfo* info = ClassRegistry::instance().resolve(className); info && info->isA("dragobject")) {
            if (auto c = createFrom(*info).as<Control>()) return c;
        }
    }
    std::string name = typeOfName(kind);
    if (!name.empty() && name.back() == '!') name.pop_back();
    if (const ClassInfo* info = ClassRegistry::instance().find(name)) {
        if (info->isA("dragobject")) return createFrom(*info).as<Control>();
    }
    if (kind == ObjectKind::DataPane) {
        Ref<CustomControl> c = create<CustomControl>();
        if (auto p = c.lock()) p->setFallbackKind(kind);
        return c;
    }
    return nullptr;
}

void applyProperties(GraphicObject& object, const PropertySpec& properties)
{
    for (const auto& [name, value] : properties) {
        if (auto* w = dynamic_cast<Window*>(&object); w && lowerName(name) == "menuname") {
            w->setMenuName(value.toString());
            continue;
        }
        object.setProperty(name, value);
    }
}

Ref<Control> buildControl(GraphicObject& parent, const ControlSpec& spec)
{
    // A control found by name keeps its class: the spec's kind and className count only when a new
    // one is created.
    Ref<Control> c = parent.findControl(spec.name);
    if (!c) {
        c = createControl(spec.kind, spec.className);
        // The children of a control that cannot be built are skipped with it; the callers here
        // ignore the null and go on with the next sibling.
        if (!c) return nullptr;
        parent.attachControl(c, spec.name);
    }
    auto p = c.lock();
    applyProperties(*p, spec.properties);
    for (const auto& child : spec.controls) buildControl(*p, child);
    return c;
}

Ref<Menu> buildMenuItem(Menu& parent, const MenuItemSpec& spec)
{
    Ref<Menu> item = parent.findItem(spec.name);
    if (!item) {
        item = create<Menu>();
        parent.attachItem(item, spec.name);
    }
    auto p = item.lock();
    applyProperties(*p, spec.properties);
    for (const auto& child : spec.items) buildMenuItem(*p, child);
    return item;
}

void applyWindowSpec(Window& window, const WindowSpec& spec)
{
    applyProperties(window, spec.properties);
    for (const auto& c : spec.controls) buildControl(window, c);
}

namespace {
// Items an ancestor marked ShiftToRight move below the items a descendant adds.
void shiftRight(Menu& menu)
{
    // Marked items are gathered first, because detaching changes the list being walked.
    std::vector<Ref<Menu>> shifted;
    for (const auto& it : menu.items()) {
        if (auto p = it.lock()) {
            shiftRight(*p);
            if (p->shiftToRight()) shifted.push_back(it);
        }
    }
    // Reattaching in the gathered order keeps the shifted items' own order: File, Window and Help,
    // with the last two marked, plus a new Tools become File, Tools, Window, Help.
    for (auto& s : shifted) {
        auto p = s.lock();
        const std::string name = p->name();
        menu.detachItem(*p);
        menu.attachItem(s, name);
    }
}
}  // namespace

void applyMenuSpec(Menu& menu, const MenuSpec& spec)
{
    applyProperties(menu, spec.properties);
    for (const auto& item : spec.items) buildMenuItem(menu, item);
    if (!spec.items.empty()) shiftRight(menu);
}

const ClassInfo* defineWindowClass(const std::string& name, const std::string& ancestor, WindowSpec spec,
                                   bool registerByName)
{
    if (name.empty()) return nullptr;
    const ClassInfo* base = ClassRegistry::instance().find(ancestor.empty() ? "window" : ancestor);
    if (!base) base = &Window::staticClassInfo();
    auto shared = std::make_shared<WindowSpec>(std::move(spec));
    // The factory keeps the ancestor's name and looks it up again for each object. An ancestor
    // unknown at this point has already been replaced by the plain window, and registering it
    // later does not change that.
    const std::string ancestorName = base->name();
    auto info = std::make_unique<ClassInfo>(name, base, ObjectKind::Inherit, [ancestorName, shared]() -> std::shared_ptr<Object> {
        auto obj = makeUnadopted(ancestorName);
        auto w = std::dynamic_pointer_cast<Window>(obj);
        if (!w) return nullptr;
        applyWindowSpec(*w, *shared);
        return w;
    });
    const ClassInfo* out = info.get();
    definedClasses().push_back(std::move(info));
    if (registerByName) ClassRegistry::instance().add(*out);
    return out;
}

const ClassInfo* defineMenuClass(const std::string& name, const std::string& ancestor, MenuSpec spec, bool registerByName)
{
    if (name.empty()) return nullptr;
    const ClassInfo* base = ClassRegistry::instance().find(ancestor.empty() ? "menu" : ancestor);
    if (!base) base = &Menu::staticClassInfo();
    auto shared = std::make_shared<MenuSpec>(std::move(spec));
    // As with windows, the name is resolved at each creation, and an ancestor unknown now stays
    // replaced by the plain menu.
    const std::string ancestorName = base->name();
    auto info = std::make_unique<ClassInfo>(name, base, ObjectKind::Inherit, [ancestorName, shared]() -> std::shared_ptr<Object> {
        auto m = std::dynamic_pointer_cast<Menu>(makeUnadopted(ancestorName));
        if (!m) return nullptr;
        applyMenuSpec(*m, *shared);
        return m;
    });
    const ClassInfo* out = info.get();
    definedClasses().push_back(std::move(info));
    if (registerByName) ClassRegistry::instance().add(*out);
    return out;
}

}  // namespace vr
