// The object-type enumeration that `TypeOf` answers, and its platform spelling ("window!", "datapane!").
#pragma once

#include <cstdint>
#include <string>

namespace vr {

enum class ObjectKind : uint8_t {
    Inherit,  // registration only: take the ancestor's kind
    Object,  // the root object class
    NonVisualObject,
    Application,
    Message,
    Error,
    Environment,
    Transaction,
    DataStore,
    DynamicDescriptionArea,
    DynamicStagingArea,
    MailSession,
    Structure,
    Menu,
    Window,
    DataPane,
    Tab,
    UserObject,
    CommandButton,
    CheckBox,
    RadioButton,
    ListBox,
    DropDownListBox,
    DropDownPictureListBox,
    SingleLineEdit,
    MultiLineEdit,
    EditMask,
    PictureListBox,
    RichTextEdit,
    StaticText,
    GroupBox,
    TreeView,
    ListView,
    OleControl,
    OleCustomControl,
    PictureButton,
    Graph,
    VScrollBar,
    HScrollBar,
    Picture,
    Line,
    Rectangle,
    Oval,
    RoundRectangle,
    MdiClient,
};

// "window!", "datapane!", ... as scripts compare it.
std::string typeOfName(ObjectKind kind);

// True for the kinds that belong to the platform's draggable-object class ("dragobject!"): the controls and
// user objects a window places, not the drawing objects (line, rectangle, oval, round rectangle), the MDI
// client, windows, menus or non-visual objects.
bool isDragObject(ObjectKind kind);

}  // namespace vr
