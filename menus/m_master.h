// The master menu: the seven drop-downs of an MDI application's menu bar, built from one table, and the
// messaging that turns a chosen command into a framework event name sent to the active sheet, then the
// frame (or the menu's own window without a frame). Every framework menu of an MDI application descends
// from it; each window decides through its own `zeb_messagerouter` which of its objects answers a name.
#pragma once

#include <span>

#include "runtime/core/object.h"
#include "runtime/ui/command_item.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/window.h"

class zeb_m_master : public vr::Menu {
    VR_CLASS(zeb_m_master, vr::Menu)
public:
    // Sends the event name to the window that should act on it: 1 a router ran a script for it, 0 (or the
    // last router's other answer) none did, -1 a NULL or blank name, no window to ask, or a NULL answer.
    VR_FUNC(Integer, of_sendmessage, (const String& as_message));

    // The items' own scripts, members so that a descendant menu can override them.
    virtual void m_exit_clicked();
    virtual void m_about_clicked();
    virtual void m_window_selected();

    // The items of the master menu in menu order, one row each.
    static std::span<const vr::MenuItemRow> masterItems();

protected:
    void onCreated() override;
    // The MDI frame that the menu belongs to (the menu service's answer): its window when that is a frame,
    // else the nearest frame up the window's parent chain; null when there is none.
    static vr::Ref<vr::Window> mdiFrameOf(vr::Menu& am_source);
};
VR_LAYER(zev_m_master, zeb_m_master);
VR_LAYER(m_master, zev_m_master);
