// The master menu's create (its items from the table and the scripts of Exit, About and the Window
// drop-down), the messaging by event name, and the Window drop-down's state.
#include "menus/m_master.h"

#include <string>

#include "runtime/core/array.h"
#include "runtime/core/event_loop.h"
#include "runtime/core/globals.h"
#include "runtime/ui/platform_dialogs.h"
#include "windows/n_cst_menu.h"

VR_DEFINE(zeb_m_master, zev_m_master, m_master)

namespace {

bool blank(const std::string& text)
{
    return text.find_first_not_of(' ') == std::string::npos;
}

// The answer of a window's router, as an integer; NULL when the window has no router (not a framework
// window) or its router answers NULL.
zeb_m_master::Integer routerAnswer(const vr::Ref<vr::Window>& aw_target, const std::string& as_message)
{
    vr::Value lv_answer = aw_target->Dynamic("zeb_messagerouter", {vr::Value(as_message)});
    if (lv_answer.isNull()) return vr::null;
    return static_cast<int16_t>(lv_answer.toInt64());
}

}  // namespace

void zeb_m_master::onCreated()
{
    Super::onCreated();
    vr::addMenuItems(*this, masterItems());
    findItemDeep("m_exit")->on("clicked", *this, &zeb_m_master::m_exit_clicked);
    findItemDeep("m_about")->on("clicked", *this, &zeb_m_master::m_about_clicked);
    findItem("m_window")->on("selected", *this, &zeb_m_master::m_window_selected);
}

vr::Ref<vr::Window> zeb_m_master::mdiFrameOf(vr::Menu& am_source)
{
    // Only whether a valid frame comes back counts, not the function's answer.
    n_cst_menu lnv_menu;
    vr::Ref<vr::Window> lw_frame;
    lnv_menu.of_getmdiframe(am_source.refAs<vr::Menu>(), lw_frame);
    return lw_frame;
}

zeb_m_master::Integer zeb_m_master::of_sendmessage(const String& as_message)
{
    Integer li_rc = int16_t{-1};
    if (as_message.isNull() || blank(*as_message)) return li_rc;
    const std::string& ls_message = *as_message;

    vr::Ref<vr::Window> lw_frame = mdiFrameOf(*this);
    if (lw_frame.isValid()) {
        vr::Ref<vr::Window> lw_sheet = lw_frame->GetActiveSheet();
        if (lw_sheet.isValid()) li_rc = routerAnswer(lw_sheet, ls_message);
        // A NULL answer of the sheet is not "other than 1": the frame is not asked then.
        if (vr::isTrue(li_rc != int16_t{1})) li_rc = routerAnswer(lw_frame, ls_message);
    } else {
        vr::Ref<vr::Window> lw_parent = ParentWindow();
        if (lw_parent.isValid()) li_rc = routerAnswer(lw_parent, ls_message);
    }
    if (li_rc.isNull()) li_rc = int16_t{-1};

    // The application manager is read on every call that gets this far: without one this is the
    // null-reference error that the application's system-error event reports.
    vr::Ref<vr::Object> lnv_app = vr::globals().gnv_app;
    const bool lb_debug = lnv_app.checked()->Dynamic("inv_debug").toObject().isValid();
    if (*li_rc == -1 && lb_debug) {
        vr::MessageBox("Brindleforge Foundation Class Library", "Message " + ls_message + " was not received.");
    }
    return li_rc;
}

void zeb_m_master::m_exit_clicked()
{
    vr::globals().gnv_app.checked()->TriggerEvent("zeb_exit");
}

void zeb_m_master::m_about_clicked()
{
    vr::SetPointer(vr::Pointer::HourGlass);
    vr::globals().gnv_app.checked()->Dynamic("of_about");
}

void zeb_m_master::m_window_selected()
{
    vr::Ref<vr::Menu> lm_window = findItem("m_window");
    vr::Ref<vr::Window> lw_frame = mdiFrameOf(*lm_window.checked());
    if (!lw_frame.isValid()) return;
    // A frame that is not a framework window has no marker event and is left alone.
    if (lw_frame->Dynamic("zeb_descendant").isNull()) return;

    auto item = [&](const char* as_name) { return lm_window->findItem(as_name).checked(); };
    // A frame of another class without a sheet manager field answers NULL here: the same as none switched on.
    vr::Ref<vr::Object> lnv_sheetmanager = lw_frame->Dynamic("inv_sheetmanager").toObject();
    if (!lnv_sheetmanager.isValid()) {
        item("m_minimizeall")->setItemEnabled(false);
        item("m_undoarrange")->setItemEnabled(false);
        return;
    }

    std::vector<vr::Value> la_args{vr::toValue(vr::Array<vr::Ref<vr::Window>>())};
    vr::Value lv_count = lnv_sheetmanager->Dynamic("of_getsheets", la_args);
    const auto lw_sheets = vr::fromValue<vr::Array<vr::Ref<vr::Window>>>(la_args[0]);
    const int64_t ll_count = lv_count.isNull() ? 0 : lv_count.toInt64();

    // The first sheet that is not minimized ends the scan; a sheet closed meanwhile counts as none.
    bool lb_normal = false;
    for (int64_t ll_i = 1; ll_i <= ll_count && ll_i <= lw_sheets.upperBound() && !lb_normal; ++ll_i) {
        const vr::Ref<vr::Window>& lw_sheet = lw_sheets[ll_i];
        if (lw_sheet.isValid() && lw_sheet->windowState() != vr::WindowState::Minimized) lb_normal = true;
    }

    item("m_undoarrange")->setItemEnabled(true);
    for (const char* ls_name : {"m_minimizeall", "m_cascade", "m_layer", "m_tilehorizontal", "m_tilevertical"}) {
        item(ls_name)->setItemEnabled(lb_normal);
    }

    struct UndoText {
        int64_t arrangement;
        const char* text;
        const char* microHelp;
    };
    static const UndoText kUndo[] = {
        {0, "&Undo Tile Vertical", "Undoes vertical tile arrangement of windows"},
        {4, "&Undo Tile Horizontal", "Undoes horizontal tile arrangement of windows"},
        {2, "&Undo Cascade", "Undoes cascaded arrangement of windows"},
        {1, "&Undo Layer", "Undoes layered arrangement of windows"},
        {3, "&Undo Minimize All", "Undoes minimization of windows"},
    };
    vr::Value lv_state = lnv_sheetmanager->Dynamic("of_getcurrentstate");
    vr::Ref<vr::Menu> lm_undo = item("m_undoarrange");
    for (const UndoText& undo : kUndo) {
        if (lv_state.isNull() || lv_state.toInt64() != undo.arrangement) continue;
        lm_undo->setText(undo.text);
        lm_undo->setMicroHelp(undo.microHelp);
        // Sheets minimized all at once leave nothing to arrange until that is undone.
        if (undo.arrangement == 3) {
            for (const char* ls_name : {"m_cascade", "m_layer", "m_tilehorizontal", "m_tilevertical", "m_minimizeall"}) {
                item(ls_name)->setItemEnabled(false);
            }
        }
        return;
    }
    lm_undo->setItemEnabled(false);
    lm_undo->setText("&Undo");
    lm_undo->setMicroHelp("Undo");
}
