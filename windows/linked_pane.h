// What the window's save process needs of a framework DataPane beyond its events by name: its linkage
// service (inv_linkage), which acts for its whole master-detail tree, and of that service whether the tree's
// update would write where the person may not save, or rows whose master row is not saved, and whether a
// closing window is the last to hold a detail's changes. The framework DataPane and the linkage service
// implement them; the window calls the service's other functions by name, so this layer depends on neither
// class. While the served DataPane's window runs its close question, the service's pending check,
// validation, update and reset (and the answers below) take only the DataPanes of the tree that close
// holds: those of other windows are theirs to ask for.
#pragma once

#include <vector>

#include "runtime/core/object.h"

namespace vr {
class Window;
namespace dp {
class DataPane;
}
}  // namespace vr

class linked_pane {
public:
    virtual ~linked_pane() = default;
    // The linkage service, or a null reference while none is switched on.
    virtual vr::Ref<vr::Object> linkageService() const = 0;
};

class linked_tree {
public:
    virtual ~linked_tree() = default;
    // Whether the update of the tree below this service would write changes that a window holds where the
    // person may not save (zeb_w_master::saveClosedToPerson), whichever window that is.
    virtual bool updateWritesWhereSaveClosed() = 0;
    // Whether that update would write rows that hold a change made where the person may not save
    // (PaneData::changesHeld).
    virtual bool updateWritesHeldChanges() = 0;
    // Whether that update would write a pending row of a DataPane whose master it does not write, and the
    // row belongs (by the link's columns) to a new row of that master: a row saved before the row it
    // belongs to.
    virtual bool writesRowsOfUnsavedMasters() = 0;
    // Whether the served DataPane is a detail none of whose masters, up to the tree's root, is held in the
    // window: once that window closes, no master's save reaches the DataPane's changes any more.
    virtual bool mastersAllOutside(const vr::Window& aw_window) = 0;
    // The engines of the DataPanes the tree's update writes (none when it cannot be made).
    virtual std::vector<vr::dp::DataPane*> updateEngines() = 0;
};
