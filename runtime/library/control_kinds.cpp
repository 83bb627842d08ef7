// Spelling of control kinds in library files.
#include "runtime/library/control_kinds.h"

#include <array>
#include <utility>

#include "runtime/library/names.h"

namespace vr::library {

namespace {

// Maps control names to kinds and back by scanning one table. The names in it must be lower case,
// because controlKindFromName folds only its argument before comparing. A kind counts as a control
// exactly when the table has a name for it, so a new control kind needs a row here, and the
// array's length has to grow with it.
constexpr std::array<std::pair<std::string_view, ObjectKind>, 30> kKinds{{
    {"commandbutton", ObjectKind::CommandButton},
    {"checkbox", ObjectKind::CheckBox},
    {"radiobutton", ObjectKind::RadioButton},
    {"datapane", ObjectKind::DataPane},
    {"userobject", ObjectKind::UserObject},
    {"tab", ObjectKind::Tab},
    {"listbox", ObjectKind::ListBox},
    {"dropdownlistbox", ObjectKind::DropDownListBox},
    {"dropdownpicturelistbox", ObjectKind::DropDownPictureListBox},
    {"singlelineedit", ObjectKind::SingleLineEdit},
    {"multilineedit", ObjectKind::MultiLineEdit},
    {"editmask", ObjectKind::EditMask},
    {"picturelistbox", ObjectKind::PictureListBox},
    {"richtextedit", ObjectKind::RichTextEdit},
    {"statictext", ObjectKind::StaticText},
    {"groupbox", ObjectKind::GroupBox},
    {"treeview", ObjectKind::TreeView},
    {"listview", ObjectKind::ListView},
    {"olecontrol", ObjectKind::OleControl},
    {"olecustomcontrol", ObjectKind::OleCustomControl},
    {"picturebutton", ObjectKind::PictureButton},
    {"graph", ObjectKind::Graph},
    {"vscrollbar", ObjectKind::VScrollBar},
    {"hscrollbar", ObjectKind::HScrollBar},
    {"picture", ObjectKind::Picture},
    {"line", ObjectKind::Line},
    {"rectangle", ObjectKind::Rectangle},
    {"oval", ObjectKind::Oval},
    {"roundrectangle", ObjectKind::RoundRectangle},
    {"mdiclient", ObjectKind::MdiClient},
}};

}  // namespace

std::optional<ObjectKind> controlKindFromName(std::string_view name)
{
    // "CommandButton" and "COMMANDBUTTON" both become "commandbutton" and find the same row.
    std::string lower = lowerAscii(name);
    for (const auto& [n, k] : kKinds)
        if (n == lower) return k;
    return std::nullopt;
}

std::string controlKindName(ObjectKind kind)
{
    for (const auto& [n, k] : kKinds)
        if (k == kind) return std::string(n);
    return "";
}

bool isControlKind(ObjectKind kind)
{
    // ObjectKind::Window and ObjectKind::Menu have no row, so their name is "" and the answer is
    // false. This works because no name in the table is empty.
    return !controlKindName(kind).empty();
}

}  // namespace vr::library
