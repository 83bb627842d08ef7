// The screen side's way into the runtime's windows, controls and menus: the Qt layer (and a test standing in
// for the user) attaches peers, stores what the user typed and reports what the user did through these
// forwarders. They are not part of the objects' public interface, so framework code cannot fake a user.
#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include "runtime/core/value.h"
#include "runtime/ui/graphic_object.h"

namespace vr::ui {

class Peer;

struct PeerAccess {
    static Peer* peer(const GraphicObject& object) { return object.peer(); }
    static void setPeer(GraphicObject& object, std::unique_ptr<Peer> peer);  // where Peer is complete
    static void dropPeer(GraphicObject& object) { object.dropPeer(); }
    static void storeFromPeer(GraphicObject& object, std::string_view name, Value value)
    {
        object.storeFromPeer(name, std::move(value));
    }

    // One forwarder per user action; each reaches the hook of that name on the object's own class.
#define VR_PEER_ACTION(hook)                                                                    \
    template <class T, class... A>                                                              \
    static auto hook(T& object, A&&... args) -> decltype(object.hook(std::forward<A>(args)...)) \
    {                                                                                           \
        return object.hook(std::forward<A>(args)...);                                           \
    }
    VR_PEER_ACTION(userChose)
    VR_PEER_ACTION(userOpened)
    VR_PEER_ACTION(userEdited)
    VR_PEER_ACTION(userSelected)
    VR_PEER_ACTION(userSelectedText)
    VR_PEER_ACTION(userLeft)
    VR_PEER_ACTION(userSpun)
    VR_PEER_ACTION(userScrolled)
    VR_PEER_ACTION(userSetStates)
    VR_PEER_ACTION(userRightPressed)
    VR_PEER_ACTION(userColumnClicked)
    VR_PEER_ACTION(userEditedLabel)
    VR_PEER_ACTION(userDoubleClicked)
    VR_PEER_ACTION(userClick)
    VR_PEER_ACTION(userMovedToolbar)
    VR_PEER_ACTION(userShowedToolbar)
    VR_PEER_ACTION(selectedPageHidden)
#undef VR_PEER_ACTION
};

}  // namespace vr::ui
