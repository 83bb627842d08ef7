// The DataPane control's right-button popup menu m_dw: one drop-down, m_table, with the clipboard, row and
// query-mode commands. Each command raises its event by name on the DataPane named by of_setparent; what
// a command does is the DataPane's business. The control makes one for each right click.
#pragma once

#include <string_view>

#include "runtime/core/object.h"
#include "runtime/datapane/view/datapane_control.h"
#include "runtime/ui/command_item.h"

class zeb_m_dw : public vr::Menu {
    VR_CLASS(zeb_m_dw, vr::Menu)
public:
    // The drop-down that pops up; its items are found by name with item().
    vr::Ref<vr::Menu> m_table;

    // 1 and the DataPane is kept; -1 for a NULL or destroyed one, the previous DataPane kept.
    VR_FUNC(Integer, of_setparent, (const vr::Ref<vr::DataPaneControl>& adw_parent));
    // A chosen item's command: raises it on the DataPane, whose answer is dropped; -1 and nothing raised when
    // the DataPane cannot be reached now (disabled or hidden, or inside something that is). Without a
    // DataPane it is the null-object-reference run-time error.
    VR_FUNC(Integer, of_sendmessage, (const String& as_message));

    // An item of m_table by name (m_cut ... m_properties); null when there is none.
    vr::Ref<vr::Menu> item(std::string_view name) const;

protected:
    void onCreated() override;

private:
    vr::Ref<vr::DataPaneControl> idw_parent;
};
VR_LAYER(zev_m_dw, zeb_m_dw);
VR_LAYER(m_dw, zev_m_dw);
