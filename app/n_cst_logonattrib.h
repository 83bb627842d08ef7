// The logon window's record: what the manager offers (user ID, logo, name, the object that logs on) and
// what the window answers (ii_rc: 1 logged on, -1 refused, 0 cancelled, -99 no answer yet). A value record.
// The password travels only into the logon call: the window clears it before it hands the record back.
#pragma once

#include "runtime/core/nullable.h"
#include "runtime/core/object.h"

class zeb_n_cst_logonattrib : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_logonattrib, vr::NonVisualObject)
public:
    Integer ii_rc = integer_t{-99};
    String is_userid = std::string();
    String is_password = std::string();
    String is_logo = std::string();
    String is_appname = std::string();
    vr::Ref<vr::Object> ipo_source;
};
VR_LAYER(zev_n_cst_logonattrib, zeb_n_cst_logonattrib);
VR_LAYER(n_cst_logonattrib, zev_n_cst_logonattrib);
