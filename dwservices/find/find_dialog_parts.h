// What the Find and Replace dialogs share: showing a find record on their controls, making the window
// smaller for what the record hides, writing the user's choices back, and sending a request to the
// record's requestor. Each dialog hands in its own controls.
#pragma once

#include <string>
#include <vector>

#include "controls/u_cbx.h"
#include "controls/u_ddlb.h"
#include "controls/u_sle.h"
#include "controls/u_st.h"
#include "dwservices/find/n_cst_findattrib.h"
#include "runtime/core/value.h"
#include "runtime/ui/window.h"

struct find_dialog_parts {
    vr::Ref<u_st> st_findwhere;
    vr::Ref<u_st> st_searchdirection;
    vr::Ref<u_ddlb> ddlb_findwhere;
    vr::Ref<zeb_u_ddlb> ddlb_searchdirection;
    vr::Ref<u_cbx> cbx_wholeword;
    vr::Ref<u_cbx> cbx_matchcase;
    vr::Ref<u_sle> sle_findwhat;

    // The record from the message object's object reference; false when the dialog was opened without one
    // (it then keeps a record of initial values, whose requests go nowhere).
    static bool takeRecord(n_cst_findattrib& into);

    // Shows the record on the controls (switches, the look-in list, the find text, options, direction).
    void show(const n_cst_findattrib& record) const;

    // Makes the window smaller for what is hidden; `rowsBelowLook` are the controls that move up into the
    // place of a hidden look-in row.
    void compact(vr::Window& window, const std::vector<vr::Ref<vr::Control>>& rowsBelowLook) const;

    // The user's choices into the record: the chosen column's position, find text, direction, options.
    void writeChoices(n_cst_findattrib& record) const;

    // Raises the request by name on the record's requestor with a copy of the record; NULL without one.
    // The dialog keeps the keyboard: a request that showed what it found in the DataPane (whose SetFocus
    // makes the DataPane's window the active one) gives the activation back to the dialog, so that the next
    // key, the same button's accelerator say, still reaches the dialog as the next click would.
    static vr::Value send(vr::Window& dialog, const n_cst_findattrib& record, const char* request);

    // Whether a request's answer says that nothing further was found.
    static bool isZero(const vr::Value& answer);

    // The window's title followed by `tail`, in a box titled with the window's title.
    static void tell(vr::Window& window, const std::string& tail);
};
