// The list box's selection operations, focus report and stored values.
#include "controls/u_lb.h"

#include "controls/control_support.h"

// Works on a multiple-selection list by walking items 1 to TotalItems() and reading or setting
// each one's state, where 1 means selected. On gaining focus it tells the parent window, provided
// micro help is on.
VR_DEFINE(zeb_u_lb, zev_u_lb, u_lb)

zeb_u_lb::zeb_u_lb()
{
    setX(4);
    setY(4);
    setWidth(349);
    setHeight(250);
    setTabOrder(1);
    setBorderStyle(5);
    setProperty("vscrollbar", true);
    setBackColor(16777215);
    vr::controls::storeStandardFont(*this);
}

zeb_u_lb::Integer zeb_u_lb::zeb_selectall()
{
    if (!multiSelect()) return 0;
    const int32_t ll_count = TotalItems();
    for (int32_t ll_item = 1; ll_item <= ll_count; ++ll_item) SetState(ll_item, true);
    return int16_t(ll_count);
}

zeb_u_lb::Integer zeb_u_lb::zeb_invertselection()
{
    if (!multiSelect()) return 0;
    const int32_t ll_count = TotalItems();
    // Each item is flipped from its own state alone, so one pass is enough; the answer is the
    // number selected afterwards.
    for (int32_t ll_item = 1; ll_item <= ll_count; ++ll_item) SetState(ll_item, State(ll_item) != 1);
    return int16_t(TotalSelected());
}

zeb_u_lb::Integer zeb_u_lb::of_getselected(vr::Array<n_cst_itemattrib>& anv_itemattrib)
{
    if (!multiSelect()) return 0;
    int32_t ll_selected = 0;
    const int32_t ll_count = TotalItems();
    for (int32_t ll_item = 1; ll_item <= ll_count; ++ll_item) {
        if (State(ll_item) != 1) continue;
        ++ll_selected;
        // Records are packed, not placed by item number: with items 2 and 5 selected, elements 1
        // and 2 get ii_index 2 and 5. Read only as many elements as the answer counts.
        n_cst_itemattrib& lnv_item = anv_itemattrib[ll_selected].ref();
        lnv_item.ii_index = static_cast<int16_t>(ll_item);
        lnv_item.is_itemtext = Text(ll_item);
    }
    return int16_t(ll_selected);
}

zeb_u_lb::Integer zeb_u_lb::of_getparentwindow(vr::Ref<vr::Window>& aw_parent)
{
    aw_parent = vr::controls::findParentWindow(*this);
    return int16_t(aw_parent ? 1 : -1);
}

zeb_u_lb::long_t zeb_u_lb::getfocus()
{
    if (vr::controls::microHelpOn()) {
        vr::Ref<vr::Window> lw_parent;
        of_getparentwindow(lw_parent);
        vr::controls::notifyWindowOfFocus(*this, lw_parent);
    }
    return vr::defaultAnswer();
}
