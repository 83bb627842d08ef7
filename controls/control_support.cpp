// The standard controls' shared behaviour: window lookup, focus report, popup placement, stored font.
#include "controls/control_support.h"

#include "runtime/core/globals.h"

namespace vr::controls {

// Finds what stands around a control and how it reports there, keeping no state of its own. A
// focus handler checks the micro-help switch first, then has the window looked up and the report
// raised on it. The edit popup takes its reference window here, while the controls' constructors
// store their font.
Ref<Window> findParentWindow(const Control& control)
{
    Ref<GraphicObject> parent = control.hasParent() ? control.GetParent() : nullptr;
    while (auto p = parent.lock()) {
        if (p->TypeOf() == ObjectKind::Window) return parent.as<Window>();
        auto* nested = dynamic_cast<Control*>(p.get());
        if (!nested || !nested->hasParent()) return nullptr;
        parent = nested->GetParent();
    }
    return nullptr;
}

bool microHelpOn()
{
    auto app = globals().gnv_app.lock();
    if (!app) return false;
    const Value answer = app->Dynamic("of_getmicrohelp");
    return !answer.isNull() && answer.toBool();
}

void notifyWindowOfFocus(Control& control, const Ref<Window>& window)
{
    auto w = window.lock();
    if (!w) return;
    w->Dynamic("zeb_controlgotfocus", {Value(control.refAs<Control>())});
}

Ref<Window> popupReferenceWindow(const Ref<Window>& window)
{
    Ref<Window> w = window;
    while (auto p = w.lock()) {
        if (p->isFrame()) return w;
        w = p->ParentWindow();
    }
    // The chain ended without a frame, so the starting window is answered, not the topmost parent
    // reached.
    return window;
}

void storeStandardFont(Control& control)
{
    control.setFaceName("MS Sans Serif");
    control.setTextSize(-8);
    control.setWeight(400);
    control.setProperty("fontfamily", int32_t{2});
    control.setProperty("fontpitch", int32_t{2});
}

}  // namespace vr::controls
