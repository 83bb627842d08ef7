// The framework's check box: finds its window and reports focus to it while micro-help is on.
#pragma once

#include "runtime/core/object.h"
#include "runtime/ui/check_box.h"
#include "runtime/ui/window.h"

class zeb_u_cbx : public vr::CheckBox {
    VR_CLASS(zeb_u_cbx, vr::CheckBox)
public:
    zeb_u_cbx();

    VR_SCRIPT(long_t, getfocus, ());
    VR_FUNC(Integer, of_getparentwindow, (vr::Ref<vr::Window>& aw_parent));
};
VR_LAYER(zev_u_cbx, zeb_u_cbx);
VR_LAYER(u_cbx, zev_u_cbx);
