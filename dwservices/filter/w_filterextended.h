// The extended filter dialog (filter style 1): the filter as a free expression in an edit, built by typing
// or by double-clicking the pick lists of four pages (functions by category with their templates, the
// columns, the operators, the stored values of the selected column); Verify tests the expression without
// applying it, and OK answers it only when the DataPane's definition accepts it.
#pragma once

#include "controls/u_cb.h"
#include "controls/u_gb.h"
#include "controls/u_lb.h"
#include "controls/u_mle.h"
#include "controls/u_st.h"
#include "dwcontrol/u_dw.h"
#include "dwservices/filter/n_cst_filterattrib.h"
#include "dwservices/sort/w_returndialog.h"
#include "runtime/ui/tab.h"
#include "runtime/ui/user_object.h"

class zeb_w_filterextended : public w_returndialog {
    VR_CLASS(zeb_w_filterextended, w_returndialog)
public:
    zeb_w_filterextended();

    vr::Ref<u_cb> cb_ok;
    vr::Ref<u_cb> cb_cancel;
    vr::Ref<u_cb> cb_verify;
    vr::Ref<u_mle> mle_filter;
    vr::Ref<u_gb> gb_2;
    vr::Ref<u_gb> gb_1;
    vr::Ref<vr::Tab> tab_1;
    vr::Ref<vr::UserObject> tabpg_functions, tabpg_columns, tabpg_operators, tabpg_values;
    vr::Ref<u_dw> dw_functioncategory, dw_function, dw_columns, dw_values;
    vr::Ref<u_gb> gb_3;
    vr::Ref<u_st> st_help, st_syntax;
    vr::Ref<u_lb> lb_1;

    long_t open() override;
    void zeb_default() override;
    VR_SCRIPT(Integer, zeb_verify, ());

    // The controls' scripts.
    virtual void cb_verify_clicked();
    virtual int32_t tab_1_selectionchanged(const Integer& oldindex, const Integer& newindex);
    virtual int32_t dw_functioncategory_rowfocuschanged(const Long& currentrow);
    virtual int32_t dw_function_rowfocuschanged(const Long& currentrow);
    virtual int32_t dw_function_doubleclicked(const Integer& xpos, const Integer& ypos, const Long& row,
                                              const vr::Ref<vr::DwObject>& dwo);
    virtual int32_t dw_columns_doubleclicked(const Integer& xpos, const Integer& ypos, const Long& row,
                                             const vr::Ref<vr::DwObject>& dwo);
    virtual int32_t lb_1_doubleclicked(const Integer& index);
    virtual int32_t dw_values_doubleclicked(const Integer& xpos, const Integer& ypos, const Long& row,
                                            const vr::Ref<vr::DwObject>& dwo);

protected:
    void onCreated() override;
    void of_takeparm(const vr::Ref<vr::Object>& apo_parm) override;

    String is_currentcolumn = std::string();
    n_cst_filterattrib inv_filterattrib;

private:
    vr::Ref<u_dw> pickList(vr::UserObject& page, const char* name, const char* dataObject);
};
VR_LAYER(zev_w_filterextended, zeb_w_filterextended);
VR_LAYER(w_filterextended, zev_w_filterextended);
