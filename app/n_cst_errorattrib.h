// One message of the error service: what to show, how the user answered, and what the log and the mail
// carry. A value record shared by the error service and the message window (each holds its own copy).
#pragma once

#include "runtime/builtins/platform_enums.h"
#include "runtime/core/nullable.h"
#include "runtime/core/object.h"

class zeb_n_cst_errorattrib : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_errorattrib, vr::NonVisualObject)
public:
    Integer ii_rc = integer_t{-99};  // 1 answered, 0 cancelled, -99 unanswered
    Integer ii_buttonclicked = integer_t{0};
    String is_title = std::string();
    String is_text = std::string();
    vr::Nullable<vr::Icon> ie_icon = vr::Icon::Information;
    vr::Nullable<vr::Button> ie_buttonstyle = vr::Button::OK;
    Integer ii_default = integer_t{0};
    Integer ii_severity = integer_t{0};
    Boolean ib_print = false;
    Boolean ib_userinput = false;
    String is_usertext = std::string();
    Integer ii_timeout = integer_t{0};
    NDateTime idt_date;
    String is_user = std::string();
};
VR_LAYER(zev_n_cst_errorattrib, zeb_n_cst_errorattrib);
VR_LAYER(n_cst_errorattrib, zev_n_cst_errorattrib);
