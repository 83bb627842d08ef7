// The system's datastore: a DataPane without a window, with an optional base service, the transaction it
// was last bound to, an append switch read when a retrieve starts, and every statement of the engine
// routed through the SQL spy when the application's debug service holds one. Print draws its rows through
// the visual DataPane's printing.
#pragma once

#include "data/n_tr.h"
#include "runtime/core/object.h"
#include "runtime/datapane/datastore.h"

class zeb_n_ds : public vr::DataStore {
    VR_CLASS(zeb_n_ds, vr::DataStore)
public:
    // The base service (n_cst_dssrv, created by name) and the transaction bound by of_settransobject.
    vr::Ref<vr::NonVisualObject> inv_base;
    vr::Ref<zeb_n_tr> itr_object;

    VR_SCRIPT(int32_t, destructor, ()) override;
    // 2 (keep the rows and append) while the append switch is on, else 0.
    VR_SCRIPT(int32_t, retrievestart, ());
    // 1 stop, 2 skip when the SQL spy says so; otherwise 0, with the spy's edit applied.
    VR_SCRIPT(int32_t, sqlpreview,
              (int32_t request, int32_t sqltype, std::string sqlsyntax, int32_t buffer, int32_t row));

    VR_FUNC(Integer, of_settransobject, (const vr::Ref<zeb_n_tr>& atr_object));
    // 1 for TRUE or FALSE whether or not anything changed; -1 for NULL.
    VR_FUNC(Integer, of_setbase, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_setappend, (const Boolean& ab_append));
    VR_FUNC(Boolean, of_getappend, ());

    // The whole presentation printed with the definition's print settings: 1, or -1.
    int32_t Print();

protected:
    void onCreated() override;

private:
    bool ib_append = false;
};
VR_LAYER(zev_n_ds, zeb_n_ds);
VR_LAYER(n_ds, zev_n_ds);
