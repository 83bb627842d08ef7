// The list-selection dialog: builds one read-only list from its request record (a DataPane object, source
// text, or one SELECT through the request's connected transaction), fills it by retrieval or from the
// request's rows, sizes itself to the list within fixed limits, and hands the record back on every way of
// closing: with the chosen row's return values after OK, none after Cancel, as it came after the close box.
#pragma once

#include "controls/u_cb.h"
#include "dwcontrol/u_dw.h"
#include "dwservices/selection/n_cst_selectionattrib.h"
#include "windows/w_response.h"

class zeb_w_selection : public w_response {
    VR_CLASS(zeb_w_selection, w_response)
public:
    zeb_w_selection();

    vr::Ref<u_dw> dw_1;
    vr::Ref<u_cb> cb_ok;
    vr::Ref<u_cb> cb_cancel;

    long_t open() override;
    long_t close() override;
    void zeb_default() override;
    void zeb_cancel() override;

    // The list's click extends the framework DataPane's own (which selects the row): OK follows the selection.
    virtual int32_t dw_1_clicked(const Integer& xpos, const Integer& ypos, const Long& row, const vr::Ref<vr::DwObject>& dwo)
    {
        const int32_t rc = dw_1->clicked(xpos, ypos, row, dwo);
        cb_ok->setEnabled(dw_1->GetSelectedRow(0) > 0);
        return rc;
    }
    virtual void cb_ok_clicked() { TriggerEvent("zeb_default"); }
    virtual void cb_cancel_clicked() { TriggerEvent("zeb_cancel"); }

protected:
    void onCreated() override;

    Integer ii_dwmaxwidth = int16_t(2150);
    Integer ii_dwmaxheight = int16_t(960);
    Integer ii_dwminwidth = int16_t(729);
    Integer ii_dwminheight = int16_t(551);
    n_cst_selectionattrib inv_selectionattrib;

private:
    void buildList();
    void closeWithRecord();
    bool ib_closing = false;
};
VR_LAYER(zev_w_selection, zeb_w_selection);
VR_LAYER(w_selection, zev_w_selection);
