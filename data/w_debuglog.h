// The debug log window: the debug service's log shown in a DataPane that shares the service's data, so
// that every message logged before or while it is open appears, newest scrolled into view; Print, Clear
// and Close buttons. The message column widens and narrows with the window.
#pragma once

#include "controls/u_cb.h"
#include "dwcontrol/u_dw.h"
#include "windows/w_main.h"

class zeb_w_debuglog : public w_main {
    VR_CLASS(zeb_w_debuglog, w_main)
public:
    zeb_w_debuglog();

    vr::Ref<u_dw> dw_debuglog;
    vr::Ref<u_cb> cb_print;
    vr::Ref<u_cb> cb_clear;
    vr::Ref<u_cb> cb_close;

    long_t open() override;
    long_t resize(const ULong& sizetype, const Integer& newwidth, const Integer& newheight) override;
    void zeb_preopen() override;
    // The DataPane's ScrollToRow and SetRedraw, for the debug service while it adds a message.
    VR_FUNC(Integer, of_dwscrolltorow, (const Long& al_row));
    VR_FUNC(Integer, of_dwsetredraw, (const Boolean& ab_switch));

    virtual void cb_print_clicked();
    virtual void cb_clear_clicked();
    virtual void cb_close_clicked();

protected:
    void onCreated() override;

private:
    int32_t ii_initcolwidth = 0;
    int32_t ii_initdwwidth = 0;
};

// The window as opened: a little lower than painted.
class zev_w_debuglog : public zeb_w_debuglog {
    VR_CLASS(zev_w_debuglog, zeb_w_debuglog)
public:
    zev_w_debuglog();
};
VR_LAYER(w_debuglog, zev_w_debuglog);
