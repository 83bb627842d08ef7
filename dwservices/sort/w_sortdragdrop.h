// The drag-and-drop sort dialog (sort style 1): the columns available for sorting on the left, the sort
// columns on the right, each with its own ascending flag; a column is dragged by its name from one list to
// the end of the other. OK answers the sort list's criteria in row order, each followed by one blank.
#pragma once

#include "controls/u_cb.h"
#include "controls/u_st.h"
#include "dwcontrol/u_dw.h"
#include "dwservices/sort/n_cst_sortattrib.h"
#include "dwservices/sort/w_returndialog.h"

class zeb_w_sortdragdrop : public w_returndialog {
    VR_CLASS(zeb_w_sortdragdrop, w_returndialog)
public:
    zeb_w_sortdragdrop();

    vr::Ref<u_dw> dw_sorted;
    vr::Ref<u_st> st_3;
    vr::Ref<u_st> st_4;
    vr::Ref<u_st> st_2;
    vr::Ref<u_dw> dw_sortcolumns;
    vr::Ref<u_cb> cb_ok;
    vr::Ref<u_cb> cb_cancel;

    void zeb_postopen() override;
    void zeb_default() override { of_answer(1, *of_buildsortstring()); }

    // The lists' scripts.
    virtual int32_t dw_sorted_clicked(const Integer& xpos, const Integer& ypos, const Long& row,
                                      const vr::Ref<vr::DwObject>& dwo);
    virtual int32_t dw_sortcolumns_clicked(const Integer& xpos, const Integer& ypos, const Long& row,
                                           const vr::Ref<vr::DwObject>& dwo);
    virtual int32_t dw_sorted_dragdrop(const vr::Ref<vr::Object>& source, const Long& row, const vr::Ref<vr::DwObject>& dwo);
    virtual int32_t dw_sortcolumns_dragdrop(const vr::Ref<vr::Object>& source, const Long& row,
                                            const vr::Ref<vr::DwObject>& dwo);

protected:
    void onCreated() override;
    void of_takeparm(const vr::Ref<vr::Object>& apo_parm) override;
    virtual String of_buildsortstring();

    int32_t il_availablerow = 0;
    int32_t il_sortingrow = 0;
    n_cst_sortattrib inv_sortattrib;

private:
    // A click on a shown name starts dragging the list; remembers the row.
    int32_t startDrag(u_dw& list, int32_t& rememberedRow, const Integer& xpos, const Integer& ypos, const Long& row,
                      const vr::Ref<vr::DwObject>& dwo);
};
VR_LAYER(zev_w_sortdragdrop, zeb_w_sortdragdrop);
VR_LAYER(w_sortdragdrop, zev_w_sortdragdrop);
