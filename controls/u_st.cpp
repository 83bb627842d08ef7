// The static text's stored values and its focus report.
#include "controls/u_st.h"

#include "controls/control_support.h"

// The constructor stores a disabled text with placeholder wording and the standard font; the focus
// script passes the parent window on only while micro-help is on.
VR_DEFINE(zeb_u_st, zev_u_st, u_st)

zeb_u_st::zeb_u_st()
{
    setWidth(345);
    setHeight(65);
    setEnabled(false);
    setProperty("focusrectangle", false);
    setBackColor(80263581);
    setText("none");
    vr::controls::storeStandardFont(*this);
}

zeb_u_st::long_t zeb_u_st::getfocus()
{
    if (vr::controls::microHelpOn()) {
        vr::Ref<vr::Window> lw_parent;
        of_getparentwindow(lw_parent);
        vr::controls::notifyWindowOfFocus(*this, lw_parent);
    }
    return vr::defaultAnswer();
}

zeb_u_st::Integer zeb_u_st::of_getparentwindow(vr::Ref<vr::Window>& aw_parent)
{
    // aw_parent is overwritten even when no window is found, and the answer is then -1.
    aw_parent = vr::controls::findParentWindow(*this);
    return int16_t(aw_parent ? 1 : -1);
}
