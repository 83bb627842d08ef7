// A press held on a widget ends when a modal window opens over that widget's window. Private.
#pragma once

#include <Qt>

class QWidget;

namespace vr::ui {

// Installed once with the UI application: an application-wide watch of the mouse presses that ends the one
// still held when a modal window blocks its widget.
void installHeldPressEnder();

// True while the release that ends a held press is being delivered. The widget lets go as on a release
// away from it (the toolkit's repeat stops, a button comes up without clicking, a thumb or a selection is
// let go of where it is); nothing of ours raises an event for it or takes it as a drop.
bool endingHeldPress();

// A widget that takes a press of a button as its own while the press passes it on its way up (a window's
// background the press a control's widget left it): it holds the press until its release, or until another
// press of that button goes to a widget that is neither the claimant nor one it lies in. A null widget lets go.
void claimPress(QWidget* widget, Qt::MouseButton button);
bool holdsPress(const QWidget* widget, Qt::MouseButton button);

}  // namespace vr::ui
