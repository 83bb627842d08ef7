// The request and answer of the list-selection dialog: what to list (a DataPane object name, DataPane
// source text or one read-only SELECT), through which transaction or from which rows, with which retrieval
// arguments and title, and which columns come back; the dialog fills in the chosen values. A value record:
// a variable holds its own instance and assignment copies every field (references stay references).
//
// is_dataobject is code's choice, never the user's: a SELECT given here runs as it is written (read-only,
// one statement), so no text a user typed may reach it.
#pragma once

#include "data/n_tr.h"
#include "runtime/core/array.h"
#include "runtime/core/object.h"

class zeb_n_cst_selectionattrib : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_selectionattrib, vr::NonVisualObject)
public:
    vr::Array<vr::Value> ia_returnval;
    vr::Array<vr::Value> ia_argument = vr::Array<vr::Value>::bounded(20);
    String is_dataobject = std::string();
    vr::Array<String> is_columnreturn;
    String is_title = std::string();
    vr::Ref<n_tr> itr_object;
    // The rows to show without a transaction: objects that hand over their members in column order
    // (selection_row).
    vr::Array<vr::Ref<vr::Object>> ipo_data;
};
VR_LAYER(zev_n_cst_selectionattrib, zeb_n_cst_selectionattrib);
VR_LAYER(n_cst_selectionattrib, zev_n_cst_selectionattrib);
