// The single-line edit's edit events, focus, popup menu and stored values.
#include "controls/u_sle.h"

#include "controls/control_support.h"
#include "controls/edit_popup.h"
#include "runtime/ui/platform_dialogs.h"

// The edit events hand on the base control's answers as 16-bit Integers, while the right-click and
// focus scripts find the parent window and leave the rest to the shared edit helpers.
VR_DEFINE(zeb_u_sle, zev_u_sle, u_sle)

zeb_u_sle::zeb_u_sle()
{
    setWidth(456);
    setHeight(77);
    setProperty("autohscroll", false);
    setTabOrder(1);
    setBorderStyle(5);
    setBackColor(16777215);
    vr::controls::storeStandardFont(*this);
}

zeb_u_sle::Integer zeb_u_sle::zeb_undo()
{
    if (!vr::isTrue(CanUndo())) return 0;
    return int16_t(Undo());
}

zeb_u_sle::Integer zeb_u_sle::zeb_selectall()
{
    // Positions count from 1, so a text of size 5 is selected with SelectText(1, 5).
    return int16_t(SelectText(1, static_cast<int32_t>(text().size())));
}

zeb_u_sle::long_t zeb_u_sle::rbuttonup(const ULong&, const Integer&, const Integer&)
{
    // A null switch does not turn the menu off; only a stored false does.
    if (!ib_rmbmenu.isNull() && !ib_rmbmenu.value()) return 1;
    vr::Ref<vr::Window> lw_parent;
    of_getparentwindow(lw_parent);
    return vr::controls::editRightButtonUp(*this, lw_parent,
                                           [this](vr::Ref<m_edit>& am_edit) { zeb_prermbmenu(am_edit); });
}

zeb_u_sle::long_t zeb_u_sle::getfocus()
{
    vr::Ref<vr::Window> lw_parent;
    // With micro-help off the window stays null, but the helper still runs because it also handles
    // ib_autoselect.
    if (vr::controls::microHelpOn()) of_getparentwindow(lw_parent);
    vr::controls::editGetFocus(*this, lw_parent, ib_autoselect);
    return vr::defaultAnswer();
}

zeb_u_sle::Integer zeb_u_sle::of_getparentwindow(vr::Ref<vr::Window>& aw_parent)
{
    aw_parent = vr::controls::findParentWindow(*this);
    return int16_t(aw_parent ? 1 : -1);
}
