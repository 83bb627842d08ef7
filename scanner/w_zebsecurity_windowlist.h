// The scanner's second window: lists the window classes of the chosen application's libraries, lets the user
// select any number of them, and runs the scan: each selected window is created by name without opening,
// handed to the security object and destroyed again, with the progress in the title and Cancel between
// two windows.
#pragma once

#include <string>
#include <vector>

#include "controls/u_cb.h"
#include "dwcontrol/u_dw.h"
#include "foundation/n_cst_string.h"
#include "windows/w_main.h"

class w_zebsecurity_windowlist : public w_main {
    VR_CLASS(w_zebsecurity_windowlist, w_main)
public:
    vr::Ref<u_dw> dw_windows;
    vr::Ref<u_cb> cb_exit;
    vr::Ref<u_cb> cb_cancel;
    vr::Ref<u_cb> cb_scan;

    bool ib_canceled = false;
    int16_t il_gutter = 0;
    std::string is_liblist;
    // The libraries of the list, read once as the scan's library list reads them (blanks around each path
    // are not part of it), in its order: a row's "lib" is its place here (its "bfl" shows the library, cut
    // to fit), and the scan is given these paths.
    std::vector<std::string> is_libraries;
    std::string is_app;
    n_cst_string inv_string;

    long_t open() override;
    long_t resize(const ULong& sizetype, const Integer& newwidth, const Integer& newheight) override;
    long_t closequery() override;
    void zeb_postopen() override;
    // The scan run over the selected rows.
    VR_SCRIPT(void, ue_scanlist, ());

    // The controls' scripts.
    virtual void cb_exit_clicked();
    virtual void cb_cancel_clicked();
    virtual void cb_scan_clicked();
    virtual integer_t dw_windows_zeb_clear();

    // True while a scan run is in progress.
    bool isScanning() const { return ib_running; }

protected:
    void onCreated() override;

private:
    bool ib_running = false;  // a run is in progress: a second Scan is ignored
    bool ib_closeafterrun = false;  // Exit or the title bar asked to close during a run
};
