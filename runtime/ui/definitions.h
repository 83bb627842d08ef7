// Building windows, menus and controls from data, for the component-library loader: create a control of a
// kind, apply properties by name, add it to a Control[], and define window and menu classes whose factory
// builds the tree. A defined class first builds its ancestor (a compiled class or another defined class),
// then applies its own definition: a control or menu item whose name the ancestor already has is changed in
// place (only the properties the definition gives), the others are appended in order. Nothing here runs code.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/core/class_info.h"
#include "runtime/core/value.h"
#include "runtime/ui/control.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/window.h"

namespace vr {

// Property names as scripts spell them ("Text", "X", "TabOrder", "Default", ...), case-insensitive.
using PropertySpec = std::vector<std::pair<std::string, Value>>;

struct ControlSpec {
    std::string name;
    ObjectKind kind = ObjectKind::UserObject;
    // A registered control class to instantiate instead of the plain kind ("u_cb"); "" = the kind.
    std::string className;
    PropertySpec properties;
    std::vector<ControlSpec> controls;  // a user object's controls, a tab's pages, a page's controls
};

struct MenuItemSpec {
    std::string name;
    PropertySpec properties;
    std::vector<MenuItemSpec> items;
};

struct WindowSpec {
    PropertySpec properties;  // "MenuName" creates the window's menu
    std::vector<ControlSpec> controls;
};

struct MenuSpec {
    PropertySpec properties;  // the root's ("Text")
    std::vector<MenuItemSpec> items;
};

// A control of the kind (or of className when it names a registered control class; other names are
// ignored): null for a kind that is not a control.
// A kind without a registered class (the DataPane control when its module is not linked) gives a custom
// control that answers the kind.
Ref<Control> createControl(ObjectKind kind, std::string_view className = "");
void applyProperties(GraphicObject& object, const PropertySpec& properties);
// Adds the control the definition describes to parent's Control[] (or changes the same-named one), with its
// children. Answers the control, or null when it cannot be built.
Ref<Control> buildControl(GraphicObject& parent, const ControlSpec& spec);
Ref<Menu> buildMenuItem(Menu& parent, const MenuItemSpec& spec);
void applyWindowSpec(Window& window, const WindowSpec& spec);
void applyMenuSpec(Menu& menu, const MenuSpec& spec);

// Defines a class from data; the runtime keeps it for the program's life. The ancestor is looked up by name
// when an object is created ("window", "menu", a compiled class or another defined class). With
// registerByName the class is also added to the class registry; otherwise the caller's resolver answers it.
// Answers null when the name is empty.
const ClassInfo* defineWindowClass(const std::string& name, const std::string& ancestor, WindowSpec spec,
                                   bool registerByName = true);
const ClassInfo* defineMenuClass(const std::string& name, const std::string& ancestor, MenuSpec spec,
                                 bool registerByName = true);

}  // namespace vr
