// The framework's MDI frame window: the client area mdi_1 with its micro-help line and the frame menu, the
// Window and Tools commands (arrangements, minimize all, undo, customize toolbars), and two services a
// descendant switches on: the sheet manager and the status bar over the right end of the micro-help line.
#pragma once

#include "frame/n_cst_toolbarattrib.h"
#include "frame/n_cst_winsrv_sheetmanager.h"
#include "frame/n_cst_winsrv_statusbar.h"
#include "runtime/ui/mdi_client.h"
#include "windows/w_master.h"

class zeb_w_frame : public w_master {
    VR_CLASS(zeb_w_frame, w_master)
public:
    zeb_w_frame();

    VR_FIELD(vr::Ref<n_cst_winsrv_statusbar>, inv_statusbar);
    VR_FIELD(vr::Ref<n_cst_winsrv_sheetmanager>, inv_sheetmanager);
    vr::Ref<vr::MdiClient> mdi_1;

    VR_SCRIPT(long_t, activate, ());
    long_t resize(const ULong& sizetype, const Integer& newwidth, const Integer& newheight) override;
    long_t move(const Integer& xpos, const Integer& ypos) override;
    void zeb_postopen() override;
    void zeb_microhelp(const String& as_microhelp) override;

    // Opens the toolbar dialog; answers its closing number (1 OK, 0 cancelled), -1 when it could not open.
    VR_SCRIPT(Integer, zeb_toolbars, ());
    // Fills the record the toolbar dialog gets: the frame as owner, every choice enabled.
    VR_SCRIPT(void, zeb_pretoolbar, (n_cst_toolbarattrib & anv_toolbarattrib));
    VR_SCRIPT(Integer, zeb_cascade, ());
    VR_SCRIPT(Integer, zeb_tilehorizontal, ());
    VR_SCRIPT(Integer, zeb_tilevertical, ());
    VR_SCRIPT(Integer, zeb_minimizeall, ());
    VR_SCRIPT(Integer, zeb_undoarrange, ());
    VR_SCRIPT(Integer, zeb_layer, ());
    VR_FUNC(Integer, of_setsheetmanager, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_setstatusbar, (const Boolean& ab_switch));

protected:
    void onCreated() override;

private:
    Integer arrange(const char* as_event, int16_t ai_mode);
};
VR_LAYER(zev_w_frame, zeb_w_frame);
VR_LAYER(w_frame, zev_w_frame);
