// The Find dialog: a modeless popup over a find record; Find Next writes the user's choices into its copy
// of the record and sends it to the record's requestor, and tells the user when nothing further was found.
#pragma once

#include "controls/u_cb.h"
#include "controls/u_cbx.h"
#include "controls/u_ddlb.h"
#include "controls/u_sle.h"
#include "controls/u_st.h"
#include "dwservices/find/find_dialog_parts.h"
#include "dwservices/find/n_cst_findattrib.h"
#include "windows/w_popup.h"

class zeb_w_find : public w_popup {
    VR_CLASS(zeb_w_find, w_popup)
public:
    zeb_w_find();

    vr::Ref<u_st> st_findwhere;
    vr::Ref<u_st> st_searchfor;
    vr::Ref<u_ddlb> ddlb_findwhere;
    vr::Ref<u_st> st_searchdirection;
    vr::Ref<u_cbx> cbx_wholeword;
    vr::Ref<u_cbx> cbx_matchcase;
    vr::Ref<u_cb> cb_findnext;
    vr::Ref<u_cb> cb_cancel;
    vr::Ref<u_sle> sle_findwhat;
    vr::Ref<zeb_u_ddlb> ddlb_searchdirection;

    // The dialog's own copy of the record it was opened with.
    n_cst_findattrib inv_findattrib;

    long_t open() override;
    // Find Next.
    VR_SCRIPT(void, zeb_default, ());

    virtual void cb_findnext_clicked() { TriggerEvent("zeb_default"); }
    virtual void cb_cancel_clicked() { vr::Close(self()); }

protected:
    void onCreated() override;
    find_dialog_parts parts() const;
};

class zev_w_find : public zeb_w_find {
    VR_CLASS(zev_w_find, zeb_w_find)
public:
    zev_w_find() { setClassDefault("height", 553); }
};
VR_LAYER(w_find, zev_w_find);
