// Whether a person's gesture reaches its target.
#include "runtime/ui/gesture_gate.h"

#include "runtime/ui/control.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/window.h"

namespace vr::ui {

bool gestureReaches(const GraphicObject& target, const Menu* shownFrom)
{
    if (target.isDestroyed()) return false;
    if (auto* c = dynamic_cast<const Control*>(&target)) {
        if (!c->reachable()) return false;
        auto w = c->ParentWindow().lock();
        return !w || w->enabled();
    }
    if (auto* m = dynamic_cast<const Menu*>(&target)) {
        if (!shownFrom) {
            // A toolbar button answers for its item alone: the item's place in its drop-down (Visible, the
            // drop-downs above it) is no part of the button, which the program may keep for an item it hides
            // there. The button must still be on the bar, which it is not when the rights took it away.
            return !m->isDestroyed() && m->enabled() && m->hasToolbarButton() && m->toolbarItemVisible();
        }
        for (const Menu* item = m; item && item != shownFrom && !item->isRoot(); item = item->parentItem()) {
            if (item->isDestroyed() || !item->visible() || !item->enabled()) return false;
        }
        return true;
    }
    return target.enabled();
}

}  // namespace vr::ui
