// The SQL spy window: the spy's history in a read-only edit scrolled to its end, a check box that switches
// the pausing of statements on and off, and Clear, Save and Print buttons that call the spy. Only the spy
// opens it and keeps it up to date (of_updatehistory, of_updatebatchmode).
#pragma once

#include "controls/u_cb.h"
#include "controls/u_cbx.h"
#include "controls/u_mle.h"
#include "controls/u_st.h"
#include "windows/w_popup.h"

class zeb_w_sqlspy : public w_popup {
    VR_CLASS(zeb_w_sqlspy, w_popup)
public:
    zeb_w_sqlspy();

    vr::Ref<u_cb> cb_print;
    vr::Ref<u_cb> cb_save;
    vr::Ref<u_cbx> cbx_batchmode;
    vr::Ref<u_mle> mle_history;
    vr::Ref<u_cb> cb_clear;
    vr::Ref<u_st> st_history;

    void zeb_preopen() override;
    // The spy's history shown and scrolled to its end: 1, -1 when the spy is gone.
    VR_FUNC(Integer, of_updatehistory, ());
    // The check box ticked exactly when the spy is out of batch mode: 1, -1 when the spy is gone.
    VR_FUNC(Integer, of_updatebatchmode, ());

    virtual void cb_clear_clicked();
    virtual void cb_save_clicked();
    virtual void cb_print_clicked();
    virtual void cbx_batchmode_clicked();

protected:
    void onCreated() override;
};

// The window as opened: a little larger than painted, on another system colour, with a check box as wide as
// the history.
class zev_w_sqlspy : public zeb_w_sqlspy {
    VR_CLASS(zev_w_sqlspy, zeb_w_sqlspy)
public:
    zev_w_sqlspy();

protected:
    void onCreated() override;
};
VR_LAYER(w_sqlspy, zev_w_sqlspy);
