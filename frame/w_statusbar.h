// The status bar's window: a borderless popup over the right end of the frame's micro-help line holding the
// generated DataPane dw_statusbar. It places itself by the frame, paints itself in the system's button face,
// refreshes the memory and resource items on its timer (warning colour below their thresholds), hides while
// the frame moves and comes back half a second after, and hands clicks on its items to the service.
#pragma once

#include <string>

#include "dwcontrol/u_dw.h"
#include "runtime/core/environment.h"
#include "services/n_cst_platform.h"
#include "windows/w_popup.h"

class zeb_w_frame;
class zeb_n_cst_winsrv_statusbar;

class zeb_w_statusbar : public w_popup {
    VR_CLASS(zeb_w_statusbar, w_popup)
public:
    zeb_w_statusbar();

    vr::Ref<u_dw> dw_statusbar;

    long_t open() override;
    long_t close() override;
    long_t move(const Integer&, const Integer&) override { return vr::defaultAnswer(); }
    long_t resize(const ULong&, const Integer&, const Integer&) override { return vr::defaultAnswer(); }
    void zeb_controlgotfocus(const vr::Ref<vr::Control>&) override {}
    VR_SCRIPT(long_t, timer, ());
    VR_SCRIPT(long_t, wininichange, (const String& section));

    // 1; -1 for NULL or a negative number. 0 stops the refresh.
    VR_FUNC(Integer, of_setrefreshrate, (const Integer& ai_seconds));
    // Hides the bar, places it and shows it again half a second later: 1; -1 without a frame.
    VR_FUNC(Integer, of_refreshposition, ());
    // Builds the DataPane from the service's syntax, sizes, places and refreshes the bar: 1 / -1.
    VR_FUNC(Integer, of_createvisuals, ());
    VR_FUNC(Integer, of_updatevisuals, (const String& as_id, const String& as_type, const String& as_value));
    VR_FUNC(Integer, of_updatetimerformat, (const String& as_format));
    VR_FUNC(Integer, of_updatedwtimerinterval, (const Long& ai_milliseconds));
    // The colour number of "red green blue".
    VR_FUNC(Long, of_color, (const String& as_rgb));
    VR_FUNC(Integer, of_getsystemsettings, ());
    VR_FUNC(Integer, of_refreshvisuals, ());
    VR_FUNC(Integer, of_refreshcolors, ());
    VR_FUNC(Integer, of_setposition, ());

    // The scripts of dw_statusbar.
    virtual int32_t dw_statusbar_clicked(const Integer& xpos, const Integer& ypos, const Long& row,
                                         const vr::Ref<vr::DwObject>& dwo);
    virtual int32_t dw_statusbar_doubleclicked(const Integer& xpos, const Integer& ypos, const Long& row,
                                               const vr::Ref<vr::DwObject>& dwo);
    virtual int32_t dw_statusbar_getfocus() { return vr::defaultAnswer(); }
    virtual int32_t dw_statusbar_rbuttondown(const Integer& xpos, const Integer& ypos, const Long& row,
                                             const vr::Ref<vr::DwObject>& dwo);
    virtual int32_t dw_statusbar_rbuttonup(const Integer& xpos, const Integer& ypos, const Long& row,
                                           const vr::Ref<vr::DwObject>& dwo);

    // What the window holds, for inspection.
    int64_t buttonFace() const { return il_buttonface; }
    int32_t borderHeight() const { return ii_borderheight; }
    int32_t borderWidth() const { return ii_borderwidth; }
    int32_t maxWidth() const { return ii_winmaxwidth; }
    int16_t secondsToRefresh() const { return ii_secondstorefresh; }

protected:
    void onCreated() override;

    vr::Ref<zeb_w_frame> iw_parentwindow;
    vr::Ref<n_cst_platform> inv_platform;
    vr::Ref<vr::Environment> ienv_object;
    int64_t il_warningcolor = 255;
    int64_t il_buttonface = 12632256;
    int32_t ii_borderheight = 0;
    int32_t ii_borderwidth = 0;
    int16_t ii_secondstorefresh = 60;
    bool ib_win95 = false;
    int32_t ii_winmaxwidth = 0;

private:
    // The frame's status bar service, when both are there.
    vr::Ref<zeb_n_cst_winsrv_statusbar> service() const;
    // Hands a mouse action to the service's hook, then gives the focus back to the frame.
    void toService(const char* as_hook, const Integer& xpos, const Integer& ypos, const vr::Ref<vr::DwObject>& dwo);
    int32_t microHelpHeight() const;
};
VR_LAYER(zev_w_statusbar, zeb_w_statusbar);
VR_LAYER(w_statusbar, zev_w_statusbar);
