// The answer of the framework's sort and filter dialogs, a value record: ii_rc -99 while the dialog has not
// answered, 1 accepted (OK) and 0 cancelled; is_rs the new sort criteria or filter, "" when cancelled.
#pragma once

#include "runtime/core/nullable.h"
#include "runtime/core/object.h"

class zeb_n_cst_returnattrib : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_returnattrib, vr::NonVisualObject)
public:
    Integer ii_rc = integer_t{-99};
    String is_rs = std::string();
};
VR_LAYER(zev_n_cst_returnattrib, zeb_n_cst_returnattrib);
VR_LAYER(n_cst_returnattrib, zev_n_cst_returnattrib);
