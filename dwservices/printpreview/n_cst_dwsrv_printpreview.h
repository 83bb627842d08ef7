// The print-preview service of the DataPane control: switches the served DataPane's print preview and its
// rulers, reads and sets the preview zoom (directly, or through the zoom dialog w_zoom), answers the page
// numbers and counts down and across, and shows the first or the last page. It keeps no state of its own:
// preview, rulers and zoom are the DataPane's, read afresh on every call.
#pragma once

#include "dwservices/base/n_cst_dwsrv.h"

class zeb_n_cst_dwsrv_printpreview : public n_cst_dwsrv {
    VR_CLASS(zeb_n_cst_dwsrv_printpreview, n_cst_dwsrv)
public:
    // Page() and the like for row 1: -1 without a DataPane or when the answer is not a number.
    VR_FUNC(Integer, of_page, ());
    VR_FUNC(Integer, of_pagecount, ());
    VR_FUNC(Integer, of_pageacross, ());
    VR_FUNC(Integer, of_pagecountacross, ());
    // ScrollToRow's answer for the first or the last row; -1 without a DataPane.
    VR_FUNC(Integer, of_firstpage, ());
    VR_FUNC(Integer, of_lastpage, ());
    // NULL without a DataPane or for an answer that is not yes or no.
    VR_FUNC(Boolean, of_getenabled, ());
    // 1 written; -1 without a DataPane, for NULL, or when the DataPane refuses the value.
    VR_FUNC(Integer, of_setenabled, (const Boolean& ab_enabled));
    VR_FUNC(Integer, of_setzoom, (const Integer& ai_zoom));
    VR_FUNC(Integer, of_getzoom, ());
    VR_FUNC(Boolean, of_getruler, ());
    VR_FUNC(Integer, of_setruler, (const Boolean& ab_display));
    // Opens the zoom dialog on the served DataPane and answers the zoom it applied, 0 when cancelled, -1
    // when there is no DataPane, no zoom to start from, or the dialog cannot be opened.
    VR_FUNC(Integer, of_setzoom, ());

protected:
    // The number a Describe expression answers for row 1, -1 when it is not a number.
    virtual Integer of_evaluate(const std::string& as_expression);
    virtual Boolean of_getswitch(const std::string& as_property);
    virtual Integer of_setproperty(const std::string& as_property, const vr::Value& aa_value);
};
VR_LAYER(zev_n_cst_dwsrv_printpreview, zeb_n_cst_dwsrv_printpreview);
VR_LAYER(n_cst_dwsrv_printpreview, zev_n_cst_dwsrv_printpreview);
