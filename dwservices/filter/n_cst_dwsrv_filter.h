// The filter service of the DataPane control: sets a filter string, applies it, and lets the user build one
// in the engine's own dialog (style 0), the extended dialog w_filterextended (1) or the simple dialog
// w_filtersimple (2), opened by class name with a record of the filterable columns.
#pragma once

#include "dwservices/base/n_cst_dwsrv.h"
#include "dwservices/filter/n_cst_filterattrib.h"

class zeb_n_cst_dwsrv_filter : public n_cst_dwsrv {
    VR_CLASS(zeb_n_cst_dwsrv_filter, n_cst_dwsrv)
public:
    VR_SCRIPT(Integer, zeb_filterdlg, ());
    VR_FUNC(Boolean, of_getvisibleonly, ()) { return ib_visibleonly; }
    VR_FUNC(String, of_getfilter, ());
    VR_FUNC(Integer, of_filter, ());
    VR_FUNC(Integer, of_setvisibleonly, (const Boolean& ab_visible));
    VR_FUNC(Integer, of_setfilter, (const String& as_format));
    VR_FUNC(Integer, of_setexclude, (const StringArray& as_excludecols));
    VR_FUNC(Integer, of_setstyle, (const Integer& ai_style));
    VR_FUNC(Integer, of_getstyle, ()) { return ii_style; }
    VR_FUNC(Integer, of_getexclude, (StringArray& as_excludecols));

protected:
    virtual Integer of_buildfilterattrib(n_cst_filterattrib& anv_filterattrib);

    Integer ii_style = integer_t{0};
    StringArray is_excludecolumns;
    Boolean ib_visibleonly = true;
};
VR_LAYER(zev_n_cst_dwsrv_filter, zeb_n_cst_dwsrv_filter);
VR_LAYER(n_cst_dwsrv_filter, zev_n_cst_dwsrv_filter);
