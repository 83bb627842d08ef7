// Library classes as runtime classes, and the inert object trees of their instances.
#include "runtime/library/library_classes.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "runtime/core/class_registry.h"
#include "runtime/core/object.h"
#include "runtime/core/runtime_error.h"
#include "runtime/library/control_kinds.h"
#include "runtime/library/definition_resolver.h"
#include "runtime/library/library_search_path.h"
#include "runtime/library/names.h"
#include "runtime/library/shortcut_keys.h"
#include "runtime/ui/control.h"
#include "runtime/ui/custom_control.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/window.h"

namespace vr::library {

namespace {

// Turns entries of the library list into runtime class records and builds object trees from them.
// A name lookup reaches classInfo, which first brings the cache in line with the current list, has
// the DefinitionResolver merge the definition, and records a ClassInfo whose factory calls build.
// build walks the resolved definition with a TreeBuilder, which adopts the parts into the object
// store but leaves the root to its caller; create then adopts that root. Failures inside the
// builder travel as exceptions, and build turns them into m_lastError after rolling back. Records
// of a replaced list are retired rather than freed while objects made from them still live.
struct BuildFailure {
    std::string message;
};

const ClassInfo* runtimeClass(std::string_view kindName)
{
    return ClassRegistry::instance().find(kindName);
}

// The runtime class that makes objects of a control kind; kinds whose module has not registered a class are
// made as custom controls answering that kind.
const ClassInfo* runtimeControlClass(ObjectKind kind)
{
    if (const ClassInfo* c = runtimeClass(controlKindName(kind))) return c;
    return runtimeClass("customcontrol");
}

// A whole number within plus or minus 2147483647 becomes an int32_t, other numbers keep their
// type: 3.0 gives the integer 3, while 2.5 and 3000000000 stay as they are. The range test comes
// before the cast because converting an out-of-range floating value to int32_t is undefined; NaN
// and infinity fail the tests too.
Value propertyValue(const PropertyValue& v)
{
    switch (v.type) {
    case PropertyValue::Type::Text: return Value(v.text);
    case PropertyValue::Type::Boolean: return Value(v.boolean);
    case PropertyValue::Type::Number:
        if (std::trunc(v.number) == v.number && std::fabs(v.number) <= 2147483647.0)
            return Value(static_cast<int32_t>(v.number));
        return Value(v.number);
    }
    return Value();
}

// Sets the properties in list order. The callers run it after their typed setters, so a value
// given here is set later than the matching field.
void applyProperties(GraphicObject& o, const PropertyList& props)
{
    for (const auto& [name, value] : props) o.setProperty(name, propertyValue(value));
}

// The match is exact and in lowercase; any other text, the empty string included, gives a main
// window.
WindowType windowTypeOf(const std::string& t)
{
    if (t == "child") return WindowType::Child;
    if (t == "popup") return WindowType::Popup;
    if (t == "response") return WindowType::Response;
    if (t == "mdi") return WindowType::MDI;
    if (t == "mdihelp") return WindowType::MDIHelp;
    return WindowType::Main;
}

// Makes objects and remembers every one adopted into the object store, so that a failure can take them all
// back and leave nothing behind.
class TreeBuilder {
public:
    explicit TreeBuilder(LibraryClasses& classes) : m_classes(classes) {}

    // A failed build destroys what it adopted, last first.
    void rollback()
    {
        // Reverse order takes nested parts before their holders. If A was adopted, then its child
        // A1, then B, they go as B, A1, A.
        for (auto it = m_adopted.rbegin(); it != m_adopted.rend(); ++it) destroy(*it);
        m_adopted.clear();
    }

    // Makes one object through the runtime factory and, for a library class, points it at that
    // class's record. A missing factory and a factory that returns null end in the same
    // BuildFailure, so callers never receive null.
    std::shared_ptr<Object> make(const ClassInfo& runtime, const ClassInfo* libraryClass, ObjectKind kind)
    {
        std::shared_ptr<Object> obj = runtime.factory() ? runtime.factory()() : nullptr;
        if (!obj) throw BuildFailure{"the runtime cannot make an object of class \"" + runtime.name() + "\""};
        // A custom control can stand in for a kind that has no class of its own, so it has to be
        // told which kind to answer.
        if (auto custom = std::dynamic_pointer_cast<CustomControl>(obj)) custom->setFallbackKind(kind);
        if (libraryClass) {
            obj->setClassInfo(libraryClass);
            // The object now holds a plain pointer to a record owned by LibraryClasses. It is
            // remembered so that build can register it and the record is kept as long as the
            // object lives.
            m_withClass.push_back(obj);
        }
        return obj;
    }

    // The objects made that point at a library class record.
    const std::vector<std::shared_ptr<Object>>& withClass() const { return m_withClass; }

    // Every object put into the store during a build must pass through here; one adopted directly
    // would be missed by rollback.
    Ref<Object> adopt(const std::shared_ptr<Object>& obj)
    {
        detail::adopt(obj);
        m_adopted.push_back(Ref<Object>(obj));
        return Ref<Object>(obj);
    }

    void fillControl(Control& c, const ResolvedControl& rc)
    {
        c.setText(rc.text);
        // An empty title or picture name is not written, which leaves whatever the new control
        // started with.
        if (!rc.title.empty()) c.setProperty("title", rc.title);
        if (!rc.pictureName.empty()) c.setProperty("picturename", rc.pictureName);
        c.setTag(rc.tag);
        c.setEnabled(rc.enabled);
        c.setVisible(rc.visible);
        c.setX(rc.x);
        c.setY(rc.y);
        c.setWidth(rc.width);
        c.setHeight(rc.height);
        applyProperties(c, rc.properties);
    }

    // A control not yet adopted: the root of a user object created on its own.
    std::shared_ptr<Control> control(const ResolvedControl& rc)
    {
        const ClassInfo* runtime = runtimeControlClass(rc.kind);
        if (!runtime) throw BuildFailure{"the runtime has no class for controls of kind " + controlKindName(rc.kind)};
        const ClassInfo* libraryClass = nullptr;
        // An empty class name means a plain control. Otherwise only the class record is fetched:
        // the nested user object is not made through that class's factory, because rc already
        // carries its expanded controls and any overrides.
        if (!rc.className.empty()) {
            libraryClass = m_classes.classInfo(rc.className);
            if (!libraryClass) throw BuildFailure{"user object class \"" + rc.className + "\" cannot be built"};
        }
        auto c = std::dynamic_pointer_cast<Control>(make(*runtime, libraryClass, rc.kind));
        if (!c) throw BuildFailure{"class \"" + runtime->name() + "\" does not make controls"};
        fillControl(*c, rc);
        return c;
    }

    // Builds depth first. Each control is adopted before its own children are made, so if a deeper
    // one throws, rollback already knows the whole branch above it. The data object comes after
    // the recursion, when the control has its parent and its children.
    void children(GraphicObject& parent, const std::vector<ResolvedControl>& list)
    {
        for (const ResolvedControl& rc : list) {
            std::shared_ptr<Control> c = control(rc);
            adopt(c);
            parent.attachControl(Ref<Control>(c), rc.name);
            children(*c, rc.controls);
            dataObject(*c, rc);
        }
    }

    // Once the control stands in its parent, so that the DataPane module sees it placed.
    void dataObject(Control& c, const ResolvedControl& rc)
    {
        if (!rc.dataObject.empty()) m_classes.applyDataObject(c, rc.dataObject);
    }

    void fillItem(Menu& m, const ResolvedMenuItem& item)
    {
        m.setText(item.text);
        m.setMicroHelp(item.microHelp);
        m.setEnabled(item.enabled);
        m.setVisible(item.visible);
        m.setChecked(item.checked);
        // A shortcut that cannot be parsed becomes 0 instead of failing the whole build.
        m.setShortcut(parseShortcut(item.shortcut).value_or(0));
        if (!item.toolbarItemName.empty()) m.setToolbarItemName(item.toolbarItemName);
        if (!item.toolbarItemText.empty()) m.setToolbarItemText(item.toolbarItemText);
        m.setToolbarItemVisible(item.toolbarItemVisible);
        m.setShiftToRight(item.shiftToRight);
        m.setTag(item.tag);
        applyProperties(m, item.properties);
    }

    // Recurses through submenus, attaching each item to its parent before filling it. Items get no
    // library class record, so they are not among the objects that keep a generation alive.
    void items(Menu& parent, const std::vector<ResolvedMenuItem>& list)
    {
        const ClassInfo* runtime = runtimeClass("menu");
        if (!runtime) throw BuildFailure{"the runtime has no menu class"};
        for (const ResolvedMenuItem& item : list) {
            auto m = std::dynamic_pointer_cast<Menu>(make(*runtime, nullptr, ObjectKind::Menu));
            if (!m) throw BuildFailure{"class \"menu\" does not make menus"};
            adopt(m);
            parent.attachItem(Ref<Menu>(m), item.name);
            fillItem(*m, item);
            items(*m, item.items);
        }
    }

    // A menu of a library class, not yet adopted.
    std::shared_ptr<Menu> menu(const ResolvedMenu& rm)
    {
        const ClassInfo* runtime = runtimeClass("menu");
        const ClassInfo* libraryClass = m_classes.classInfo(rm.className);
        if (!runtime || !libraryClass) throw BuildFailure{"menu class \"" + rm.className + "\" cannot be built"};
        auto m = std::dynamic_pointer_cast<Menu>(make(*runtime, libraryClass, ObjectKind::Menu));
        if (!m) throw BuildFailure{"class \"menu\" does not make menus"};
        m->setText(rm.text);
        items(*m, rm.items);
        return m;
    }

    // Returns the window unadopted, while its controls and menu are already in the store. A caller
    // that cannot adopt the window has to destroy those parts itself, as create does.
    std::shared_ptr<Window> window(const ResolvedWindow& rw, const ClassInfo& libraryClass)
    {
        const ClassInfo* runtime = runtimeClass("window");
        if (!runtime) throw BuildFailure{"the runtime has no window class"};
        auto w = std::dynamic_pointer_cast<Window>(make(*runtime, &libraryClass, ObjectKind::Window));
        if (!w) throw BuildFailure{"class \"window\" does not make windows"};
        w->setTitle(rw.title);
        w->setWindowType(windowTypeOf(rw.windowType));
        w->setTag(rw.tag);
        w->setEnabled(rw.enabled);
        w->setVisible(rw.visible);
        w->setTitleBar(rw.titleBar);
        w->setControlMenu(rw.controlMenu);
        w->setResizable(rw.resizable);
        w->setMinBox(rw.minBox);
        w->setMaxBox(rw.maxBox);
        w->setX(rw.x);
        w->setY(rw.y);
        w->setWidth(rw.width);
        w->setHeight(rw.height);
        applyProperties(*w, rw.properties);
        children(*w, rw.controls);
        if (rw.menu) {
            std::shared_ptr<Menu> m = menu(*rw.menu);
            // menu leaves its root unadopted, since a menu created on its own is adopted by
            // create. Here the window is the user, so the root is adopted at this point and
            // becomes part of the rollback.
            adopt(m);
            w->setMenu(Ref<Menu>(m));
        }
        w->setProperty("menuname", rw.menuName);  // the menu itself is the library's, set above
        return w;
    }

private:
    LibraryClasses& m_classes;
    std::vector<Ref<Object>> m_adopted;
    // Strong pointers held only for the length of one build; made keeps weak ones afterwards.
    std::vector<std::shared_ptr<Object>> m_withClass;
};

}  // namespace

// A function-local static is built on first use, so the static initializer below can call this
// whatever the order in which source files are initialized.
LibraryClasses& LibraryClasses::instance()
{
    static LibraryClasses classes;
    return classes;
}

namespace {
// Programs that link the library classes find them by name from the start.
[[maybe_unused]] const bool s_installed = (LibraryClasses::instance().install(), true);
}  // namespace

// Uses the installed handler when there is one; without it the name is only stored as the
// "dataobject" property.
void LibraryClasses::applyDataObject(Control& control, const std::string& dataObject) const
{
    if (m_setDataObject) m_setDataObject(control, dataObject);
    else control.setProperty("dataobject", dataObject);
}

void LibraryClasses::install()
{
    // A repeated call returns here, so the registry gets the resolver from this object once.
    if (m_installed) return;
    m_installed = true;
    // After the compiled classes: a program class keeps its name; library classes of other names are found.
    ClassRegistry::instance().addResolver(
        "component-library", [](std::string_view name) { return LibraryClasses::instance().classInfo(name); }, false);
}

LibraryClasses::LibraryClasses() = default;
LibraryClasses::~LibraryClasses() = default;

// True while at least one object made from these records lives. With no objects recorded the
// answer is false, and the generation may be dropped.
bool LibraryClasses::Generation::inUse() const
{
    return std::any_of(made.begin(), made.end(), [](const std::weak_ptr<Object>& o) { return !o.expired(); });
}

// Frees retired records, which is allowed only because no living object points at them any more.
void LibraryClasses::dropUnusedGenerations()
{
    std::erase_if(m_retired, [](const Generation& g) { return !g.inUse(); });
}

size_t LibraryClasses::retiredClassCount() const
{
    size_t n = 0;
    for (const Generation& g : m_retired) n += g.classes.size();
    return n;
}

// Registers an object that points at a class record. The pointer is weak, so the list never
// prolongs the object's life.
void LibraryClasses::made(const std::shared_ptr<Object>& obj)
{
    m_made.push_back(obj);
    // Rid the list of gone objects whenever it has doubled, so that it stays as long as what lives.
    if (m_made.size() >= 2 * m_madeCompacted + 64) {
        // The limit grows with the survivors, which keeps the cost per object small. The first
        // sweep comes at 64 entries; if 40 survive, the next comes at 2 * 40 + 64 = 144.
        std::erase_if(m_made, [](const std::weak_ptr<Object>& o) { return o.expired(); });
        m_madeCompacted = m_made.size();
    }
}

// Must run before m_classes or m_resolver is used. The resolver test makes the first call build
// one even if the generation numbers happen to match.
void LibraryClasses::syncGeneration()
{
    uint64_t g = LibrarySearchPath::instance().generation();
    if (g == m_generation && m_resolver) return;
    m_generation = g;
    // The replaced list's class records live on only while objects made from them do.
    Generation old;
    // Moving the owning pointers leaves the records at their addresses, so objects already made
    // keep valid class pointers. The records are kept or dropped as a group, since they refer to
    // one another as ancestors.
    for (auto& [name, info] : m_classes) old.classes.push_back(std::move(info));
    old.made = std::move(m_made);
    m_classes.clear();
    m_made.clear();
    m_madeCompacted = 0;
    if (old.inUse()) m_retired.push_back(std::move(old));
    dropUnusedGenerations();
    m_resolver = std::make_unique<DefinitionResolver>(LibrarySearchPath::instance().list());
}

// Finds or makes the record for a name, ignoring case. Null means the name is not in the list, is
// a DataPane entry, or failed to resolve; a resolve failure leaves its reason in m_lastError.
// After the library list changes, a returned pointer is kept valid only by living objects of its
// generation.
const ClassInfo* LibraryClasses::classInfo(std::string_view name)
{
    syncGeneration();
    std::string key = lowerAscii(name);
    if (auto it = m_classes.find(key); it != m_classes.end()) return it->second.get();
    const LibraryList& list = m_resolver->list();
    auto found = list.find(name);
    if (!found || found.entry->kind == EntryKind::DataPane) return nullptr;
    // A name is in this list only while its ancestor is being looked up, so coming back to it
    // means a loop, and null ends the recursion.
    if (std::find(m_inProgress.begin(), m_inProgress.end(), key) != m_inProgress.end()) return nullptr;

    // The whole chain, menus and user-object classes included, must resolve before the class exists; the
    // resolver keeps the result for creating it.
    std::optional<LibraryError> problem;
    switch (found.entry->kind) {
    case EntryKind::Window: if (auto r = m_resolver->sharedWindow(name); !r) problem = r.error(); break;
    case EntryKind::Menu: if (auto r = m_resolver->sharedMenu(name); !r) problem = r.error(); break;
    case EntryKind::UserObject: if (auto r = m_resolver->sharedUserObject(name); !r) problem = r.error(); break;
    case EntryKind::DataPane: break;
    }
    if (problem) {
        m_lastError = problem;
        return nullptr;
    }

    const EntryDef& e = *found.entry;
    const ClassInfo* ancestor = nullptr;
    ObjectKind kind = ObjectKind::Inherit;
    if (e.ancestor == "window" || e.ancestor == "menu") {
        ancestor = runtimeClass(e.ancestor);
        kind = e.ancestor == "window" ? ObjectKind::Window : ObjectKind::Menu;
    } else if (auto k = controlKindFromName(e.ancestor)) {
        ancestor = runtimeControlClass(*k);
        kind = *k;
    } else {
        // Ancestors are recorded first. For w_child built on w_base built on "window", the lookup
        // of w_child recurses to w_base, which takes the window class and kind Window; w_child
        // then gets w_base as its ancestor and the same kind.
        m_inProgress.push_back(key);
        ancestor = classInfo(e.ancestor);
        m_inProgress.pop_back();
        if (ancestor) kind = ancestor->kind();
    }
    if (!ancestor) {
        if (!m_lastError || m_lastError->file.empty())
            m_lastError = LibraryError{LibraryError::kInvalid, found.library->path, e.pointer + "/ancestor",
                                       "the runtime has no class to build \"" + e.name + "\" on"};
        return nullptr;
    }
    std::string className = e.name;
    // The factory captures the name, not the record or the definition. Calling it later looks the
    // class up again, so even a retired record's factory builds from the list in force at that
    // moment.
    auto info = std::make_unique<ClassInfo>(className, ancestor, kind,
                                            [className] { return LibraryClasses::instance().build(className); });
    const ClassInfo* out = info.get();
    // Stored only after everything succeeded; a failed class leaves no record, and the next lookup
    // goes through the resolver again.
    m_classes[key] = std::move(info);
    return out;
}

// Makes the object tree and returns its root unadopted, or null when it cannot be made. Parts of a
// failed build are destroyed before it returns.
std::shared_ptr<Object> LibraryClasses::build(const std::string& name)
{
    const ClassInfo* info = classInfo(name);
    if (!info) return nullptr;
    auto found = m_resolver->list().find(name);
    if (!found) return nullptr;
    TreeBuilder builder(*this);
    // Registers the objects only once the whole tree stands, so a failed build adds nothing to
    // m_made.
    auto done = [&](std::shared_ptr<Object> obj) {
        for (const auto& o : builder.withClass()) made(o);
        return obj;
    };
    try {
        switch (found.entry->kind) {
        case EntryKind::Window: {
            auto rw = m_resolver->sharedWindow(name);
            if (!rw) throw rw.error();
            return done(builder.window(*rw.value(), *info));
        }
        case EntryKind::Menu: {
            auto rm = m_resolver->sharedMenu(name);
            if (!rm) throw rm.error();
            return done(builder.menu(*rm.value()));
        }
        case EntryKind::UserObject: {
            auto ru = m_resolver->sharedUserObject(name);
            if (!ru) throw ru.error();
            // A reference into the resolved user object, kept valid by ru, which stays in scope
            // until the tree is finished.
            const ResolvedControl& body = ru.value()->body;
            std::shared_ptr<Control> c = builder.control(body);
            // Follows the same order as a nested control, children first and data object last,
            // except that the root has no parent yet.
            builder.children(*c, body.controls);
            builder.dataObject(*c, body);
            return done(c);
        }
        case EntryKind::DataPane: break;
        }
    } catch (const LibraryError& e) {
        // Only the adopted parts need this; the unadopted root was released when its shared
        // pointer went out of scope.
        builder.rollback();
        m_lastError = e;
    } catch (const BuildFailure& f) {
        builder.rollback();
        m_lastError = LibraryError{LibraryError::kInvalid, found.library->path, found.entry->pointer, f.message};
    } catch (const RuntimeError& e) {
        builder.rollback();
        m_lastError = LibraryError{LibraryError::kInvalid, found.library->path, found.entry->pointer,
                                   std::string("a run-time error while creating it: ") + e.what()};
    }
    return nullptr;
}

Ref<Object> LibraryClasses::create(std::string_view name)
{
    // Clears the reason left by an earlier call, so that the test below can tell whether this
    // lookup gave one of its own.
    m_lastError.reset();
    const ClassInfo* info = classInfo(name);
    if (!info) {
        if (!m_lastError) m_lastError = LibraryError{LibraryError::kInvalid, "", "", "no class \"" + std::string(name) + "\" in the library list"};
        return nullptr;
    }
    // Passes the name as the record spells it, whatever case the caller used.
    std::shared_ptr<Object> obj = build(info->name());
    if (!obj) return nullptr;
    try {
        detail::adopt(obj);
    } catch (const RuntimeError& e) {
        // The object itself never entered the store; its parts did and go with it.
        if (auto g = std::dynamic_pointer_cast<GraphicObject>(obj)) {
            // Works on a copy, because destroying a control may change the parent's own list
            // during the loop.
            std::vector<Ref<Control>> parts = g->controls();
            for (const Ref<Control>& c : parts) destroy(Ref<Object>(c));
        }
        if (auto w = std::dynamic_pointer_cast<Window>(obj)) destroy(Ref<Object>(w->MenuID()));
        if (auto m = std::dynamic_pointer_cast<Menu>(obj)) {
            std::vector<Ref<Menu>> items = m->items();
            for (const Ref<Menu>& i : items) destroy(Ref<Object>(i));
        }
        m_lastError = LibraryError{LibraryError::kInvalid, "", "", std::string("a run-time error while creating \"") +
                                                                     std::string(name) + "\": " + e.what()};
        return nullptr;
    }
    return Ref<Object>(obj);
}

// Checks the kind before anything is built, so a menu or user object named here costs no
// construction. An unknown name passes on to create, which records the error and returns null.
Ref<Window> LibraryClasses::createWindow(std::string_view name)
{
    const ClassInfo* info = classInfo(name);
    if (info && info->kind() != ObjectKind::Window) {
        m_lastError = LibraryError{LibraryError::kInvalid, "", "", "\"" + info->name() + "\" is not a window"};
        return nullptr;
    }
    return create(name).as<Window>();
}

// The same early check for menus; the kind comes from the end of the ancestor chain, so a menu
// inheriting from another library menu passes.
Ref<Menu> LibraryClasses::createMenu(std::string_view name)
{
    const ClassInfo* info = classInfo(name);
    if (info && info->kind() != ObjectKind::Menu) {
        m_lastError = LibraryError{LibraryError::kInvalid, "", "", "\"" + info->name() + "\" is not a menu"};
        return nullptr;
    }
    return create(name).as<Menu>();
}

}  // namespace vr::library
