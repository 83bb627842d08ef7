// Geometry, naming and parent links of controls.
#include "runtime/ui/control.h"

#include <algorithm>

#include "runtime/ui/drag.h"
#include "runtime/ui/qt/drag_tracker.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/window.h"

// Holds a control's state as named properties over the class defaults set at construction, and
// answers questions about its surroundings by climbing the m_parent links. The parent link and the
// name arrive together through setParentObject; until then the control has no window and answers
// its class name. Focus needs a screen peer, while stacking only informs the peer when there is
// one.
VR_DEFINE(vr::Control)

namespace vr {

Control::Control()
{
    setClassDefault("visible", true);
    setClassDefault("enabled", true);
    setClassDefault("text", std::string());
    setClassDefault("tag", std::string());
    setClassDefault("facename", std::string("MS Sans Serif"));
    setClassDefault("textsize", int32_t{-8});
    setClassDefault("weight", int32_t{400});
    setClassDefault("textcolor", int32_t{33554432});
    setClassDefault("backcolor", int32_t{79741120});
}

Control::~Control() = default;

std::string Control::ClassName() const
{
    return m_name.empty() ? GraphicObject::ClassName() : m_name;
}

std::string Control::errorWindowName() const
{
    if (auto w = ParentWindow().lock()) return w->ClassName();
    return ClassName();
}

void Control::setParentObject(GraphicObject* parent, std::string name)
{
    m_parent = parent;
    m_name = std::move(name);
}

Ref<GraphicObject> Control::GetParent() const
{
    // A destroyed parent counts as no parent, so the caller gets the run-time error and not a
    // reference to a dead object.
    if (!m_parent || m_parent->isDestroyed()) {
        throw RuntimeError(ErrorCode::MissingParent, "Control " + ClassName() + " has no parent");
    }
    return m_parent->refAs<GraphicObject>();
}

Ref<Window> Control::ParentWindow() const
{
    const GraphicObject* p = m_parent;
    while (p) {
        if (auto* w = dynamic_cast<const Window*>(p)) return const_cast<Window*>(w)->refAs<Window>();
        auto* c = dynamic_cast<const Control*>(p);
        p = c ? c->m_parent : nullptr;
    }
    return nullptr;
}

bool Control::openThroughParents(bool visibleToo) const
{
    const GraphicObject* p = this;
    // Starts at the control itself and stops at the window without asking it; a chain that ends
    // before any window also answers true. For an enabled control on an enabled but hidden tab
    // page, enabledWithParents gives true and reachable gives false.
    while (p && !dynamic_cast<const Window*>(p)) {
        if (p->isDestroyed() || !p->enabled() || (visibleToo && !p->visible())) return false;
        auto* c = dynamic_cast<const Control*>(p);
        p = c ? c->m_parent : nullptr;
    }
    return true;
}

bool Control::enabledWithParents() const
{
    return openThroughParents(false);
}

bool Control::reachable() const
{
    return openThroughParents(true);
}

int64_t Control::textColor() const
{
    return getProperty("textcolor").toInt64();
}

int64_t Control::backColor() const
{
    return getProperty("backcolor").toInt64();
}

int Control::Move(int32_t x, int32_t y)
{
    setX(x);
    setY(y);
    return 1;
}

int Control::Resize(int32_t width, int32_t height)
{
    setWidth(width);
    setHeight(height);
    return 1;
}

int Control::SetFocus()
{
    if (!peer() || !visible() || !enabled()) return -1;
    return peer()->focus() ? 1 : -1;
}

int Control::SetPosition(int32_t position)
{
    if (!m_parent) return -1;
    int32_t lo = 0, hi = 0;
    for (const auto& c : m_parent->controls()) {
        if (auto p = c.lock(); p && p.get() != this) {
            lo = std::min(lo, p->m_zOrder);
            hi = std::max(hi, p->m_zOrder);
        }
    }
    // Both bounds start at 0 and leave this control out. With siblings at -1 and 3, position 1
    // gives -2 and any other value gives 4; with siblings at 2 and 5, position 1 gives -1.
    m_zOrder = position == 1 ? lo - 1 : hi + 1;
    if (peer()) peer()->restack(position == 1);
    return 1;
}

int Control::SetRedraw(bool on)
{
    (void)on;  // every change is drawn at once; nothing to hold back
    return 1;
}

int Control::Drag(DragMode mode)
{
    if (mode == DragMode::Begin) {
        ui::beginDrag(*this);
        return 1;
    }
    // Only the control being dragged can stop the drag; modes other than Begin all end it here in
    // the same way.
    if (!DraggedObject().sameAs(refAs<Control>())) return -1;
    ui::endDrag();
    return 1;
}

std::vector<Value> Control::dropArguments(const Ref<Control>& source, int32_t x, int32_t y)
{
    (void)x;
    (void)y;
    return {Value(source)};
}

}  // namespace vr
