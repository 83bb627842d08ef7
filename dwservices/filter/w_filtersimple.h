// The simple filter dialog (filter style 2): the filter in force shown read-only above a grid of
// conditions, one a row (a column by its shown name, an operator, a value typed or picked from the column's
// stored values, And or Or); OK joins the rows into an expression, tests it and answers it when the
// DataPane's definition accepts it.
#pragma once

#include "controls/u_cb.h"
#include "controls/u_gb.h"
#include "controls/u_mle.h"
#include "dwcontrol/u_dw.h"
#include "dwservices/filter/n_cst_filterattrib.h"
#include "dwservices/sort/w_returndialog.h"
#include "runtime/datapane/view/datapane_child.h"
#include "runtime/ui/command_button.h"

class zeb_w_filtersimple : public w_returndialog {
    VR_CLASS(zeb_w_filtersimple, w_returndialog)
public:
    zeb_w_filtersimple();

    vr::Ref<u_cb> cb_delete;
    vr::Ref<u_cb> cb_cancel;
    vr::Ref<vr::CommandButton> cb_ok;
    vr::Ref<u_dw> dw_filter;
    vr::Ref<u_mle> mle_originalfilter;
    vr::Ref<u_gb> gb_originalfilter;
    vr::Ref<u_cb> cb_add;
    vr::Ref<u_gb> gb_newfilter;

    void zeb_postopen() override;
    void zeb_default() override;
    VR_FUNC(void, of_getvalues, (const String& as_column));
    VR_FUNC(String, of_buildfilterstring, ());

    // The controls' scripts.
    virtual void cb_add_clicked();
    virtual void cb_delete_clicked();
    virtual int32_t dw_filter_itemchanged(const Long& row, const vr::Ref<vr::DwObject>& dwo, const String& data);
    virtual int32_t dw_filter_editchanged(const Long& row, const vr::Ref<vr::DwObject>& dwo, const String& data);
    virtual int32_t dw_filter_itemfocuschanged(const Long& row, const vr::Ref<vr::DwObject>& dwo);

protected:
    void onCreated() override;
    void of_takeparm(const vr::Ref<vr::Object>& apo_parm) override;

    String is_prevchildcolumn = std::string();
    vr::Ref<vr::DataPaneChild> idwc_cols;
    vr::Ref<vr::DataPaneChild> idwc_values;
    n_cst_filterattrib inv_filterattrib;
};
VR_LAYER(zev_w_filtersimple, zeb_w_filtersimple);
VR_LAYER(w_filtersimple, zev_w_filtersimple);
