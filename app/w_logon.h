// The logon dialog: shows the logon record's user ID and logo, checks that a user ID and a password were
// typed, hands them to the record's source (its zeb_logon, raised by name) and closes with the record and
// the answer: 1 logged on, -1 refused, 0 cancelled. The password never goes back in the record. The
// extension layer offers the application INI file's default logon value, empty unless an application sets
// one.
#pragma once

#include "app/n_cst_logonattrib.h"
#include "controls/u_cb.h"
#include "controls/u_p.h"
#include "controls/u_sle.h"
#include "controls/u_st.h"
#include "windows/w_response.h"

class zeb_w_logon : public w_response {
    VR_CLASS(zeb_w_logon, w_response)
public:
    zeb_w_logon();

    vr::Ref<u_p> p_logo;
    vr::Ref<u_st> st_help;
    vr::Ref<u_cb> cb_ok;
    vr::Ref<u_cb> cb_cancel;
    vr::Ref<u_sle> sle_userid;
    vr::Ref<u_sle> sle_password;
    vr::Ref<u_st> st_2;
    vr::Ref<u_st> st_3;

    long_t close() override;
    long_t open() override;
    void zeb_default() override;
    void zeb_cancel() override;

    // The controls' scripts.
    virtual void cb_ok_clicked() { TriggerEvent("zeb_default"); }
    virtual void cb_cancel_clicked() { TriggerEvent("zeb_cancel"); }

protected:
    void onCreated() override;

    n_cst_logonattrib inv_logonattrib;

private:
    // Hands the record back (without the password) and closes; the first closing path wins.
    void closeWithRecord();
    bool ib_closing = false;
};
VR_LAYER(zev_w_logon, zeb_w_logon);

// The logon window applications open: its own layout, and the fields filled from the application INI
// file's [Logon] Default value when one is set.
class w_logon : public zev_w_logon {
    VR_CLASS(w_logon, zev_w_logon)
public:
    using Super::Super;
    long_t open() override;

protected:
    void onCreated() override;
};
