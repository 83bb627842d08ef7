// The platform's datastore object: a non-visual object that owns a DataPane engine, exposes its functions
// under their platform names (PaneFunctions, shared with the DataPane control), and raises the engine's
// events on itself by name (PaneEventBridge), so that a descendant class gives them scripts like any other
// event (VR_EVENT(itemchanged) with its own virtual member).
//
// Event arguments arrive as values: rows and codes as longs, the `dwo` of the item events as a DwObject
// (its Name, Band and Type), the buffer as its dwbuffer number (0 primary, 1 delete, 2 filter), sqlpreview's
// request and sqltype as their sqlpreviewfunction / sqlpreviewtype numbers.
#pragma once

#include <memory>

#include "runtime/core/object.h"
#include "runtime/datapane/event_bridge.h"
#include "runtime/datapane/pane_functions.h"

namespace vr {

class DataStore : public NonVisualObject, public PaneFunctions {
    VR_CLASS_EX(DataStore, NonVisualObject, "datastore", ObjectKind::DataStore)
public:
    DataStore();
    ~DataStore() override;

    // The events, declared; a descendant gives one a script with its own member and VR_EVENT.
    VR_DECLARED_EVENT(itemchanged)
    VR_DECLARED_EVENT(itemerror)
    VR_DECLARED_EVENT(itemfocuschanged)
    VR_DECLARED_EVENT(editchanged)
    VR_DECLARED_EVENT(rowfocuschanging)
    VR_DECLARED_EVENT(rowfocuschanged)
    VR_DECLARED_EVENT(retrievestart)
    VR_DECLARED_EVENT(retrieverow)
    VR_DECLARED_EVENT(retrieveend)
    VR_DECLARED_EVENT(updatestart)
    VR_DECLARED_EVENT(updateend)
    VR_DECLARED_EVENT(sqlpreview)
    VR_DECLARED_EVENT(dberror)

private:
    std::unique_ptr<PaneEventBridge> m_events;
};

}  // namespace vr
