// The record one find or replace request travels in between the find service and its two dialogs: the
// texts, the options with the switches that show and enable them, and the list of columns to look in. A
// value record: a variable holds its own instance and assignment copies every field, the arrays too.
#pragma once

#include "runtime/core/array.h"
#include "runtime/core/object.h"

class zeb_n_cst_findattrib : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_findattrib, vr::NonVisualObject)
public:
    // Where a dialog raises its requests by event name; the find service sets itself.
    vr::Ref<vr::Object> ipo_requestor;
    String is_find = std::string();
    String is_replacewith = std::string();
    Boolean ib_wholewordvisible = true;
    Boolean ib_wholewordenabled = true;
    // Carried and compared, never searched with.
    Boolean ib_wholeword = false;
    Boolean ib_matchcasevisible = true;
    Boolean ib_matchcaseenabled = true;
    Boolean ib_matchcase = false;
    Boolean ib_directionvisible = true;
    Boolean ib_directionenabled = true;
    // "up" in any case searches towards row 1, anything else towards the last row.
    String is_direction = std::string();
    Boolean ib_lookvisible = true;
    Boolean ib_lookenabled = true;
    // The chosen entry of the look-in list, from 1; 0 none.
    Integer ii_lookindex = int16_t(0);
    vr::Array<String> is_lookdata;
    vr::Array<String> is_lookdisplay;
};
VR_LAYER(zev_n_cst_findattrib, zeb_n_cst_findattrib);
VR_LAYER(n_cst_findattrib, zev_n_cst_findattrib);
