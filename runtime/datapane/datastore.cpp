// The datastore object: the engine's platform functions come from PaneFunctions; the engine's events are
// raised on the store through the shared bridge.
#include "runtime/datapane/datastore.h"

VR_DEFINE(vr::DataStore)

namespace vr {

DataStore::DataStore() : m_events(std::make_unique<PaneEventBridge>(*this, pane()))
{
    pane().setEvents(m_events.get());
    pane().setOwner(this);
}

DataStore::~DataStore()
{
    // the pane outlives this body: it must not raise events on a half-destroyed store
    pane().setEvents(nullptr);
    pane().setOwner(nullptr);
}

}  // namespace vr
