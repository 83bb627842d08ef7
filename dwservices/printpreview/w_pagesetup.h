// The page-setup dialog: edits a copy of the page-setup structure (margins in the DataPane's units, shown
// in inches or centimetres for units of thousandths; orientation; paper size and source from the caller's
// lists or the default tables), keeps each margin at or above the caller's minimum, and hands the copy back
// however it closes, marked as confirmed only by OK. Opened by the platform service's of_pagesetupdlg.
#pragma once

#include "controls/u_cb.h"
#include "controls/u_ddlb.h"
#include "controls/u_em.h"
#include "controls/u_gb.h"
#include "controls/u_rb.h"
#include "controls/u_st.h"
#include "dwcontrol/s_pagesetupattrib.h"
#include "windows/w_response.h"

class zeb_w_pagesetup : public w_response {
    VR_CLASS(zeb_w_pagesetup, w_response)
public:
    zeb_w_pagesetup();

    vr::Ref<u_st> st_size;
    vr::Ref<u_st> st_source;
    vr::Ref<u_rb> rb_portrait;
    vr::Ref<u_rb> rb_landscape;
    vr::Ref<u_gb> gb_margins;
    vr::Ref<u_gb> gb_orientation;
    vr::Ref<u_ddlb> ddlb_size;
    vr::Ref<u_ddlb> ddlb_source;
    vr::Ref<u_gb> gb_paper;
    vr::Ref<u_cb> cb_ok;
    vr::Ref<u_cb> cb_cancel;
    vr::Ref<u_st> st_left;
    vr::Ref<u_st> st_top;
    vr::Ref<u_em> em_left;
    vr::Ref<u_em> em_top;
    vr::Ref<u_st> st_right;
    vr::Ref<u_st> st_bottom;
    vr::Ref<u_em> em_right;
    vr::Ref<u_em> em_bottom;

    long_t close() override;
    long_t open() override;
    void zeb_default() override;
    void zeb_cancel() override;
    // Checks its arguments only: 1 for the options "SizeToIndex" and "IndexToSize" (any case), else -1.
    VR_FUNC(Integer, of_convertsizeandindex, (const Integer& ai_value, const String& as_option));

    // The controls' scripts.
    virtual void cb_ok_clicked() { TriggerEvent("zeb_default"); }
    virtual void cb_cancel_clicked() { TriggerEvent("zeb_cancel"); }
    virtual void em_left_modified() { of_checkminimum(*em_left, istr_pagesetup.i_minmarginleft, "left"); }
    virtual void em_top_modified() { of_checkminimum(*em_top, istr_pagesetup.i_minmargintop, "top"); }
    virtual void em_right_modified() { of_checkminimum(*em_right, istr_pagesetup.i_minmarginright, "right"); }
    virtual void em_bottom_modified() { of_checkminimum(*em_bottom, istr_pagesetup.i_minmarginbottom, "bottom"); }

protected:
    void onCreated() override;
    // The margin check of one edit: a number below the side's minimum is reported and replaced by the
    // minimum. False when it was below.
    virtual bool of_checkminimum(u_em& aem_margin, int16_t ai_minimum, const std::string& as_side);
    // The value of one margin edit in the DataPane's units; false (after telling the user) when it does not
    // fit the structure's 16-bit field.
    virtual bool of_readmargin(u_em& aem_margin, const std::string& as_side, int16_t& ai_margin);

    s_pagesetupattrib istr_pagesetup;
};
VR_LAYER(zev_w_pagesetup, zeb_w_pagesetup);
VR_LAYER(w_pagesetup, zev_w_pagesetup);
