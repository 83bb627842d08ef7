// The framework's single-line edit: the six edit events other objects reach by name, the whole text selected on
// focus when switched to it, and the edit popup menu on a right click (Cut and Copy never offered for a
// password: a password does not reach the clipboard).
#pragma once

#include "menus/m_edit.h"
#include "runtime/core/object.h"
#include "runtime/ui/single_line_edit.h"
#include "runtime/ui/window.h"

class zeb_u_sle : public vr::SingleLineEdit {
    VR_CLASS(zeb_u_sle, vr::SingleLineEdit)
public:
    zeb_u_sle();

    VR_SCRIPT(Integer, zeb_cut, ()) { return int16_t(Cut()); }
    VR_SCRIPT(Integer, zeb_copy, ()) { return int16_t(Copy()); }
    VR_SCRIPT(Integer, zeb_paste, ()) { return int16_t(Paste()); }
    VR_SCRIPT(Integer, zeb_undo, ());
    VR_SCRIPT(Integer, zeb_clear, ()) { return int16_t(Clear()); }
    VR_SCRIPT(Integer, zeb_selectall, ());
    VR_HOOK(void, zeb_prermbmenu, (vr::Ref<m_edit>& am_edit))
    VR_SCRIPT(long_t, rbuttonup, (const ULong& flags, const Integer& xpos, const Integer& ypos));
    VR_SCRIPT(long_t, getfocus, ());
    VR_FUNC(Integer, of_getparentwindow, (vr::Ref<vr::Window>& aw_parent));

    // Set by a descendant or the window placing the control, typically in its constructor.
    Boolean ib_autoselect = false;
    Boolean ib_rmbmenu = true;
};
VR_LAYER(zev_u_sle, zeb_u_sle);
VR_LAYER(u_sle, zev_u_sle);
