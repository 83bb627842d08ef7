// Widgets for controls: one peer per control kind family, placed at the control's unit geometry inside its
// parent's area, following the control's properties and writing the user's changes back. Private.
#pragma once

#include <functional>
#include <memory>

#include "runtime/ui/qt/peer.h"

class QWidget;

namespace vr {
class Control;
class GraphicObject;
class Menu;
}  // namespace vr

namespace vr::ui {

// Builds the peer (and widget) of a control and, recursively, of its controls.
void realiseControlIn(Control& control, QWidget* area);
// Builds the peers of all controls of a parent into area.
void realiseChildren(GraphicObject& parent, QWidget* area);
// Points the "&" accelerators of the parent's static texts at the controls after them.
void linkAccelerators(GraphicObject& parent);
// Chains the window's controls in TabOrder (0: skipped by Tab) ...
void applyTabOrder(GraphicObject& window);
// ... and gives the first enabled, visible one in that order the focus.
void focusFirstControl(GraphicObject& window);
// The control a widget (or one of its ancestors) stands for, or null.
Control* controlOfWidget(QWidget* widget);
// Runs fn as one dispatch while the object stays in memory, as the window system's event at the object: what
// it changes is made there, whatever scripts run beneath it.
void fire(GraphicObject& object, const std::function<void()>& fn);
// Runs fn as the dispatch of a person's gesture on target when the gesture reaches it (gestureReaches, with
// shownFrom for a menu item); false, with nothing run, when it does not. Every place where the screen side
// turns a gesture into an event, a popup or a command goes through here.
bool fireGesture(GraphicObject& target, const std::function<void()>& fn, const Menu* shownFrom = nullptr);

}  // namespace vr::ui
