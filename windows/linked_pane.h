// What the window's save process needs of a framework DataPane beyond its events by name: its linkage
// service (inv_linkage), which acts for its whole master-detail tree. The framework DataPane implements it;
// the window calls the service's functions by name, so this layer depends on neither class.
#pragma once

#include "runtime/core/object.h"

class linked_pane {
public:
    virtual ~linked_pane() = default;
    // The linkage service, or a null reference while none is switched on.
    virtual vr::Ref<vr::Object> linkageService() const = 0;
};
