// The toolbar dialog's attribute record: the window whose toolbars are offered and which of the choices
// (visibility, position, large buttons, tool tips) the user may change.
#pragma once

#include "runtime/core/object.h"
#include "runtime/ui/window.h"

class zeb_n_cst_toolbarattrib : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_toolbarattrib, vr::NonVisualObject)
public:
    vr::Ref<vr::Window> iw_owner;
    bool ib_visibleenabled = false;
    bool ib_positionenabled = false;
    bool ib_largebuttonsenabled = false;
    bool ib_tooltipsenabled = false;
};
VR_LAYER(zev_n_cst_toolbarattrib, zeb_n_cst_toolbarattrib);
VR_LAYER(n_cst_toolbarattrib, zev_n_cst_toolbarattrib);
