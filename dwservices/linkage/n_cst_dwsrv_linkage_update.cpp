// The linkage service's part in the window's save process: accepting the edit text, asking for pending
// updates, validating, updating in a fixed order of DataPanes and resetting the update flags, each over
// the served DataPane and everything below it (pre-order), in a close over what that close answers for.
// None of them begins or ends a transaction. A tree's update writes nothing while one of its DataPanes has
// changes in a window where the person may not save, whichever window holds it or shows its rows, or rows
// holding a change made there.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "dwservices/linkage/linkage_support.h"
#include "dwservices/linkage/n_cst_dwsrv_linkage.h"
#include "windows/w_master.h"

using linkage::below0;
using linkage::notOne;
using linkage::number;

namespace {

bool updateable(u_dw& dw) { return isTrue(dw.of_getupdateable()); }

// Whether the call's close (none outside a close) takes a DataPane of the tree: one the closing window holds.
bool closeTakes(u_dw& dw, const vr::Window* aw_closing)
{
    return !aw_closing || dw.ParentWindow().get() == aw_closing;
}

}  // namespace

vr::Ref<vr::Window> zeb_n_cst_dwsrv_linkage::closingWindow() const
{
    auto ldw_self = requestor();
    vr::Ref<vr::Window> lw_parent;
    if (!ldw_self || !isTrue(ldw_self->of_getparentwindow(lw_parent) == int16_t(1))) return vr::Ref<vr::Window>();
    auto* lw_master = dynamic_cast<zeb_w_master*>(lw_parent.get());
    return lw_master && isTrue(lw_master->of_getclosestatus()) ? lw_parent : vr::Ref<vr::Window>();
}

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
    const vr::Ref<vr::Window> lw_closing = closingWindow();
    return pendingBelow(lw_closing.get());
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::pendingBelow(const vr::Window* aw_closing)
{
    auto ldw_self = requestor();
    if (!ldw_self) return -1;
    int16_t li_pending = 0;
    // A close asks for the changes made in its window and those no other window will ask for.
    if (closeTakes(*ldw_self, aw_closing) && updateable(*ldw_self) &&
        (!aw_closing || zeb_w_master::closeAsksFor(ldw_self->pane(), *aw_closing))) {
        const vr::Nullable<int64_t> ll_rc = number(ldw_self->Dynamic("zeb_updatespending"));
        if (!ll_rc.isNull() && *ll_rc > 0) li_pending = 1;
    }
    for (long i = 1; i <= idw_details.upperBound(); ++i) {
        const vr::Ref<u_dw> ldw_detail = idw_details.at(i);
        if (!ldw_detail.isValid()) continue;
        auto lnv_detail = serviceOf(ldw_detail);
        if (!lnv_detail) return -1;
        const Integer li_rc = lnv_detail->pendingBelow(aw_closing);
        if (isTrue(li_rc < int16_t(0))) return li_rc;
        if (isTrue(li_rc > int16_t(0))) li_pending = 1;
    }
    return li_pending;
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_validation()
{
    const vr::Ref<vr::Window> lw_closing = closingWindow();
    return validationBelow(lw_closing.get());
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::validationBelow(const vr::Window* aw_closing)
{
    auto ldw_self = requestor();
    if (!ldw_self) return -1;
    if (closeTakes(*ldw_self, aw_closing) && updateable(*ldw_self) && below0(number(ldw_self->Dynamic("zeb_validation"))))
        return -1;
    Integer li_rc = int16_t(0);
    for (long i = 1; i <= idw_details.upperBound(); ++i) {
        const vr::Ref<u_dw> ldw_detail = idw_details.at(i);
        if (!ldw_detail.isValid()) continue;
        auto lnv_detail = serviceOf(ldw_detail);
        if (!lnv_detail) return -1;
        li_rc = lnv_detail->validationBelow(aw_closing);
        if (isTrue(li_rc < int16_t(0))) return li_rc;
    }
    return li_rc.isNull() ? Integer(int16_t(0)) : li_rc;
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::of_createupdatesequence(PaneArray& adw_sequence)
{
    const vr::Ref<vr::Window> lw_closing = closingWindow();
    return sequenceBelow(adw_sequence, lw_closing.get());
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::sequenceBelow(PaneArray& adw_sequence, const vr::Window* aw_closing)
{
    auto ldw_self = requestor();
    if (!ldw_self) return -1;
    if (closeTakes(*ldw_self, aw_closing) && updateable(*ldw_self)) adw_sequence[adw_sequence.upperBound() + 1] = ldw_self;
    for (long i = 1; i <= idw_details.upperBound(); ++i) {
        const vr::Ref<u_dw> ldw_detail = idw_details.at(i);
        if (!ldw_detail.isValid()) continue;
        auto lnv_detail = serviceOf(ldw_detail);
        if (!lnv_detail) return -1;
        const Integer li_rc = lnv_detail->sequenceBelow(adw_sequence, aw_closing);
        if (!isTrue(li_rc == int16_t(1))) return li_rc;
    }
    return 1;
}

namespace {

// Whether a DataPane of the sequence shows rows that hold a change made where the person may not save.
bool heldInSequence(const vr::Array<vr::Ref<u_dw>>& sequence)
{
    for (const vr::Ref<u_dw>& ldw : sequence) {
        auto dw = ldw.lock();
        if (dw && dw->pane().data().changesHeld()) return true;
    }
    return false;
}

// Whether a DataPane of the sequence has changes in a window where the person may not save, or rows it
// shares with a DataPane of such a window, or rows holding such changes: the tree's update then writes none
// of them.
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

bool zeb_n_cst_dwsrv_linkage::updateWritesHeldChanges()
{
    PaneArray ldw_sequence;
    if (!isTrue(of_createupdatesequence(ldw_sequence) == int16_t(1))) return false;
    return heldInSequence(ldw_sequence);
}

std::vector<vr::dp::DataPane*> zeb_n_cst_dwsrv_linkage::updateEngines()
{
    std::vector<vr::dp::DataPane*> la_engines;
    PaneArray ldw_sequence;
    if (!isTrue(of_createupdatesequence(ldw_sequence) == int16_t(1))) return la_engines;
    for (const vr::Ref<u_dw>& ldw : ldw_sequence)
        if (auto dw = ldw.lock()) la_engines.push_back(&dw->pane());
    return la_engines;
}

bool zeb_n_cst_dwsrv_linkage::writesRowsOfUnsavedMasters()
{
    PaneArray ldw_sequence;
    if (!isTrue(of_createupdatesequence(ldw_sequence) == int16_t(1))) return false;
    for (const vr::Ref<u_dw>& ldw : ldw_sequence) {
        auto lnv = serviceOf(ldw);
        if (!lnv || !lnv->idw_master.isValid()) continue;
        // A master written by the same update is written first (or its details wait for it bottom-up).
        const vr::Ref<u_dw>& ldw_master = lnv->idw_master;
        if (std::any_of(ldw_sequence.begin(), ldw_sequence.end(), [&](const vr::Ref<u_dw>& r) { return r.get() == ldw_master.get(); }))
            continue;
        if (lnv->pendingRowsOfNewMasterRows()) return true;
    }
    return false;
}

bool zeb_n_cst_dwsrv_linkage::pendingRowsOfNewMasterRows()
{
    using vr::dp::Buffer;
    using vr::dp::RowStatus;
    auto ldw_self = requestor();
    if (!ldw_self || !idw_master.isValid()) return false;
    const long ll_pairs = inv_linkargs.is_mastercolarg.upperBound();
    vr::dp::DataPane& detail = ldw_self->pane();
    vr::dp::DataPane& master = idw_master->pane();
    // Whether detail row `r` of buffer `db` and master row `m` of buffer `mb` hold the same value in each pair.
    auto belongs = [&](long r, Buffer db, long m, Buffer mb) {
        for (long i = 1; i <= ll_pairs; ++i) {
            const String& ls_master = inv_linkargs.is_mastercolarg.at(i);
            const String& ls_detail = inv_linkargs.is_detailcolarg.at(i);
            if (ls_master.isNull() || ls_detail.isNull()) return false;
            const std::optional<vr::Value> lv_master = master.getItem(m, *ls_master, mb);
            const std::optional<vr::Value> lv_detail = detail.getItem(r, *ls_detail, db);
            if (!lv_master || !lv_detail || !isTrue(lv_master->equals(*lv_detail))) return false;
        }
        return ll_pairs > 0;
    };
    // The master's new rows, looked up once: a detail's pending rows are compared with those alone.
    std::vector<std::pair<long, Buffer>> newMasterRows;
    for (Buffer mb : {Buffer::Primary, Buffer::Filter, Buffer::Delete}) {
        for (long m = 1; m <= master.data().count(mb); ++m) {
            const RowStatus ls_master = master.data().rowStatus(m, mb);
            if (ls_master == RowStatus::New || ls_master == RowStatus::NewModified) newMasterRows.emplace_back(m, mb);
        }
    }
    if (newMasterRows.empty()) return false;
    for (Buffer db : {Buffer::Primary, Buffer::Filter}) {
        for (long r = 1; r <= detail.data().count(db); ++r) {
            const RowStatus ls_row = detail.data().rowStatus(r, db);
            if (ls_row != RowStatus::DataModified && ls_row != RowStatus::NewModified) continue;
            for (const auto& [m, mb] : newMasterRows)
                if (belongs(r, db, m, mb)) return true;
        }
    }
    return false;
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
    const vr::Ref<vr::Window> lw_closing = closingWindow();
    return resetBelow(lw_closing.get());
}

zeb_n_cst_dwsrv_linkage::Integer zeb_n_cst_dwsrv_linkage::resetBelow(const vr::Window* aw_closing)
{
    auto ldw_self = requestor();
    if (!ldw_self) return -1;
    // The flags of what a close did not write stay: those changes are still to be saved.
    if (closeTakes(*ldw_self, aw_closing) && ldw_self->ResetUpdate() != 1) return -1;
    for (long i = 1; i <= idw_details.upperBound(); ++i) {
        const vr::Ref<u_dw> ldw_detail = idw_details.at(i);
        if (!ldw_detail.isValid()) continue;
        auto lnv_detail = serviceOf(ldw_detail);
        if (!lnv_detail) return -1;
        const Integer li_rc = lnv_detail->resetBelow(aw_closing);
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
