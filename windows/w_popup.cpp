// The popup window's type, position and size.
#include "windows/w_popup.h"

VR_DEFINE(zeb_w_popup, zev_w_popup, w_popup)

zeb_w_popup::zeb_w_popup()
{
    setClassDefault("windowtype", static_cast<int32_t>(vr::WindowType::Popup));
    setClassDefault("x", 214);
    setClassDefault("y", 221);
    setClassDefault("width", 2497);
    setClassDefault("height", 1492);
}
