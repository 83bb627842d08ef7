// What the standard controls share: finding the window a control sits on, the focus report to that window
// while the application manager's micro-help is on, the window a popup menu is placed by, and the stored
// font every framework control but the picture carries.
#pragma once

#include "runtime/core/ref.h"
#include "runtime/ui/control.h"
#include "runtime/ui/window.h"

namespace vr::controls {

// The first window above the control, through tab pages, tabs and user objects; null when none.
Ref<Window> findParentWindow(const Control& control);

// Whether the application manager's micro-help switch is on (no manager, or a NULL answer, is off).
bool microHelpOn();

// The focus report: raises zeb_controlgotfocus on the window by name with the control, synchronously; a
// window without that event is passed over.
void notifyWindowOfFocus(Control& control, const Ref<Window>& window);

// The window a popup menu's position is read from: the first MDI frame met from `window` up through the
// parent windows, else `window` itself.
Ref<Window> popupReferenceWindow(const Ref<Window>& window);

// The stored "MS Sans Serif" 8-point font, normal weight, Swiss family, variable pitch.
void storeStandardFont(Control& control);

}  // namespace vr::controls
