// The window service base: requestor and centring.
#include "windows/n_cst_winsrv.h"

#include "runtime/core/environment.h"
#include "runtime/ui/units.h"
#include "windows/w_master.h"

// Centres one window on the screen and holds the reference to it, which of_setrequestor must store
// before of_center can do anything but return -1.
VR_DEFINE(zeb_n_cst_winsrv, zev_n_cst_winsrv, n_cst_winsrv)

zeb_n_cst_winsrv::Integer zeb_n_cst_winsrv::of_center()
{
    auto lw_requestor = iw_requestor.lock();
    if (!lw_requestor) return -1;
    vr::Environment lenv_obj;
    if (vr::GetEnvironment(lenv_obj) == -1) return -1;
    // The screen size arrives in pixels while the window measures itself in units, so both axes
    // are converted before they are compared.
    const int32_t li_screenheight = vr::PixelsToUnits(lenv_obj.ScreenHeight, vr::UnitAxis::Vertical);
    const int32_t li_screenwidth = vr::PixelsToUnits(lenv_obj.ScreenWidth, vr::UnitAxis::Horizontal);
    if (li_screenheight <= 0 || li_screenwidth <= 0) return -1;
    int32_t li_x = 1;
    int32_t li_y = 1;
    // Halves in floating point, then cut toward zero, as the platform converts a real to an integer.
    if (li_screenwidth > lw_requestor->width()) {
        // With a screen 4000 units wide and a window of 1501, 2000 - 750.5 gives 1249.5, so x
        // becomes 1249.
        li_x = static_cast<int32_t>(li_screenwidth / 2.0 - lw_requestor->width() / 2.0);
    }
    if (li_screenheight > lw_requestor->height()) {
        li_y = static_cast<int32_t>(li_screenheight / 2.0 - lw_requestor->height() / 2.0);
    }
    return lw_requestor->Move(li_x, li_y) == 1 ? 1 : -1;
}

zeb_n_cst_winsrv::Integer zeb_n_cst_winsrv::of_setrequestor(const vr::Ref<vr::Window>& aw_requestor)
{
    vr::Ref<zeb_w_master> lw_master = aw_requestor.as<zeb_w_master>();
    if (!lw_master.isValid()) return -1;
    iw_requestor = lw_master;
    return 1;
}
