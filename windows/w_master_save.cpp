// The base window's save process over every DataPane of the window (tab pages, user objects and linked
// trees included), the close query built on it, and the rights it asks of every window showing the rows it
// writes. A step that answers NULL counts as a success.
#include <algorithm>
#include <functional>
#include <string>

#include "runtime/core/object_kind.h"
#include "runtime/datapane/datapane.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/ui/platform_dialogs.h"
#include "app/appmanager_link.h"
#include "windows/linked_pane.h"
#include "windows/w_master.h"

namespace {

using Controls = vr::Array<vr::Ref<vr::Object>>;

enum class Walk { Into, Pane, Other };

// How the walk treats an element: tabs and user objects (tab pages too) are entered, DataPanes handled.
Walk walkKind(const vr::Ref<vr::Object>& element)
{
    auto o = element.lock();
    if (!o) return Walk::Other;
    switch (o->TypeOf()) {
    case vr::ObjectKind::Tab:
    case vr::ObjectKind::UserObject: return Walk::Into;
    case vr::ObjectKind::DataPane: return Walk::Pane;
    default: return Walk::Other;
    }
}

Controls childrenOf(const vr::Ref<vr::Object>& element)
{
    Controls la_children;
    auto g = element.as<vr::GraphicObject>();
    if (!g.isValid()) return la_children;
    for (const vr::Ref<vr::Control>& c : g->controls()) la_children.append(c);
    return la_children;
}

vr::DataPaneControl* paneOf(const vr::Ref<vr::Object>& element) { return dynamic_cast<vr::DataPaneControl*>(element.get()); }

vr::Ref<vr::Object> linkageOf(const vr::Ref<vr::Object>& element)
{
    auto* linked = dynamic_cast<linked_pane*>(element.get());
    return linked ? linked->linkageService() : vr::Ref<vr::Object>();
}

// An answer by name as a number; NULL (no script, or a NULL answer) stays NULL.
vr::Nullable<int64_t> number(const vr::Value& v)
{
    if (v.isNull()) return vr::null;
    return v.toInt64();
}

bool below0(const vr::Nullable<int64_t>& v) { return !v.isNull() && *v < 0; }
bool failsOne(const zeb_w_master::Integer& v) { return !v.isNull() && *v != 1; }

}  // namespace

zeb_w_master::Integer zeb_w_master::of_getdwtype(const vr::Ref<vr::Object>& adw_dw)
{
    if (!adw_dw.isValid()) return -1;
    if (adw_dw->TriggerEvent("zeb_descendant") != 1) return 0;
    return linkageOf(adw_dw).isValid() ? 2 : 1;
}

zeb_w_master::Integer zeb_w_master::zeb_accepttext(const Controls& apo_control, const Boolean& ab_focusonerror)
{
    for (const vr::Ref<vr::Object>& lpo : apo_control) {
        const Walk lw = walkKind(lpo);
        if (lw == Walk::Into) {
            const Integer li_rc = zeb_accepttext(childrenOf(lpo), ab_focusonerror);
            if (!li_rc.isNull() && *li_rc < 0) return -1;
            continue;
        }
        if (lw != Walk::Pane) continue;
        const Integer li_kind = of_getdwtype(lpo);
        if (*li_kind < 0) return -1;
        if (*li_kind == 2) {
            if (below0(number(linkageOf(lpo)->Dynamic("of_accepttext", {vr::Value(ab_focusonerror)})))) return -1;
            continue;
        }
        auto* pane = paneOf(lpo);
        const int32_t rc = pane ? pane->AcceptText() : -1;
        if (rc < 0) {
            if (vr::isTrue(ab_focusonerror)) {
                if (auto c = lpo.as<vr::Control>(); c.isValid()) c->SetFocus();
            }
            return -1;
        }
    }
    return 1;
}

zeb_w_master::Integer zeb_w_master::zeb_updatespending(const Controls& apo_control)
{
    for (const vr::Ref<vr::Object>& lpo : apo_control) {
        const Walk lw = walkKind(lpo);
        if (lw == Walk::Into) {
            const Integer li_rc = zeb_updatespending(childrenOf(lpo));
            if (!li_rc.isNull() && *li_rc < 0) return li_rc;
            continue;
        }
        if (lw != Walk::Pane) continue;
        const Integer li_kind = of_getdwtype(lpo);
        if (*li_kind < 0) return -1;
        // A close asks for the changes made in this window and those no other window will ask for.
        auto* lpane = paneOf(lpo);
        if (ib_closestatus && *li_kind != 2 && lpane && !closeAsksFor(lpane->pane(), *this)) continue;
        bool lb_pending = false;
        if (*li_kind == 1) {
            const vr::Nullable<int64_t> ll_rc = number(lpo->Dynamic("zeb_updatespending"));
            if (below0(ll_rc)) return -1;
            lb_pending = !ll_rc.isNull() && *ll_rc > 0;
        } else if (*li_kind == 2) {
            // A detail of a linked tree is listed by its root, which answers for it; but once this window
            // closes, a detail whose masters are all held in other windows goes with it and nobody saves its
            // changes: the close question asks for them (and those of the details below it in this window)
            // as for its own. In a close the service counts only what this window answers for.
            vr::Ref<vr::Object> lnv_linkage = linkageOf(lpo);
            const vr::Value lv_isroot = lnv_linkage->Dynamic("of_isroot");
            if (lv_isroot.isNull() || !lv_isroot.toBool()) {
                auto* lnv_tree = dynamic_cast<linked_tree*>(lnv_linkage.get());
                if (!ib_closestatus || !lnv_tree || !lnv_tree->mastersAllOutside(*this)) continue;
            }
            const vr::Nullable<int64_t> ll_rc = number(lnv_linkage->Dynamic("of_getupdatespending"));
            if (below0(ll_rc)) return -1;
            lb_pending = !ll_rc.isNull() && *ll_rc > 0;
        } else {
            lb_pending = lpane && lpane->ModifiedCount() + lpane->DeletedCount() > 0;
        }
        if (lb_pending) ipo_pendingupdates.append(lpo);
    }
    return ipo_pendingupdates.upperBound() > 0 ? 1 : 0;
}

zeb_w_master::Integer zeb_w_master::zeb_validation(const Controls& apo_control)
{
    for (const vr::Ref<vr::Object>& lpo : apo_control) {
        const Walk lw = walkKind(lpo);
        if (lw == Walk::Into) {
            const Integer li_rc = zeb_validation(childrenOf(lpo));
            if (!li_rc.isNull() && *li_rc < 0) return -1;
            continue;
        }
        if (lw != Walk::Pane) continue;
        const Integer li_kind = of_getdwtype(lpo);
        if (*li_kind < 0) return -1;
        if (*li_kind == 1) {
            if (below0(number(lpo->Dynamic("zeb_validation")))) return -1;
        } else if (*li_kind == 2) {
            if (below0(number(linkageOf(lpo)->Dynamic("of_validation")))) return -1;
        } else {
            // A plain DataPane may offer ue_validation; only an integer or long answer below 0 fails.
            const vr::Value la_answer = lpo->Dynamic("ue_validation");
            const std::string ls_type = vr::ClassName(la_answer);
            if ((ls_type == "integer" || ls_type == "long") && below0(number(la_answer))) return -1;
        }
    }
    return 1;
}

zeb_w_master::Integer zeb_w_master::zeb_update(const Controls& apo_control)
{
    for (const vr::Ref<vr::Object>& lpo : apo_control) {
        if (walkKind(lpo) != Walk::Pane && lpo.isValid()) continue;
        const Integer li_kind = of_getdwtype(lpo);
        if (*li_kind < 0) return -1;
        vr::Nullable<int64_t> ll_rc;
        if (*li_kind == 1) {
            ll_rc = number(lpo->Dynamic("zeb_update", {vr::Value(true), vr::Value(false)}));
        } else if (*li_kind == 2) {
            ll_rc = number(linkageOf(lpo)->Dynamic("of_update", {vr::Value(true), vr::Value(false)}));
        } else {
            auto* pane = paneOf(lpo);
            ll_rc = pane ? pane->Update(true, false) : -1;
        }
        if (below0(ll_rc)) return int16_t(*ll_rc);
    }
    return 1;
}

zeb_w_master::Integer zeb_w_master::zeb_postupdate(const Controls& apo_control)
{
    for (const vr::Ref<vr::Object>& lpo : apo_control) {
        if (walkKind(lpo) != Walk::Pane && lpo.isValid()) continue;
        const Integer li_kind = of_getdwtype(lpo);
        if (*li_kind < 0) return -1;
        vr::Nullable<int64_t> ll_rc;
        if (*li_kind == 2) {
            ll_rc = number(linkageOf(lpo)->Dynamic("of_resetupdate"));
        } else {
            auto* pane = paneOf(lpo);
            ll_rc = pane ? pane->ResetUpdate() : -1;
        }
        if (!ll_rc.isNull() && *ll_rc != 1) return int16_t(*ll_rc);
    }
    return 1;
}

zeb_w_master::Integer zeb_w_master::of_updatechecks()
{
    const Integer li_accept = zeb_accepttext(controlArray(), !ib_closestatus);
    if (!li_accept.isNull() && *li_accept < 0) return -1;
    ipo_pendingupdates.clear();
    const Integer li_pending = zeb_updatespending(controlArray());
    if (!li_pending.isNull() && *li_pending < 0) return -2;
    if (!li_pending.isNull() && *li_pending == 0) return 0;
    const Integer li_valid = zeb_validation(ipo_pendingupdates);
    if (!li_valid.isNull() && *li_valid < 0) return -3;
    return 1;
}

namespace {

// The window showing a DataPane engine: its control's; none for a datastore's, a drop-down child's or a
// control on its way out.
vr::Ref<vr::Window> windowShowing(const vr::dp::DataPane& engine)
{
    auto* control = dynamic_cast<vr::Control*>(engine.owner());
    if (!control || control->isDestroyed() || !control->hasParent()) return vr::Ref<vr::Window>();
    return control->ParentWindow();
}

// Every DataPane control of the elements, those on tabs and user objects (tab pages too) included.
void eachPane(const Controls& apo_control, const std::function<void(vr::DataPaneControl&)>& step)
{
    for (const vr::Ref<vr::Object>& lpo : apo_control) {
        const Walk lw = walkKind(lpo);
        if (lw == Walk::Into) eachPane(childrenOf(lpo), step);
        if (lw != Walk::Pane) continue;
        if (auto* pane = paneOf(lpo)) step(*pane);
    }
}

// Where the rights refuse the save of `aw_saving` for another window, the title of a window that may not save
// and shows rows the save of `apo_pending` writes (a linked tree's included); "" where `aw_saving` itself may
// not save, so that the plain words say so, or no window refusing has a title.
std::string otherWindowNotSaving(const Controls& apo_pending, const vr::Window& aw_saving)
{
    if (zeb_w_master::saveClosedToPerson(aw_saving)) return "";
    for (const vr::Ref<vr::Object>& lpo : apo_pending) {
        std::vector<vr::dp::DataPane*> la_written;
        if (auto* lnv_tree = dynamic_cast<linked_tree*>(linkageOf(lpo).get())) la_written = lnv_tree->updateEngines();
        else if (auto* pane = paneOf(lpo)) la_written.push_back(&pane->pane());
        for (const vr::dp::DataPane* lp_written : la_written) {
            std::vector<vr::dp::DataPane*> la_showing = lp_written->sharingPanes();
            la_showing.push_back(const_cast<vr::dp::DataPane*>(lp_written));
            for (const vr::dp::DataPane* lp_shown : la_showing) {
                const vr::Ref<vr::Window> lw_shown = windowShowing(*lp_shown);
                if (!lw_shown.isValid() || lw_shown.get() == &aw_saving || !zeb_w_master::saveClosedToPerson(*lw_shown)) continue;
                if (const std::string ls_title = lw_shown->title().valueOr(""); !ls_title.empty()) return ls_title;
            }
        }
    }
    return "";
}

// What a save the rights refuse says, naming the window that may not save when it is another (`as_window`).
std::string saveClosedWords(const std::string& as_window)
{
    if (as_window.empty()) return "You may not save changes in this window.";
    return "You may not save changes in this window because the window \"" + as_window +
           "\", which shows these rows, may not save changes.";
}

}  // namespace

bool zeb_w_master::rowsShownWhereSaveClosed(const vr::dp::DataPane& engine)
{
    if (engine.data().changesHeld()) return true;
    for (const vr::dp::DataPane* lp_other : engine.sharingPanes()) {
        const vr::Ref<vr::Window> lw_shown = windowShowing(*lp_other);
        if (lw_shown.isValid() && saveClosedToPerson(*lw_shown)) return true;
    }
    return false;
}

namespace {

// Whether the window numbered `al_maker` will ask in its own close for the changes it made in `rows`: it is
// open and not closing, asks a close question, and shows the rows through a DataPane its save takes.
bool makerAsks(uint64_t al_maker, const vr::dp::PaneData& rows)
{
    for (const vr::dp::DataPane* lp_engine : rows.shownBy()) {
        const vr::Ref<vr::Window> lw_shown = windowShowing(*lp_engine);
        if (!lw_shown.isValid() || lw_shown->serial() != al_maker || !lw_shown->isOpen() || lw_shown->isClosing()) continue;
        auto* lw_master = dynamic_cast<zeb_w_master*>(lw_shown.get());
        if (!lw_master || !lw_master->asksOnClose()) continue;
        vr::Object* lo_pane = lp_engine->owner();
        const vr::Value lv_updateable = lo_pane ? lo_pane->Dynamic("of_getupdateable") : vr::Value();
        if (lv_updateable.isNull() || lv_updateable.toBool()) return true;
    }
    return false;
}

}  // namespace

bool zeb_w_master::closeAsksFor(const vr::dp::DataPane& adp_engine, const vr::Window& aw_closing)
{
    const vr::dp::PaneData& rows = adp_engine.data();
    return rows.changesMadeBy([&](uint64_t al_maker) { return al_maker == aw_closing.serial() || !makerAsks(al_maker, rows); });
}

zeb_w_master::SaveRefusal zeb_w_master::saveRefusedByRights()
{
    if (saveClosedToPerson(*this)) return SaveRefusal::RightsClosed;
    // A linked tree's update writes its details wherever they are held: a detail in another window with
    // changes pending is that window's data, saved only where its own rights let the person save. Rows
    // a pane shares with panes of other windows are theirs as much as this one's, in the same way. Rows
    // that hold a change made where the person may not save are named as such, whatever else refuses.
    bool lb_closed = false;
    for (const vr::Ref<vr::Object>& lpo : ipo_pendingupdates) {
        if (walkKind(lpo) != Walk::Pane) continue;
        if (auto* lnv_tree = dynamic_cast<linked_tree*>(linkageOf(lpo).get())) {
            if (lnv_tree->updateWritesHeldChanges()) return SaveRefusal::ChangesHeld;
            lb_closed = lb_closed || lnv_tree->updateWritesWhereSaveClosed();
            continue;
        }
        auto* pane = paneOf(lpo);
        if (!pane) continue;
        if (pane->pane().data().changesHeld()) return SaveRefusal::ChangesHeld;
        lb_closed = lb_closed || rowsShownWhereSaveClosed(pane->pane());
    }
    return lb_closed ? SaveRefusal::RightsClosed : SaveRefusal::None;
}

std::string zeb_w_master::mastersFirstWords()
{
    // The rows this save writes: a linked tree's whole update, else the pane's own rows.
    std::vector<const vr::dp::PaneData*> la_written;
    for (const vr::Ref<vr::Object>& lpo : ipo_pendingupdates) {
        if (auto* lnv_tree = dynamic_cast<linked_tree*>(linkageOf(lpo).get())) {
            for (const vr::dp::DataPane* lp_engine : lnv_tree->updateEngines()) la_written.push_back(&lp_engine->data());
        } else if (auto* pane = paneOf(lpo)) {
            la_written.push_back(&pane->pane().data());
        }
    }
    auto written = [&](const vr::dp::PaneData& rows) { return std::find(la_written.begin(), la_written.end(), &rows) != la_written.end(); };
    for (const vr::dp::PaneData* lp_rows : la_written) {
        const vr::dp::PaneData::MasterWait lw_wait = lp_rows->masterWait(written);
        using Kind = vr::dp::PaneData::MasterWait::Kind;
        if (lw_wait.kind == Kind::None) continue;
        if (lw_wait.kind == Kind::Dropped)
            return "The changes in this window belong to a new row of another window that was closed or dropped "
                   "without saving it, so they cannot be saved.";
        // The window of the master row: one showing the master's rows, another than this one where there is
        // one (this one where a row it shows cannot be written with it).
        std::string ls_window, ls_here;
        for (const vr::dp::DataPane* lp_engine : lw_wait.master ? lw_wait.master->shownBy() : std::vector<vr::dp::DataPane*>()) {
            const vr::Ref<vr::Window> lw_shown = windowShowing(*lp_engine);
            if (lw_shown.isValid() && lw_shown.get() != this) ls_window = lw_shown->title().valueOr("");
            if (lw_shown.get() == this) ls_here = title().valueOr("");
            if (!ls_window.empty()) break;
        }
        if (ls_window.empty() && lw_wait.kind != Kind::Unsaved) ls_window = ls_here;
        const std::string ls_row =
            "The changes in this window belong to a new row of " +
            (ls_window.empty() ? std::string("another window") : "the window \"" + ls_window + "\"");
        if (lw_wait.kind == Kind::Deleted)
            return ls_row + " that was deleted before it was saved. Restore that row and save that window first.";
        if (lw_wait.kind == Kind::KeyUnknown)
            return ls_row + " whose key could not be read back once it was written, so they cannot be saved. Retrieve "
                            "that window's rows again and add these rows anew.";
        return ls_row + ", which is not saved yet. Save that window first.";
    }
    for (const vr::Ref<vr::Object>& lpo : ipo_pendingupdates) {
        auto* lnv_tree = dynamic_cast<linked_tree*>(linkageOf(lpo).get());
        if (lnv_tree && lnv_tree->writesRowsOfUnsavedMasters())
            return "The changes in this window belong to a new row of another window, which is not saved yet. Save that "
                   "window first.";
    }
    return "";
}

void zeb_w_master::dropOwnChanges()
{
    long ll_orphaned = 0;
    std::vector<vr::dp::PaneData*> la_done;
    eachPane(controlArray(), [&](vr::DataPaneControl& pane) {
        vr::dp::PaneData& rows = pane.pane().data();
        if (std::find(la_done.begin(), la_done.end(), &rows) != la_done.end()) return;
        la_done.push_back(&rows);
        ll_orphaned += rows.dropChangesMadeBy([&](uint64_t al_maker) { return al_maker == serial() || !makerAsks(al_maker, rows); });
    });
    if (ll_orphaned == 0) return;
    vr::MessageBox(appmanager_link::titleName(),
                   "New rows of another window belong to the new rows not saved here: they cannot be saved either.",
                   vr::Icon::Information, vr::Button::OK);
}

namespace {

// Whether the rows a save of `apo_pending` writes (a linked tree's whole update included) hold rows whose commit
// is in doubt, which no save sends.
bool rowsInDoubt(const Controls& apo_pending)
{
    for (const vr::Ref<vr::Object>& lpo : apo_pending) {
        if (auto* lnv_tree = dynamic_cast<linked_tree*>(linkageOf(lpo).get())) {
            for (const vr::dp::DataPane* lp_engine : lnv_tree->updateEngines())
                if (lp_engine->data().anyInDoubt()) return true;
        } else if (auto* pane = paneOf(lpo); pane && pane->pane().data().anyInDoubt()) {
            return true;
        }
    }
    return false;
}

}  // namespace

zeb_w_master::Integer zeb_w_master::zeb_save()
{
    if (!ib_closestatus) {
        const Integer li_checks = of_updatechecks();
        if (!li_checks.isNull() && *li_checks < 1) return li_checks;
    }
    // The right to save is asked before anything is written, of every window the save would write in: while
    // one of them refuses, the whole save writes nothing, so that no part of linked data is saved without
    // the rest, and every change stays pending.
    const SaveRefusal le_refusal = saveRefusedByRights();
    if (le_refusal != SaveRefusal::None) {
        const bool lb_held = le_refusal == SaveRefusal::ChangesHeld;
        const std::string ls_other = lb_held ? std::string() : otherWindowNotSaving(ipo_pendingupdates, *this);
        const std::string ls_text = lb_held ? std::string(vr::dp::kHeldChangesText) + "\r\n\r\n" + vr::dp::kRetrieveHeldRowsText
                                            : saveClosedWords(ls_other);
        const char* ls_msgid = lb_held ? "zeb_saveheldchanges" : ls_other.empty() ? "zeb_savenotallowed" : "zeb_savenotallowedwindow";
        vr::Array<std::string> la_parms;
        if (!ls_other.empty()) la_parms.append(ls_other);
        vr::Ref<vr::Object> lnv_error = appmanager_link::errorService();
        if (lnv_error.isValid()) {
            lnv_error->Dynamic("of_message", {vr::Value(std::string(ls_msgid)), vr::toValue(la_parms), vr::Value(appmanager_link::titleName())});
        } else {
            vr::MessageBox(appmanager_link::titleName(), ls_text, vr::Icon::Exclamation, vr::Button::OK);
        }
        return -9;
    }
    // No row is written before the master row it belongs to.
    if (const std::string ls_wait = mastersFirstWords(); !ls_wait.empty()) {
        vr::MessageBox(appmanager_link::titleName(), ls_wait, vr::Icon::Exclamation, vr::Button::OK);
        return -9;
    }
    if (failsOne(zeb_preupdate())) return -4;
    if (failsOne(zeb_begintran())) return -5;
    // Rows held in doubt before are told of by the update that leaves them unsent.
    const bool lb_heldBefore = rowsInDoubt(ipo_pendingupdates);
    const Integer li_update = zeb_update(ipo_pendingupdates);
    // The end of the transaction runs whatever the update gave, so that a descendant can roll back.
    const Integer li_end = zeb_endtran(li_update);
    // Rows whose commit this end left in doubt: the person is told so, where a failed update did not say so
    // already.
    if (!failsOne(li_update) && !lb_heldBefore && rowsInDoubt(ipo_pendingupdates))
        vr::MessageBox(appmanager_link::titleName(), vr::dp::kCommitInDoubtText, vr::Icon::Exclamation, vr::Button::OK);
    if (failsOne(li_end)) return -7;
    if (failsOne(li_update)) return -6;
    if (failsOne(zeb_postupdate(ipo_pendingupdates))) return -8;
    return 1;
}

zeb_w_master::long_t zeb_w_master::closequery()
{
    if (ib_disableclosequery) return 0;
    if (failsOne(zeb_preclose())) return 1;
    ib_closestatus = true;
    const Integer li_checks = of_updatechecks();
    if (!li_checks.isNull() && *li_checks == 0) return 0;
    const std::string ls_title = appmanager_link::titleName();
    vr::Ref<vr::Object> lnv_error = appmanager_link::errorService();
    auto ask = [&](const char* msgid, const std::string& text, vr::Button buttons, int defaultButton,
                   const vr::Array<std::string>& parms = {}) -> int64_t {
        if (lnv_error.isValid()) {
            const vr::Value answer =
                lnv_error->Dynamic("of_message", {vr::Value(std::string(msgid)), vr::toValue(parms), vr::Value(ls_title)});
            return answer.isNull() ? 0 : answer.toInt64();
        }
        return vr::MessageBox(ls_title, text, vr::Icon::Exclamation, buttons, defaultButton);
    };
    // Offers to close without saving (Yes) or to stay (No, the default) where nothing may be saved.
    auto closeWithoutSaving = [&](const char* msgid, const std::string& why, const vr::Array<std::string>& parms = {}) -> long_t {
        const int64_t ll_answer = ask(msgid, why + "\r\n\r\n" + "Close without saving changes?", vr::Button::YesNo, 2, parms);
        if (ll_answer == 1) {
            dropOwnChanges();
            return 0;
        }
        ib_closestatus = false;
        return 1;
    };
    // The close question is one more road to the window's Save: while the person may not save what it would
    // write (the rights closed its Save, or the whole window, or those of a window holding a linked pane with
    // changes, or the rows hold a change made where they may not save), it saves nothing and only lets them
    // close without saving or stay.
    switch (saveRefusedByRights()) {
    case SaveRefusal::RightsClosed: {
        const std::string ls_other = otherWindowNotSaving(ipo_pendingupdates, *this);
        vr::Array<std::string> la_parms;
        if (!ls_other.empty()) la_parms.append(ls_other);
        return closeWithoutSaving(ls_other.empty() ? "zeb_closequery_savenotallowed" : "zeb_closequery_savenotallowedwindow",
                                  saveClosedWords(ls_other), la_parms);
    }
    case SaveRefusal::ChangesHeld: return closeWithoutSaving("zeb_closequery_heldchanges", vr::dp::kHeldChangesText);
    case SaveRefusal::None: break;
    }
    // A detail's rows are written only with the master rows they belong to: one whose master row is new in
    // another window waits for that window's save.
    if (const std::string ls_wait = mastersFirstWords(); !ls_wait.empty())
        return closeWithoutSaving("zeb_closequery_mastersunsaved", ls_wait);
    if (li_checks.isNull() || *li_checks < 0) {
        return closeWithoutSaving("zeb_closequery_failsvalidation",
                                  std::string("The information entered does not pass validation and ") +
                                      "must be corrected before changes can be saved.");
    }
    const int64_t ll_answer =
        ask("zeb_closequery_savechanges", "Do you want to save changes?", vr::Button::YesNoCancel, 1);
    if (ll_answer == 1) {
        const Integer li_save = zeb_save();
        if (li_save.isNull() || *li_save >= 1) return 0;
        ib_closestatus = false;
        return 1;
    }
    if (ll_answer == 2) {
        dropOwnChanges();
        return 0;
    }
    ib_closestatus = false;
    return 1;
}
