// The list-selection service's forms of of_open and the exchange of the request record with w_selection.
#include "dwservices/selection/n_cst_selection.h"

#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/ui/window.h"

// Each short form of of_open fills in defaults and ends in one of the two full forms, which pack
// their arguments into a request record and pass it to openWith. openWith sends a copy of that
// record to the modal dialog through the global message object and takes the answer from the same
// place. Because one slot serves both directions, it has to be cleared, used for opening, and read
// in that order. The result of a call is the number of values returned, with 0 for no choice.
VR_DEFINE(zeb_n_cst_selection, zev_n_cst_selection, n_cst_selection)

using Integer = zeb_n_cst_selection::Integer;
using String = zeb_n_cst_selection::String;

// Overwrites request with the dialog's answer and replaces aa_returnval on each call, so values
// from an earlier call do not survive. Two return columns and OK on a row give 2; a cancelled
// dialog gives 0.
int16_t zeb_n_cst_selection::openWith(n_cst_selectionattrib& request, AnyArray& aa_returnval)
{
    vr::Ref<n_cst_selectionattrib> parm = vr::create<n_cst_selectionattrib>();
    *parm.checked() = request;
    // An earlier exchange's record must not be read as this one's answer when the dialog cannot open.
    if (vr::globals().message.isValid()) vr::globals().message->PowerObjectParm.reset();
    vr::Ref<vr::Window> lw_selection;
    vr::OpenWithParm(lw_selection, vr::Value(vr::Ref<vr::Object>(parm)), "w_selection");
    vr::Ref<n_cst_selectionattrib> answer;
    if (vr::globals().message.isValid()) answer = vr::globals().message->PowerObjectParm.as<n_cst_selectionattrib>();
    // Cleared before the answer is examined, so a dialog that hands nothing back yields an empty
    // array and 0.
    request.ia_returnval = AnyArray();
    // The message can still hold the request itself when no answer was put there. Taking that for
    // an answer would destroy parm here and again below.
    if (answer.isValid() && !answer.sameAs(parm)) {
        // The fields are copied out first, because the answer belongs to this method and is
        // destroyed two steps later.
        request = *answer.checked();
        vr::globals().message->PowerObjectParm.reset();
        vr::destroy(answer);
    }
    vr::destroy(parm);
    aa_returnval = request.ia_returnval;
    return static_cast<int16_t>(request.ia_returnval.upperBound());
}

// Leaves the transaction empty, which is what makes the dialog take its rows from ipo_data. A
// SELECT gives no list in this form, since the dialog needs a connected transaction to build one.
Integer zeb_n_cst_selection::of_open(const String& as_dataobject, AnyArray& aa_returnval, ObjectArray& apo_object,
                                     const StringArray& as_colreturn, const String& as_title)
{
    n_cst_selectionattrib lnv_request;
    lnv_request.is_dataobject = as_dataobject;
    lnv_request.ipo_data = apo_object;
    lnv_request.is_columnreturn = as_colreturn;
    lnv_request.is_title = as_title;
    return openWith(lnv_request, aa_returnval);
}

Integer zeb_n_cst_selection::of_open(const String& as_dataobject, AnyArray& aa_returnval, vr::Ref<n_tr>& atr_object,
                                     const StringArray& as_colreturn, const AnyArray& aa_argument, const String& as_title)
{
    n_cst_selectionattrib lnv_request;
    lnv_request.is_dataobject = as_dataobject;
    lnv_request.itr_object = atr_object;
    lnv_request.is_columnreturn = as_colreturn;
    // The record holds twenty arguments, so further ones are dropped; three given arguments fill 1
    // to 3 and leave 4 to 20 unset.
    for (long i = 1; i <= 20 && i <= aa_argument.upperBound(); ++i) lnv_request.ia_argument[i] = aa_argument[i];
    lnv_request.is_title = as_title;
    return openWith(lnv_request, aa_returnval);
}

namespace {

vr::Array<vr::Value> unsetArguments() { return vr::Array<vr::Value>::bounded(20); }

}  // namespace

Integer zeb_n_cst_selection::of_open(const String& as_dataobject, AnyArray& aa_returnval)
{
    // A named empty reference is needed because the parameter is a non-const reference; its type
    // also picks the transaction form over the one that takes rows.
    vr::Ref<n_tr> ltr_none;
    return of_open(as_dataobject, aa_returnval, ltr_none, StringArray(), unsetArguments(), is_defaulttitle);
}

Integer zeb_n_cst_selection::of_open(const String& as_dataobject, AnyArray& aa_returnval, vr::Ref<n_tr>& atr_object)
{
    return of_open(as_dataobject, aa_returnval, atr_object, StringArray(), unsetArguments(), is_defaulttitle);
}

Integer zeb_n_cst_selection::of_open(const String& as_dataobject, AnyArray& aa_returnval, vr::Ref<n_tr>& atr_object,
                                     const StringArray& as_colreturn)
{
    return of_open(as_dataobject, aa_returnval, atr_object, as_colreturn, unsetArguments(), is_defaulttitle);
}

Integer zeb_n_cst_selection::of_open(const String& as_dataobject, AnyArray& aa_returnval, vr::Ref<n_tr>& atr_object,
                                     const StringArray& as_colreturn, const AnyArray& aa_argument)
{
    return of_open(as_dataobject, aa_returnval, atr_object, as_colreturn, aa_argument, is_defaulttitle);
}

Integer zeb_n_cst_selection::of_open(const String& as_dataobject, AnyArray& aa_returnval, ObjectArray& apo_object)
{
    return of_open(as_dataobject, aa_returnval, apo_object, StringArray(), is_defaulttitle);
}

Integer zeb_n_cst_selection::of_open(const String& as_dataobject, AnyArray& aa_returnval, ObjectArray& apo_object,
                                     const StringArray& as_colreturn)
{
    return of_open(as_dataobject, aa_returnval, apo_object, as_colreturn, is_defaulttitle);
}

Integer zeb_n_cst_selection::of_open(const String& as_dataobject, AnyArray& aa_returnval, const StringArray& as_colreturn)
{
    vr::Ref<n_tr> ltr_none;
    return of_open(as_dataobject, aa_returnval, ltr_none, as_colreturn, unsetArguments(), is_defaulttitle);
}

Integer zeb_n_cst_selection::of_open(const String& as_dataobject, AnyArray& aa_returnval, const StringArray& as_colreturn,
                                     const String& as_title)
{
    vr::Ref<n_tr> ltr_none;
    return of_open(as_dataobject, aa_returnval, ltr_none, as_colreturn, unsetArguments(), as_title);
}
