// The sheet manager: recording, arranging, undo and the sheet lists.
#include "frame/n_cst_winsrv_sheetmanager.h"

#include "runtime/builtins/text.h"
#include "windows/w_master.h"

#include <utility>

// Every listing function walks the frame's sheets through the private template collect, each with
// its own test. Cascade, tile and layer go through arrange, which has of_setcurrentstate replace
// the record in istr_sheet and the mode in ie_arrange before anything moves; minimize all calls
// of_setcurrentstate itself. Undo works from that record alone, without asking the frame.
// of_setrequestor has to accept a frame first, otherwise the listing and arranging functions
// answer -1.
VR_DEFINE(zeb_n_cst_winsrv_sheetmanager, zev_n_cst_winsrv_sheetmanager, n_cst_winsrv_sheetmanager)

using Integer = zeb_n_cst_winsrv_sheetmanager::Integer;
using String = zeb_n_cst_winsrv_sheetmanager::String;
using Boolean = zeb_n_cst_winsrv_sheetmanager::Boolean;
using SheetArray = vr::Array<vr::Ref<vr::Window>>;

int32_t zeb_n_cst_winsrv_sheetmanager::constructor()
{
    Super::constructor();
    // 0 is a real mode (tile), so NULL has to stand for "nothing arranged".
    ie_arrange = vr::null;
    return vr::defaultAnswer();
}

Integer zeb_n_cst_winsrv_sheetmanager::of_setrequestor(const vr::Ref<vr::Window>& aw_requestor)
{
    vr::Ref<zeb_w_master> lw_frame = aw_requestor.as<zeb_w_master>();
    // The validity test comes first, since isFrame() can only be asked of a window that passed the
    // cast.
    if (!lw_frame.isValid() || !lw_frame->isFrame()) return -1;
    iw_requestor = lw_frame;
    return 1;
}

// Positions are given out only to sheets that match, so the result has no gaps: of sheets A, B, C
// with A and C matching, aw_sheet[1] is A, aw_sheet[2] is C and the answer is 2. Callers must go
// by the answer and not by the array's upper bound, which may be higher from earlier use.
template <class Match>
Integer zeb_n_cst_winsrv_sheetmanager::collect(SheetArray& aw_sheet, Match match)
{
    auto lw_frame = iw_requestor.lock();
    if (!lw_frame) return -1;
    int32_t li_count = 0;
    for (vr::Ref<vr::Window> lw_sheet = lw_frame->GetFirstSheet(); lw_sheet.isValid();
         lw_sheet = lw_frame->GetNextSheet(lw_sheet)) {
        if (!match(*lw_sheet)) continue;
        aw_sheet[++li_count] = lw_sheet;
    }
    return int16_t(li_count);
}

Integer zeb_n_cst_winsrv_sheetmanager::of_getsheetcount()
{
    SheetArray lw_sheets;
    return collect(lw_sheets, [](const vr::Window&) { return true; });
}

Integer zeb_n_cst_winsrv_sheetmanager::of_getsheets(SheetArray& aw_sheet)
{
    return collect(aw_sheet, [](const vr::Window&) { return true; });
}

Integer zeb_n_cst_winsrv_sheetmanager::of_getsheetsbyclass(SheetArray& aw_sheet, const String& as_classname)
{
    // A NULL class name matches no sheet, so the answer is then 0, not -1.
    return collect(aw_sheet, [&](const vr::Window& w) { return !as_classname.isNull() && w.ClassName() == *as_classname; });
}

Integer zeb_n_cst_winsrv_sheetmanager::of_getsheetsbytitle(SheetArray& aw_sheet, const String& as_title,
                                                           const Boolean& ab_partialmatch)
{
    // A NULL match flag searches inside the title, as a true one does. That search is the platform's Pos,
    // which finds an empty text nowhere.
    const bool lb_exact = !ab_partialmatch.isNull() && !*ab_partialmatch;
    return collect(aw_sheet, [&](const vr::Window& w) {
        const vr::Nullable<std::string> ls_title = w.title();
        if (as_title.isNull() || ls_title.isNull()) return false;
        // For a sheet titled "Order 12", the text "Order" is found at position 1 and matches
        // partially, but fails the exact comparison.
        return lb_exact ? *ls_title == *as_title : vr::Pos(*ls_title, *as_title) > 0;
    });
}

Integer zeb_n_cst_winsrv_sheetmanager::of_getsheetsbytitle(SheetArray& aw_sheet, const String& as_title)
{
    return of_getsheetsbytitle(aw_sheet, as_title, Boolean(false));
}

Integer zeb_n_cst_winsrv_sheetmanager::of_setcurrentstate(const vr::Nullable<int16_t>& ae_arrange)
{
    ie_arrange = ae_arrange;
    SheetArray lw_sheets;
    const Integer li_count = of_getsheets(lw_sheets);
    // Starting from an empty array drops the entries of a longer earlier record, which undo would
    // otherwise still apply. Without a frame the count is -1, the loop does not run and the record
    // stays empty.
    istr_sheet = vr::Array<os_sheet>();
    for (int32_t k = 1; !li_count.isNull() && k <= *li_count; ++k) {
        const vr::Ref<vr::Window>& lw_sheet = lw_sheets[k];
        os_sheet lstr_sheet;
        lstr_sheet.w_obj = lw_sheet;
        lstr_sheet.e_state = lw_sheet->windowState();
        lstr_sheet.i_width = lw_sheet->width();
        lstr_sheet.i_height = lw_sheet->height();
        lstr_sheet.i_x = lw_sheet->x();
        lstr_sheet.i_y = lw_sheet->y();
        istr_sheet[k] = lstr_sheet;
    }
    return 1;
}

Integer zeb_n_cst_winsrv_sheetmanager::arrange(int16_t ai_mode)
{
    auto lw_frame = iw_requestor.lock();
    // Leaving before the recording keeps the previous record when there is no frame.
    if (!lw_frame) return -1;
    // Recorded before the sheets move, and kept even when the platform fails, so undo stays possible.
    of_setcurrentstate(ai_mode);
    return int16_t(lw_frame->ArrangeSheets(ai_mode));
}

// The mode number serves twice: it goes unchanged to ArrangeSheets and is what of_getcurrentstate
// answers afterwards.
Integer zeb_n_cst_winsrv_sheetmanager::zeb_cascade() { return arrange(2); }
Integer zeb_n_cst_winsrv_sheetmanager::zeb_tilehorizontal() { return arrange(4); }
Integer zeb_n_cst_winsrv_sheetmanager::zeb_tilevertical() { return arrange(0); }
Integer zeb_n_cst_winsrv_sheetmanager::zeb_layer() { return arrange(1); }

Integer zeb_n_cst_winsrv_sheetmanager::zeb_minimizeall()
{
    if (!iw_requestor.isValid()) return -1;
    SheetArray lw_sheets;
    const Integer li_count = of_getsheets(lw_sheets);
    if (*li_count > 0) {
        // Mode 3 is only recorded here, never passed to ArrangeSheets. The recording must come
        // before the loop, or each sheet would be recorded as minimized and undo could not bring
        // it back.
        of_setcurrentstate(int16_t(3));
        for (int32_t k = 1; k <= *li_count; ++k) {
            const vr::Ref<vr::Window>& lw_sheet = std::as_const(lw_sheets)[k];
            if (lw_sheet.isValid()) lw_sheet->setWindowState(vr::WindowState::Minimized);
        }
    }
    return li_count;
}

Integer zeb_n_cst_winsrv_sheetmanager::zeb_undoarrange()
{
    const int32_t li_count = int32_t(istr_sheet.upperBound());
    for (int32_t k = li_count; k >= 1; --k) {
        const os_sheet& lstr_sheet = istr_sheet[k];
        auto lw_sheet = lstr_sheet.w_obj.lock();
        // A sheet closed since the recording is passed over but still counts in the answer: three
        // recorded and one closed gives 3.
        if (!lw_sheet) continue;
        // The normal geometry goes back first and the state last, so that a sheet recorded maximized or
        // minimized comes back so, and returns to its recorded normal place when it is restored.
        if (lw_sheet->windowState() != vr::WindowState::Normal) lw_sheet->setWindowState(vr::WindowState::Normal);
        lw_sheet->setWidth(lstr_sheet.i_width);
        lw_sheet->setHeight(lstr_sheet.i_height);
        lw_sheet->setX(lstr_sheet.i_x);
        lw_sheet->setY(lstr_sheet.i_y);
        if (lstr_sheet.e_state != vr::WindowState::Normal) lw_sheet->setWindowState(lstr_sheet.e_state);
    }
    // Only the mode is cleared. The record stays, so a second undo applies the same places and
    // states again.
    ie_arrange = vr::null;
    return int16_t(li_count);
}

vr::Nullable<int16_t> zeb_n_cst_winsrv_sheetmanager::of_getcurrentstate() { return ie_arrange; }
