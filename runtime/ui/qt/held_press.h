// A press held on a widget ends when a modal window opens over that widget's window. Private.
#pragma once

namespace vr::ui {

// Installed once with the UI application: an application-wide watch of the mouse presses that ends the one
// still held when a modal window blocks its widget.
void installHeldPressEnder();

// True while the release that ends a held press is being delivered. The widget lets go as on a release
// away from it (the toolkit's repeat stops, a button comes up without clicking, a thumb or a selection is
// let go of where it is); nothing of ours raises an event for it or takes it as a drop.
bool endingHeldPress();

}  // namespace vr::ui
