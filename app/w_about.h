// The about box: the application's logo, display name, version and legal notice from the about record,
// with a title built from the name; OK closes it.
#pragma once

#include "app/n_cst_aboutattrib.h"
#include "controls/u_cb.h"
#include "controls/u_p.h"
#include "controls/u_st.h"
#include "windows/w_response.h"

class zeb_w_about : public w_response {
    VR_CLASS(zeb_w_about, w_response)
public:
    zeb_w_about();

    vr::Ref<u_p> p_about;
    vr::Ref<u_st> st_application;
    vr::Ref<u_st> st_version;
    vr::Ref<u_cb> cb_ok;
    vr::Ref<u_st> st_copyright;

    long_t open() override;
    void zeb_default() override { vr::Close(self()); }
    // The box has no cancel: the window stays open.
    void zeb_cancel() override { Super::zeb_cancel(); }

    virtual void cb_ok_clicked() { TriggerEvent("zeb_default"); }

protected:
    void onCreated() override;

    n_cst_aboutattrib inv_aboutattrib;
};
VR_LAYER(zev_w_about, zeb_w_about);

// The about window applications open: its own layout.
class w_about : public zev_w_about {
    VR_CLASS(w_about, zev_w_about)
protected:
    void onCreated() override;
};
