// The transaction registration service: a table of the application's transactions, to count, list and
// find them by name or by object, and to end those still registered when the service ends. Entries freed
// by of_unregister keep their place and are taken again by the next registration.
#pragma once

#include <vector>

#include "data/n_tr.h"
#include "runtime/core/array.h"
#include "runtime/core/object.h"

class zeb_n_cst_trregistration : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_trregistration, vr::NonVisualObject)
public:
    struct os_transentry {
        vr::Ref<zeb_n_tr> tr_object;
        bool b_used = false;
    };

    // Destroys every transaction the table still refers to and that still exists, each once.
    VR_SCRIPT(int32_t, destructor, ()) override;

    VR_FUNC(Integer, of_getcount, ());
    // 1 registered; 0 already registered anywhere in the table; -1 NULL or not a valid object.
    VR_FUNC(Integer, of_register, (const vr::Ref<zeb_n_tr>& atr_object));
    VR_FUNC(Integer, of_unregister, (const vr::Ref<zeb_n_tr>& atr_obj));
    VR_FUNC(Integer, of_getregistered, (vr::Array<vr::Ref<zeb_n_tr>>& atr_obj));
    VR_FUNC(Boolean, of_isregistered, (const String& as_name));
    VR_FUNC(Boolean, of_isregistered, (const vr::Ref<zeb_n_tr>& atr_obj));
    VR_FUNC(Integer, of_getbyname, (const String& as_name, vr::Ref<zeb_n_tr>& atr_obj));

private:
    bool inUse(const os_transentry& e) const { return e.b_used && e.tr_object.isValid(); }

    int16_t ii_count = 0;
    std::vector<os_transentry> istr_trans;
};
VR_LAYER(zev_n_cst_trregistration, zeb_n_cst_trregistration);
VR_LAYER(n_cst_trregistration, zev_n_cst_trregistration);
