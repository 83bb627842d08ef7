// The linkage service's tree: linking and unlinking, questions about the tree, the column pairs, copying
// the master's key values into a new detail row, and the settings and events passed over the tree.
#include "dwservices/linkage/n_cst_dwsrv_linkage.h"

#include <vector>

#include "dwservices/linkage/linkage_support.h"

VR_DEFINE(zeb_n_cst_dwsrv_linkage, zev_n_cst_dwsrv_linkage, n_cst_dwsrv_linkage)

using linkage::isBlank;

vr::Ref<zeb_n_cst_dwsrv_linkage> zeb_n_cst_dwsrv_linkage::serviceOf(const vr::Ref<u_dw>& adw)
{
    auto dw = adw.lock();
    if (!dw) return {};
    return dw->inv_linkage.as<zeb_n_cst_dwsrv_linkage>();
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::zeb_insertrow(const Long& al_row) { return of_setkeyvalues(al_row); }

// --------------------------------------------------------------------------------------------- the tree

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_linkto(const vr::Ref<u_dw>& adw_master)
{
    auto lnv_master = serviceOf(adw_master);
    if (!lnv_master) return -1;
    if (!isTrue(lnv_master->of_linkdetail(requestor()) == int16_t(1))) return -1;
    idw_master = adw_master;
    return 1;
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_linkdetail(const vr::Ref<u_dw>& adw_detail)
{
    if (!adw_detail.isValid()) return -1;
    idw_details[idw_details.upperBound() + 1] = adw_detail;
    return 1;
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_unlinkdetail(const vr::Ref<u_dw>& adw_detail)
{
    if (!adw_detail.isValid()) return -1;
    for (long i = 1; i <= idw_details.upperBound(); ++i) {
        if (idw_details.at(i).get() == adw_detail.get()) {
            // The entry stays as a hole: the list keeps its positions.
            idw_details.at(i) = vr::Ref<u_dw>();
            return 1;
        }
    }
    return -1;
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_unlink()
{
    if (isTrue(of_isroot())) return -1;
    auto lnv_master = serviceOf(idw_master);
    if (!lnv_master) return -1;
    // A half link (the master no longer lists this DataPane) is left as it is.
    if (!isTrue(lnv_master->of_unlinkdetail(requestor()) == int16_t(1))) return 1;
    idw_master.reset();
    for (long i = 1; i <= idw_details.upperBound(); ++i) {
        const vr::Ref<u_dw> ldw_detail = idw_details.at(i);
        if (!ldw_detail.isValid()) continue;
        auto lnv_detail = serviceOf(ldw_detail);
        if (!lnv_detail) return -1;
        const Integer li_rc = lnv_detail->of_unlink();
        if (!isTrue(li_rc == int16_t(1))) return li_rc;
    }
    return 1;
}

zeb_n_cst_dwsrv_linkage::Boolean zeb_n_cst_dwsrv_linkage::of_isroot() { return !idw_master.isValid(); }

zeb_n_cst_dwsrv_linkage::Boolean zeb_n_cst_dwsrv_linkage::of_islinked()
{
    if (!isTrue(of_isroot())) return true;
    for (long i = 1; i <= idw_details.upperBound(); ++i)
        if (idw_details.at(i).isValid()) return true;
    return false;
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_findroot(vr::Ref<u_dw>& adw_root)
{
    if (isTrue(of_isroot())) {
        adw_root = requestor();
        return 1;
    }
    // A master whose service was switched off after linking ends the climb with a refusal.
    auto lnv_master = serviceOf(idw_master);
    if (!lnv_master) return -1;
    return lnv_master->of_findroot(adw_root);
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_getdetails(PaneArray& adw_details)
{
    adw_details = idw_details;
    return static_cast<int16_t>(idw_details.upperBound());
}

// ------------------------------------------------------------------------------ column pairs and keys

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_setarguments(const String& as_masterarg,
                                                                          const String& as_detailarg)
{
    if (isBlank(as_masterarg) || isBlank(as_detailarg)) return -1;
    auto lnv_master = serviceOf(idw_master);
    if (!lnv_master) return -1;
    const long n = inv_linkargs.is_mastercolarg.upperBound() + 1;
    inv_linkargs.is_mastercolarg[n] = as_masterarg;
    inv_linkargs.is_detailcolarg[n] = as_detailarg;
    return lnv_master->of_setkeycols(as_masterarg);
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_getarguments(vr::Ref<n_cst_linkageattrib>& anv_linkargs)
{
    if (!anv_linkargs.isValid()) anv_linkargs = vr::create<n_cst_linkageattrib>();
    anv_linkargs->is_mastercolarg = inv_linkargs.is_mastercolarg;
    anv_linkargs->is_detailcolarg = inv_linkargs.is_detailcolarg;
    return 1;
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_resetarguments()
{
    if (isTrue(of_isroot())) return -1;
    inv_linkargs.is_mastercolarg.clear();
    inv_linkargs.is_detailcolarg.clear();
    is_keycols.clear();
    return 1;
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_setkeycols(const String& as_column)
{
    if (isBlank(as_column)) return -1;
    is_keycols[is_keycols.upperBound() + 1] = as_column;
    return 1;
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_setkeyvalues(const Long& al_row)
{
    if (isTrue(of_isroot())) return -1;
    auto lnv_master = serviceOf(idw_master);
    auto ldw_self = requestor();
    if (!lnv_master || !ldw_self) return -1;
    const int32_t ll_masterrow = idw_master->GetRow();
    if (ll_masterrow < 1) return -1;
    // The new row belongs to the master's current row, whatever its key holds (a key the database gives is
    // NULL until then): no save writes it before that row, and the row takes that row's values for the
    // pairs when it is written (the key the database gave it, read back), up to the master's committed write.
    if (!al_row.isNull()) {
        std::vector<vr::dp::PaneData::LinkColumn> la_link;
        for (long i = 1; i <= inv_linkargs.is_mastercolarg.upperBound(); ++i) {
            const String& ls_master = inv_linkargs.is_mastercolarg.at(i);
            const String& ls_detail = inv_linkargs.is_detailcolarg.at(i);
            if (ls_master.isNull() || ls_detail.isNull()) continue;
            const int li_master = idw_master->pane().data().columnNumber(*ls_master);
            const int li_detail = ldw_self->pane().data().columnNumber(*ls_detail);
            if (li_master > 0 && li_detail > 0) la_link.push_back({li_master, li_detail});
        }
        ldw_self->pane().data().setMasterRow(*al_row, idw_master->pane().data(), ll_masterrow, std::move(la_link));
    }
    for (long i = 1; i <= inv_linkargs.is_mastercolarg.upperBound(); ++i) {
        // The typed value, not its display text: a display format that rounds or reorders must not reach
        // the foreign key of the new row.
        const vr::Value lv_value = lnv_master->of_getitemany(ll_masterrow, inv_linkargs.is_mastercolarg.at(i));
        if (lv_value.isNull()) continue;
        if (lv_value.type() == vr::ValueType::String && isBlank(lv_value.toString())) continue;
        const String ls_column = inv_linkargs.is_detailcolarg.at(i);
        if (al_row.isNull() || ls_column.isNull()) return -1;
        if (ldw_self->SetItem(*al_row, *ls_column, lv_value) == -1) return -1;
    }
    return 1;
}

// ------------------------------------------------------------------- settings and events over the tree

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_setusecollinks(const Integer& ai_use)
{
    if (ai_use.isNull() || *ai_use < 1 || *ai_use > 3) return -1;
    ii_collinkuse = ai_use;
    if (!idw_master.isValid()) return 0;
    auto lnv_master = serviceOf(idw_master);
    if (!lnv_master) return -1;
    return lnv_master->of_setusecollinks(ai_use);
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_settransobject(const vr::Ref<vr::Transaction>& atr_trans)
{
    if (!atr_trans.isValid()) return -1;
    auto ldw_self = requestor();
    if (!ldw_self || !isTrue(ldw_self->of_settransobject(atr_trans) == int16_t(1))) return -1;
    for (long i = 1; i <= idw_details.upperBound(); ++i) {
        if (!idw_details.at(i).isValid()) continue;
        auto lnv_detail = serviceOf(idw_details.at(i));
        if (!lnv_detail) return -1;
        const Integer li_rc = lnv_detail->of_settransobject(atr_trans);
        if (!isTrue(li_rc == int16_t(1))) return li_rc;
    }
    return 1;
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_triggerevent(const String& as_event)
{
    if (isBlank(as_event)) return -2;
    auto ldw_self = requestor();
    if (!ldw_self) return -2;
    int16_t li_answer = 1;
    const int32_t li_self = ldw_self->TriggerEvent(*as_event);
    if (li_self < li_answer) li_answer = static_cast<int16_t>(li_self);
    for (long i = 1; i <= idw_details.upperBound(); ++i) {
        if (!idw_details.at(i).isValid()) continue;
        auto lnv_detail = serviceOf(idw_details.at(i));
        if (!lnv_detail) return -2;
        const Integer li_rc = lnv_detail->of_triggerevent(as_event);
        if (!li_rc.isNull() && *li_rc < li_answer) li_answer = *li_rc;
    }
    return li_answer;
}
