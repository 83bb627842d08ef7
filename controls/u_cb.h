// The framework's command button: finds its window and reports focus to it while micro-help is on.
#pragma once

#include "runtime/core/object.h"
#include "runtime/ui/command_button.h"
#include "runtime/ui/window.h"

class zeb_u_cb : public vr::CommandButton {
    VR_CLASS(zeb_u_cb, vr::CommandButton)
public:
    zeb_u_cb();

    VR_SCRIPT(long_t, getfocus, ());
    VR_FUNC(Integer, of_getparentwindow, (vr::Ref<vr::Window>& aw_parent));
};
VR_LAYER(zev_u_cb, zeb_u_cb);
VR_LAYER(u_cb, zev_u_cb);
