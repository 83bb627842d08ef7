// The menu service: frame lookup, toolbar walks and event delivery.
#include "windows/n_cst_menu.h"

#include "windows/w_master.h"

VR_DEFINE(zeb_n_cst_menu, zev_n_cst_menu, n_cst_menu)

namespace {

// A picture name, or a text-only button (the runtime shows an item with a toolbar text and no picture).
bool hasButton(const vr::Menu& m) { return m.hasToolbarButton(); }

}  // namespace

zeb_n_cst_menu::Boolean zeb_n_cst_menu::of_isinarray(vr::Array<Integer> ai_barindexarray, const Integer& ai_barindex)
{
    for (const Integer& li_value : ai_barindexarray) {
        if (vr::isTrue(li_value == ai_barindex)) return true;
    }
    return false;
}

zeb_n_cst_menu::Integer zeb_n_cst_menu::of_getmdiframe(const vr::Ref<vr::Menu>& am_source, vr::Ref<vr::Window>& aw_frame)
{
    aw_frame.reset();
    if (!am_source.isValid()) return -1;
    vr::Ref<vr::Window> lw_obj = am_source->ParentWindow();
    while (lw_obj.isValid()) {
        if (lw_obj->isFrame()) {
            aw_frame = lw_obj;
            return 1;
        }
        lw_obj = lw_obj->ParentWindow();
    }
    return -1;
}

zeb_n_cst_menu::Integer zeb_n_cst_menu::of_getalltoolbarindex(const vr::Ref<vr::Menu>& am_source,
                                                             vr::Array<Integer>& ai_barindex)
{
    auto lm = am_source.lock();
    if (!lm) return -1;
    if (hasButton(*lm)) {
        const Integer li_bar = int16_t(lm->toolbarItemBarIndex());
        const Boolean lb_found = of_isinarray(ai_barindex, li_bar);
        if (!lb_found.isNull() && !*lb_found) ai_barindex.append(li_bar);
    }
    for (const vr::Ref<vr::Menu>& lm_child : std::vector<vr::Ref<vr::Menu>>(lm->items())) {
        of_getalltoolbarindex(lm_child, ai_barindex);
    }
    return int16_t(ai_barindex.upperBound());
}

zeb_n_cst_menu::Boolean zeb_n_cst_menu::of_toolbarexists(const vr::Ref<vr::Menu>& am_source)
{
    auto lm = am_source.lock();
    if (!lm) return vr::null;
    if (hasButton(*lm)) return true;
    for (const vr::Ref<vr::Menu>& lm_child : std::vector<vr::Ref<vr::Menu>>(lm->items())) {
        const Boolean lb_toolbarexists = of_toolbarexists(lm_child);
        if (lb_toolbarexists.isNull() || *lb_toolbarexists) return lb_toolbarexists;
    }
    return false;
}

zeb_n_cst_menu::Integer zeb_n_cst_menu::of_triggerevent(const vr::Ref<vr::Menu>& am_source, const String& as_event)
{
    if (!am_source.isValid()) return -1;
    const std::string ls_event = as_event.valueOr(std::string());
    vr::Ref<vr::Window> lw_frame;
    of_getmdiframe(am_source, lw_frame);
    vr::Ref<vr::Window> lw_target;
    if (lw_frame.isValid()) {
        lw_target = lw_frame->GetActiveSheet();
        if (!lw_target.isValid()) lw_target = lw_frame;
    } else {
        lw_target = am_source->ParentWindow();
    }
    // A menu attached to no window has nobody to tell.
    if (!lw_target.isValid()) return -1;
    // An event sent by name is one more road to the window's commands: one the rights close there is not
    // triggered, as if the window had no script for it.
    if (zeb_w_master::commandClosedToPerson(*lw_target, ls_event)) return -1;
    return int16_t(lw_target->TriggerEvent(ls_event));
}
