// The response window class: a modal dialog with everything of w_master and the dialog's three actions,
// OK (zeb_default), Cancel (zeb_cancel) and Apply (zeb_apply), raised by its buttons.
#pragma once

#include "windows/w_master.h"

class zeb_w_response : public w_master {
    VR_CLASS(zeb_w_response, w_master)
public:
    zeb_w_response();

    VR_HOOK(void, zeb_default, ())
    // Lets the close query allow the close without a question; closing is the dialog's own script.
    VR_SCRIPT(void, zeb_cancel, ()) { ib_disableclosequery = true; }
    VR_HOOK(void, zeb_apply, ())
};
VR_LAYER(zev_w_response, zeb_w_response);
VR_LAYER(w_response, zev_w_response);
