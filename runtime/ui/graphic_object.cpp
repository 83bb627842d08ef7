// Property bag, Control[] and the peer hook shared by windows, controls and menus.
#include "runtime/ui/graphic_object.h"
#include "runtime/ui/peer_access.h"

#include <memory>
#include <vector>

#include "runtime/core/class_info.h"
#include "runtime/ui/control.h"
#include "runtime/ui/qt/peer.h"

VR_DEFINE(vr::GraphicObject)

namespace vr {

namespace ui {

namespace {
bool g_abandoned = false;
}  // namespace

void abandonPeers()
{
    g_abandoned = true;
}

bool peersAbandoned()
{
    return g_abandoned;
}

}  // namespace ui

GraphicObject::GraphicObject() = default;

GraphicObject::~GraphicObject()
{
    if (m_peer && ui::peersAbandoned()) {
        // Kept reachable, so that the leak checker does not count what exit leaves behind on purpose.
        static auto* kept = new std::vector<std::unique_ptr<ui::Peer>>;
        kept->push_back(std::move(m_peer));
    }
    // Controls that outlive their parent in memory must not point back at it.
    for (auto& c : m_controls) {
        if (auto p = c.lockEvenIfDying()) p->setParentObject(nullptr, p->name());
    }
}

Value GraphicObject::requestedProperty(std::string_view name) const
{
    const std::string key = lowerName(name);
    if (auto it = m_props.find(key); it != m_props.end()) return it->second;
    if (auto it = m_defaults.find(key); it != m_defaults.end()) return it->second;
    return Value();
}

Value GraphicObject::getProperty(std::string_view name) const
{
    // Every reader (the typed accessors, the peers, the routers' reachability checks, a script reading the
    // property by name) comes through here, so none sees past what the rights closed.
    if (m_rights.any()) {
        const std::string key = lowerName(name);
        if ((key == "enabled" && disabledByRights()) || (key == "visible" && hiddenByRights()) ||
            (key == "toolbaritemvisible" && toolbarButtonHiddenByRights()))
            return Value(false);
    }
    return requestedProperty(name);
}

void GraphicObject::closeByRights(bool disable, bool hide, bool hideToolbarButton)
{
    static const char* const kLimited[] = {"enabled", "visible", "toolbaritemvisible"};
    bool before[3];
    for (int i = 0; i < 3; ++i) before[i] = boolProp(kLimited[i], true);
    m_rights = {disable, hide, hideToolbarButton};
    // Only what now shows differently is passed on: a toolbar change rebuilds the window's bars.
    for (int i = 0; i < 3; ++i) {
        if (boolProp(kLimited[i], true) == before[i]) continue;
        propertyChanged(kLimited[i]);
        if (m_peer) m_peer->sync(kLimited[i]);
    }
}

void GraphicObject::setProperty(std::string_view name, Value value)
{
    const std::string key = lowerName(name);
    m_props[key] = std::move(value);
    propertyChanged(key);
    if (m_peer) m_peer->sync(key);
}

bool GraphicObject::hasProperty(std::string_view name) const
{
    const std::string key = lowerName(name);
    return m_props.count(key) || m_defaults.count(key);
}

void GraphicObject::storeFromPeer(std::string_view name, Value value)
{
    m_props[lowerName(name)] = std::move(value);
}

void GraphicObject::setClassDefault(std::string_view name, Value value)
{
    m_defaults[lowerName(name)] = std::move(value);
}

std::string GraphicObject::textProp(std::string_view name) const
{
    Value v = getProperty(name);
    return v.isNull() ? std::string() : v.toString();
}

int32_t GraphicObject::intProp(std::string_view name, int32_t fallback) const
{
    Value v = getProperty(name);
    return v.isNull() ? fallback : static_cast<int32_t>(v.toInt64());
}

bool GraphicObject::boolProp(std::string_view name, bool fallback) const
{
    return flagOf(getProperty(name), fallback);
}

bool GraphicObject::flagOf(const Value& v, bool fallback)
{
    if (v.isUnset()) return fallback;
    return v.isNull() ? false : v.toBool();
}

void GraphicObject::attachControl(const Ref<Control>& control, std::string name)
{
    auto c = control.lock();
    if (!c) return;
    if (c->hasParent()) {
        if (auto old = c->GetParent().lock()) old->detachControl(*c);
    }
    c->setParentObject(this, std::move(name));
    m_controls.push_back(control);
    if (m_peer) m_peer->controlsChanged();
}

void GraphicObject::detachControl(Control& control)
{
    for (auto it = m_controls.begin(); it != m_controls.end(); ++it) {
        if (it->lockEvenIfDying().get() == &control) {
            control.dropPeer();
            m_controls.erase(it);
            control.setParentObject(nullptr, control.name());
            if (m_peer) m_peer->controlsChanged();
            return;
        }
    }
}

Ref<Control> GraphicObject::findControl(std::string_view name) const
{
    const std::string key = lowerName(name);
    for (const auto& c : m_controls) {
        if (auto p = c.lock(); p && lowerName(p->name()) == key) return c;
    }
    return nullptr;
}

void GraphicObject::setPeer(std::unique_ptr<ui::Peer> peer)
{
    m_peer = std::move(peer);
}

void GraphicObject::dropPeer()
{
    for (auto& c : m_controls) {
        if (auto p = c.lockEvenIfDying()) p->dropPeer();
    }
    m_peer.reset();
}

void GraphicObject::onDestroyed()
{
    dropPeer();
    // Controls go with their parent, in creation order; those the destroy script already destroyed are skipped.
    auto controls = std::move(m_controls);
    m_controls.clear();
    for (auto& c : controls) {
        if (auto p = c.lockEvenIfDying()) {
            p->setParentObject(nullptr, p->name());
            destroy(Ref<Object>(c));
        }
    }
}

void ui::PeerAccess::setPeer(GraphicObject& object, std::unique_ptr<Peer> peer)
{
    object.setPeer(std::move(peer));
}

}  // namespace vr
