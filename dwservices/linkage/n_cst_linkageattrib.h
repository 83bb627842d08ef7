// The column pairs that link a detail DataPane to its master: entry i of is_mastercolarg (a master column)
// goes with entry i of is_detailcolarg (a detail column). A value record: a variable holds its own
// instance, and assigning one record to another copies both lists.
#pragma once

#include "runtime/core/array.h"
#include "runtime/core/object.h"

class zeb_n_cst_linkageattrib : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_linkageattrib, vr::NonVisualObject)
public:
    vr::Array<String> is_mastercolarg;
    vr::Array<String> is_detailcolarg;
};
VR_LAYER(zev_n_cst_linkageattrib, zeb_n_cst_linkageattrib);
VR_LAYER(n_cst_linkageattrib, zev_n_cst_linkageattrib);
