// The Replace dialog: the Find dialog's twin with a replace-with text and three requests (Find Next,
// Replace, Replace All), telling the user when nothing further was found and how many items were replaced.
#pragma once

#include "controls/u_cb.h"
#include "controls/u_cbx.h"
#include "controls/u_ddlb.h"
#include "controls/u_sle.h"
#include "controls/u_st.h"
#include "dwservices/find/find_dialog_parts.h"
#include "dwservices/find/n_cst_findattrib.h"
#include "windows/w_popup.h"

class zeb_w_replace : public w_popup {
    VR_CLASS(zeb_w_replace, w_popup)
public:
    zeb_w_replace();

    vr::Ref<u_st> st_findwhere;
    vr::Ref<u_st> st_findwhat;
    vr::Ref<u_ddlb> ddlb_findwhere;
    vr::Ref<u_st> st_searchdirection;
    vr::Ref<u_cbx> cbx_wholeword;
    vr::Ref<u_cbx> cbx_matchcase;
    vr::Ref<u_cb> cb_findnext;
    vr::Ref<u_cb> cb_cancel;
    vr::Ref<u_sle> sle_findwhat;
    vr::Ref<u_sle> sle_replace;
    vr::Ref<u_st> st_replace;
    vr::Ref<u_cb> cb_replace;
    vr::Ref<u_cb> cb_replaceall;
    vr::Ref<zeb_u_ddlb> ddlb_searchdirection;

    // The dialog's own copy of the record it was opened with.
    n_cst_findattrib inv_findattrib;

    long_t open() override;
    // Copies the controls into the record; each request runs it first.
    VR_SCRIPT(void, zeb_default, ());
    VR_SCRIPT(void, zeb_findnext, ());
    VR_SCRIPT(void, zeb_replace, ());
    VR_SCRIPT(void, zeb_replaceall, ());

    virtual void cb_findnext_clicked() { TriggerEvent("zeb_findnext"); }
    virtual void cb_replace_clicked() { TriggerEvent("zeb_replace"); }
    virtual void cb_replaceall_clicked() { TriggerEvent("zeb_replaceall"); }
    virtual void cb_cancel_clicked() { vr::Close(self()); }

protected:
    void onCreated() override;
    find_dialog_parts parts() const;
};

class zev_w_replace : public zeb_w_replace {
    VR_CLASS(zev_w_replace, zeb_w_replace)
public:
    zev_w_replace()
    {
        setClassDefault("width", 1852);
        setClassDefault("height", 697);
    }
};
VR_LAYER(w_replace, zev_w_replace);
