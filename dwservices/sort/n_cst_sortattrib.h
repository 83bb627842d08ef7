// What a framework sort dialog needs from the sort service: the columns that may be sorted, the name to
// show for each, whether each sorts on its display value, and the criteria in force.
#pragma once

#include "runtime/core/array.h"
#include "runtime/core/object.h"

class zeb_n_cst_sortattrib : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_sortattrib, vr::NonVisualObject)
public:
    String is_sort = std::string();
    vr::Array<String> is_sortcolumns;
    vr::Array<String> is_colnamedisplay;
    vr::Array<Boolean> ib_usedisplay;
    vr::Array<String> is_origcolumns;
    vr::Array<String> is_origorder;
};
VR_LAYER(zev_n_cst_sortattrib, zeb_n_cst_sortattrib);
VR_LAYER(n_cst_sortattrib, zev_n_cst_sortattrib);
