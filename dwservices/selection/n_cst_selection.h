// The list-selection service: shows a list in the modal dialog w_selection and hands back the values of the
// chosen row's return columns. Ten forms of of_open, eight of which fill in defaults (no transaction, no
// return columns, twenty unset arguments, the title "Open") and call one of the two full forms. A value
// class: callers declare one and call it.
#pragma once

#include "data/n_tr.h"
#include "dwservices/selection/n_cst_selectionattrib.h"
#include "runtime/core/array.h"
#include "runtime/core/object.h"

class zeb_n_cst_selection : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_selection, vr::NonVisualObject)
public:
    using AnyArray = vr::Array<vr::Value>;
    using ObjectArray = vr::Array<vr::Ref<vr::Object>>;
    using StringArray = vr::Array<String>;

    // The full forms: rows as data, and rows through a transaction.
    VR_FUNC(Integer, of_open, (const String& as_dataobject, AnyArray& aa_returnval, ObjectArray& apo_object,
                               const StringArray& as_colreturn, const String& as_title));
    VR_FUNC(Integer, of_open, (const String& as_dataobject, AnyArray& aa_returnval, vr::Ref<n_tr>& atr_object,
                               const StringArray& as_colreturn, const AnyArray& aa_argument, const String& as_title));
    VR_FUNC(Integer, of_open, (const String& as_dataobject, AnyArray& aa_returnval));
    VR_FUNC(Integer, of_open, (const String& as_dataobject, AnyArray& aa_returnval, vr::Ref<n_tr>& atr_object));
    VR_FUNC(Integer, of_open, (const String& as_dataobject, AnyArray& aa_returnval, vr::Ref<n_tr>& atr_object,
                               const StringArray& as_colreturn));
    VR_FUNC(Integer, of_open, (const String& as_dataobject, AnyArray& aa_returnval, vr::Ref<n_tr>& atr_object,
                               const StringArray& as_colreturn, const AnyArray& aa_argument));
    VR_FUNC(Integer, of_open, (const String& as_dataobject, AnyArray& aa_returnval, ObjectArray& apo_object));
    VR_FUNC(Integer, of_open, (const String& as_dataobject, AnyArray& aa_returnval, ObjectArray& apo_object,
                               const StringArray& as_colreturn));
    VR_FUNC(Integer, of_open, (const String& as_dataobject, AnyArray& aa_returnval, const StringArray& as_colreturn));
    VR_FUNC(Integer, of_open, (const String& as_dataobject, AnyArray& aa_returnval, const StringArray& as_colreturn,
                               const String& as_title));

protected:
    String is_defaulttitle = std::string("Open");

private:
    // Opens the dialog with a copy of the request and takes the values of the record it hands back.
    int16_t openWith(n_cst_selectionattrib& request, AnyArray& aa_returnval);
};
VR_LAYER(zev_n_cst_selection, zeb_n_cst_selection);
VR_LAYER(n_cst_selection, zev_n_cst_selection);
