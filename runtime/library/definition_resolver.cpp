// Inheritance across the library list.
#include "runtime/library/definition_resolver.h"

#include <algorithm>

#include "runtime/library/control_kinds.h"
#include "runtime/library/names.h"

namespace vr::library {

namespace {

struct Failure {
    LibraryError error;
};

[[noreturn]] void fail(const Library* lib, std::string place, std::string message)
{
    throw Failure{LibraryError{LibraryError::kInvalid, lib ? lib->path : std::string(), std::move(place), std::move(message)}};
}

struct Link {
    const EntryDef* entry;
    const Library* library;
};

// A class and its ancestors, the class first; `builtin` is the built-in kind the chain ends at.
struct Chain {
    std::vector<Link> links;
    std::string builtin;
};

bool isBuiltin(const std::string& name)
{
    return name == "window" || name == "menu" || controlKindFromName(name).has_value();
}

Chain chainOf(const LibraryList& list, std::string_view name, EntryKind kind, const Library* refLib,
              const std::string& refPlace)
{
    auto found = list.find(name);
    if (!found) fail(refLib, refPlace, "no class \"" + std::string(name) + "\" in the library list");
    if (found.entry->kind != kind)
        fail(refLib, refPlace, "\"" + found.entry->name + "\" is a " + entryKindName(found.entry->kind) + ", not a " +
                                   entryKindName(kind));
    Chain chain;
    chain.links.push_back({found.entry, found.library});
    while (true) {
        const Link& cur = chain.links.back();
        const std::string& ancestor = cur.entry->ancestor;
        if (isBuiltin(ancestor)) {
            chain.builtin = ancestor;
            break;
        }
        std::string place = cur.entry->pointer + "/ancestor";
        auto loopStart = std::find_if(chain.links.begin(), chain.links.end(),
                                      [&](const Link& l) { return equalsIgnoreCase(l.entry->name, ancestor); });
        if (loopStart != chain.links.end()) {
            std::string path;
            for (auto it = loopStart; it != chain.links.end(); ++it) path += it->entry->name + " -> ";
            fail(cur.library, place, "ancestor loop: " + path + ancestor);
        }
        if (chain.links.size() >= static_cast<size_t>(DefinitionResolver::kMaxAncestors))
            fail(cur.library, place, "more than " + std::to_string(DefinitionResolver::kMaxAncestors) + " ancestors");
        auto next = list.find(ancestor);
        if (!next) fail(cur.library, place, "unknown ancestor \"" + ancestor + "\"");
        if (next.entry->kind != kind)
            fail(cur.library, place, "ancestor \"" + next.entry->name + "\" is a " + entryKindName(next.entry->kind) +
                                         ", not a " + entryKindName(kind));
        chain.links.push_back({next.entry, next.library});
    }
    return chain;
}

std::vector<std::string> ancestorNames(const Chain& chain)
{
    std::vector<std::string> out;
    for (size_t i = 1; i < chain.links.size(); ++i) out.push_back(chain.links[i].entry->name);
    out.push_back(chain.builtin);
    return out;
}

template <class T>
void overlay(std::optional<T>& base, const std::optional<T>& over)
{
    if (over) base = over;
}

void mergeProperties(PropertyList& base, const PropertyList& over)
{
    for (const auto& entry : over) {
        auto it = std::find_if(base.begin(), base.end(), [&](const auto& p) { return equalsIgnoreCase(p.first, entry.first); });
        if (it != base.end()) it->second = entry.second;
        else base.push_back(entry);
    }
}

void mergeControls(std::vector<ControlDef>& base, const std::vector<ControlDef>& over);

// A descendant's declaration of an inherited control changes the fields it gives; the control keeps its
// place in the creation order.
void mergeControl(ControlDef& base, const ControlDef& over)
{
    if (base.kind && over.kind && *base.kind != *over.kind)
        fail(over.origin, over.pointer + "/kind",
             "control \"" + over.name + "\" is inherited as a " + controlKindName(*base.kind) + " and cannot become a " +
                 controlKindName(*over.kind));
    overlay(base.kind, over.kind);
    if (!over.className.empty()) base.className = over.className;
    overlay(base.text, over.text);
    overlay(base.title, over.title);
    overlay(base.pictureName, over.pictureName);
    overlay(base.tag, over.tag);
    overlay(base.dataObject, over.dataObject);
    overlay(base.enabled, over.enabled);
    overlay(base.visible, over.visible);
    overlay(base.x, over.x);
    overlay(base.y, over.y);
    overlay(base.width, over.width);
    overlay(base.height, over.height);
    mergeProperties(base.properties, over.properties);
    mergeControls(base.controls, over.controls);
    mergeControls(base.pages, over.pages);
    base.pointer = over.pointer;
    base.origin = over.origin;
}

void mergeControls(std::vector<ControlDef>& base, const std::vector<ControlDef>& over)
{
    for (const ControlDef& o : over) {
        auto it = std::find_if(base.begin(), base.end(), [&](const ControlDef& b) { return equalsIgnoreCase(b.name, o.name); });
        if (it != base.end()) mergeControl(*it, o);
        else base.push_back(o);
    }
}

void mergeItems(std::vector<MenuItemDef>& base, const std::vector<MenuItemDef>& over)
{
    // New items go, in their order, before the first inherited item of the level that shifts to the right,
    // else at the end.
    size_t insertAt = base.size();
    for (size_t i = 0; i < base.size(); ++i) {
        if (base[i].shiftToRight.value_or(false)) {
            insertAt = i;
            break;
        }
    }
    for (const MenuItemDef& o : over) {
        auto it = std::find_if(base.begin(), base.end(), [&](const MenuItemDef& b) { return equalsIgnoreCase(b.name, o.name); });
        if (it == base.end()) {
            base.insert(base.begin() + static_cast<std::ptrdiff_t>(insertAt), o);
            ++insertAt;
            continue;
        }
        MenuItemDef& b = *it;
        overlay(b.text, o.text);
        overlay(b.microHelp, o.microHelp);
        overlay(b.toolbarItemName, o.toolbarItemName);
        overlay(b.toolbarItemText, o.toolbarItemText);
        overlay(b.shortcut, o.shortcut);
        overlay(b.tag, o.tag);
        overlay(b.enabled, o.enabled);
        overlay(b.visible, o.visible);
        overlay(b.checked, o.checked);
        overlay(b.toolbarItemVisible, o.toolbarItemVisible);
        overlay(b.shiftToRight, o.shiftToRight);
        mergeProperties(b.properties, o.properties);
        mergeItems(b.items, o.items);
        b.pointer = o.pointer;
        b.origin = o.origin;
    }
}

ResolvedMenuItem materializeItem(const MenuItemDef& d)
{
    ResolvedMenuItem r;
    r.name = d.name;
    r.text = d.text.value_or("");
    r.microHelp = d.microHelp.value_or("");
    r.toolbarItemName = d.toolbarItemName.value_or("");
    r.toolbarItemText = d.toolbarItemText.value_or("");
    r.shortcut = d.shortcut.value_or("");
    r.tag = d.tag.value_or("");
    r.enabled = d.enabled.value_or(true);
    r.visible = d.visible.value_or(true);
    r.checked = d.checked.value_or(false);
    r.toolbarItemVisible = d.toolbarItemVisible.value_or(true);
    r.shiftToRight = d.shiftToRight.value_or(false);
    r.properties = d.properties;
    r.items.reserve(d.items.size());
    for (const MenuItemDef& i : d.items) r.items.push_back(materializeItem(i));
    return r;
}

// Builds controls from merged declarations, expanding user-object classes.
class Builder {
public:
    explicit Builder(const LibraryList& list) : m_list(list) {}

    // The body of a user-object class with its ancestors merged; its kind is the chain's built-in kind.
    ControlDef userObjectBody(const Chain& chain)
    {
        ControlDef acc;
        for (auto it = chain.links.rbegin(); it != chain.links.rend(); ++it) mergeControl(acc, it->entry->body);
        acc.kind = controlKindFromName(chain.builtin);
        acc.name = chain.links.front().entry->name;
        acc.className = "";
        return acc;
    }

    ResolvedControl build(const ControlDef& d, int depth, bool isPage)
    {
        if (++m_total > DefinitionResolver::kMaxControls)
            fail(d.origin, d.pointer, "more than " + std::to_string(DefinitionResolver::kMaxControls) + " controls in one object");
        if (depth > DefinitionResolver::kMaxControlDepth) fail(d.origin, d.pointer, "controls nested too deeply");

        ControlDef eff;
        bool pushed = false;
        if (!d.className.empty()) {
            std::string lower = lowerAscii(d.className);
            if (std::find(m_classStack.begin(), m_classStack.end(), lower) != m_classStack.end())
                fail(d.origin, d.pointer + "/class", "user object \"" + d.className + "\" contains itself");
            Chain chain = chainOf(m_list, d.className, EntryKind::UserObject, d.origin, d.pointer + "/class");
            eff = userObjectBody(chain);
            ObjectKind base = *eff.kind;
            if (d.kind && *d.kind != base)
                fail(d.origin, d.pointer + "/kind",
                     "control \"" + d.name + "\" is a " + controlKindName(*d.kind) + " but its class \"" + d.className +
                         "\" is a " + controlKindName(base));
            eff.name = d.name;
            mergeControl(eff, d);
            eff.className = chain.links.front().entry->name;
            m_classStack.push_back(lower);
            pushed = true;
        } else {
            eff = d;
        }

        if (!eff.kind) fail(eff.origin, eff.pointer, "control \"" + eff.name + "\" has no kind");
        ObjectKind k = *eff.kind;
        if (isPage && k != ObjectKind::UserObject) fail(eff.origin, eff.pointer, "tab page \"" + eff.name + "\" is not a user object");
        if (!eff.controls.empty() && k != ObjectKind::UserObject)
            fail(eff.origin, eff.pointer, "control \"" + eff.name + "\" is a " + controlKindName(k) + " and cannot hold controls");
        if (!eff.pages.empty() && k != ObjectKind::Tab)
            fail(eff.origin, eff.pointer, "control \"" + eff.name + "\" is a " + controlKindName(k) + " and cannot hold tab pages");
        if (eff.dataObject && !eff.dataObject->empty() && k != ObjectKind::DataPane)
            fail(eff.origin, eff.pointer, "control \"" + eff.name + "\" is a " + controlKindName(k) + " and has no DataPane object");

        ResolvedControl r;
        r.name = eff.name;
        r.kind = k;
        r.className = eff.className;
        r.text = eff.text.value_or("");
        r.title = eff.title.value_or("");
        r.pictureName = eff.pictureName.value_or("");
        r.tag = eff.tag.value_or("");
        r.dataObject = eff.dataObject.value_or("");
        r.enabled = eff.enabled.value_or(true);
        r.visible = eff.visible.value_or(true);
        r.x = eff.x.value_or(0);
        r.y = eff.y.value_or(0);
        r.width = eff.width.value_or(0);
        r.height = eff.height.value_or(0);
        r.properties = eff.properties;
        const std::vector<ControlDef>& children = k == ObjectKind::Tab ? eff.pages : eff.controls;
        r.controls.reserve(children.size());
        for (const ControlDef& c : children) r.controls.push_back(build(c, depth + 1, k == ObjectKind::Tab));
        if (pushed) m_classStack.pop_back();
        return r;
    }

private:
    const LibraryList& m_list;
    std::vector<std::string> m_classStack;
    size_t m_total = 0;
};

ResolvedMenu buildMenu(const LibraryList& list, std::string_view className, const Library* refLib,
                       const std::string& refPlace)
{
    Chain chain = chainOf(list, className, EntryKind::Menu, refLib, refPlace);
    ResolvedMenu m;
    m.className = chain.links.front().entry->name;
    m.ancestors = ancestorNames(chain);
    std::optional<std::string> text;
    std::vector<MenuItemDef> items;
    for (auto it = chain.links.rbegin(); it != chain.links.rend(); ++it) {
        overlay(text, it->entry->menuText);
        mergeItems(items, it->entry->items);
    }
    m.text = text.value_or("");
    m.items.reserve(items.size());
    for (const MenuItemDef& i : items) m.items.push_back(materializeItem(i));
    return m;
}

}  // namespace

Expected<ResolvedWindow> DefinitionResolver::window(std::string_view className) const
{
    try {
        Chain chain = chainOf(m_list, className, EntryKind::Window, nullptr, "");
        ResolvedWindow w;
        const Link& self = chain.links.front();
        w.className = self.entry->name;
        w.ancestors = ancestorNames(chain);
        w.libraryPath = self.library->path;

        WindowProps p;
        std::vector<ControlDef> controls;
        Link menuFrom = self;
        for (auto it = chain.links.rbegin(); it != chain.links.rend(); ++it) {
            const WindowProps& o = it->entry->window;
            overlay(p.title, o.title);
            overlay(p.windowType, o.windowType);
            if (o.menuName) {
                p.menuName = o.menuName;
                menuFrom = *it;
            }
            overlay(p.tag, o.tag);
            overlay(p.enabled, o.enabled);
            overlay(p.visible, o.visible);
            overlay(p.titleBar, o.titleBar);
            overlay(p.controlMenu, o.controlMenu);
            overlay(p.resizable, o.resizable);
            overlay(p.minBox, o.minBox);
            overlay(p.maxBox, o.maxBox);
            overlay(p.x, o.x);
            overlay(p.y, o.y);
            overlay(p.width, o.width);
            overlay(p.height, o.height);
            mergeProperties(p.properties, o.properties);
            mergeControls(controls, it->entry->controls);
        }
        w.title = p.title.value_or("");
        w.windowType = p.windowType.value_or("main");
        w.menuName = p.menuName.value_or("");
        w.tag = p.tag.value_or("");
        w.enabled = p.enabled.value_or(true);
        w.visible = p.visible.value_or(true);
        w.titleBar = p.titleBar.value_or(true);
        w.controlMenu = p.controlMenu.value_or(true);
        w.resizable = p.resizable.value_or(true);
        w.minBox = p.minBox.value_or(true);
        w.maxBox = p.maxBox.value_or(true);
        w.x = p.x.value_or(0);
        w.y = p.y.value_or(0);
        w.width = p.width.value_or(0);
        w.height = p.height.value_or(0);
        w.properties = std::move(p.properties);

        Builder builder(m_list);
        w.controls.reserve(controls.size());
        for (const ControlDef& c : controls) w.controls.push_back(builder.build(c, 1, false));
        if (!w.menuName.empty())
            w.menu = buildMenu(m_list, w.menuName, menuFrom.library, menuFrom.entry->pointer + "/menuName");
        return w;
    } catch (const Failure& f) {
        return f.error;
    }
}

Expected<ResolvedMenu> DefinitionResolver::menu(std::string_view className) const
{
    try {
        return buildMenu(m_list, className, nullptr, "");
    } catch (const Failure& f) {
        return f.error;
    }
}

Expected<ResolvedUserObject> DefinitionResolver::userObject(std::string_view className) const
{
    try {
        Chain chain = chainOf(m_list, className, EntryKind::UserObject, nullptr, "");
        Builder builder(m_list);
        ControlDef instance;
        instance.name = chain.links.front().entry->name;
        instance.className = instance.name;
        instance.pointer = chain.links.front().entry->pointer;
        instance.origin = chain.links.front().library;
        ResolvedUserObject u;
        u.className = instance.name;
        u.ancestors = ancestorNames(chain);
        u.body = builder.build(instance, 1, false);
        return u;
    } catch (const Failure& f) {
        return f.error;
    }
}

}  // namespace vr::library
