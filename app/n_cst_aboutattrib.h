// The about box's record: what the application manager hands the about window. A value record: a variable
// holds its own instance and assignment copies every field.
#pragma once

#include "runtime/core/nullable.h"
#include "runtime/core/object.h"

class zeb_n_cst_aboutattrib : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_aboutattrib, vr::NonVisualObject)
public:
    String is_application = std::string();
    String is_logo = std::string();
    String is_version = std::string();
    String is_copyright = std::string();
};
VR_LAYER(zev_n_cst_aboutattrib, zeb_n_cst_aboutattrib);
VR_LAYER(n_cst_aboutattrib, zev_n_cst_aboutattrib);
