// The control a popup menu serves, as its commands see it. A person chooses an item some time after the
// right click: meanwhile the control may have been disabled, hidden or closed (by the rights, a script, a
// timer), and a command then acts on nothing. Every popup menu of the framework takes its control here.
#pragma once

#include <memory>

#include "runtime/core/ref.h"

namespace vr::menus {

// The control, held for the command; null when it is gone or a person can no longer reach it (disabled or
// hidden, or inside a user object or tab page that is).
template <class C>
std::shared_ptr<C> reachableTarget(const Ref<C>& target)
{
    auto control = target.lock();
    if (control && !control->reachable()) control.reset();
    return control;
}

}  // namespace vr::menus
