// The response window's type, position, size and frame options.
#include "windows/w_response.h"

// Sets the dialog's starting values as class defaults in the constructor of zeb_w_response.
VR_DEFINE(zeb_w_response, zev_w_response, w_response)

zeb_w_response::zeb_w_response()
{
    setClassDefault("windowtype", static_cast<int32_t>(vr::WindowType::Response));
    setClassDefault("x", 214);
    setClassDefault("y", 221);
    setClassDefault("width", 2497);
    setClassDefault("height", 1492);
    // Position and size equal those of zeb_w_popup; the window type and these three switches are
    // what differ.
    setClassDefault("minbox", false);
    setClassDefault("maxbox", false);
    setClassDefault("resizable", false);
}
