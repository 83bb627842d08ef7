// The framework's list box: on a multiple-selection list, select every item, invert the selection and hand
// the selected items over as records; it finds its window and reports focus like every control.
#pragma once

#include "controls/n_cst_itemattrib.h"
#include "runtime/core/array.h"
#include "runtime/core/object.h"
#include "runtime/ui/list_box.h"
#include "runtime/ui/window.h"

class zeb_u_lb : public vr::ListBox {
    VR_CLASS(zeb_u_lb, vr::ListBox)
public:
    zeb_u_lb();

    // Each answers 0 and changes nothing unless MultiSelect is on.
    VR_SCRIPT(Integer, zeb_selectall, ());
    VR_SCRIPT(Integer, zeb_invertselection, ());
    // Writes one record per selected item from the first element on (later elements keep what they hold).
    VR_FUNC(Integer, of_getselected, (vr::Array<n_cst_itemattrib>& anv_itemattrib));
    VR_FUNC(Integer, of_getparentwindow, (vr::Ref<vr::Window>& aw_parent));
    VR_SCRIPT(long_t, getfocus, ());
};
VR_LAYER(zev_u_lb, zeb_u_lb);
VR_LAYER(u_lb, zev_u_lb);
