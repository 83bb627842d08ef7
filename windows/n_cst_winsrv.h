// The window service base: the ancestor of every window service, serving one window (its requestor), and
// on its own the window's base service, which centres the window on the screen.
#pragma once

#include "runtime/core/object.h"
#include "runtime/ui/window.h"

class zeb_w_master;

class zeb_n_cst_winsrv : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_winsrv, vr::NonVisualObject)
public:
    // Moves the requestor to the middle of the screen (coordinate 1 on an axis where it is larger than the
    // screen): 1, or -1 without a requestor, a screen size or a successful move.
    VR_FUNC(Integer, of_center, ());
    // Only a framework window (w_master) can be served: 1 stored, -1 for NULL or anything else.
    VR_FUNC(Integer, of_setrequestor, (const vr::Ref<vr::Window>& aw_requestor));

protected:
    vr::Ref<zeb_w_master> iw_requestor;
};
VR_LAYER(zev_n_cst_winsrv, zeb_n_cst_winsrv);
VR_LAYER(n_cst_winsrv, zev_n_cst_winsrv);
