// The base of every control a window, user object or tab page places: geometry in units, text, font and
// colour properties, its name in its parent (what ClassName answers), and the events every control has.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/builtins/platform_enums.h"
#include "runtime/ui/graphic_object.h"

namespace vr {

class Control : public GraphicObject {
    VR_CLASS_EX(Control, GraphicObject, "dragobject", ::vr::ObjectKind::Inherit)
public:
    Control();
    ~Control() override;

    // The name in the parent, case preserved; the class name before the control is placed.
    std::string ClassName() const override;
    std::string errorWindowName() const override;
    const std::string& name() const { return m_name; }

    // The containing window, user object, tab page or tab; a control without one raises run-time error 543.
    Ref<GraphicObject> GetParent() const;
    bool hasParent() const { return m_parent != nullptr; }
    // The window the control is on (through user objects and tabs); null when none.
    Ref<Window> ParentWindow() const;
    // Whether the control and every user object, tab and tab page it lies in are enabled (the window is not
    // asked): what Enabled alone does not say once something around the control is disabled.
    bool enabledWithParents() const;
    // The same, and all of them visible: a person can reach the control. Commands that a window, a menu, a
    // shortcut, a toolbar button or a popup routes go to no control that is not reachable.
    bool reachable() const;

    int32_t x() const { return intProp("x"); }
    int32_t y() const { return intProp("y"); }
    int32_t width() const { return intProp("width"); }
    int32_t height() const { return intProp("height"); }
    void setX(int32_t v) { setProperty("x", v); }
    void setY(int32_t v) { setProperty("y", v); }
    void setWidth(int32_t v) { setProperty("width", v); }
    void setHeight(int32_t v) { setProperty("height", v); }
    std::string text() const { return textProp("text"); }
    void setText(std::string v) { setProperty("text", std::move(v)); }
    int32_t tabOrder() const { return intProp("taborder"); }
    void setTabOrder(int32_t v) { setProperty("taborder", v); }
    // The letter of a label's "&" that gives this control the focus (an edit or list whose label is not
    // the control just before it); "" takes the next control after the label.
    std::string accelerator() const { return textProp("accelerator"); }
    void setAccelerator(std::string v) { setProperty("accelerator", std::move(v)); }
    int64_t textColor() const;
    void setTextColor(int64_t c) { setProperty("textcolor", static_cast<int32_t>(c)); }
    int64_t backColor() const;
    void setBackColor(int64_t c) { setProperty("backcolor", static_cast<int32_t>(c)); }
    std::string faceName() const { return textProp("facename"); }
    void setFaceName(std::string v) { setProperty("facename", std::move(v)); }
    int32_t textSize() const { return intProp("textsize", -8); }  // negative: points
    void setTextSize(int32_t v) { setProperty("textsize", v); }
    int32_t weight() const { return intProp("weight", 400); }
    void setWeight(int32_t v) { setProperty("weight", v); }
    int32_t borderStyle() const { return intProp("borderstyle"); }
    void setBorderStyle(int32_t v) { setProperty("borderstyle", v); }

    int Move(int32_t x, int32_t y);
    int Resize(int32_t width, int32_t height);
    int Hide() { setVisible(false); return 1; }
    int Show() { setVisible(true); return 1; }
    // Input focus: 1, or -1 when the control is not shown or cannot take focus.
    int SetFocus();
    // 1 (or 0 with PositionKind top) puts the control at the bottom/top of its parent's z-order.
    int SetPosition(int32_t position);
    int SetRedraw(bool on);
    // The control's z position among its siblings (0 = bottom), as SetPosition left it.
    int32_t zOrder() const { return m_zOrder; }

    // Manual drag: Begin! starts dragging this control (the DragIcon shows as the pointer); the release of
    // the mouse over a control raises dragdrop there. End!/Cancel! stop it. 1, or -1 (not dragging).
    int Drag(DragMode mode);
    std::string dragIcon() const { return textProp("dragicon"); }
    void setDragIcon(std::string v) { setProperty("dragicon", std::move(v)); }
    // The arguments of the dragdrop event raised on this control when source is dropped at (x, y), pixels
    // from the top-left of its widget: (source); the DataPane control adds the row and object there, found
    // in its own units.
    virtual std::vector<Value> dropArguments(const Ref<Control>& source, int32_t x, int32_t y);
    // Input typed into the control and not yet taken in (a DataPane's pending edit). When the focus leaves
    // for another control of the same window the input is taken in first, with the focus back in this
    // control: false refuses it, and the focus stays here.
    virtual bool holdsPendingInput() const { return false; }
    virtual bool acceptPendingInput() { return true; }

    // The events every control has. A class gives clicked and doubleclicked a script by overriding them
    // (a plain override counts), the others with VR_SCRIPT; a window gives one control a script with on().
    VR_HOOK(void, clicked, ())
    VR_HOOK(void, doubleclicked, ())
    VR_DECLARED_EVENT(getfocus)
    VR_DECLARED_EVENT(losefocus)
    VR_DECLARED_EVENT(rbuttondown)
    VR_DECLARED_EVENT(rbuttonup)
    VR_DECLARED_EVENT(dragdrop)
    VR_DECLARED_EVENT(other)

    // Placed by GraphicObject::attachControl.
    void setParentObject(GraphicObject* parent, std::string name);

private:
    bool openThroughParents(bool visibleToo) const;
    GraphicObject* m_parent = nullptr;  // cleared by the parent when it goes
    std::string m_name;
    int32_t m_zOrder = 0;
};

}  // namespace vr
