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
        for (const Menu* item = m; item && item != shownFrom && !item->isRoot(); item = item->parentItem()) {
            if (item->isDestroyed() || !item->visible() || !item->enabled()) return false;
            if (!shownFrom) break;
        }
        return true;
    }
    return target.enabled();
}

}  // namespace vr::ui
