// The transaction registration service's table.
#include "data/n_cst_trregistration.h"

// Holds transactions in a vector of slots, each with a used flag, beside a separate count of the
// used ones. Registering takes the first free slot or appends one, and unregistering clears a slot
// in place, so the vector never shrinks and positions stay stable during a walk. Listing and
// lookups pass over slots that are free or whose object is gone. The count still includes a used
// slot whose object is gone, so it can exceed what of_getregistered returns.
VR_DEFINE(zeb_n_cst_trregistration, zev_n_cst_trregistration, n_cst_trregistration)

int32_t zeb_n_cst_trregistration::destructor()
{
    // A transaction's own destructor frees its entry during this walk (through the application manager),
    // so the walk reads each entry afresh by position.
    for (size_t i = 0; i < istr_trans.size(); ++i) {
        // Copied out of the slot, because of_unregister may reset the slot's own reference while
        // destroy is still running.
        vr::Ref<zeb_n_tr> tr = istr_trans[i].tr_object;
        if (tr.isValid()) vr::destroy(tr);
    }
    return vr::defaultAnswer();
}

zeb_n_cst_trregistration::Integer zeb_n_cst_trregistration::of_getcount() { return ii_count; }

zeb_n_cst_trregistration::Integer zeb_n_cst_trregistration::of_register(const vr::Ref<zeb_n_tr>& atr_object)
{
    if (!atr_object.isValid()) return -1;
    // The whole table is searched first, so a transaction is never registered twice.
    for (const os_transentry& e : istr_trans)
        if (e.b_used && e.tr_object.sameAs(atr_object)) return 0;
    os_transentry* free = nullptr;
    for (os_transentry& e : istr_trans)
        if (!e.b_used) {
            // With slots used, free, used, the middle one is taken: the count goes from 2 to 3 and
            // the vector stays at three.
            free = &e;
            break;
        }
    if (!free) free = &istr_trans.emplace_back();
    free->tr_object = atr_object;
    free->b_used = true;
    ++ii_count;
    return 1;
}

zeb_n_cst_trregistration::Integer zeb_n_cst_trregistration::of_unregister(const vr::Ref<zeb_n_tr>& atr_obj)
{
    // A transaction must therefore leave while it is still valid, as zeb_n_tr does in its
    // destructor.
    if (!atr_obj.isValid()) return -1;
    for (os_transentry& e : istr_trans) {
        if (e.b_used && e.tr_object.sameAs(atr_obj)) {
            e.b_used = false;
            e.tr_object.reset();
            --ii_count;
            return 1;
        }
    }
    return 0;
}

zeb_n_cst_trregistration::Integer
zeb_n_cst_trregistration::of_getregistered(vr::Array<vr::Ref<zeb_n_tr>>& atr_obj)
{
    // Filled from index 1 without gaps; elements beyond the returned count keep what the caller's
    // array held.
    int16_t count = 0;
    for (const os_transentry& e : istr_trans)
        if (inUse(e)) atr_obj[++count] = e.tr_object;
    return count;
}

zeb_n_cst_trregistration::Boolean zeb_n_cst_trregistration::of_isregistered(const String& as_name)
{
    if (as_name.isNull()) return false;
    for (const os_transentry& e : istr_trans)
        if (inUse(e) && e.tr_object->of_getname().valueOr("") == *as_name) return true;
    return false;
}

zeb_n_cst_trregistration::Boolean zeb_n_cst_trregistration::of_isregistered(const vr::Ref<zeb_n_tr>& atr_obj)
{
    if (!atr_obj.isValid()) return false;
    for (const os_transentry& e : istr_trans)
        if (inUse(e) && e.tr_object.sameAs(atr_obj)) return true;
    return false;
}

zeb_n_cst_trregistration::Integer zeb_n_cst_trregistration::of_getbyname(const String& as_name,
                                                                        vr::Ref<zeb_n_tr>& atr_obj)
{
    if (as_name.isNull()) return 0;
    // Names are not kept unique, so the first match in slot order wins. On 0 the caller's
    // reference is left unchanged.
    for (const os_transentry& e : istr_trans) {
        if (inUse(e) && e.tr_object->of_getname().valueOr("") == *as_name) {
            atr_obj = e.tr_object;
            return 1;
        }
    }
    return 0;
}
