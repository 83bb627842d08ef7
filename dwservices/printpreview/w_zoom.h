// The zoom dialog: the user picks a preview zoom from five presets or types a percentage, watches it on a
// sample (a print preview of a copy of the target DataPane's rows), and applies it to the target with
// Apply or OK. It answers the zoom last applied (OK), or 0 (Cancel, Esc, the close box). Opened by the
// print-preview service's of_setzoom with an n_cst_zoomattrib record.
#pragma once

#include "controls/u_cb.h"
#include "controls/u_em.h"
#include "controls/u_rb.h"
#include "controls/u_st.h"
#include "dwcontrol/u_dw.h"
#include "dwservices/printpreview/n_cst_zoomattrib.h"
#include "runtime/ui/group_box.h"
#include "windows/w_response.h"

class zeb_w_zoom : public w_response {
    VR_CLASS(zeb_w_zoom, w_response)
public:
    zeb_w_zoom();

    vr::Ref<u_rb> rb_200;
    vr::Ref<u_rb> rb_100;
    vr::Ref<u_rb> rb_75;
    vr::Ref<u_rb> rb_50;
    vr::Ref<u_rb> rb_25;
    vr::Ref<u_st> st_1;
    vr::Ref<u_em> em_zoom;
    vr::Ref<u_cb> cb_ok;
    vr::Ref<u_cb> cb_cancel;
    vr::Ref<u_cb> cb_apply;
    vr::Ref<u_dw> dw_preview;
    vr::Ref<vr::GroupBox> gb_1;
    vr::Ref<vr::GroupBox> gb_3;

    long_t close() override;
    long_t open() override;
    void zeb_default() override;
    void zeb_cancel() override;
    void zeb_apply() override;

    // The controls' scripts.
    virtual void rb_200_clicked() { of_preset(*rb_200, 200); }
    virtual void rb_100_clicked() { of_preset(*rb_100, 100); }
    virtual void rb_75_clicked() { of_preset(*rb_75, 75); }
    virtual void rb_50_clicked() { of_preset(*rb_50, 50); }
    virtual void rb_25_clicked() { of_preset(*rb_25, 25); }
    virtual long_t em_zoom_enchange();
    virtual void cb_ok_clicked() { TriggerEvent("zeb_default"); }
    virtual void cb_cancel_clicked() { TriggerEvent("zeb_cancel"); }
    virtual void cb_apply_clicked() { TriggerEvent("zeb_apply"); }

protected:
    void onCreated() override;
    // A preset's radio button was clicked: the sample and the percent field follow it.
    virtual void of_preset(u_rb& arb_preset, int16_t ai_zoom);
    // The percent field as a number ("%" taken out); NULL when it holds none.
    virtual Integer of_typedzoom();
    // The radio button of a preset zoom; null for any other value.
    vr::Ref<u_rb> presetButton(int32_t zoom) const;

    // -99 undecided, 0 cancelled, else the zoom last applied to the target.
    Integer ii_rc = integer_t{-99};
    n_cst_zoomattrib inv_zoomattrib;

private:
    // OK or Cancel has given the answer: the close event leaves it as it is.
    bool ib_answered = false;
};

// The middle layer: its own height.
class zev_w_zoom : public zeb_w_zoom {
    VR_CLASS(zev_w_zoom, zeb_w_zoom)
protected:
    void onCreated() override;
};

// The zoom dialog applications open: its own position.
class w_zoom : public zev_w_zoom {
    VR_CLASS(w_zoom, zev_w_zoom)
protected:
    void onCreated() override;
};
