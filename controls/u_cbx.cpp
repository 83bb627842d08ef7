// The check box's stored values and its focus report.
#include "controls/u_cbx.h"

#include "controls/control_support.h"

// Stores the check box's starting look and, on focus, reports to the window it sits on if
// micro-help is on.
VR_DEFINE(zeb_u_cbx, zev_u_cbx, u_cbx)

zeb_u_cbx::zeb_u_cbx()
{
    setWidth(235);
    setHeight(68);
    setBorderStyle(5);
    setBackColor(80263581);
    setText("none");
    vr::controls::storeStandardFont(*this);
}

zeb_u_cbx::long_t zeb_u_cbx::getfocus()
{
    // The climb through the parents serves only the report, so it is skipped while micro-help is
    // off.
    if (vr::controls::microHelpOn()) {
        vr::Ref<vr::Window> lw_parent;
        of_getparentwindow(lw_parent);
        vr::controls::notifyWindowOfFocus(*this, lw_parent);
    }
    return vr::defaultAnswer();
}

zeb_u_cbx::Integer zeb_u_cbx::of_getparentwindow(vr::Ref<vr::Window>& aw_parent)
{
    aw_parent = vr::controls::findParentWindow(*this);
    return int16_t(aw_parent ? 1 : -1);
}
