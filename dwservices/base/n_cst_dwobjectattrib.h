// The record of one described DataPane object that of_describe fills: its name, its column type and the
// value of one attribute, each replaced by an error text when the engine could not describe it.
#pragma once

#include "runtime/core/object.h"

class zeb_n_cst_dwobjectattrib : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_dwobjectattrib, vr::NonVisualObject)
public:
    String is_column = std::string();
    String is_datatype = std::string();
    String is_value = std::string();
};
VR_LAYER(zev_n_cst_dwobjectattrib, zeb_n_cst_dwobjectattrib);
VR_LAYER(n_cst_dwobjectattrib, zev_n_cst_dwobjectattrib);
