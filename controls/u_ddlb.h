// The framework's drop-down list box: edit events for its edit box, the whole edit text selected on focus
// and the edit popup menu when switched to them (only while the user may type), and type-ahead: what the
// user types is completed with the first item that begins with it, the completed tail selected.
#pragma once

#include "menus/m_edit.h"
#include "runtime/core/object.h"
#include "runtime/ui/drop_down_list_box.h"
#include "runtime/ui/window.h"

class zeb_u_ddlb : public vr::DropDownListBox {
    VR_CLASS(zeb_u_ddlb, vr::DropDownListBox)
public:
    zeb_u_ddlb();

    VR_SCRIPT(Integer, zeb_cut, ()) { return int16_t(Cut()); }
    VR_SCRIPT(Integer, zeb_copy, ()) { return int16_t(Copy()); }
    VR_SCRIPT(Integer, zeb_paste, ()) { return int16_t(Paste()); }
    VR_SCRIPT(Integer, zeb_clear, ()) { return int16_t(Clear()); }
    VR_SCRIPT(Integer, zeb_selectall, ()) { return int16_t(SelectText(1, static_cast<int32_t>(text().size()))); }
    VR_SCRIPT(long_t, cbneditchange, ());
    VR_SCRIPT(long_t, rbuttonup, (const ULong& flags, const Integer& xpos, const Integer& ypos));
    VR_HOOK(void, zeb_prermbmenu, (vr::Ref<m_edit>& am_edit))
    VR_FUNC(Integer, of_getparentwindow, (vr::Ref<vr::Window>& aw_parent));
    VR_SCRIPT(long_t, getfocus, ());

    // Set by a descendant or the window placing the control.
    Boolean ib_autoselect = false;
    Boolean ib_rmbmenu = true;
    Boolean ib_search = false;
};
VR_LAYER(zev_u_ddlb, zeb_u_ddlb);
VR_LAYER(u_ddlb, zev_u_ddlb);
