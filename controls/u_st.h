// The framework's static text: finds its window and reports focus to it while micro-help is on.
#pragma once

#include "runtime/core/object.h"
#include "runtime/ui/static_text.h"
#include "runtime/ui/window.h"

class zeb_u_st : public vr::StaticText {
    VR_CLASS(zeb_u_st, vr::StaticText)
public:
    zeb_u_st();

    VR_SCRIPT(long_t, getfocus, ());
    VR_FUNC(Integer, of_getparentwindow, (vr::Ref<vr::Window>& aw_parent));
};
VR_LAYER(zev_u_st, zeb_u_st);
VR_LAYER(u_st, zev_u_st);
