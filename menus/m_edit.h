// The edit popup menu of the text controls: Cut, Copy, Paste and Select All under one Edit item. It serves
// the one control it was given and raises the chosen command on it by name; it never goes through a window.
#pragma once

#include "runtime/core/object.h"
#include "runtime/ui/command_item.h"
#include "runtime/ui/control.h"

class zeb_m_edit : public vr::Menu {
    VR_CLASS(zeb_m_edit, vr::Menu)
public:
    // The control the menu serves: 1, or -1 (kept as it was) for a null or destroyed one.
    VR_FUNC(Integer, of_setparent, (const vr::Ref<vr::Control>& adrg_parent));
    // The items' commands: the event of that name raised on the served control (nothing before one is set,
    // and -1 while the control cannot be reached: disabled or hidden, or inside something that is).
    VR_FUNC(Integer, of_sendmessage, (const String& as_message));

protected:
    void onCreated() override;

private:
    vr::Ref<vr::Control> idrg_parent;
};
VR_LAYER(zev_m_edit, zeb_m_edit);
VR_LAYER(m_edit, zev_m_edit);
