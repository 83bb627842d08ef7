// The group box's stored values.
#include "controls/u_gb.h"

#include "controls/control_support.h"

// Gives a new group box its starting size, tab order, border, colours, caption and standard font,
// nothing more.
VR_DEFINE(zeb_u_gb, zev_u_gb, u_gb)

zeb_u_gb::zeb_u_gb()
{
    setWidth(349);
    setHeight(250);
    setTabOrder(1);
    setBorderStyle(5);
    setTextColor(33554432);
    setBackColor(80263581);
    setText("none");
    vr::controls::storeStandardFont(*this);
}
