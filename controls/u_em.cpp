// The edit mask's edit events, focus, popup menu and stored values.
#include "controls/u_em.h"

#include "controls/control_support.h"
#include "controls/edit_popup.h"
#include "runtime/ui/platform_dialogs.h"

// Adds undo, select-all, a popup menu and focus handling to an edit mask. The menu and focus
// events find the parent window and hand it, with this control, to the shared edit helpers.
VR_DEFINE(zeb_u_em, zev_u_em, u_em)

zeb_u_em::zeb_u_em()
{
    setWidth(232);
    setHeight(84);
    setMask("###,###.00");
    setIncrement(1.0);
    setProperty("minmax", std::string("0~"));
    setTabOrder(1);
    setBorderStyle(5);
    setBackColor(16777215);
    vr::controls::storeStandardFont(*this);
}

zeb_u_em::Integer zeb_u_em::zeb_undo()
{
    // With nothing to undo the answer is 0 and Undo() is not called.
    if (!vr::isTrue(CanUndo())) return 0;
    return int16_t(Undo());
}

zeb_u_em::Integer zeb_u_em::zeb_selectall()
{
    return int16_t(SelectText(1, static_cast<int32_t>(text().size())));
}

zeb_u_em::long_t zeb_u_em::rbuttonup(const ULong&, const Integer&, const Integer&)
{
    // A null switch counts as on; only an explicit false suppresses the menu.
    if (!ib_rmbmenu.isNull() && !ib_rmbmenu.value()) return 1;
    vr::Ref<vr::Window> lw_parent;
    of_getparentwindow(lw_parent);
    return vr::controls::editRightButtonUp(*this, lw_parent,
                                           [this](vr::Ref<m_edit>& am_edit) { zeb_prermbmenu(am_edit); });
}

zeb_u_em::long_t zeb_u_em::getfocus()
{
    vr::Ref<vr::Window> lw_parent;
    // The window is looked up only for micro help; otherwise the helper gets an empty reference,
    // and still receives ib_autoselect.
    if (vr::controls::microHelpOn()) of_getparentwindow(lw_parent);
    vr::controls::editGetFocus(*this, lw_parent, ib_autoselect);
    return vr::defaultAnswer();
}

zeb_u_em::Integer zeb_u_em::of_getparentwindow(vr::Ref<vr::Window>& aw_parent)
{
    aw_parent = vr::controls::findParentWindow(*this);
    return int16_t(aw_parent ? 1 : -1);
}
