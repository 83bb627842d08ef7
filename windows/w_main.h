// The main window class: a stand-alone window with everything of w_master; applications derive their main
// windows from it.
#pragma once

#include "windows/w_master.h"

class zeb_w_main : public w_master {
    VR_CLASS(zeb_w_main, w_master)
public:
    zeb_w_main();
};
VR_LAYER(zev_w_main, zeb_w_main);
VR_LAYER(w_main, zev_w_main);
