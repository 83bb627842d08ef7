// The multi-column sort dialog (sort style 3): one row a criterion, each a drop-down of the sortable
// columns by their shown names and an "Ascending" check box, with Add, Insert and Delete; OK answers the
// criteria of every row that names a column, in row order, joined by blanks.
#pragma once

#include "controls/u_cb.h"
#include "controls/u_gb.h"
#include "dwcontrol/u_dw.h"
#include "dwservices/sort/n_cst_sortattrib.h"
#include "dwservices/sort/w_returndialog.h"
#include "runtime/datapane/view/datapane_child.h"

class zeb_w_sortmulti : public w_returndialog {
    VR_CLASS(zeb_w_sortmulti, w_returndialog)
public:
    zeb_w_sortmulti();

    vr::Ref<u_dw> dw_sort;
    vr::Ref<u_cb> cb_add;
    vr::Ref<u_cb> cb_delete;
    vr::Ref<u_cb> cb_insert;
    vr::Ref<u_cb> cb_ok;
    vr::Ref<u_cb> cb_cancel;
    vr::Ref<u_gb> gb_sort;

    void zeb_postopen() override;
    void zeb_default() override { of_answer(1, *of_buildsortstring()); }
    VR_FUNC(String, of_buildsortstring, ());

    // The row buttons' scripts.
    virtual void cb_add_clicked();
    virtual void cb_insert_clicked();
    virtual void cb_delete_clicked();

protected:
    void onCreated() override;
    void of_takeparm(const vr::Ref<vr::Object>& apo_parm) override;

    vr::Ref<vr::DataPaneChild> idwc_cols;
    n_cst_sortattrib inv_sortattrib;
};
VR_LAYER(zev_w_sortmulti, zeb_w_sortmulti);
VR_LAYER(w_sortmulti, zev_w_sortmulti);
