// The neutral definition model of a component library: what a library file declares, as plain data, before
// any inheritance is applied. The loader fills it; the resolver and the UI builder read it. Nothing in it
// runs: a definition is only names, texts, numbers and flags.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/core/datetime.h"
#include "runtime/core/object_kind.h"

namespace vr::library {

struct Library;

enum class EntryKind : uint8_t { Window, Menu, UserObject, DataPane };

// "window", "menu", "userobject", "datapane": the spelling the file uses.
const char* entryKindName(EntryKind kind);

// Where a definition stands in its file, as a JSON pointer ("/entries/3/controls/0/pages/1"), kept in a few
// bytes: the list names and positions a pointer is made of are coded as one byte and a variable-length
// number each, so that the pointers of deeply nested definitions do not take more memory than the
// definitions. Reads like the pointer's text.
class Place {
public:
    Place() = default;
    Place(std::string_view pointer);
    Place(const std::string& pointer) : Place(std::string_view(pointer)) {}
    Place(const char* pointer) : Place(std::string_view(pointer)) {}

    std::string text() const;
    operator std::string() const { return text(); }
    bool empty() const { return m_code.empty(); }
    // The heap the place takes beyond its own size.
    size_t heapBytes() const { return m_code.capacity() > 15 ? m_code.capacity() + 1 : 0; }

    friend std::string operator+(const Place& place, std::string_view tail) { return place.text().append(tail); }
    friend bool operator==(const Place& a, std::string_view b) { return a.text() == b; }
    friend bool operator==(const Place& a, const std::string& b) { return a.text() == b; }
    friend bool operator==(const Place& a, const char* b) { return a.text() == b; }
    friend std::ostream& operator<<(std::ostream& out, const Place& p) { return out << p.text(); }

private:
    std::string m_code;
};

// An optional text the size of one pointer: absent, or a text kept on the heap. Most texts of a control or
// menu item are absent, so a definition stays small (a library of many small controls is mostly these).
// Reads like std::optional<std::string>.
class OptText {
public:
    OptText() = default;
    OptText(std::nullopt_t) {}
    OptText(std::string s) : m_text(std::make_unique<std::string>(std::move(s))) {}
    OptText(const char* s) : OptText(std::string(s)) {}
    OptText(std::optional<std::string> s)
    {
        if (s) m_text = std::make_unique<std::string>(std::move(*s));
    }
    OptText(const OptText& o) : m_text(o.m_text ? std::make_unique<std::string>(*o.m_text) : nullptr) {}
    OptText(OptText&&) noexcept = default;
    OptText& operator=(const OptText& o)
    {
        if (this != &o) m_text = o.m_text ? std::make_unique<std::string>(*o.m_text) : nullptr;
        return *this;
    }
    OptText& operator=(OptText&&) noexcept = default;
    ~OptText() = default;

    bool has_value() const { return m_text != nullptr; }
    explicit operator bool() const { return has_value(); }
    const std::string& operator*() const { return *m_text; }
    std::string& operator*() { return *m_text; }
    const std::string* operator->() const { return m_text.get(); }
    std::string* operator->() { return m_text.get(); }
    std::string value_or(std::string_view absent) const { return m_text ? *m_text : std::string(absent); }

    friend bool operator==(const OptText& a, std::nullopt_t) { return !a; }
    friend bool operator==(const OptText& a, std::string_view b) { return a && *a == b; }
    friend bool operator==(const OptText& a, const std::string& b) { return a && *a == b; }
    friend bool operator==(const OptText& a, const char* b) { return a && *a == b; }
    friend std::ostream& operator<<(std::ostream& out, const OptText& t) { return t ? out << '"' << *t << '"' : out << "(absent)"; }

private:
    std::unique_ptr<std::string> m_text;
};

// Extra property values a definition may carry besides the named fields (e.g. "TabOrder", "Default").
// Stored as the file gives them; the UI builder applies those it knows.
struct PropertyValue {
    enum class Type : uint8_t { Text, Number, Boolean } type = Type::Text;
    std::string text;
    double number = 0;
    bool boolean = false;
    Place pointer;  // JSON pointer of the value, for error texts
    const Library* origin = nullptr;  // the library that gives it
};
using PropertyList = std::vector<std::pair<std::string, PropertyValue>>;

// One control as declared. Optional fields are absent when the file does not give them, so that a
// descendant's override changes only what it names.
struct ControlDef {
    std::string name;  // declared instance name (answers ClassName)
    std::optional<ObjectKind> kind;  // absent only in an override of an inherited control
    std::string className;  // a user-object class the control is an instance of ("" = none)
    OptText text, title, pictureName, tag, dataObject;
    std::optional<bool> enabled, visible;
    std::optional<int32_t> x, y, width, height;
    PropertyList properties;
    std::vector<ControlDef> controls;  // inline children: a user object's controls or a tab page's controls
    std::vector<ControlDef> pages;  // a tab control's pages (each of kind userobject)
    Place pointer;  // JSON pointer of the declaration, for error texts
    const Library* origin = nullptr;  // the library that declares it, for error texts
};

struct MenuItemDef {
    std::string name;  // answers ClassName
    OptText text, microHelp, toolbarItemName, toolbarItemText, shortcut, tag;
    std::optional<bool> enabled, visible, checked, toolbarItemVisible;
    // Inherited items marked so stay below the items a descendant adds at their level.
    std::optional<bool> shiftToRight;
    PropertyList properties;
    std::vector<MenuItemDef> items;
    Place pointer;
    const Library* origin = nullptr;
};

// Window-level properties; optional so that a descendant overrides only what it gives.
struct WindowProps {
    std::optional<std::string> title, windowType, menuName, tag;
    std::optional<bool> enabled, visible, titleBar, controlMenu, resizable, minBox, maxBox;
    std::optional<int32_t> x, y, width, height;
    PropertyList properties;
};

// One entry of a library: a window, menu, user object or DataPane object class.
struct EntryDef {
    EntryKind kind = EntryKind::Window;
    std::string name;
    // A class of the library list, or the built-in kind the chain ends at: "window", "menu", "userobject"
    // (custom visual user object) or a control kind (standard visual user object, e.g. "datapane").
    // Empty for DataPane objects, which do not inherit.
    std::string ancestor;
    DateTime modified;
    std::string comment;  // may hold CR LF or a lone CR
    WindowProps window;  // windows
    std::vector<ControlDef> controls;  // windows, in creation order
    ControlDef body;  // user objects: the defaults of their instances, and their own controls
    std::optional<std::string> menuText;  // menus: the root's Text
    std::vector<MenuItemDef> items;  // menus
    std::string syntax;  // DataPane objects: their DataPane syntax text
    std::string pointer;  // JSON pointer of the entry
};

// One loaded library file.
struct Library {
    std::string path;  // as it was named (a Windows-shaped path or a host path)
    std::string hostPath;  // where it was read from
    std::vector<EntryDef> entries;
    // Lower-case name -> position in entries, so that resolving a class never scans the library.
    std::unordered_map<std::string, size_t> index;

    // The entry of this name (case-insensitive), or null.
    const EntryDef* find(std::string_view name) const;
};

using LibraryPtr = std::shared_ptr<const Library>;

}  // namespace vr::library
