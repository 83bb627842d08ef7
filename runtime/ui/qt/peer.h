// The on-screen side of a shown window, control or menu (Qt inside): it builds the widget, follows the
// object's property changes, and writes the user's changes back. Private to the runtime.
#pragma once

#include <string>

class QWidget;

namespace vr::ui {

class Peer {
public:
    virtual ~Peer() = default;
    // A property changed by program (lower-case name); the widget follows it.
    virtual void sync(const std::string& property) = 0;
    // The widget that represents the object (null for menus).
    virtual QWidget* widget() const { return nullptr; }
    // Where the object's child controls are placed.
    virtual QWidget* childArea() const { return widget(); }
    // The controls of the object changed (one added or removed).
    virtual void controlsChanged() {}
    // Gives the widget input focus; false when it cannot take it.
    virtual bool focus() { return false; }
    // Moves the widget to the bottom or top of its siblings.
    virtual void restack(bool bottom) { (void)bottom; }
};

// At the exit of a program that left windows shown, the toolkit's statics may already be gone: from then on
// a destroyed object keeps its peer (and widgets) untouched instead of deleting it.
void abandonPeers();
bool peersAbandoned();

}  // namespace vr::ui
