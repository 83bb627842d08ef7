// The command button's stored values and its focus report.
#include "controls/u_cb.h"

#include "controls/control_support.h"

// Gives the button its starting values and, when it gets focus with micro-help on, looks up its
// window and reports to it.
VR_DEFINE(zeb_u_cb, zev_u_cb, u_cb)

zeb_u_cb::zeb_u_cb()
{
    setWidth(353);
    setHeight(93);
    setTabOrder(1);
    setText("none");
    vr::controls::storeStandardFont(*this);
}

zeb_u_cb::long_t zeb_u_cb::getfocus()
{
    if (vr::controls::microHelpOn()) {
        vr::Ref<vr::Window> lw_parent;
        of_getparentwindow(lw_parent);
        vr::controls::notifyWindowOfFocus(*this, lw_parent);
    }
    return vr::defaultAnswer();
}

zeb_u_cb::Integer zeb_u_cb::of_getparentwindow(vr::Ref<vr::Window>& aw_parent)
{
    // Overwrites the caller's reference even when the search fails: null then goes with -1.
    aw_parent = vr::controls::findParentWindow(*this);
    return int16_t(aw_parent ? 1 : -1);
}
