// The scanner's first window: lists the applications registered in the platform INI file with their main
// library, sorted by a click on the Application header; Select or a double-click opens the window list of
// the chosen application and closes this window.
#pragma once

#include <string>

#include "controls/u_cb.h"
#include "dwcontrol/u_dw.h"
#include "windows/w_main.h"

class w_zebsecurity_applist : public w_main {
    VR_CLASS(w_zebsecurity_applist, w_main)
public:
    vr::Ref<u_dw> dw_applications;
    vr::Ref<u_cb> cb_exit;
    vr::Ref<u_cb> cb_select;

    int16_t il_gutter = 50;
    std::string is_bfinifile;
    std::string is_libpath;

    VR_FUNC(String, of_getbfinifile, ());
    long_t open() override;
    long_t resize(const ULong& sizetype, const Integer& newwidth, const Integer& newheight) override;
    void zeb_postopen() override;

    // The controls' scripts.
    virtual int32_t dw_applications_doubleclicked(int32_t xpos, int32_t ypos, int32_t row, vr::Ref<vr::DwObject> dwo);
    virtual int32_t dw_applications_rowfocuschanged(int32_t currentrow);
    virtual void cb_exit_clicked();
    virtual void cb_select_clicked();

protected:
    void onCreated() override;
};
