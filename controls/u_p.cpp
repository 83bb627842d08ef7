// The picture's stored values and its focus report.
#include "controls/u_p.h"

#include "controls/control_support.h"

// The constructor stores the picture's defaults; on focus, the parent window is looked up afresh
// and passed on, but only while micro-help is on.
VR_DEFINE(zeb_u_p, zev_u_p, u_p)

zeb_u_p::zeb_u_p()
{
    setWidth(161);
    setHeight(145);
    setProperty("focusrectangle", false);
}

zeb_u_p::long_t zeb_u_p::getfocus()
{
    if (vr::controls::microHelpOn()) {
        vr::Ref<vr::Window> lw_parent;
        of_getparentwindow(lw_parent);
        vr::controls::notifyWindowOfFocus(*this, lw_parent);
    }
    return vr::defaultAnswer();
}

zeb_u_p::Integer zeb_u_p::of_getparentwindow(vr::Ref<vr::Window>& aw_parent)
{
    aw_parent = vr::controls::findParentWindow(*this);
    // A null reference after the lookup gives -1.
    return int16_t(aw_parent ? 1 : -1);
}
