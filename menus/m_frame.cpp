// The frame menu's changes to the master's items: the toolbar picture taken off, hidden, disabled. Only
// what differs from the master is written, so the master's captions, micro-help and shortcuts reach the
// frame menu unchanged.
#include "menus/m_frame.h"

VR_DEFINE(zeb_m_frame, zev_m_frame, m_frame)

namespace {

// P: no toolbar picture; H: hidden; D: disabled.
constexpr vr::MenuItemChange P(const char* name)
{
    return {.name = name, .toolbarItemName = ""};
}
constexpr vr::MenuItemChange H(const char* name)
{
    return {.name = name, .visible = false};
}
constexpr vr::MenuItemChange HD(const char* name)
{
    return {.name = name, .visible = false, .enabled = false};
}
constexpr vr::MenuItemChange PD(const char* name)
{
    return {.name = name, .toolbarItemName = "", .enabled = false};
}
constexpr vr::MenuItemChange PHD(const char* name)
{
    return {.name = name, .toolbarItemName = "", .visible = false, .enabled = false};
}

// clang-format off
const vr::MenuItemChange kChanges[] = {
    // File: New, Open and Exit stay.
    P("m_new"), P("m_open"), PHD("m_close"), H("m_dash11"), PHD("m_save"), PHD("m_saveas"), H("m_dash12"),
    HD("m_print"), PHD("m_printpreview"), HD("m_pagesetup"), PD("m_printimmediate"), P("m_delete"),
    P("m_properties"), P("m_exit"),
    // Edit: gone with all its items.
    PHD("m_undo"), H("m_dash21"), PHD("m_cut"), PHD("m_copy"), PHD("m_paste"), HD("m_pastespecial"), PHD("m_clear"),
    H("m_dash22"), PHD("m_selectall"), H("m_dash23"), PHD("m_find"), PHD("m_replace"), H("m_dash24"),
    HD("m_updatelinks"), HD("m_object1"), HD("m_edit1"), HD("m_open1"), HD("m_edit"),
    // View
    HD("m_ruler"), H("m_dash31"), P("m_largeicon"), P("m_smallicons"), P("m_list"), P("m_details"), HD("m_by1"),
    H("m_dash33"), HD("m_autoarrange"), PHD("m_first"), PHD("m_nextpage"), PHD("m_priorpage"), PHD("m_lastpage"),
    H("m_dash35"), HD("m_sort"), HD("m_filter"), H("m_dash36"), HD("m_zoom"), HD("m_view"),
    // Insert
    HD("m_insertfile"), HD("m_picture"), H("m_dash41"), HD("m_object"), HD("m_insert"),
    // Tools
    HD("m_toolbars"), HD("m_tools"),
    // Window
    PHD("m_cascade"), PHD("m_tilehorizontal"), PHD("m_tilevertical"), PHD("m_layer"), H("m_dash51"),
    HD("m_minimizeall"), HD("m_undoarrange"), HD("m_window"),
    // Help: Help Topics and About stay.
    P("m_helptopics"),
};
// clang-format on

}  // namespace

std::span<const vr::MenuItemChange> zeb_m_frame::frameChanges()
{
    return kChanges;
}

void zeb_m_frame::onCreated()
{
    Super::onCreated();
    vr::changeMenuItems(*this, frameChanges());
}
