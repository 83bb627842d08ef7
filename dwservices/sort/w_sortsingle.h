// The single-column sort dialog (sort style 2): a drop-down of the sortable columns by their shown names,
// headed by "[None]", and an "Ascending" check box; OK answers one criterion or "" for "[None]".
#pragma once

#include "controls/u_cb.h"
#include "controls/u_cbx.h"
#include "controls/u_ddlb.h"
#include "controls/u_gb.h"
#include "dwservices/sort/n_cst_sortattrib.h"
#include "dwservices/sort/w_returndialog.h"

class zeb_w_sortsingle : public w_returndialog {
    VR_CLASS(zeb_w_sortsingle, w_returndialog)
public:
    zeb_w_sortsingle();

    vr::Ref<u_cbx> cbx_asc;
    vr::Ref<u_cb> cb_cancel;
    vr::Ref<u_cb> cb_ok;
    vr::Ref<u_ddlb> ddlb_sort;
    vr::Ref<u_gb> gb_sort;

    void zeb_postopen() override;
    void zeb_default() override { of_answer(1, *of_buildsortstring()); }
    VR_FUNC(String, of_buildsortstring, ());

protected:
    void onCreated() override;
    void of_takeparm(const vr::Ref<vr::Object>& apo_parm) override;

    static constexpr const char* ics_none = "[None]";
    n_cst_sortattrib inv_sortattrib;
};
VR_LAYER(zev_w_sortsingle, zeb_w_sortsingle);
VR_LAYER(w_sortsingle, zev_w_sortsingle);
