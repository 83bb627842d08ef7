// The main window's type, position and size.
#include "windows/w_main.h"

VR_DEFINE(zeb_w_main, zev_w_main, w_main)

zeb_w_main::zeb_w_main()
{
    setClassDefault("windowtype", static_cast<int32_t>(vr::WindowType::Main));
    setClassDefault("x", 473);
    setClassDefault("y", 372);
    setClassDefault("width", 2692);
    setClassDefault("height", 1732);
}
