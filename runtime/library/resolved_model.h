// A library class with its inheritance applied: every field has its value, inherited controls stand before
// the class's own, a descendant's same-named control or menu item has replaced the inherited one's fields,
// and user-object classes have been expanded into the controls of their instances. This is what creating
// a library class builds its object tree from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/object_kind.h"
#include "runtime/library/library_model.h"

namespace vr::library {

struct ResolvedControl {
    std::string name;  // the declared instance name
    ObjectKind kind = ObjectKind::UserObject;
    std::string className;  // the user-object class the control is an instance of, "" for a plain control
    std::string text, title, pictureName, tag, dataObject;
    bool enabled = true, visible = true;
    int32_t x = 0, y = 0, width = 0, height = 0;
    PropertyList properties;
    // Control[]: a user object's or tab page's controls, a tab control's pages.
    std::vector<ResolvedControl> controls;
};

struct ResolvedMenuItem {
    std::string name;
    std::string text, microHelp, toolbarItemName, toolbarItemText, shortcut, tag;
    bool enabled = true, visible = true, checked = false, toolbarItemVisible = true, shiftToRight = false;
    PropertyList properties;
    std::vector<ResolvedMenuItem> items;
};

struct ResolvedMenu {
    std::string className;
    std::vector<std::string> ancestors;  // nearest first, ending with the built-in "menu"
    std::string text;  // the root's Text; may be empty
    std::vector<ResolvedMenuItem> items;
};

struct ResolvedWindow {
    std::string className;
    std::vector<std::string> ancestors;  // nearest first, ending with the built-in "window"
    std::string libraryPath;  // the library that defines the class
    std::string title, windowType = "main", menuName, tag;
    bool enabled = true, visible = true, titleBar = true, controlMenu = true, resizable = true, minBox = true,
         maxBox = true;
    int32_t x = 0, y = 0, width = 0, height = 0;
    PropertyList properties;
    std::vector<ResolvedControl> controls;
    std::optional<ResolvedMenu> menu;  // set exactly when menuName is not empty
};

// A user-object class on its own (for creating a user object by class name).
struct ResolvedUserObject {
    std::string className;
    std::vector<std::string> ancestors;  // nearest first, ending with the built-in kind
    ResolvedControl body;  // its kind is the built-in kind the chain ends at; its name is the class name
};

}  // namespace vr::library
