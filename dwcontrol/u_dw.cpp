// zeb_u_dw: the class, its thirteen service switches, the transaction, the updateable flag, the lookup of
// its window and the destructor that switches every service off.
#include "dwcontrol/u_dw.h"

#include "runtime/core/class_registry.h"
#include "runtime/core/service_switch.h"
#include "runtime/db/transaction_source.h"

VR_DEFINE(zeb_u_dw, zev_u_dw, u_dw)

zeb_u_dw::zeb_u_dw()
{
    setWidth(345);
    setHeight(247);
    setTabOrder(1);
    setBorderStyle(5);
    setProperty("vscrollbar", true);
    setProperty("livescroll", true);
}

template <class S>
int zeb_u_dw::switchService(vr::Ref<S>& slot, const Boolean& on, const char* className)
{
    // The bare-named class, made by name: an application's extension of it stands in. A class that is not
    // linked into the program, or is no S, answers null, which the switch raises as the create-failed
    // run-time error.
    auto make = [className]() -> vr::Ref<S> {
        const vr::ClassInfo* info = vr::ClassRegistry::instance().find(className);
        if (!info) return {};
        vr::Ref<vr::Object> made = vr::createFrom(*info);
        vr::Ref<S> typed = made.template as<S>();
        if (!typed && made) vr::destroy(made);
        return typed;
    };
    auto setup = [this](vr::NonVisualObject& service) { service.Dynamic("of_setrequestor", {vr::Value(self())}); };
    return vr::switchServiceWith(slot, on, this, make, setup);
}

zeb_u_dw::Integer zeb_u_dw::of_setbase(const Boolean& ab_switch) { return int16_t(switchService(inv_base, ab_switch, "n_cst_dwsrv")); }
zeb_u_dw::Integer zeb_u_dw::of_setdropdownsearch(const Boolean& ab_switch)
{
    return int16_t(switchService(inv_dropdownsearch, ab_switch, "n_cst_dwsrv_dropdownsearch"));
}
zeb_u_dw::Integer zeb_u_dw::of_setfilter(const Boolean& ab_switch) { return int16_t(switchService(inv_filter, ab_switch, "n_cst_dwsrv_filter")); }
zeb_u_dw::Integer zeb_u_dw::of_setfind(const Boolean& ab_switch) { return int16_t(switchService(inv_find, ab_switch, "n_cst_dwsrv_find")); }
zeb_u_dw::Integer zeb_u_dw::of_setlinkage(const Boolean& ab_switch) { return int16_t(switchService(inv_linkage, ab_switch, "n_cst_dwsrv_linkage")); }
zeb_u_dw::Integer zeb_u_dw::of_setmultitable(const Boolean& ab_switch)
{
    return int16_t(switchService(inv_multitable, ab_switch, "n_cst_dwsrv_multitable"));
}
zeb_u_dw::Integer zeb_u_dw::of_setprintpreview(const Boolean& ab_switch)
{
    return int16_t(switchService(inv_printpreview, ab_switch, "n_cst_dwsrv_printpreview"));
}
zeb_u_dw::Integer zeb_u_dw::of_setquerymode(const Boolean& ab_switch)
{
    return int16_t(switchService(inv_querymode, ab_switch, "n_cst_dwsrv_querymode"));
}
zeb_u_dw::Integer zeb_u_dw::of_setreport(const Boolean& ab_switch) { return int16_t(switchService(inv_report, ab_switch, "n_cst_dwsrv_report")); }
zeb_u_dw::Integer zeb_u_dw::of_setrowmanager(const Boolean& ab_switch)
{
    return int16_t(switchService(inv_rowmanager, ab_switch, "n_cst_dwsrv_rowmanager"));
}
zeb_u_dw::Integer zeb_u_dw::of_setrowselect(const Boolean& ab_switch)
{
    return int16_t(switchService(inv_rowselect, ab_switch, "n_cst_dwsrv_rowselection"));
}
zeb_u_dw::Integer zeb_u_dw::of_setsort(const Boolean& ab_switch) { return int16_t(switchService(inv_sort, ab_switch, "n_cst_dwsrv_sort")); }
zeb_u_dw::Integer zeb_u_dw::of_setreqcolumn(const Boolean& ab_switch)
{
    return int16_t(switchService(inv_reqcolumn, ab_switch, "n_cst_dwsrv_reqcolumn"));
}

zeb_u_dw::Integer zeb_u_dw::of_setupdateable(const Boolean& ab_isupdateable)
{
    if (ab_isupdateable.isNull()) return -1;
    ib_isupdateable = ab_isupdateable;
    return 1;
}

zeb_u_dw::Integer zeb_u_dw::of_settransobject(const vr::Ref<vr::Transaction>& atr_object)
{
    if (!atr_object.isValid()) return -1;
    const int32_t rc = vr::SetTransObject(*this, atr_object);
    if (rc == 1) itr_object = atr_object;
    return int16_t(rc);
}

zeb_u_dw::Integer zeb_u_dw::of_getparentwindow(vr::Ref<vr::Window>& aw_parent)
{
    // Tab pages, user objects and tabs between the control and its window are passed through.
    aw_parent = hasParent() ? ParentWindow() : vr::Ref<vr::Window>();
    if (!aw_parent.isValid()) {
        aw_parent.reset();
        return -1;
    }
    return 1;
}

int32_t zeb_u_dw::destructor()
{
    // Virtual calls: a descendant's override of a switch runs here too.
    for (auto sw : {&zeb_u_dw::of_setbase, &zeb_u_dw::of_setrowmanager, &zeb_u_dw::of_setquerymode,
                    &zeb_u_dw::of_setlinkage, &zeb_u_dw::of_setreport, &zeb_u_dw::of_setmultitable,
                    &zeb_u_dw::of_setrowselect, &zeb_u_dw::of_setreqcolumn, &zeb_u_dw::of_setsort,
                    &zeb_u_dw::of_setfilter, &zeb_u_dw::of_setfind, &zeb_u_dw::of_setdropdownsearch,
                    &zeb_u_dw::of_setprintpreview})
        (this->*sw)(Boolean(false));
    return vr::defaultAnswer();
}
