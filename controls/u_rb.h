// The framework's radio button: finds its window and reports focus to it while micro-help is on.
#pragma once

#include "runtime/core/object.h"
#include "runtime/ui/radio_button.h"
#include "runtime/ui/window.h"

class zeb_u_rb : public vr::RadioButton {
    VR_CLASS(zeb_u_rb, vr::RadioButton)
public:
    zeb_u_rb();

    VR_SCRIPT(long_t, getfocus, ());
    VR_FUNC(Integer, of_getparentwindow, (vr::Ref<vr::Window>& aw_parent));
};
VR_LAYER(zev_u_rb, zeb_u_rb);
VR_LAYER(u_rb, zev_u_rb);
