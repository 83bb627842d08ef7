// Inheritance across the library list.
#include "runtime/library/definition_resolver.h"

#include <algorithm>
#include <unordered_map>

#include "runtime/library/control_kinds.h"
#include "runtime/library/known_properties.h"
#include "runtime/library/names.h"

namespace vr::library {

namespace {

// Turns class names into finished windows, menus and user objects. chainOf collects a class and
// its ancestors, the merge functions lay their declarations over each other from the oldest
// ancestor down to the class, and only then are defaults filled in and controls built. A
// user-object class is expanded once and its instances start from that expansion. Results and
// failures are kept in State by lower-case class name. Errors travel inside as ResolveFailure
// exceptions, which the public methods catch and return as LibraryError values.
struct ResolveFailure {
    LibraryError error;
};

// `lib` is null when the request came from the program and not from a library entry; the error
// then has an empty path.
[[noreturn]] void fail(const Library* lib, std::string place, std::string message)
{
    throw ResolveFailure{LibraryError{LibraryError::kInvalid, lib ? lib->path : std::string(), std::move(place), std::move(message)}};
}

// Both pointers are borrowed from the library list, so a chain must not outlive the list it was
// made from.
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

// `refLib` and `refPlace` say who asked for `name` and are used for errors about that first name
// only. Errors further up the chain point at the entry that names the bad ancestor. All links of a
// finished chain have the kind `kind`.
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
        // Refers into chain.links, so it is good only until the push_back at the end of this pass
        // and is taken anew in the next.
        const Link& cur = chain.links.back();
        const std::string& ancestor = cur.entry->ancestor;
        // Built-in names are tried before the list, so a library class with such a name is not
        // reached as an ancestor.
        if (isBuiltin(ancestor)) {
            chain.builtin = ancestor;
            break;
        }
        std::string place = cur.entry->pointer + "/ancestor";
        // The loop may close at any link, not just at the first. With a, b, c collected and c
        // naming b as its ancestor, the message reads "b -> c -> b".
        auto loopStart = std::find_if(chain.links.begin(), chain.links.end(),
                                      [&](const Link& l) { return equalsIgnoreCase(l.entry->name, ancestor); });
        if (loopStart != chain.links.end()) {
            std::string path;
            for (auto it = loopStart; it != chain.links.end(); ++it) path += it->entry->name + " -> ";
            fail(cur.library, place, "ancestor loop: " + path + ancestor);
        }
        // The built-in kind counts as an ancestor too. With a limit of 3 and 3 links there are 2
        // library ancestors, and the built-in end makes 3; one more library class would make 4.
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
    // Nearest ancestor first and the built-in kind last; the class itself at index 0 is left out.
    // A class directly under "window" gives just "window".
    std::vector<std::string> out;
    for (size_t i = 1; i < chain.links.size(); ++i) out.push_back(chain.links[i].entry->name);
    out.push_back(chain.builtin);
    return out;
}

// Used while declarations are merged: the field stays optional, so that "not given" is still told
// apart from a given false or 0 until the whole chain has been laid down.
template <class T>
void overlay(std::optional<T>& base, const std::optional<T>& over)
{
    if (over) base = over;
}

// Used on a finished value, which already has its default; a field that is not given leaves it
// alone.
template <class T>
void overlay(T& base, const std::optional<T>& over)
{
    if (over) base = *over;
}

void overlay(OptText& base, const OptText& over)
{
    if (over) base = over;
}

void overlay(std::string& base, const OptText& over)
{
    if (over) base = *over;
}

// Positions of named things in a list by lower-case name: merging a descendant into its ancestors looks each
// name up once instead of scanning the list for it.
template <class Item, class NameOf>
std::unordered_map<std::string, size_t> indexByName(const std::vector<Item>& items, NameOf nameOf)
{
    std::unordered_map<std::string, size_t> index;
    index.reserve(items.size());
    // emplace keeps the first position when two names differ only in case.
    for (size_t i = 0; i < items.size(); ++i) index.emplace(lowerAscii(nameOf(items[i])), i);
    return index;
}

void mergeProperties(PropertyList& base, const PropertyList& over)
{
    if (over.empty()) return;
    auto index = indexByName(base, [](const auto& p) -> const std::string& { return p.first; });
    for (const auto& entry : over) {
        // base.size() is the position the entry gets if it is new: with 2 entries in the list, the
        // index stores 2 and push_back puts it there. A name that is already present keeps its
        // place and its first spelling and takes only the new value.
        auto [it, added] = index.emplace(lowerAscii(entry.first), base.size());
        if (added) base.push_back(entry);
        else base[it->second].second = entry.second;
    }
}

// Declared ahead because mergeControl and mergeControls call each other for nested controls and
// tab pages.
void mergeControls(std::vector<ControlDef>& base, const std::vector<ControlDef>& over);

// A descendant's declaration of an inherited control changes the fields it gives; the control keeps its
// place in the creation order.
void mergeControl(ControlDef& base, const ControlDef& over)
{
    // Repeating the inherited kind is allowed. Changing it is not, since the inherited fields and
    // children were given for the old kind.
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
    // The merged control takes the place of the last declaration that touched it, so later errors
    // about the control point there. Properties carry a place of their own and are not affected.
    base.pointer = over.pointer;
    base.origin = over.origin;
}

// Merges a descendant's controls into the inherited ones, with an index kept across several merges (a
// window's chain merges into one list).
class ControlMerger {
public:
    // Keeps a reference to `base`. The list must outlive the merger, and nothing else may insert
    // or remove controls while the merger is in use, or the positions in the index no longer fit.
    explicit ControlMerger(std::vector<ControlDef>& base)
        : m_base(base), m_index(indexByName(base, [](const ControlDef& c) -> const std::string& { return c.name; }))
    {
    }

    void reserve(size_t n) { m_index.reserve(n); }

    void merge(const std::vector<ControlDef>& over)
    {
        for (const ControlDef& o : over) {
            // The index holds positions and not pointers, so it stays right when push_back moves
            // the list to new memory.
            auto [it, added] = m_index.emplace(lowerAscii(o.name), m_base.size());
            if (added) m_base.push_back(o);
            else mergeControl(m_base[it->second], o);
        }
    }

private:
    std::vector<ControlDef>& m_base;
    std::unordered_map<std::string, size_t> m_index;
};

void mergeControls(std::vector<ControlDef>& base, const std::vector<ControlDef>& over)
{
    if (over.empty()) return;
    // With nothing inherited there is nothing to match, so the declarations are copied without
    // building an index.
    if (base.empty()) {
        base = over;
        return;
    }
    ControlMerger(base).merge(over);
}

// Merges one level of a menu and calls itself for the items below. With File, Edit, Window, Help
// inherited and Window the first that shifts to the right, a new Tools goes in at position 2:
// File, Edit, Tools, Window, Help. The position is taken from the inherited flags, before this
// declaration can change them.
void mergeItems(std::vector<MenuItemDef>& base, const std::vector<MenuItemDef>& over)
{
    if (over.empty()) return;
    // New items go, in their order, before the first inherited item of the level that shifts to the right,
    // else at the end.
    size_t insertAt = base.size();
    for (size_t i = 0; i < base.size(); ++i) {
        if (base[i].shiftToRight.value_or(false)) {
            insertAt = i;
            break;
        }
    }
    auto index = indexByName(base, [](const MenuItemDef& m) -> const std::string& { return m.name; });
    // New items are collected apart and inserted after the loop. Inserting them at once would
    // shift the positions stored in `index` and could leave `b` dangling.
    std::vector<MenuItemDef> added;
    for (const MenuItemDef& o : over) {
        auto it = index.find(lowerAscii(o.name));
        if (it == index.end()) {
            // Names are unique within one level of a declaration, so no later item of `over` matches it.
            added.push_back(o);
            continue;
        }
        MenuItemDef& b = base[it->second];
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
    base.insert(base.begin() + static_cast<std::ptrdiff_t>(insertAt), std::make_move_iterator(added.begin()),
                std::make_move_iterator(added.end()));
}

// Every property a definition gives must be one its object has.
void checkProperties(const PropertyList& properties, ObjectKind kind, const std::string& what)
{
    // Run on merged lists. Each value still knows the declaration it came from, so the error names
    // that place even when it lies in an ancestor.
    for (const auto& [name, value] : properties) {
        if (!isKnownProperty(kind, name))
            fail(value.origin, value.pointer, "\"" + name + "\" is not a property of " + what);
    }
}

std::string aControl(ObjectKind kind)
{
    return "a " + controlKindName(kind);
}

// Defaults are filled in here, after the whole chain is merged. An item that an ancestor disabled
// and no descendant mentions stays disabled; one whose `enabled` was never given becomes enabled.
ResolvedMenuItem materializeItem(const MenuItemDef& d)
{
    checkProperties(d.properties, ObjectKind::Menu, "a menu item");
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

// A user-object class expanded once: the body every instance starts from, how many controls it holds
// (itself included) and how deep they nest (itself at depth 1).
struct Expansion {
    std::shared_ptr<const ResolvedUserObject> object;
    size_t count = 0;
    int height = 1;
};

// An entry is either a result or the error that building it ended with, so asking again for a
// broken class repeats the error without building it again.
template <class T>
using Kept = std::unordered_map<std::string, Expected<T>>;  // lower-case class name

}  // namespace

// What one resolver remembers between requests. Entries are added and not removed, so `kept` only
// grows.
struct DefinitionResolver::State {
    LibraryList list;
    Kept<Expansion> expansions;
    Kept<std::shared_ptr<const ResolvedWindow>> windows;
    Kept<std::shared_ptr<const ResolvedMenu>> menus;
    std::vector<std::string> expanding;  // user-object classes being expanded, lower case
    size_t kept = 0;  // controls held by the kept windows and expansions
    size_t maxKept = DefinitionResolver::kMaxExpandedControls;

    // Counts what a new result keeps, refusing it when the resolver would keep too much.
    void keep(size_t count, const Link& self)
    {
        // Tested before adding, so a refused result leaves the sum as it was. With a limit of 100
        // and 90 kept, 15 more are refused and 10 more still fit.
        if (kept + count > maxKept)
            fail(self.library, self.entry->pointer,
                 "\"" + self.entry->name + "\" would take the controls of the classes created from this library list past " +
                     std::to_string(maxKept));
        kept += count;
    }

    const Expansion& expansion(const Chain& chain);
    std::shared_ptr<const ResolvedMenu> menu(std::string_view className, const Library* refLib, const std::string& refPlace);
    std::shared_ptr<const ResolvedWindow> window(const Chain& chain);
};

namespace {

// Builds the controls of one window or user object from merged declarations, reusing the expansions of
// user-object classes.
class Builder {
public:
    Builder(DefinitionResolver::State& state, std::string objectName) : m_state(state), m_objectName(std::move(objectName)) {}

    // Controls once user objects are expanded, and those this builder made: an instance shares its class's
    // controls, so it is one made control however many it holds.
    size_t total() const { return m_total; }
    size_t made() const { return m_made; }
    int height() const { return m_height; }

    // The body of a user-object class as the root of its expansion.
    ResolvedControl root(const ControlDef& body) { return plain(body, 1, false); }

    // Builds one declared control. Without a class it is built from its own fields; with one it
    // starts from the class, either from the kept expansion or from a fresh merge. `depth` is 1
    // for a window's own controls, and `isPage` is true for the pages of a tab.
    ResolvedControl build(const ControlDef& d, int depth, bool isPage)
    {
        if (d.className.empty()) return plain(d, depth, isPage);
        // A class missing from the list is named with the control that uses it: the place alone does not say
        // which control that is.
        if (!m_state.list.find(d.className))
            fail(d.origin, d.pointer + "/class",
                 "control \"" + d.name + "\" is of class \"" + d.className + "\", which is not in the library list");
        Chain chain = chainOf(m_state.list, d.className, EntryKind::UserObject, d.origin, d.pointer + "/class");
        const std::string& classKey = chain.links.front().entry->name;
        // Has to come before the class is expanded, which would otherwise never end. If u_a holds
        // a u_b and u_b holds a u_a, `expanding` is u_a, u_b when the inner u_a is met. The name
        // comes from the list entry, so the spelling at the point of use does not matter.
        if (std::find(m_state.expanding.begin(), m_state.expanding.end(), lowerAscii(classKey)) != m_state.expanding.end())
            fail(d.origin, d.pointer + "/class", "user object \"" + d.className + "\" contains itself");
        // An instance that changes the class's own controls merges them anew; any other reuses the expansion.
        if (!d.controls.empty() || !d.pages.empty()) return changedInstance(d, chain, depth, isPage);
        return instance(d, m_state.expansion(chain), depth, isPage);
    }

    // The body of a user-object class with its ancestors merged; its kind is the chain's built-in kind.
    static ControlDef classBody(const Chain& chain)
    {
        ControlDef acc;
        // From the oldest ancestor to the class itself, so that the nearest declaration of a field
        // is laid down last and wins.
        for (auto it = chain.links.rbegin(); it != chain.links.rend(); ++it) mergeControl(acc, it->entry->body);
        acc.kind = controlKindFromName(chain.builtin);
        acc.name = chain.links.front().entry->name;
        acc.className = "";
        return acc;
    }

private:
    void count(size_t n, const ControlDef& d)
    {
        if (m_total + n > DefinitionResolver::kMaxControls)
            fail(d.origin, d.pointer, "\"" + m_objectName + "\" holds more than " + std::to_string(DefinitionResolver::kMaxControls) +
                                          " controls once its user objects are expanded");
        m_total += n;
    }

    void reach(int depth, const ControlDef& d)
    {
        if (depth > DefinitionResolver::kMaxControlDepth) fail(d.origin, d.pointer, "controls nested too deeply");
        m_height = std::max(m_height, depth);
    }

    // A control of a class, from the class's expansion with the instance's own fields laid over it.
    ResolvedControl instance(const ControlDef& d, const Expansion& e, int depth, bool isPage)
    {
        // The root of the expansion stands at `depth` itself, hence the - 1: an instance at depth
        // 3 of a class 2 levels high reaches depth 4.
        reach(depth + e.height - 1, d);
        // The size limit counts all the controls the class holds, while m_made goes up by one
        // only. An instance of a class with 20 controls adds 20 to the total and 1 to what is
        // made.
        count(e.count, d);
        ++m_made;
        // A copy, so that the fields laid over it below do not change the kept expansion that
        // other instances start from.
        ResolvedControl r = e.object->body;
        if (d.kind && *d.kind != r.kind)
            fail(d.origin, d.pointer + "/kind",
                 "control \"" + d.name + "\" is a " + controlKindName(*d.kind) + " but its class \"" + d.className +
                     "\" is a " + controlKindName(r.kind));
        r.name = d.name;
        overlay(r.text, d.text);
        overlay(r.title, d.title);
        overlay(r.pictureName, d.pictureName);
        overlay(r.tag, d.tag);
        overlay(r.dataObject, d.dataObject);
        overlay(r.enabled, d.enabled);
        overlay(r.visible, d.visible);
        overlay(r.x, d.x);
        overlay(r.y, d.y);
        overlay(r.width, d.width);
        overlay(r.height, d.height);
        // Only the instance's own properties need checking; those of the class were checked when
        // it was expanded.
        checkProperties(d.properties, r.kind, aControl(r.kind));
        mergeProperties(r.properties, d.properties);
        // The data object is judged after the overlay, so it makes no difference whether the class
        // or the instance gave it.
        check(r.kind, d, false, !r.dataObject.empty(), isPage);
        return r;
    }

    ResolvedControl changedInstance(const ControlDef& d, const Chain& chain, int depth, bool isPage)
    {
        // The expansion is already finished and has no optional fields left to merge into, so the
        // class's declarations are merged again. The instance is then laid over them as if it were
        // one more descendant.
        ControlDef eff = classBody(chain);
        ObjectKind base = *eff.kind;
        if (d.kind && *d.kind != base)
            fail(d.origin, d.pointer + "/kind",
                 "control \"" + d.name + "\" is a " + controlKindName(*d.kind) + " but its class \"" + d.className +
                     "\" is a " + controlKindName(base));
        // mergeControl leaves the name alone, so the instance's name has to be put in place of the
        // class's here.
        eff.name = d.name;
        mergeControl(eff, d);
        eff.className = chain.links.front().entry->name;
        // Popped on failure too: the resolver goes on serving other classes after an error.
        struct Expanding {
            std::vector<std::string>& stack;
            ~Expanding() { stack.pop_back(); }
        } guard{m_state.expanding};
        // Marks the class as being expanded while the merged children are built, so that build
        // refuses a child of the same class. Lower case, because build compares it that way.
        m_state.expanding.push_back(lowerAscii(eff.className));
        return plain(eff, depth, isPage);
    }

    // Rules shared by controls with and without a class: a tab page must be a user object, and
    // only a DataPane may name a data object.
    void check(ObjectKind k, const ControlDef& d, bool hasChildren, bool hasDataObject, bool isPage)
    {
        if (isPage && k != ObjectKind::UserObject) fail(d.origin, d.pointer, "tab page \"" + d.name + "\" is not a user object");
        if (hasChildren && k != ObjectKind::UserObject && k != ObjectKind::Tab)
            fail(d.origin, d.pointer, "control \"" + d.name + "\" is a " + controlKindName(k) + " and cannot hold controls");
        if (hasDataObject && k != ObjectKind::DataPane)
            fail(d.origin, d.pointer, "control \"" + d.name + "\" is a " + controlKindName(k) + " and has no DataPane object");
    }

    ResolvedControl plain(const ControlDef& eff, int depth, bool isPage)
    {
        // Counts the control itself before its children add theirs, so a class expansion's total
        // includes its root.
        count(1, eff);
        ++m_made;
        reach(depth, eff);
        if (!eff.kind) fail(eff.origin, eff.pointer, "control \"" + eff.name + "\" has no kind");
        ObjectKind k = *eff.kind;
        check(k, eff, false, eff.dataObject && !eff.dataObject->empty(), isPage);
        if (!eff.controls.empty() && k != ObjectKind::UserObject)
            fail(eff.origin, eff.pointer, "control \"" + eff.name + "\" is a " + controlKindName(k) + " and cannot hold controls");
        if (!eff.pages.empty() && k != ObjectKind::Tab)
            fail(eff.origin, eff.pointer, "control \"" + eff.name + "\" is a " + controlKindName(k) + " and cannot hold tab pages");
        checkProperties(eff.properties, k, aControl(k));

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
        // The checks above have made sure that the list not chosen here is empty, so no declared
        // child is dropped.
        const std::vector<ControlDef>& children = k == ObjectKind::Tab ? eff.pages : eff.controls;
        std::vector<ResolvedControl> built;
        built.reserve(children.size());
        // Children are built depth first and in creation order. A child with a class may expand
        // that class on the way, which runs another Builder on the same State.
        for (const ControlDef& c : children) built.push_back(build(c, depth + 1, k == ObjectKind::Tab));
        r.controls = std::move(built);
        return r;
    }

    DefinitionResolver::State& m_state;
    std::string m_objectName;  // the window or user-object class being built, for the size error
    size_t m_total = 0;
    size_t m_made = 0;
    int m_height = 1;
};

}  // namespace

// Returns the kept expansion of the class at the front of the chain and builds it on the first
// request. Nested user objects come back here through Builder::build, so one call may keep several
// classes, the innermost first.
const Expansion& DefinitionResolver::State::expansion(const Chain& chain)
{
    const Link& self = chain.links.front();
    const std::string key = lowerAscii(self.entry->name);
    if (auto it = expansions.find(key); it != expansions.end()) {
        if (!it->second) throw ResolveFailure{it->second.error()};
        return it->second.value();
    }
    // Must be on the stack before any child is built, since build looks here for a class that
    // contains itself. It is taken off again on success and on failure.
    expanding.push_back(key);
    try {
        ControlDef body = Builder::classBody(chain);
        // classBody leaves the class name empty. Setting it is harmless here, because root builds
        // the body directly and does not look the class up again.
        body.className = self.entry->name;
        body.pointer = self.entry->pointer;
        body.origin = self.library;
        Builder builder(*this, self.entry->name);
        auto object = std::make_shared<ResolvedUserObject>();
        object->className = self.entry->name;
        object->ancestors = ancestorNames(chain);
        object->body = builder.root(body);
        // made() and not total(): the classes nested inside have already been counted when their
        // own expansions were kept.
        keep(builder.made(), self);
        expanding.pop_back();
        Expansion e{std::move(object), builder.total(), builder.height()};
        // The reference stays good when more classes are added, because an unordered_map does not
        // move its elements when it grows.
        return expansions.emplace(key, std::move(e)).first->second.value();
    } catch (const ResolveFailure& f) {
        expanding.pop_back();
        expansions.emplace(key, f.error);
        throw;
    }
}

std::shared_ptr<const ResolvedMenu> DefinitionResolver::State::menu(std::string_view className, const Library* refLib,
                                                                     const std::string& refPlace)
{
    // An unknown name is the referrer's error, not the menu's: it is not kept.
    Chain chain = chainOf(list, className, EntryKind::Menu, refLib, refPlace);
    // Taken from the entry and not from `className`, so all spellings of a name share one kept
    // menu.
    const std::string key = lowerAscii(chain.links.front().entry->name);
    if (auto it = menus.find(key); it != menus.end()) {
        if (!it->second) throw ResolveFailure{it->second.error()};
        return it->second.value();
    }
    try {
        auto m = std::make_shared<ResolvedMenu>();
        m->className = chain.links.front().entry->name;
        m->ancestors = ancestorNames(chain);
        std::optional<std::string> text;
        std::vector<MenuItemDef> items;
        // Oldest ancestor first: each pass changes or adds to the items merged so far.
        for (auto it = chain.links.rbegin(); it != chain.links.rend(); ++it) {
            overlay(text, it->entry->menuText);
            mergeItems(items, it->entry->items);
        }
        m->text = text.value_or("");
        m->items.reserve(items.size());
        for (const MenuItemDef& i : items) m->items.push_back(materializeItem(i));
        std::shared_ptr<const ResolvedMenu> out = std::move(m);
        menus.emplace(key, out);
        return out;
    } catch (const ResolveFailure& f) {
        menus.emplace(key, f.error);
        throw;
    }
}

std::shared_ptr<const ResolvedWindow> DefinitionResolver::State::window(const Chain& chain)
{
    const Link& self = chain.links.front();
    auto w = std::make_shared<ResolvedWindow>();
    w->className = self.entry->name;
    w->ancestors = ancestorNames(chain);
    w->libraryPath = self.library->path;

    WindowProps p;
    std::vector<ControlDef> controls;
    // The sum over the chain is the most controls the merged list can have, since a repeated name
    // merges into an existing one. Reserving that much spares both the list and the index from
    // growing during the merge.
    size_t declared = 0;
    for (const Link& l : chain.links) declared += l.entry->controls.size();
    controls.reserve(declared);
    ControlMerger merger(controls);
    merger.reserve(declared);
    // The class that gave the menu name now in force. When an ancestor names the menu and the
    // window itself does not, an unknown menu is reported at the ancestor's declaration.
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
        merger.merge(it->entry->controls);
    }
    // After the merge, so one check covers the properties of the whole chain.
    checkProperties(p.properties, ObjectKind::Window, "a window");
    w->title = p.title.value_or("");
    w->windowType = p.windowType.value_or("main");
    w->menuName = p.menuName.value_or("");
    w->tag = p.tag.value_or("");
    w->enabled = p.enabled.value_or(true);
    w->visible = p.visible.value_or(true);
    w->titleBar = p.titleBar.value_or(true);
    w->controlMenu = p.controlMenu.value_or(true);
    w->resizable = p.resizable.value_or(true);
    w->minBox = p.minBox.value_or(true);
    w->maxBox = p.maxBox.value_or(true);
    w->x = p.x.value_or(0);
    w->y = p.y.value_or(0);
    w->width = p.width.value_or(0);
    w->height = p.height.value_or(0);
    w->properties = std::move(p.properties);

    Builder builder(*this, self.entry->name);
    w->controls.reserve(controls.size());
    // One builder serves all the controls, so the limit on their number applies to the window as a
    // whole and not to each control.
    for (const ControlDef& c : controls) w->controls.push_back(builder.build(c, 1, false));
    // The window gets its own copy of the kept menu. A menu that cannot be resolved makes the
    // window fail too.
    if (!w->menuName.empty()) w->menu = *menu(w->menuName, menuFrom.library, menuFrom.entry->pointer + "/menuName");
    // Last, so that a window that failed on the way is not counted. Expansions made for it stay
    // kept and counted for other classes.
    keep(builder.made(), self);
    return w;
}

DefinitionResolver::DefinitionResolver(LibraryList list, size_t maxKeptControls) : m_state(std::make_unique<State>())
{
    m_state->list = std::move(list);
    m_state->maxKept = maxKeptControls;
}

// Defined here and not in the header because State is a complete type only in this file, and
// destroying it needs the complete type.
DefinitionResolver::~DefinitionResolver() = default;

const LibraryList& DefinitionResolver::list() const
{
    return m_state->list;
}

// Counts controls made for kept windows and user-object expansions; menus add nothing.
size_t DefinitionResolver::keptControls() const
{
    return m_state->kept;
}

// Two levels of failure: the outer catch answers for a name or ancestor chain that does not
// resolve, which is not kept, while the inner one turns a failure to build the window into a
// result.
Expected<std::shared_ptr<const ResolvedWindow>> DefinitionResolver::sharedWindow(std::string_view className)
{
    try {
        // An unknown or broken name is not a class of the list: nothing to keep for it.
        Chain chain = chainOf(m_state->list, className, EntryKind::Window, nullptr, "");
        const std::string key = lowerAscii(chain.links.front().entry->name);
        if (auto it = m_state->windows.find(key); it != m_state->windows.end()) return it->second;
        Expected<std::shared_ptr<const ResolvedWindow>> result = LibraryError{};
        try {
            result = m_state->window(chain);
        } catch (const ResolveFailure& f) {
            result = f.error;
        }
        // Failures are stored as well, so a window that cannot be built gives the same error next
        // time without another attempt.
        m_state->windows.emplace(key, result);
        return result;
    } catch (const ResolveFailure& f) {
        return f.error;
    }
}

Expected<std::shared_ptr<const ResolvedMenu>> DefinitionResolver::sharedMenu(std::string_view className)
{
    try {
        // State::menu does its own keeping, so only the exception is left to translate. There is
        // no referring library, hence the null and the empty place.
        return m_state->menu(className, nullptr, "");
    } catch (const ResolveFailure& f) {
        return f.error;
    }
}

Expected<std::shared_ptr<const ResolvedUserObject>> DefinitionResolver::sharedUserObject(std::string_view className)
{
    try {
        Chain chain = chainOf(m_state->list, className, EntryKind::UserObject, nullptr, "");
        // Copies the shared pointer out of the kept entry, so the caller shares ownership of the
        // object with the resolver.
        return m_state->expansion(chain).object;
    } catch (const ResolveFailure& f) {
        return f.error;
    }
}

namespace {
// Makes the caller an object separate from the kept one, or passes the error on.
template <class T>
Expected<T> copyOf(const Expected<std::shared_ptr<const T>>& shared)
{
    if (!shared) return shared.error();
    return T(*shared.value());
}
}  // namespace

// Copies the window on each call; sharedWindow hands out the kept one without that cost.
Expected<ResolvedWindow> DefinitionResolver::window(std::string_view className)
{
    return copyOf(sharedWindow(className));
}

Expected<ResolvedMenu> DefinitionResolver::menu(std::string_view className)
{
    return copyOf(sharedMenu(className));
}

Expected<ResolvedUserObject> DefinitionResolver::userObject(std::string_view className)
{
    return copyOf(sharedUserObject(className));
}

}  // namespace vr::library
