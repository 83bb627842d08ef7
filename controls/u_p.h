// The framework's picture: finds its window and reports focus to it while micro-help is on.
#pragma once

#include "runtime/core/object.h"
#include "runtime/ui/picture.h"
#include "runtime/ui/window.h"

class zeb_u_p : public vr::Picture {
    VR_CLASS(zeb_u_p, vr::Picture)
public:
    zeb_u_p();

    VR_SCRIPT(long_t, getfocus, ());
    VR_FUNC(Integer, of_getparentwindow, (vr::Ref<vr::Window>& aw_parent));
};
VR_LAYER(zev_u_p, zeb_u_p);
VR_LAYER(u_p, zev_u_p);
