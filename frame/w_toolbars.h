// The toolbar dialog "Customize Toolbars": lists the toolbars of a frame and of its active sheet, lets the
// user show or hide each and choose its edge, and switches the application's large buttons and tool tips;
// Apply and OK write the changes to the windows, Cancel and every other close leave them.
#pragma once

#include <string>

#include "controls/u_cb.h"
#include "controls/u_cbx.h"
#include "controls/u_rb.h"
#include "controls/u_st.h"
#include "dwcontrol/u_dw.h"
#include "frame/n_cst_toolbarattrib.h"
#include "runtime/core/application.h"
#include "runtime/ui/group_box.h"
#include "windows/w_response.h"

class zeb_w_toolbars : public w_response {
    VR_CLASS(zeb_w_toolbars, w_response)
public:
    // One offered toolbar.
    struct os_toolbar {
        vr::Ref<vr::Window> w_owner;
        int16_t i_barindex = 0;
        bool b_visible = false;
        vr::ToolbarAlignment e_alignment = vr::ToolbarAlignment::Top;
        std::string s_title;
        std::string s_displayname;
    };

    zeb_w_toolbars();

    vr::Ref<u_st> st_selecttoolbar;
    vr::Ref<u_dw> dw_toolbars;
    vr::Ref<vr::GroupBox> gb_position;
    vr::Ref<u_rb> rb_top, rb_bottom, rb_left, rb_right, rb_floating;
    vr::Ref<vr::GroupBox> gb_app;
    vr::Ref<u_cbx> cbx_text, cbx_tips;
    vr::Ref<u_cb> cb_ok, cb_cancel, cb_apply;

    long_t open() override;
    long_t close() override;
    void zeb_default() override;
    void zeb_cancel() override;
    void zeb_apply() override;

    // The controls' scripts.
    virtual int32_t dw_toolbars_rowfocuschanged(const Long& currentrow);
    virtual int32_t dw_toolbars_itemchanged(const Long& row, const vr::Ref<vr::DwObject>& dwo, const String& data);
    virtual void cb_ok_clicked() { TriggerEvent("zeb_default"); }
    virtual void cb_cancel_clicked() { TriggerEvent("zeb_cancel"); }
    virtual void cb_apply_clicked() { TriggerEvent("zeb_apply"); }
    virtual void cbx_clicked() { cb_apply->setEnabled(true); }
    virtual void rb_top_clicked() { setAlignment(vr::ToolbarAlignment::Top); }
    virtual void rb_bottom_clicked() { setAlignment(vr::ToolbarAlignment::Bottom); }
    virtual void rb_left_clicked() { setAlignment(vr::ToolbarAlignment::Left); }
    virtual void rb_right_clicked() { setAlignment(vr::ToolbarAlignment::Right); }
    virtual void rb_floating_clicked() { setAlignment(vr::ToolbarAlignment::Floating); }

    const vr::Array<os_toolbar>& toolbars() const { return istr_toolbar; }
    int16_t returnCode() const { return ii_returncode; }

protected:
    void onCreated() override;

    int16_t ii_returncode = -99;
    int16_t ii_toolbarindex = 0;
    vr::Ref<vr::Application> iapp_object;
    vr::Array<os_toolbar> istr_toolbar;
    n_cst_toolbarattrib inv_toolbarattrib;

private:
    void setAlignment(vr::ToolbarAlignment ae_alignment);
    // Lists the toolbars of one window under the base name; the untitled counter starts afresh.
    void collect(const vr::Ref<vr::Window>& aw_window, const std::string& as_basename);
};
VR_LAYER(zev_w_toolbars, zeb_w_toolbars);
VR_LAYER(w_toolbars, zev_w_toolbars);
