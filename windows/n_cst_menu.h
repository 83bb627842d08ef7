// The menu service: questions about a menu asked by code that holds the menu but not its window (its MDI
// frame, the toolbars its items show buttons on), and an event sent from a menu to the window that should
// get it. Stateless: used as a value.
#pragma once

#include "runtime/core/array.h"
#include "runtime/core/object.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/window.h"

class zeb_n_cst_menu : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_menu, vr::NonVisualObject)
public:
    // 1 with aw_frame the MDI frame the menu's window belongs to; -1 with aw_frame NULL.
    VR_FUNC(Integer, of_getmdiframe, (const vr::Ref<vr::Menu>& am_source, vr::Ref<vr::Window>& aw_frame));
    // Appends the bar index of every toolbar button below the menu, first appearance first; answers the
    // array's upper bound, -1 for an invalid menu (array untouched).
    VR_FUNC(Integer, of_getalltoolbarindex, (const vr::Ref<vr::Menu>& am_source, vr::Array<Integer>& ai_barindex));
    // Whether the menu or any item below it has a toolbar button; NULL for an invalid menu.
    VR_FUNC(Boolean, of_toolbarexists, (const vr::Ref<vr::Menu>& am_source));
    // Triggers the event on the frame's active sheet, else the frame, else the menu's own window, and answers
    // as TriggerEvent; -1 and nothing triggered while the rights close it in that window
    // (zeb_w_master::commandClosedToPerson).
    VR_FUNC(Integer, of_triggerevent, (const vr::Ref<vr::Menu>& am_source, const String& as_event));

protected:
    virtual Boolean of_isinarray(vr::Array<Integer> ai_barindexarray, const Integer& ai_barindex);
};
VR_LAYER(zev_n_cst_menu, zeb_n_cst_menu);
VR_LAYER(n_cst_menu, zev_n_cst_menu);
