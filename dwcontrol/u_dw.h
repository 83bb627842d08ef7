// The framework's DataPane control u_dw (code in zeb_u_dw): it hosts the DataPane services its owner
// switches on, answers its window's save process, forwards mouse, focus and row events to its services and
// window, carries the edit, row, page, print and page-setup commands, and pops up its own menu m_dw.
//
// The base, sort and row-selection services are held typed and called directly; the others are held as
// plain non-visual references and called by name. A switch creates the bare-named class by name, so that
// an application's extension of a service (ClassRegistry::setOverride) is the one made.
#pragma once

#include <cstdint>
#include <string>

#include "dwcontrol/s_pagesetupattrib.h"
#include "dwcontrol/s_printdlgattrib.h"
#include "dwservices/base/n_cst_dwsrv.h"
#include "dwservices/rowselection/n_cst_dwsrv_rowselection.h"
#include "dwservices/sort/n_cst_dwsrv_sort.h"
#include "menus/m_dw.h"
#include "runtime/core/object.h"
#include "runtime/datapane/dw_object.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/db/transaction.h"
#include "runtime/ui/window.h"
#include "windows/linked_pane.h"

class zeb_u_dw : public vr::DataPaneControl, public linked_pane {
    VR_CLASS(zeb_u_dw, vr::DataPaneControl)
public:
    zeb_u_dw();

    // The window's save process asks the linkage service to act for the whole tree.
    vr::Ref<vr::Object> linkageService() const override { return inv_linkage; }

    // The transaction handed to of_settransobject; the services retrieve their lists through it.
    vr::Ref<vr::Transaction> itr_object;
    // The services, each on while its reference holds a valid object.
    vr::Ref<n_cst_dwsrv> inv_base;
    vr::Ref<vr::NonVisualObject> inv_rowmanager;
    vr::Ref<vr::NonVisualObject> inv_querymode;
    vr::Ref<vr::NonVisualObject> inv_linkage;
    vr::Ref<vr::NonVisualObject> inv_report;
    vr::Ref<vr::NonVisualObject> inv_multitable;
    vr::Ref<n_cst_dwsrv_rowselection> inv_rowselect;
    vr::Ref<n_cst_dwsrv_sort> inv_sort;
    vr::Ref<vr::NonVisualObject> inv_filter;
    vr::Ref<vr::NonVisualObject> inv_reqcolumn;
    vr::Ref<vr::NonVisualObject> inv_dropdownsearch;
    vr::Ref<vr::NonVisualObject> inv_find;
    vr::Ref<vr::NonVisualObject> inv_printpreview;

    // --- platform events (dwbuffer arguments are the buffer's number: 0 primary, 1 delete, 2 filter)
    VR_SCRIPT(int32_t, clicked, (const Integer& xpos, const Integer& ypos, const Long& row, const vr::Ref<vr::DwObject>& dwo));
    VR_SCRIPT(int32_t, dberror, (const Long& sqldbcode, const String& sqlerrtext, const String& sqlsyntax, const Long& buffer, const Long& row));
    VR_SCRIPT(int32_t, destructor, ()) override;
    VR_SCRIPT(int32_t, getfocus, ());
    VR_SCRIPT(int32_t, itemerror, (const Long& row, const vr::Ref<vr::DwObject>& dwo, const String& data));
    VR_SCRIPT(int32_t, itemfocuschanged, (const Long& row, const vr::Ref<vr::DwObject>& dwo));
    VR_SCRIPT(int32_t, rbuttondown, (const Integer& xpos, const Integer& ypos, const Long& row, const vr::Ref<vr::DwObject>& dwo));
    VR_SCRIPT(int32_t, rowfocuschanged, (const Long& currentrow));
    VR_SCRIPT(int32_t, sqlpreview, (const Long& request, const Long& sqltype, const String& sqlsyntax, const Long& buffer, const Long& row));

    // --- events of the control (those that change the data refuse with -1, or do nothing, while the pane or
    // anything holding it is disabled: clear, cut, paste, undo, the row commands, replace, values, operators)
    VR_SCRIPT(int32_t, rbuttonup, (const Integer& xpos, const Integer& ypos, const Long& row, const vr::Ref<vr::DwObject>& dwo));
    VR_SCRIPT(integer_t, zeb_clear, ());
    VR_SCRIPT(integer_t, zeb_copy, ());
    VR_SCRIPT(integer_t, zeb_cut, ());
    VR_SCRIPT(integer_t, zeb_deleterow, ());
    VR_SCRIPT(bool, zeb_descendant, ()) { return true; }
    VR_SCRIPT(int32_t, zeb_insertrow, ());
    VR_SCRIPT(int32_t, zeb_addrow, ());
    VR_SCRIPT(integer_t, zeb_paste, ());
    VR_SCRIPT(bool, zeb_printpreview, ());
    VR_SCRIPT(bool, zeb_ruler, ());
    VR_SCRIPT(int32_t, zeb_retrieve, ()) { return 0; }
    VR_SCRIPT(int32_t, zeb_retrievedddw, (const String& /*as_column*/)) { return 0; }
    VR_SCRIPT(integer_t, zeb_selectall, ());
    VR_SCRIPT(integer_t, zeb_undo, ());
    VR_SCRIPT(integer_t, zeb_update, (const Boolean& ab_accepttext, const Boolean& ab_resetflag));
    VR_SCRIPT(integer_t, zeb_zoom, ());
    VR_SCRIPT(integer_t, zeb_firstpage, ());
    VR_SCRIPT(int32_t, zeb_lastpage, ());
    VR_SCRIPT(int32_t, zeb_nextpage, ());
    VR_SCRIPT(int32_t, zeb_previouspage, ());
    VR_SCRIPT(integer_t, zeb_printimmediate, ());
    VR_SCRIPT(integer_t, zeb_print, ());
    VR_SCRIPT(integer_t, zeb_printdlg, (s_printdlgattrib & astr_printdlg));
    VR_HOOK(void, zeb_preprintdlg, (s_printdlgattrib & astr_printdlg))
    VR_SCRIPT(integer_t, zeb_pagesetup, ());
    VR_SCRIPT(integer_t, zeb_pagesetupdlg, (s_pagesetupattrib & astr_pagesetup));
    VR_HOOK(void, zeb_prepagesetupdlg, (s_pagesetupattrib & astr_pagesetup))
    VR_SCRIPT(void, zeb_rowchanged, ());
    // A service made another row current (a find, an insert): the row-selection service highlights it.
    VR_SCRIPT(void, zeb_rowmoved, ());
    VR_SCRIPT(int32_t, lbuttonup, (const ULong& flags, const Integer& xpos, const Integer& ypos));
    VR_SCRIPT(int32_t, lbuttondown, (const ULong& flags, const Integer& xpos, const Integer& ypos));
    // The menu of one right click, after its items were set: a descendant may change any item, or the menu.
    VR_HOOK(void, zeb_prermbmenu, (vr::Ref<m_dw> & am_dw))
    VR_SCRIPT(integer_t, zeb_updatespending, ());
    VR_SCRIPT(integer_t, zeb_validation, ());
    VR_SCRIPT(int32_t, zeb_restorerow, ());
    VR_SCRIPT(void, zeb_finddlg, ());
    VR_SCRIPT(void, zeb_replacedlg, ());
    VR_SCRIPT(integer_t, zeb_filterdlg, ());
    VR_SCRIPT(integer_t, zeb_sortdlg, ());
    VR_SCRIPT(integer_t, zeb_values, ());
    VR_SCRIPT(integer_t, zeb_operators, ());
    VR_HOOK(void, zeb_debug, ())

    // --- functions
    VR_FUNC(Boolean, of_getupdateable, ()) { return ib_isupdateable; }
    VR_FUNC(Integer, of_settransobject, (const vr::Ref<vr::Transaction>& atr_object));
    VR_FUNC(Integer, of_getparentwindow, (vr::Ref<vr::Window> & aw_parent));
    VR_FUNC(Integer, of_setbase, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_setdropdownsearch, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_setfilter, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_setfind, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_setlinkage, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_setmultitable, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_setprintpreview, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_setquerymode, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_setreport, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_setrowmanager, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_setrowselect, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_setsort, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_setupdateable, (const Boolean& ab_isupdateable));
    VR_FUNC(Integer, of_setreqcolumn, (const Boolean& ab_switch));
    VR_FUNC(Integer, of_checkrequired, (const Long& adw_buffer, Long& al_row, Integer& ai_col, String& as_colname,
                                        const Boolean& ab_updateonly));

    // Switches the right-button popup menu; a dialog's read-only list turns it off.
    void setRmbMenu(const Boolean& ab_switch) { ib_rmbmenu = ab_switch; }

protected:
    Boolean ib_isupdateable = true;
    Boolean ib_rmbmenu = true;
    Boolean ib_rmbfocuschange = true;

private:
    template <class S>
    int switchService(vr::Ref<S>& slot, const Boolean& on, const char* className);
    // The parent window when it is a framework window whose close query is running the save checks.
    bool windowIsClosing();
    // Shows a message through the application's error service when it is on, else in a message box.
    void report(const std::string& msgid, const std::vector<std::string>& parms, const std::string& boxText,
                vr::Icon icon);
    bool editableColumn(const std::string& type, bool readonly, const std::string& dwoName);
    Boolean editStyleValue(const std::string& editStyle, const std::string& dwoName);
    int32_t printSelection(bool& printed);
};
VR_LAYER(zev_u_dw, zeb_u_dw);
VR_LAYER(u_dw, zev_u_dw);
