// The linkage service's part in the window's save process: accepting the edit text, asking for pending
// updates, validating, updating in a fixed order of DataPanes and resetting the update flags, each over
// the served DataPane and everything below it (pre-order). None of them begins or ends a transaction. A
// tree's update writes nothing while one of its DataPanes has changes in a window where the person may not
// save, whichever window holds it or shows its rows.
#include <algorithm>
#include <vector>

#include "dwservices/linkage/linkage_support.h"
#include "dwservices/linkage/n_cst_dwsrv_linkage.h"
#include "windows/w_master.h"

using linkage::below0;
using linkage::notOne;
using linkage::number;

namespace {

bool updateable(u_dw& dw) { return isTrue(dw.of_getupdateable()); }

}  // namespace

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_accepttext(const Boolean& ab_focusonerror)
{
    auto ldw_self = requestor();
    if (!ldw_self) return -1;
    if (ldw_self->AcceptText() != 1) {
        if (isTrue(ab_focusonerror)) ldw_self->SetFocus();
        return -1;
    }
    for (long i = 1; i <= idw_details.upperBound(); ++i) {
        const vr::Ref<u_dw> ldw_detail = idw_details.at(i);
        if (!ldw_detail.isValid()) continue;
        auto lnv_detail = serviceOf(ldw_detail);
        if (!lnv_detail) return -1;
        const Integer li_rc = lnv_detail->of_accepttext(ab_focusonerror);
        if (!li_rc.isNull() && *li_rc != 1) return li_rc;
    }
    return 1;
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_accepttext() { return of_accepttext(Boolean(false)); }

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_getupdatespending()
{
    auto ldw_self = requestor();
    if (!ldw_self) return -1;
    int16_t li_pending = 0;
    if (updateable(*ldw_self)) {
        const vr::Nullable<int64_t> ll_rc = number(ldw_self->Dynamic("zeb_updatespending"));
        if (!ll_rc.isNull() && *ll_rc > 0) li_pending = 1;
    }
    for (long i = 1; i <= idw_details.upperBound(); ++i) {
        const vr::Ref<u_dw> ldw_detail = idw_details.at(i);
        if (!ldw_detail.isValid()) continue;
        auto lnv_detail = serviceOf(ldw_detail);
        if (!lnv_detail) return -1;
        const Integer li_rc = lnv_detail->of_getupdatespending();
        if (isTrue(li_rc < int16_t(0))) return li_rc;
        if (isTrue(li_rc > int16_t(0))) li_pending = 1;
    }
    return li_pending;
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_validation()
{
    auto ldw_self = requestor();
    if (!ldw_self) return -1;
    if (updateable(*ldw_self) && below0(number(ldw_self->Dynamic("zeb_validation")))) return -1;
    Integer li_rc = int16_t(0);
    for (long i = 1; i <= idw_details.upperBound(); ++i) {
        const vr::Ref<u_dw> ldw_detail = idw_details.at(i);
        if (!ldw_detail.isValid()) continue;
        auto lnv_detail = serviceOf(ldw_detail);
        if (!lnv_detail) return -1;
        li_rc = lnv_detail->of_validation();
        if (isTrue(li_rc < int16_t(0))) return li_rc;
    }
    return li_rc.isNull() ? Integer(int16_t(0)) : li_rc;
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_createupdatesequence(PaneArray& adw_sequence)
{
    auto ldw_self = requestor();
    if (!ldw_self) return -1;
    if (updateable(*ldw_self)) adw_sequence[adw_sequence.upperBound() + 1] = ldw_self;
    for (long i = 1; i <= idw_details.upperBound(); ++i) {
        const vr::Ref<u_dw> ldw_detail = idw_details.at(i);
        if (!ldw_detail.isValid()) continue;
        auto lnv_detail = serviceOf(ldw_detail);
        if (!lnv_detail) return -1;
        const Integer li_rc = lnv_detail->of_createupdatesequence(adw_sequence);
        if (!isTrue(li_rc == int16_t(1))) return li_rc;
    }
    return 1;
}

namespace {

// Whether a DataPane of the sequence has changes in a window where the person may not save, or rows it
// shares with a DataPane of such a window: the tree's update then writes none of them.
bool saveClosedInSequence(const vr::Array<vr::Ref<u_dw>>& sequence)
{
    for (const vr::Ref<u_dw>& ldw : sequence) {
        auto dw = ldw.lock();
        if (!dw) continue;
        vr::Ref<vr::Window> lw_holder;
        const bool lb_held = isTrue(dw->of_getparentwindow(lw_holder) == int16_t(1)) && zeb_w_master::saveClosedToPerson(*lw_holder);
        if (!lb_held && !zeb_w_master::rowsShownWhereSaveClosed(dw->pane())) continue;
        const vr::Nullable<int64_t> ll_pending = number(dw->Dynamic("zeb_updatespending"));
        if (ll_pending.isNull() || *ll_pending != 0) return true;
    }
    return false;
}

// Updates the DataPanes of the sequence in the order given, each without accepting text or resetting its
// flags: 1 when all were updated, -1 at the first that was not, and before any while one of them is data the
// person may not save.
template <class Order>
int16_t updateSequence(const vr::Array<vr::Ref<u_dw>>& sequence, Order order)
{
    if (saveClosedInSequence(sequence)) return -1;
    const long n = sequence.upperBound();
    for (long k = 1; k <= n; ++k) {
        const vr::Ref<u_dw>& ldw = sequence.at(order(k, n));
        auto dw = ldw.lock();
        if (!dw) return -1;
        const vr::Nullable<int64_t> ll_rc = number(dw->Dynamic("zeb_update", {vr::Value(false), vr::Value(false)}));
        if (notOne(ll_rc)) return -1;
    }
    return 1;
}

}  // namespace

bool zeb_n_cst_dwsrv_linkage::updateWritesWhereSaveClosed()
{
    PaneArray ldw_sequence;
    // A tree whose sequence cannot be made is not updated at all.
    if (!isTrue(of_createupdatesequence(ldw_sequence) == int16_t(1))) return false;
    return saveClosedInSequence(ldw_sequence);
}

bool zeb_n_cst_dwsrv_linkage::mastersAllOutside(const vr::Window& aw_window)
{
    if (isTrue(of_isroot())) return false;
    // The climb ends at the root, at a master whose service was switched off after linking, or at a master
    // met before (a script may link a master to its own detail).
    std::vector<const u_dw*> la_met;
    for (vr::Ref<u_dw> ldw_master = idw_master; ldw_master.isValid();) {
        if (std::find(la_met.begin(), la_met.end(), ldw_master.get()) != la_met.end()) break;
        la_met.push_back(ldw_master.get());
        vr::Ref<vr::Window> lw_holder;
        if (isTrue(ldw_master->of_getparentwindow(lw_holder) == int16_t(1)) && lw_holder.get() == &aw_window) return false;
        auto lnv_master = serviceOf(ldw_master);
        if (!lnv_master) break;
        ldw_master = lnv_master->idw_master;
    }
    return true;
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_updatetopdown()
{
    PaneArray ldw_sequence;
    if (!isTrue(of_createupdatesequence(ldw_sequence) == int16_t(1))) return -1;
    return updateSequence(ldw_sequence, [](long k, long) { return k; });
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_updatebottomup()
{
    PaneArray ldw_sequence;
    if (!isTrue(of_createupdatesequence(ldw_sequence) == int16_t(1))) return -1;
    return updateSequence(ldw_sequence, [](long k, long n) { return n - k + 1; });
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_update() { return of_update(Boolean(true), Boolean(true)); }

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_update(const Boolean& ab_accepttext)
{
    if (ab_accepttext.isNull()) return -1;
    return of_update(ab_accepttext, Boolean(true));
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_update(const Boolean& ab_accepttext,
                                                                    const Boolean& ab_resetflags)
{
    if (ab_accepttext.isNull() || ab_resetflags.isNull()) return -1;
    if (*ab_accepttext && !isTrue(of_accepttext(Boolean(false)) == int16_t(1))) return -1;
    Integer li_rc = isTrue(of_getupdatebottomup()) ? of_updatebottomup() : of_updatetopdown();
    if (isTrue(li_rc == int16_t(1)) && *ab_resetflags) li_rc = of_resetupdate();
    return li_rc;
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_resetupdate()
{
    auto ldw_self = requestor();
    if (!ldw_self || ldw_self->ResetUpdate() != 1) return -1;
    for (long i = 1; i <= idw_details.upperBound(); ++i) {
        const vr::Ref<u_dw> ldw_detail = idw_details.at(i);
        if (!ldw_detail.isValid()) continue;
        auto lnv_detail = serviceOf(ldw_detail);
        if (!lnv_detail) return -1;
        const Integer li_rc = lnv_detail->of_resetupdate();
        if (!isTrue(li_rc == int16_t(1))) return li_rc;
    }
    return 1;
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_setupdatebottomup(const Boolean& ab_direction)
{
    if (ab_direction.isNull()) return -1;
    ib_updatebottomup = ab_direction;
    return 1;
}
