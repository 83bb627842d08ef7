// The row manager: inserts and appends rows and puts the cursor on the new one, deletes the current row,
// the selected rows or every row (asking first while confirmation is on), and brings deleted rows back
// through the undelete dialog.
#pragma once

#include "dwservices/base/n_cst_dwsrv.h"

class zeb_n_cst_dwsrv_rowmanager : public n_cst_dwsrv {
    VR_CLASS(zeb_n_cst_dwsrv_rowmanager, n_cst_dwsrv)
public:
    VR_SCRIPT(Long, zeb_insertrow, (const Long& al_beforerow)) { return of_insertrow(al_beforerow); }
    VR_SCRIPT(Long, zeb_addrow, ()) { return of_insertrow(int32_t(0)); }
    VR_SCRIPT(Long, zeb_deleterow, ());
    VR_SCRIPT(Long, zeb_restorerow, ());
    VR_FUNC(Long, of_undelete, ());
    // The rows moved to the delete buffer; 0 when the user declined, -1 when the move failed.
    VR_FUNC(Integer, of_deleteall, ());
    VR_FUNC(Boolean, of_getconfirmondelete, ()) { return ib_confirmondelete; }
    VR_FUNC(Integer, of_setconfirmondelete, (const Boolean& ab_switch));
    VR_FUNC(Long, of_insertrow, (const Long& al_beforerow));
    VR_FUNC(Integer, of_confirmdelete, (const Long& al_amount));
    VR_FUNC(Integer, of_deleterow, (const Long& al_row));
    VR_FUNC(Long, of_deleteselected, ());

protected:
    bool requestorValid() const { return idw_requestor.isValid(); }

private:
    Boolean ib_confirmondelete = false;
};
VR_LAYER(zev_n_cst_dwsrv_rowmanager, zeb_n_cst_dwsrv_rowmanager);
VR_LAYER(n_cst_dwsrv_rowmanager, zev_n_cst_dwsrv_rowmanager);
