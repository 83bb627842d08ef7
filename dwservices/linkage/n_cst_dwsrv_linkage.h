// The linkage service: joins framework DataPanes into master-detail trees. Each DataPane of a tree has its
// own instance; the tree exists only as references between them (each knows its master and its details),
// and every operation over the tree is a chain of calls from instance to instance. Details follow their
// master's current row by filter, retrieval or scrolling; the window's save process accepts, validates,
// updates and resets a whole tree through its root's service.
//
// Master values reach the details typed: key copying sets typed values, the retrieve style binds them as
// retrieval arguments, and the filter and scroll styles write them as escaped, typed literals.
#pragma once

#include <optional>
#include <string>

#include "dwcontrol/u_dw.h"
#include "dwservices/base/n_cst_dwsrv.h"
#include "dwservices/linkage/n_cst_linkageattrib.h"
#include "runtime/core/array.h"
#include "runtime/core/object.h"
#include "runtime/db/transaction.h"
#include "windows/linked_pane.h"

class zeb_n_cst_dwsrv_linkage : public n_cst_dwsrv, public linked_tree {
    VR_CLASS(zeb_n_cst_dwsrv_linkage, n_cst_dwsrv)
public:
    using PaneArray = vr::Array<vr::Ref<u_dw>>;

    bool updateWritesWhereSaveClosed() override;
    bool updateWritesHeldChanges() override;
    bool writesRowsOfUnsavedMasters() override;
    bool mastersAllOutside(const vr::Window& aw_window) override;
    std::vector<vr::dp::DataPane*> updateEngines() override;

    // Raised by the served u_dw: its current row changed, a row was inserted, rows were deleted.
    VR_SCRIPT(Integer, zeb_rowfocuschanged, (const Long& al_row));
    VR_SCRIPT(Integer, zeb_insertrow, (const Long& al_row));
    VR_SCRIPT(Integer, zeb_deleterow, (const Long& al_row));

    // --- the tree
    VR_FUNC(Integer, of_linkto, (const vr::Ref<u_dw>& adw_master));
    VR_FUNC(Integer, of_linkdetail, (const vr::Ref<u_dw>& adw_detail));
    VR_FUNC(Integer, of_unlink, ());
    VR_FUNC(Integer, of_unlinkdetail, (const vr::Ref<u_dw>& adw_detail));
    VR_FUNC(Boolean, of_isroot, ());
    VR_FUNC(Boolean, of_islinked, ());
    VR_FUNC(Integer, of_findroot, (vr::Ref<u_dw> & adw_root));
    VR_FUNC(Integer, of_getdetails, (PaneArray & adw_details));

    // --- column pairs and key values
    VR_FUNC(Integer, of_setarguments, (const String& as_masterarg, const String& as_detailarg));
    // Copies the pairs into the record given; a null reference is given a new record (the caller's).
    VR_FUNC(Integer, of_getarguments, (vr::Ref<n_cst_linkageattrib> & anv_linkargs));
    VR_FUNC(Integer, of_resetarguments, ());
    VR_FUNC(Integer, of_setkeycols, (const String& as_column));
    VR_FUNC(Integer, of_setkeyvalues, (const Long& al_row));

    // --- settings and events over the tree
    // 0 on success (the root's answer), -1 refused.
    VR_FUNC(Integer, of_setusecollinks, (const Integer& ai_use));
    VR_FUNC(Integer, of_getusecollinks, ()) { return ii_collinkuse; }
    VR_FUNC(Integer, of_settransobject, (const vr::Ref<vr::Transaction>& atr_trans));
    // The smallest answer of the subtree; -2 for a blank name or a detail without a service.
    VR_FUNC(Integer, of_triggerevent, (const String& as_event));

    // --- keeping details in step
    VR_FUNC(Integer, of_refresh, (const Long& al_row));
    VR_FUNC(Integer, of_retrieve, ());
    VR_FUNC(Integer, of_reset, ());

    // --- accept, validate, update over the tree
    VR_FUNC(Integer, of_accepttext, (const Boolean& ab_focusonerror));
    VR_FUNC(Integer, of_accepttext, ());
    VR_FUNC(Integer, of_getupdatespending, ());
    // 0 when the subtree passed, -1 when a DataPane failed.
    VR_FUNC(Integer, of_validation, ());
    VR_FUNC(Integer, of_createupdatesequence, (PaneArray & adw_sequence));
    VR_FUNC(Integer, of_updatetopdown, ());
    VR_FUNC(Integer, of_updatebottomup, ());
    VR_FUNC(Integer, of_update, ());
    VR_FUNC(Integer, of_update, (const Boolean& ab_accepttext));
    VR_FUNC(Integer, of_update, (const Boolean& ab_accepttext, const Boolean& ab_resetflags));
    VR_FUNC(Integer, of_resetupdate, ());
    VR_FUNC(Integer, of_setupdatebottomup, (const Boolean& ab_direction));

protected:
    virtual Boolean of_getupdatebottomup() { return ib_updatebottomup; }
    // The per-style operations run on a detail's service with a row of its master.
    virtual Integer of_filterdetails(const Long& al_row);
    virtual Integer of_retrievedetails(const Long& al_row);
    virtual Integer of_scrolldetails(const Long& al_row);
    // The master's value as an expression literal of its type; "" for NULL or a row or column out of reach.
    virtual String of_getvalue(const Long& al_row, const String& as_column);

    // The window whose close question runs the call: the served DataPane's while its close status is on,
    // none otherwise. In a close the tree's pending check, validation, update and reset take only the
    // DataPanes that window holds, and the pending check only the changes its close asks for
    // (zeb_w_master::closeAsksFor). The walks below pass it on from the service first called.
    vr::Ref<vr::Window> closingWindow() const;
    Integer pendingBelow(const vr::Window* aw_closing);
    Integer validationBelow(const vr::Window* aw_closing);
    Integer sequenceBelow(PaneArray& adw_sequence, const vr::Window* aw_closing);
    Integer resetBelow(const vr::Window* aw_closing);
    // Whether a pending row of the served DataPane belongs, by the link's column pairs, to a row of its
    // master that is new (inserted and not saved since).
    bool pendingRowsOfNewMasterRows();
    // The service of a DataPane (its inv_linkage), null when the DataPane or its service is gone.
    static vr::Ref<zeb_n_cst_dwsrv_linkage> serviceOf(const vr::Ref<u_dw>& adw);
    // The served DataPane as the framework DataPane, null without one.
    vr::Ref<u_dw> requestor() const { return idw_requestor.as<u_dw>(); }
    // The terms "detail column = master value" of master row al_row joined by as_join; nullopt when a
    // detail column is not a plain name. Pairs whose master value is NULL are left out.
    std::optional<std::string> matchExpression(const Long& al_row, const char* as_join);

    vr::Array<String> is_keycols;
    String is_filterexp = std::string();
    Integer ii_collinkuse = int16_t(1);
    Long il_priorrow = 0;
    Boolean ib_updatebottomup = false;
    vr::Ref<u_dw> idw_master;
    PaneArray idw_details;
    n_cst_linkageattrib inv_linkargs;
};
VR_LAYER(zev_n_cst_dwsrv_linkage, zeb_n_cst_dwsrv_linkage);
VR_LAYER(n_cst_dwsrv_linkage, zev_n_cst_dwsrv_linkage);
