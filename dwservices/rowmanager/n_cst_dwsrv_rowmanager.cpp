// The row manager's inserts, deletes (with their confirmation) and the restore through w_undelete.
#include "dwservices/rowmanager/n_cst_dwsrv_rowmanager.h"

#include "app/gnv_app.h"
#include "runtime/core/event_loop.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/ui/platform_dialogs.h"
#include "runtime/ui/window.h"

// Inserts, deletes and restores rows of the requestor, and moves the current row to suit.
// Inserting, deleting one row or the selected rows, and undeleting all take currentRowKey() before
// the change and pass it to currentRowMoved() afterwards; the key must be read first, while the
// old current row is still in place. While ib_confirmondelete is on, the deletes go through
// of_confirmdelete, and any answer but 1 ends them with 0. A missing requestor gives -1.
VR_DEFINE(zeb_n_cst_dwsrv_rowmanager, zev_n_cst_dwsrv_rowmanager, n_cst_dwsrv_rowmanager)

using Long = zeb_n_cst_dwsrv_rowmanager::Long;
using Integer = zeb_n_cst_dwsrv_rowmanager::Integer;
using Boolean = zeb_n_cst_dwsrv_rowmanager::Boolean;

// Selected rows win over the current row, which is deleted only when nothing is selected. A null
// result stays null when widened to Long.
Long zeb_n_cst_dwsrv_rowmanager::zeb_deleterow()
{
    if (!requestorValid()) return -1;
    if (idw_requestor->GetSelectedRow(0) > 0) return of_deleteselected();
    Integer rc = of_deleterow(int32_t(0));
    return rc.isNull() ? Long() : Long(int32_t(*rc));
}

// Only -2, the answer for an empty delete buffer, brings up the message; it is still returned to
// the caller.
Long zeb_n_cst_dwsrv_rowmanager::zeb_restorerow()
{
    Long rc = of_undelete();
    if (!rc.isNull() && *rc == -2) {
        vr::Ref<n_cst_appmanager> app = gnv_app_ref();
        const std::string title = app.isValid() && app->iapp_object.isValid() ? app->iapp_object->DisplayName : std::string();
        vr::MessageBox(title, "There are no " + is_displayunits.valueOr("") + " to restore.");
    }
    return rc;
}

// Returns -2 when no row is deleted, otherwise the number the dialog left in the message's
// DoubleParm, which is how w_undelete reports the rows it restored.
Long zeb_n_cst_dwsrv_rowmanager::of_undelete()
{
    if (!requestorValid()) return -1;
    if (idw_requestor->DeletedCount() < 1) return -2;
    vr::Ref<vr::Message> msg = vr::globals().message;
    // A dialog that could not open must not leave an earlier exchange's answer to be read as this one's.
    if (msg.isValid()) msg->DoubleParm = 0.0;
    const std::optional<vr::dp::PaneData::RowKey> before = currentRowKey();
    vr::Ref<vr::Window> lw_undelete;
    vr::OpenWithParm(lw_undelete, vr::Value(vr::Ref<vr::Object>(idw_requestor)), "w_undelete");
    // the dialog made the first row it brought back current
    currentRowMoved(before);
    msg = vr::globals().message;
    if (!msg.isValid()) return 0;
    return static_cast<int32_t>(msg->DoubleParm);
}

Integer zeb_n_cst_dwsrv_rowmanager::of_deleteall()
{
    if (!requestorValid()) return -1;
    const int32_t ll_rows = idw_requestor->RowCount();
    if (ll_rows < 1) return int16_t(ll_rows);
    if (isTrue(ib_confirmondelete)) {
        Integer answer = of_confirmdelete(ll_rows);
        if (answer.isNull() || *answer != 1) return int16_t(0);
    }
    vr::DataPaneControl& dw = *idw_requestor;
    // The rows go behind those already deleted: with 3 in the delete buffer, 5 rows arrive as 4 to
    // 8.
    const int32_t rc = dw.RowsMove(1, ll_rows, vr::dp::Buffer::Primary, dw, dw.DeletedCount() + 1, vr::dp::Buffer::Delete);
    return int16_t(rc == 1 ? ll_rows : -1);
}

// Null is refused, so the switch always holds true or false.
Integer zeb_n_cst_dwsrv_rowmanager::of_setconfirmondelete(const Boolean& ab_switch)
{
    if (ab_switch.isNull()) return -1;
    ib_confirmondelete = ab_switch;
    return 1;
}

// Row 0 appends, which is what zeb_addrow relies on. The row number used afterwards is the one
// InsertRow answers, not the one passed in.
Long zeb_n_cst_dwsrv_rowmanager::of_insertrow(const Long& al_beforerow)
{
    if (!requestorValid() || al_beforerow.isNull()) return -1;
    const std::optional<vr::dp::PaneData::RowKey> before = currentRowKey();
    const int32_t rc = idw_requestor->InsertRow(*al_beforerow);
    if (rc > 0) {
        idw_requestor->SetRow(rc);
        idw_requestor->ScrollToRow(rc);
        currentRowMoved(before);
        // The requestor is tested again because it is used once more after currentRowMoved(). The
        // row has been inserted by then, so its number is still the answer.
        if (!requestorValid()) return rc;
        idw_requestor->SetFocus();
    }
    return rc;
}

// Answers 1 for Yes. An amount that is null or below 1 gives -1 without asking, which the callers
// treat like a No.
Integer zeb_n_cst_dwsrv_rowmanager::of_confirmdelete(const Long& al_amount)
{
    if (al_amount.isNull() || *al_amount < 1) return -1;
    if (*al_amount == 1)
        return int16_t(vr::MessageBox("Confirm Delete", "Are you sure you want to delete " + is_displayitem.valueOr("") + "?",
                                      vr::Icon::Question, vr::Button::YesNo));
    return int16_t(vr::MessageBox("Confirm Multiple Delete",
                                  "Are you sure you want to delete these " + std::to_string(*al_amount) + " " +
                                      is_displayunits.valueOr("") + "?",
                                  vr::Icon::Question, vr::Button::YesNo));
}

Integer zeb_n_cst_dwsrv_rowmanager::of_deleterow(const Long& al_row)
{
    if (!requestorValid() || al_row.isNull()) return -1;
    if (isTrue(ib_confirmondelete)) {
        Integer answer = of_confirmdelete(int32_t(1));
        if (answer.isNull() || *answer != 1) return int16_t(0);
    }
    int32_t ll_row = *al_row;
    // Row 0 stands for the current row; without one there is nothing to delete.
    if (ll_row == 0) {
        ll_row = idw_requestor->GetRow();
        if (ll_row < 1) return -1;
    }
    const std::optional<vr::dp::PaneData::RowKey> before = currentRowKey();
    const int32_t rc = idw_requestor->DeleteRow(ll_row);
    if (rc > 0) {
        // The row above becomes current: deleting row 5 goes to 4, while deleting row 1 stays on
        // 1, where the next row has moved up. With no rows left, positioning is skipped.
        const int32_t ll_current = ll_row > 1 ? ll_row - 1 : 1;
        if (idw_requestor->RowCount() > 0) {
            idw_requestor->SetRow(ll_current);
            idw_requestor->ScrollToRow(ll_current);
            currentRowMoved(before);
            if (!requestorValid()) return int16_t(rc);
            idw_requestor->SetFocus();
        }
    }
    return int16_t(rc);
}

Long zeb_n_cst_dwsrv_rowmanager::of_deleteselected()
{
    if (!requestorValid()) return -1;
    vr::DataPaneControl& dw = *idw_requestor;
    int32_t ll_selected = 0;
    // Counted before anything is deleted, because the confirmation names the amount.
    for (int32_t r = dw.GetSelectedRow(0); r > 0; r = dw.GetSelectedRow(r)) ++ll_selected;
    bool lb_delete = true;
    if (isTrue(ib_confirmondelete)) {
        Integer answer = of_confirmdelete(ll_selected);
        lb_delete = !answer.isNull() && *answer == 1;
    }
    int32_t ll_deleted = 0;
    const std::optional<vr::dp::PaneData::RowKey> before = currentRowKey();
    if (lb_delete) {
        if (ll_selected > 1) {
            vr::SetPointer(vr::Pointer::HourGlass);
            dw.SetRedraw(false);
        }
        // The search restarts at 0 because each delete renumbers the rows below: with 2, 3 and 5
        // selected, deleting 2 turns the others into 2 and 4. A failed delete must leave the loop,
        // or the same row would be found again without end.
        for (int32_t r = dw.GetSelectedRow(0); r > 0; r = dw.GetSelectedRow(0)) {
            if (dw.DeleteRow(r) <= 0) break;
            ++ll_deleted;
        }
    }
    // Also reached after a failed delete, so redrawing never stays off.
    if (ll_selected > 1) dw.SetRedraw(true);
    currentRowMoved(before);
    return ll_deleted;
}
