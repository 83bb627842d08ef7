// The screen side of a manual drag: the drag icon as the pointer, and the mouse release (or Esc) that ends
// it, watched application-wide. Private.
#pragma once

namespace vr {
class Control;
}

namespace vr::ui {

void beginDrag(Control& source);
void endDrag();

}  // namespace vr::ui
