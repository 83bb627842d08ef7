// Manual drag and drop between controls: a script starts the drag with Drag(Begin!); the drop on a control
// (the release of the button held, or the next click after a drag begun by a click) raises that control's
// dragdrop event, inside which DraggedObject() answers the source.
#pragma once

#include <cstdint>

#include "runtime/core/ref.h"

namespace vr {

class Control;

// The control being dragged; null when no drag runs.
Ref<Control> DraggedObject();

// Ends the running drag by dropping it on target at (x, y), pixels from the top-left of the target's widget
// (the screen side calls it on the mouse gesture that drops; a drop on no control only ends the drag).
// The drag ends first, then dragdrop is raised on the target: what its script opens takes the next click
// and key, while DraggedObject() still answers the source inside it.
void dropDragged(Control* target, int32_t x, int32_t y);

}  // namespace vr
