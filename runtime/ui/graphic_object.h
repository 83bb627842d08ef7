// The common base of windows, controls and menus: a bag of named properties (the source of truth, whether or
// not the object is shown), the Control[] list of the objects that hold controls, and the hook through which
// a shown object's on-screen peer follows property changes.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/object.h"

namespace vr {

class Control;
class Window;

namespace ui {
class Peer;
struct PeerAccess;
}

class GraphicObject : public Object {
    VR_CLASS_EX(GraphicObject, Object, "graphicobject", ::vr::ObjectKind::Inherit)
public:
    GraphicObject();
    ~GraphicObject() override;

    // Properties by name, case-insensitive. A property never set answers its class default, or NULL
    // (unset) for names the class does not know. Setting any name is accepted and stored.
    Value getProperty(std::string_view name) const;
    void setProperty(std::string_view name, Value value);
    bool hasProperty(std::string_view name) const;

    std::string tag() const { return textProp("tag"); }
    void setTag(std::string v) { setProperty("tag", std::move(v)); }
    bool visible() const { return boolProp("visible", true); }
    void setVisible(bool v) { setProperty("visible", v); }
    bool enabled() const { return boolProp("enabled", true); }
    void setEnabled(bool v) { setProperty("enabled", v); }

    // What the access rights closed: a floor under the states the program asks for. An object the rights
    // disabled or hid answers (and shows) disabled, one they hid answers hidden, and a menu item they hid, or
    // whose toolbar button they hid, shows no button, whatever a script sets afterwards: Enabled, Visible
    // and ToolbarItemVisible set by a script are kept as its request and take effect within the closure.
    // Each call replaces the previous closure; all false lifts it.
    void closeByRights(bool disable, bool hide, bool hideToolbarButton = false);
    void clearRightsClosure() { closeByRights(false, false, false); }
    bool disabledByRights() const { return m_rights.disable || m_rights.hide; }
    bool hiddenByRights() const { return m_rights.hide; }
    bool toolbarButtonHiddenByRights() const { return m_rights.hide || m_rights.hideToolbarButton; }
    // A property as the program last set it (or its default), before the rights' closure limits it:
    // what a person chose and a preference store keeps.
    Value requestedProperty(std::string_view name) const;

    // Control[]: the controls this window, user object or tab holds, in creation order (inherited first).
    const std::vector<Ref<Control>>& controls() const { return m_controls; }
    // Creates a control of class T, names it (its ClassName in this parent) and appends it to Control[].
    template <class T>
    Ref<T> addControl(std::string name)
    {
        Ref<T> c = create<T>();
        attachControl(c, std::move(name));
        return c;
    }
    // Appends an existing control (removing it from a previous parent first).
    void attachControl(const Ref<Control>& control, std::string name);
    void detachControl(Control& control);
    // The direct child of that name (case-insensitive), or null.
    Ref<Control> findControl(std::string_view name) const;

    // True while the object is shown: it has its on-screen widgets.
    bool isRealised() const { return m_peer != nullptr; }

protected:
    // The screen side's hooks, for the Qt layer only (through ui::PeerAccess, peer_access.h).
    friend struct ui::PeerAccess;
    // The on-screen peer; null while the object is not shown.
    ui::Peer* peer() const { return m_peer.get(); }
    void setPeer(std::unique_ptr<ui::Peer> peer);
    // Destroys the peers of this object and of its controls (the object itself stays).
    virtual void dropPeer();
    // Writes a property from the screen side (the user typed, clicked, moved): no echo to the peer.
    void storeFromPeer(std::string_view name, Value value);

    // Class defaults: what getProperty answers until the property is set.
    void setClassDefault(std::string_view name, Value value);
    std::string textProp(std::string_view name) const;
    int32_t intProp(std::string_view name, int32_t fallback = 0) const;
    bool boolProp(std::string_view name, bool fallback = false) const;
    static bool flagOf(const Value& v, bool fallback);
    // Runs after a property changed by program, before the peer follows it.
    virtual void propertyChanged(const std::string& lowerName) { (void)lowerName; }
    void onDestroyed() override;

private:
    struct RightsClosure {
        bool disable = false, hide = false, hideToolbarButton = false;
        bool any() const { return disable || hide || hideToolbarButton; }
    };
    RightsClosure m_rights;
    std::map<std::string, Value, std::less<>> m_props;  // lower-case names
    std::map<std::string, Value, std::less<>> m_defaults;
    std::vector<Ref<Control>> m_controls;
    std::unique_ptr<ui::Peer> m_peer;
};

}  // namespace vr
