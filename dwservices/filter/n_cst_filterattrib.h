// What a framework filter dialog needs from the filter service, a value record: the filter in force, the
// filterable columns and computed fields (an excluded one holds "" at its place) with their shown and
// database names, and the served DataPane.
#pragma once

#include "runtime/core/array.h"
#include "runtime/core/object.h"
#include "runtime/datapane/view/datapane_control.h"

class zeb_n_cst_filterattrib : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_filterattrib, vr::NonVisualObject)
public:
    String is_filter = std::string();
    vr::Array<String> is_columns;
    vr::Array<String> is_colnamedisplay;
    vr::Array<String> is_dbnames;
    vr::Ref<vr::DataPaneControl> idw_dw;
};
VR_LAYER(zev_n_cst_filterattrib, zeb_n_cst_filterattrib);
VR_LAYER(n_cst_filterattrib, zev_n_cst_filterattrib);
