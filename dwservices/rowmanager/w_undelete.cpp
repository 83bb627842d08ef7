// The undelete dialog's controls, its open (copy, protect and measure the deleted rows), the restore on OK
// and the answer on every way of closing.
#include "dwservices/rowmanager/w_undelete.h"

#include "dwservices/base/pane_extent.h"
#include "runtime/core/event_loop.h"
#include "runtime/core/globals.h"
#include "runtime/core/message.h"

VR_DEFINE(zeb_w_undelete, zev_w_undelete, w_undelete)

zeb_w_undelete::zeb_w_undelete()
{
    // Wider than the design's 1249: the desktop font's "Invert Selection" needs more than its buttons had.
    setClassDefault("width", 1330);
    setClassDefault("height", 717);
}

void zeb_w_undelete::onCreated()
{
    Super::onCreated();
    setTitle(std::string("Restore"));
    dw_delete = addControl<u_dw>("dw_delete");
    dw_delete->Move(32, 32);
    dw_delete->Resize(729, 564);
    dw_delete->setTabOrder(10);
    dw_delete->on("clicked", *this, &zeb_w_undelete::dw_delete_clicked);
    dw_delete->on("lbuttonup", *this, &zeb_w_undelete::dw_delete_lbuttonup);
    // The list only shows copies: rows are picked in the extended style, never saved, and have no popup menu.
    dw_delete->of_setrowselect(true);
    dw_delete->inv_rowselect->of_setstyle(int16_t(2));
    dw_delete->of_setupdateable(false);
    dw_delete->setRmbMenu(false);

    auto button = [this](const char* name, const char* text, int32_t y, int32_t tab, bool enabled) {
        vr::Ref<u_cb> cb = addControl<u_cb>(name);
        cb->setText(text);
        cb->Move(800, y);
        cb->Resize(480, 92);
        cb->setTabOrder(tab);
        cb->setEnabled(enabled);
        return cb;
    };
    cb_ok = button("cb_ok", "OK", 32, 20, false);
    cb_ok->setDefaultButton(true);
    cb_ok->on("clicked", *this, &zeb_w_undelete::cb_ok_clicked);
    cb_cancel = button("cb_cancel", "Cancel", 140, 30, true);
    cb_cancel->setCancelButton(true);
    cb_cancel->on("clicked", *this, &zeb_w_undelete::cb_cancel_clicked);
    cb_selectall = button("cb_selectall", "Select &All", 248, 40, false);
    cb_selectall->on("clicked", *this, &zeb_w_undelete::cb_selectall_clicked);
    cb_invertselection = button("cb_invertselection", "&Invert Selection", 356, 50, false);
    cb_invertselection->on("clicked", *this, &zeb_w_undelete::cb_invertselection_clicked);
}

zeb_w_undelete::long_t zeb_w_undelete::open()
{
    Super::open();
    vr::SetPointer(vr::Pointer::HourGlass);
    ib_disableclosequery = true;
    if (vr::globals().message.isValid()) idw_parm = vr::globals().message->PowerObjectParm.as<u_dw>();
    if (!idw_parm.isValid()) {
        // Nothing to restore from: only Cancel is offered.
        cb_ok->setEnabled(false);
        return vr::defaultAnswer();
    }
    // The list hides the columns the served pane hides from the person; without a definition that can, it
    // stays empty.
    const bool made = dw_delete->copyDefinitionOf(*idw_parm) == 1;
    dw_delete->Reset();
    dw_delete->inv_rowselect->of_modify(std::string("protect"), std::string("1"), std::string("column"), std::string("*"), true);
    const int32_t deleted = idw_parm->DeletedCount();
    if (made && deleted > 0) idw_parm->RowsCopy(1, deleted, vr::dp::Buffer::Delete, *dw_delete, 1, vr::dp::Buffer::Primary);

    if (dw_delete->RowCount() > 0) {
        of_setresize(true);
        inv_resize->of_register(dw_delete, std::string("ScaleToRight&Bottom"));
        for (const vr::Ref<u_cb>& cb : {cb_ok, cb_cancel, cb_invertselection, cb_selectall})
            inv_resize->of_register(cb, std::string("FixedToRight"));
        pane_extent::fitDialogToList(*this, *dw_delete, dw_delete->inv_rowselect->of_getwidth().valueOr(0),
                                     dw_delete->inv_rowselect->of_getheight().valueOr(0),
                                     {*ii_dwminwidth, *ii_dwmaxwidth, *ii_dwminheight, *ii_dwmaxheight});
        cb_selectall->setEnabled(true);
        cb_invertselection->setEnabled(true);
    } else {
        cb_ok->setEnabled(false);
        cb_invertselection->setEnabled(false);
        cb_selectall->setEnabled(false);
    }
    return vr::defaultAnswer();
}

void zeb_w_undelete::zeb_selectionchanged()
{
    if (dw_delete.isValid() && cb_ok.isValid()) cb_ok->setEnabled(dw_delete->GetSelectedRow(0) > 0);
}

void zeb_w_undelete::cb_selectall_clicked()
{
    dw_delete->SelectRow(0, true);
    zeb_selectionchanged();
}

void zeb_w_undelete::cb_invertselection_clicked()
{
    dw_delete->inv_rowselect->of_invertselection();
    zeb_selectionchanged();
}

void zeb_w_undelete::zeb_default()
{
    vr::SetPointer(vr::Pointer::HourGlass);
    if (idw_parm.isValid()) {
        // The copies stay where they are while each row moved out of the delete buffer moves the later deleted
        // rows up by one: selected copy S is row S - restored of the delete buffer.
        int32_t ll_selected = dw_delete->GetSelectedRow(0);
        int32_t ll_row = ll_selected;
        while (ll_selected > 0) {
            if (idw_parm->RowsMove(ll_row, ll_row, vr::dp::Buffer::Delete, *idw_parm, idw_parm->RowCount() + 1,
                                   vr::dp::Buffer::Primary) != 1)
                break;
            il_restored = *il_restored + 1;
            ll_selected = dw_delete->GetSelectedRow(ll_selected);
            ll_row = ll_selected - *il_restored;
        }
        // Positioned only when something came back: a failed first move leaves no row to go to.
        if (*il_restored > 0) {
            const int32_t ll_first = idw_parm->RowCount() - *il_restored + 1;
            idw_parm->ScrollToRow(ll_first);
            idw_parm->SetRow(ll_first);
        }
    }
    il_rc = int16_t(*il_restored);
    vr::CloseWithReturn(self(), vr::Value(static_cast<double>(*il_rc)));
}

void zeb_w_undelete::zeb_cancel()
{
    Super::zeb_cancel();
    il_rc = int16_t(0);
    vr::CloseWithReturn(self(), vr::Value(0.0));
}

zeb_w_undelete::long_t zeb_w_undelete::close()
{
    Super::close();
    if (*il_rc == -99) TriggerEvent("zeb_cancel");
    return vr::defaultAnswer();
}
