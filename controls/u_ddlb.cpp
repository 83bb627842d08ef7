// The drop-down list box's type-ahead, popup menu, focus and stored values.
#include "controls/u_ddlb.h"

#include "controls/control_support.h"
#include "controls/edit_popup.h"
#include "runtime/ui/platform_dialogs.h"

// Completes typed text from the list and ties the edit box to the shared popup and focus helpers.
// An edit change looks the whole text up, puts the found item in its place and selects the part
// not typed. The popup and select-on-focus work only while typing is allowed; the focus report
// does not depend on that.
VR_DEFINE(zeb_u_ddlb, zev_u_ddlb, u_ddlb)

zeb_u_ddlb::zeb_u_ddlb()
{
    setWidth(349);
    setHeight(250);
    setTabOrder(1);
    setBorderStyle(5);
    setProperty("vscrollbar", true);
    setTextColor(33554432);
    vr::controls::storeStandardFont(*this);
}

zeb_u_ddlb::long_t zeb_u_ddlb::cbneditchange()
{
    // Only a false switch stops the search; NULL lets it run.
    if (!ib_search.isNull() && !ib_search.value()) return vr::defaultAnswer();
    const bool lb_backspace = vr::KeyDown(8);
    const bool lb_delete = vr::KeyDown(46);
    const std::string ls_text = text();
    const auto li_len = static_cast<int32_t>(ls_text.size());
    // Deleting never completes: the user is taking characters away.
    if (li_len < 1 || lb_backspace || lb_delete) return vr::defaultAnswer();
    const int32_t li_index = FindItem(ls_text, 0);
    if (li_index >= 1) {
        const std::string ls_item = Text(li_index);
        const auto li_itemlen = static_cast<int32_t>(ls_item.size());
        setText(ls_item);
        // Typing "Ca" with "Carrot" found selects from position 3; with all six characters typed
        // the caret goes to 7, after the text.
        if (li_len == li_itemlen) SelectText(li_itemlen + 1, 0);
        else SelectText(li_len + 1, li_itemlen);
    }
    return vr::defaultAnswer();
}

zeb_u_ddlb::long_t zeb_u_ddlb::rbuttonup(const ULong&, const Integer&, const Integer&)
{
    if ((!ib_rmbmenu.isNull() && !ib_rmbmenu.value()) || !allowEdit()) return 1;
    vr::Ref<vr::Window> lw_parent;
    of_getparentwindow(lw_parent);
    vr::controls::EditMenuState state;
    // Cut needs no typing test of its own: the guard above has already returned when typing is not
    // allowed.
    state.copy = state.cut = !SelectedText().empty();
    state.paste = !vr::Clipboard().empty();
    state.selectAll = !text().empty();
    return vr::controls::popEditMenu(*this, lw_parent, state, [this](vr::Ref<m_edit>& am_edit) { zeb_prermbmenu(am_edit); });
}

zeb_u_ddlb::long_t zeb_u_ddlb::getfocus()
{
    if (vr::controls::microHelpOn()) {
        vr::Ref<vr::Window> lw_parent;
        of_getparentwindow(lw_parent);
        vr::controls::notifyWindowOfFocus(*this, lw_parent);
    }
    if (allowEdit() && vr::isTrue(ib_autoselect)) PostEvent("zeb_selectall");
    return vr::defaultAnswer();
}

zeb_u_ddlb::Integer zeb_u_ddlb::of_getparentwindow(vr::Ref<vr::Window>& aw_parent)
{
    aw_parent = vr::controls::findParentWindow(*this);
    return int16_t(aw_parent ? 1 : -1);
}
