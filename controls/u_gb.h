// The framework's group box: a frame with stored values only; it neither finds its window nor reports focus.
#pragma once

#include "runtime/core/object.h"
#include "runtime/ui/group_box.h"

class zeb_u_gb : public vr::GroupBox {
    VR_CLASS(zeb_u_gb, vr::GroupBox)
public:
    zeb_u_gb();
};
VR_LAYER(zev_u_gb, zeb_u_gb);
VR_LAYER(u_gb, zev_u_gb);
