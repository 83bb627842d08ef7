// A library class with its inheritance applied: every field has its value, inherited controls stand before
// the class's own, a descendant's same-named control or menu item has replaced the inherited one's fields,
// and user-object classes have been expanded into the controls of their instances. This is what creating
// a library class builds its object tree from.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/object_kind.h"
#include "runtime/library/library_model.h"

namespace vr::library {

struct ResolvedControl;

// The controls held by a resolved control, shared and never changed once built: every instance of a
// user-object class shares the class's expanded controls, so a class nested with fan-out costs memory for
// what its declarations hold, not for every path to it. Reads like a const vector.
class ResolvedControls {
public:
    ResolvedControls() = default;
    ResolvedControls(std::vector<ResolvedControl> controls);

    const std::vector<ResolvedControl>& list() const;
    operator const std::vector<ResolvedControl>&() const { return list(); }
    std::vector<ResolvedControl>::const_iterator begin() const;
    std::vector<ResolvedControl>::const_iterator end() const;
    size_t size() const;
    bool empty() const;
    const ResolvedControl& operator[](size_t i) const;

private:
    std::shared_ptr<const std::vector<ResolvedControl>> m_list;
};

struct ResolvedControl {
    std::string name;  // the declared instance name
    ObjectKind kind = ObjectKind::UserObject;
    std::string className;  // the user-object class the control is an instance of, "" for a plain control
    std::string text, title, pictureName, tag, dataObject;
    bool enabled = true, visible = true;
    int32_t x = 0, y = 0, width = 0, height = 0;
    PropertyList properties;
    // Control[]: a user object's or tab page's controls, a tab control's pages.
    ResolvedControls controls;
};

inline ResolvedControls::ResolvedControls(std::vector<ResolvedControl> controls)
{
    if (!controls.empty()) m_list = std::make_shared<const std::vector<ResolvedControl>>(std::move(controls));
}

inline const std::vector<ResolvedControl>& ResolvedControls::list() const
{
    static const std::vector<ResolvedControl> none;
    return m_list ? *m_list : none;
}

inline std::vector<ResolvedControl>::const_iterator ResolvedControls::begin() const { return list().begin(); }
inline std::vector<ResolvedControl>::const_iterator ResolvedControls::end() const { return list().end(); }
inline size_t ResolvedControls::size() const { return list().size(); }
inline bool ResolvedControls::empty() const { return list().empty(); }
inline const ResolvedControl& ResolvedControls::operator[](size_t i) const { return list()[i]; }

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
