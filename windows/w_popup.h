// The popup window class: a popup with everything of w_master.
#pragma once

#include "windows/w_master.h"

class zeb_w_popup : public w_master {
    VR_CLASS(zeb_w_popup, w_master)
public:
    zeb_w_popup();
};
VR_LAYER(zev_w_popup, zeb_w_popup);
VR_LAYER(w_popup, zev_w_popup);
