// The controls that show something without editing it: static text, group box, picture, graph, scroll bars,
// tree view, and the OLE kinds (kept as inert placeholders: their content cannot be shown here).
#pragma once

#include <string>

#include "runtime/ui/control.h"

namespace vr {

class StaticText : public Control {
    VR_CLASS_EX(StaticText, Control, "statictext", ::vr::ObjectKind::StaticText)
public:
    // 0 left, 1 centre, 2 right.
    int32_t alignment() const { return intProp("alignment"); }
    void setAlignment(int32_t v) { setProperty("alignment", v); }
};

// An empty text draws a separator line.
class GroupBox : public Control {
    VR_CLASS_EX(GroupBox, Control, "groupbox", ::vr::ObjectKind::GroupBox)
};

class Picture : public Control {
    VR_CLASS_EX(Picture, Control, "picture", ::vr::ObjectKind::Picture)
public:
    Picture() { setClassDefault("picturename", std::string()); }
    std::string pictureName() const { return textProp("picturename"); }
    // With originalSize on, the control takes the picture's own size.
    void setPictureName(std::string v);
    bool originalSize() const { return boolProp("originalsize"); }
    void setOriginalSize(bool v);

private:
    void fitToPicture();
};

class Graph : public Control {
    VR_CLASS_EX(Graph, Control, "graph", ::vr::ObjectKind::Graph)
public:
    Graph() { setClassDefault("title", std::string()); }
    std::string title() const { return textProp("title"); }
    void setTitle(std::string v) { setProperty("title", std::move(v)); }
};

class ScrollBarControl : public Control {
    VR_CLASS_EX(ScrollBarControl, Control, "scrollbar", ::vr::ObjectKind::Inherit)
public:
    int32_t position() const { return intProp("position"); }
    void setPosition(int32_t v) { setProperty("position", v); }
    int32_t minPosition() const { return intProp("minposition"); }
    int32_t maxPosition() const { return intProp("maxposition", 100); }
    VR_DECLARED_EVENT(lineup)
    VR_DECLARED_EVENT(linedown)
    VR_DECLARED_EVENT(moved)
};

class VScrollBar : public ScrollBarControl {
    VR_CLASS_EX(VScrollBar, ScrollBarControl, "vscrollbar", ::vr::ObjectKind::VScrollBar)
};

class HScrollBar : public ScrollBarControl {
    VR_CLASS_EX(HScrollBar, ScrollBarControl, "hscrollbar", ::vr::ObjectKind::HScrollBar)
};

class TreeView : public Control {
    VR_CLASS_EX(TreeView, Control, "treeview", ::vr::ObjectKind::TreeView)
};

class OleControl : public Control {
    VR_CLASS_EX(OleControl, Control, "olecontrol", ::vr::ObjectKind::OleControl)
};

class OleCustomControl : public Control {
    VR_CLASS_EX(OleCustomControl, Control, "olecustomcontrol", ::vr::ObjectKind::OleCustomControl)
};

}  // namespace vr
