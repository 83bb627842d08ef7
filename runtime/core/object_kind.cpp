// Spelling of the object-type enumeration.
#include "runtime/core/object_kind.h"

namespace vr {

// Turns an object kind into the lower-case text with a closing exclamation mark that scripts
// compare, and decides whether a kind can be dragged. Both functions work from the enumeration
// value alone and keep no state, so they can be called in any order. The spelling comes from a
// case per enumerator, while the drag test leans on the order in which the enumerators are
// declared.
std::string typeOfName(ObjectKind kind)
{
    switch (kind) {
    // Inherit has no spelling of its own and shares the root class's.
    case ObjectKind::Inherit:
    case ObjectKind::Object: return "object!";
    case ObjectKind::NonVisualObject: return "nonvisualobject!";
    case ObjectKind::Application: return "application!";
    case ObjectKind::Message: return "message!";
    case ObjectKind::Error: return "error!";
    case ObjectKind::Environment: return "environment!";
    case ObjectKind::Transaction: return "transaction!";
    case ObjectKind::DataStore: return "datastore!";
    case ObjectKind::DynamicDescriptionArea: return "dynamicdescriptionarea!";
    case ObjectKind::DynamicStagingArea: return "dynamicstagingarea!";
    case ObjectKind::MailSession: return "mailsession!";
    case ObjectKind::Structure: return "structure!";
    case ObjectKind::Menu: return "menu!";
    case ObjectKind::Window: return "window!";
    case ObjectKind::DataPane: return "datapane!";
    case ObjectKind::Tab: return "tab!";
    case ObjectKind::UserObject: return "userobject!";
    case ObjectKind::CommandButton: return "commandbutton!";
    case ObjectKind::CheckBox: return "checkbox!";
    case ObjectKind::RadioButton: return "radiobutton!";
    case ObjectKind::ListBox: return "listbox!";
    case ObjectKind::DropDownListBox: return "dropdownlistbox!";
    case ObjectKind::DropDownPictureListBox: return "dropdownpicturelistbox!";
    case ObjectKind::SingleLineEdit: return "singlelineedit!";
    case ObjectKind::MultiLineEdit: return "multilineedit!";
    case ObjectKind::EditMask: return "editmask!";
    case ObjectKind::PictureListBox: return "picturelistbox!";
    case ObjectKind::RichTextEdit: return "richtextedit!";
    case ObjectKind::StaticText: return "statictext!";
    case ObjectKind::GroupBox: return "groupbox!";
    case ObjectKind::TreeView: return "treeview!";
    case ObjectKind::ListView: return "listview!";
    case ObjectKind::OleControl: return "olecontrol!";
    case ObjectKind::OleCustomControl: return "olecustomcontrol!";
    case ObjectKind::PictureButton: return "picturebutton!";
    case ObjectKind::Graph: return "graph!";
    case ObjectKind::VScrollBar: return "vscrollbar!";
    case ObjectKind::HScrollBar: return "hscrollbar!";
    case ObjectKind::Picture: return "picture!";
    case ObjectKind::Line: return "line!";
    case ObjectKind::Rectangle: return "rectangle!";
    case ObjectKind::Oval: return "oval!";
    case ObjectKind::RoundRectangle: return "roundrectangle!";
    case ObjectKind::MdiClient: return "mdiclient!";
    }
    // Reached only by a value that no case names, such as static_cast<ObjectKind>(200). With no
    // default label, compilers that check enum switches can report an enumerator left out above.
    return "object!";
}

bool isDragObject(ObjectKind kind)
{
    // The drawing objects (lines, rectangles, ovals) stand in a window too, but cannot be dragged.
    switch (kind) {
    // These five are declared after DataPane, so the comparison below would answer true for them;
    // they must be ruled out first.
    case ObjectKind::Line:
    case ObjectKind::Rectangle:
    case ObjectKind::Oval:
    case ObjectKind::RoundRectangle:
    case ObjectKind::MdiClient: return false;
    // Counting from Inherit = 0, Window is 14 and DataPane 15, so Window answers false and
    // DataPane true. A new non-draggable kind declared after DataPane needs its own case above.
    default: return kind >= ObjectKind::DataPane;
    }
}

}  // namespace vr
