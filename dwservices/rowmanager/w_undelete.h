// The undelete dialog: read-only copies of a DataPane's deleted rows, of which the user selects some to move
// back to the end of the DataPane; it closes with the number of rows restored (0 for Cancel or any other
// way of closing) and sizes itself to its rows within fixed limits.
#pragma once

#include "controls/u_cb.h"
#include "dwcontrol/u_dw.h"
#include "windows/w_response.h"

class zeb_w_undelete : public w_response {
    VR_CLASS(zeb_w_undelete, w_response)
public:
    zeb_w_undelete();

    vr::Ref<u_dw> dw_delete;
    vr::Ref<u_cb> cb_ok;
    vr::Ref<u_cb> cb_cancel;
    vr::Ref<u_cb> cb_selectall;
    vr::Ref<u_cb> cb_invertselection;

    long_t open() override;
    long_t close() override;
    void zeb_default() override;
    void zeb_cancel() override;
    // OK follows the selection: enabled exactly while a row of the list is selected.
    VR_SCRIPT(void, zeb_selectionchanged, ());

    // The controls' scripts. The list's extend the framework DataPane's own handling, which selects the rows.
    virtual int32_t dw_delete_clicked(const Integer& xpos, const Integer& ypos, const Long& row,
                                      const vr::Ref<vr::DwObject>& dwo)
    {
        const int32_t rc = dw_delete->clicked(xpos, ypos, row, dwo);
        zeb_selectionchanged();
        return rc;
    }
    // The extended style completes some selections when the button comes up.
    virtual int32_t dw_delete_lbuttonup(const ULong& flags, const Integer& xpos, const Integer& ypos)
    {
        const int32_t rc = dw_delete->lbuttonup(flags, xpos, ypos);
        zeb_selectionchanged();
        return rc;
    }
    virtual void cb_ok_clicked() { TriggerEvent("zeb_default"); }
    virtual void cb_cancel_clicked() { TriggerEvent("zeb_cancel"); }
    virtual void cb_selectall_clicked();
    virtual void cb_invertselection_clicked();

protected:
    void onCreated() override;

    Integer ii_dwmaxwidth = int16_t(1451);
    Integer ii_dwmaxheight = int16_t(1168);
    Integer ii_dwminwidth = int16_t(729);
    Integer ii_dwminheight = int16_t(564);
    Integer il_rc = int16_t(-99);
    Long il_restored = 0;
    vr::Ref<u_dw> idw_parm;
};
VR_LAYER(zev_w_undelete, zeb_w_undelete);
VR_LAYER(w_undelete, zev_w_undelete);
