// Property names by object kind.
#include "runtime/library/known_properties.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "runtime/library/names.h"

namespace vr::library {

namespace {

using Names = std::initializer_list<std::string_view>;

// Decides whether a property name fits an object kind by looking it up in fixed tables.
// isKnownProperty lowercases the name once, then this helper compares it exactly with the entries,
// so a table entry must be written in lowercase or it can never match. An empty table simply
// answers false.
bool among(Names names, const std::string& lower)
{
    return std::find(names.begin(), names.end(), lower) != names.end();
}

// What every control has: geometry, text, font, colours, border, tab order and drag icon.
const Names kControl = {"x", "y", "width", "height", "text", "tag", "visible", "enabled", "taborder",
                            "facename", "textsize", "weight", "italic", "underline", "textcolor", "backcolor",
                            "border", "borderstyle", "dragicon", "title", "picturename"};

// Windows are checked against this table alone, not against kControl, so geometry and other shared
// names have to be repeated here. A name found only in kControl, such as "textcolor", is refused
// for a window.
const Names kWindow = {"title", "windowtype", "menuname", "tag", "enabled", "visible", "titlebar",
                           "controlmenu", "resizable", "minbox", "maxbox", "border", "topmost", "x", "y", "width",
                           "height", "backcolor", "windowstate"};

// Also used without kControl: "x" or "width" on a menu item is therefore unknown.
const Names kMenuItem = {"text", "microhelp", "enabled", "visible", "checked", "toolbaritemname",
                             "toolbaritemtext", "toolbaritemvisible", "toolbaritembarindex", "toolbaritemspace",
                             "toolbaritemorder", "shortcut", "shifttoright", "tag"};

// The tables from here on hold only what a kind adds to kControl; a name already there needs no
// second entry.
const Names kEdit = {"alignment", "autohscroll", "password", "limit", "displayonly"};
const Names kMultiLineEdit = {"alignment", "autohscroll", "autovscroll", "vscrollbar", "limit", "displayonly"};
const Names kEditMask = {"alignment", "autohscroll", "password", "limit", "displayonly", "mask", "spin",
                             "increment", "minmax"};
const Names kList = {"sorted", "multiselect", "vscrollbar"};
const Names kDropDown = {"sorted", "allowedit", "vscrollbar", "limit"};
const Names kButton = {"default", "cancel", "originalsize"};
const Names kCheck = {"checked", "threestate", "alignment"};
const Names kScrollBar = {"position", "minposition", "maxposition"};
const Names kLine = {"beginx", "beginy", "endx", "endy", "linecolor", "linethickness"};
const Names kShape = {"linecolor", "linethickness", "fillcolor"};
const Names kNone = {};
const Names kDataPane = {"vscrollbar", "hscrollbar"};
const Names kTab = {"selectedtab"};
const Names kStaticText = {"alignment"};
const Names kListView = {"view", "autoarrange"};
const Names kPicture = {"originalsize"};
const Names kMdiClient = {"microhelpheight"};

// Returns a copy of the list handle, not of the names; the tables have static storage, so the
// result stays valid. A kind without a case gets the empty table and is left with the common
// names.
Names extrasOf(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::CommandButton:
    case ObjectKind::PictureButton: return kButton;
    case ObjectKind::CheckBox:
    case ObjectKind::RadioButton: return kCheck;
    case ObjectKind::DataPane: return kDataPane;
    case ObjectKind::Tab: return kTab;
    case ObjectKind::ListBox:
    case ObjectKind::PictureListBox: return kList;
    case ObjectKind::DropDownListBox:
    case ObjectKind::DropDownPictureListBox: return kDropDown;
    case ObjectKind::SingleLineEdit: return kEdit;
    case ObjectKind::MultiLineEdit:
    case ObjectKind::RichTextEdit: return kMultiLineEdit;
    case ObjectKind::EditMask: return kEditMask;
    case ObjectKind::StaticText: return kStaticText;
    case ObjectKind::ListView: return kListView;
    case ObjectKind::Picture: return kPicture;
    case ObjectKind::VScrollBar:
    case ObjectKind::HScrollBar: return kScrollBar;
    case ObjectKind::Line: return kLine;
    case ObjectKind::Rectangle:
    case ObjectKind::Oval:
    case ObjectKind::RoundRectangle: return kShape;
    case ObjectKind::MdiClient: return kMdiClient;
    default: return kNone;
    }
}

}  // namespace

// For example, "Password" becomes "password", which is not in kControl; a SingleLineEdit finds it
// in kEdit and gets true, while a MultiLineEdit finds it in neither table and gets false.
bool isKnownProperty(ObjectKind kind, std::string_view name)
{
    const std::string lower = lowerAscii(name);
    if (kind == ObjectKind::Window) return among(kWindow, lower);
    if (kind == ObjectKind::Menu) return among(kMenuItem, lower);
    return among(kControl, lower) || among(extrasOf(kind), lower);
}

}  // namespace vr::library
