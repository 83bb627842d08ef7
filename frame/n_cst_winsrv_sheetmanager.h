// The frame's sheet manager: arranges the sheets of its MDI frame (cascade, tile, layer, minimize all)
// after recording each sheet's state and geometry, undoes the last arrangement from that record, and lists
// the frame's sheets, all of them or by class or title.
#pragma once

#include "runtime/core/array.h"
#include "runtime/ui/window.h"
#include "windows/n_cst_winsrv.h"

class zeb_n_cst_winsrv_sheetmanager : public n_cst_winsrv {
    VR_CLASS(zeb_n_cst_winsrv_sheetmanager, n_cst_winsrv)
public:
    // One recorded sheet.
    struct os_sheet {
        vr::Ref<vr::Window> w_obj;
        vr::WindowState e_state = vr::WindowState::Normal;
        int32_t i_width = 0;
        int32_t i_height = 0;
        int32_t i_x = 0;
        int32_t i_y = 0;
    };

    VR_SCRIPT(int32_t, constructor, ()) override;
    // Only a valid MDI frame (with or without micro-help) is accepted: 1, else -1 and the old one stays.
    Integer of_setrequestor(const vr::Ref<vr::Window>& aw_requestor) override;

    // Record the sheets, then arrange them: the platform's 1 / -1; -1 without a frame.
    VR_SCRIPT(Integer, zeb_cascade, ());
    VR_SCRIPT(Integer, zeb_tilehorizontal, ());
    VR_SCRIPT(Integer, zeb_tilevertical, ());
    VR_SCRIPT(Integer, zeb_layer, ());
    // The number of sheets minimized; -1 without a frame. With no sheet the previous record stays.
    VR_SCRIPT(Integer, zeb_minimizeall, ());
    // Puts every recorded sheet that still exists back, last first; answers the record's size.
    VR_SCRIPT(Integer, zeb_undoarrange, ());

    VR_FUNC(Integer, of_getsheetcount, ());
    // The sheets in the frame's order at positions 1..n (later positions are left as they were): n, or -1.
    VR_FUNC(Integer, of_getsheets, (vr::Array<vr::Ref<vr::Window>>& aw_sheet));
    VR_FUNC(Integer, of_getsheetsbyclass, (vr::Array<vr::Ref<vr::Window>>& aw_sheet, const String& as_classname));
    VR_FUNC(Integer, of_getsheetsbytitle,
            (vr::Array<vr::Ref<vr::Window>>& aw_sheet, const String& as_title, const Boolean& ab_partialmatch));
    VR_FUNC(Integer, of_getsheetsbytitle, (vr::Array<vr::Ref<vr::Window>>& aw_sheet, const String& as_title));
    // The recorded arrangement (0 tile, 1 layer, 2 cascade, 3 minimize all, 4 tile horizontal) or NULL.
    VR_FUNC(vr::Nullable<int16_t>, of_getcurrentstate, ());

protected:
    virtual Integer of_setcurrentstate(const vr::Nullable<int16_t>& ae_arrange);

    vr::Nullable<int16_t> ie_arrange;
    vr::Array<os_sheet> istr_sheet;

private:
    Integer arrange(int16_t ai_mode);
    template <class Match>
    Integer collect(vr::Array<vr::Ref<vr::Window>>& aw_sheet, Match match);
};
VR_LAYER(zev_n_cst_winsrv_sheetmanager, zeb_n_cst_winsrv_sheetmanager);
VR_LAYER(n_cst_winsrv_sheetmanager, zev_n_cst_winsrv_sheetmanager);
