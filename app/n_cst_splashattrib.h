// The splash screen's record: display time and texts handed to the splash window. A value record.
#pragma once

#include "runtime/core/nullable.h"
#include "runtime/core/object.h"

class zeb_n_cst_splashattrib : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_splashattrib, vr::NonVisualObject)
public:
    Integer ii_secondsvisible = integer_t{0};
    String is_application = std::string();
    String is_logo = std::string();
    String is_version = std::string();
    String is_copyright = std::string();
};
VR_LAYER(zev_n_cst_splashattrib, zeb_n_cst_splashattrib);
VR_LAYER(n_cst_splashattrib, zev_n_cst_splashattrib);
