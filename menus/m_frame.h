// The frame menu: the master menu cut down to New, Open and Exit on File and Help Topics and About on Help,
// with the toolbar picture taken off every item. It adds nothing of its own: every command that stays
// reachable works exactly as in the master menu.
#pragma once

#include "menus/m_master.h"

class zeb_m_frame : public m_master {
    VR_CLASS(zeb_m_frame, m_master)
public:
    // What the frame menu changes on the master's items, in menu order.
    static std::span<const vr::MenuItemChange> frameChanges();

protected:
    void onCreated() override;
};
VR_LAYER(zev_m_frame, zeb_m_frame);
VR_LAYER(m_frame, zev_m_frame);
