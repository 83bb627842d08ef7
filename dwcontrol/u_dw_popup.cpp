// zeb_u_dw's right-button release: builds the popup menu of this one click, shows and enables its items
// for the object under the pointer, the read-only state and the services that are on, lets a descendant
// change it, tells the row-selection service and pops it up beside the pointer.
#include <algorithm>

#include "dwcontrol/u_dw.h"
#include "foundation/n_cst_conversion.h"
#include "menus/m_dw.h"
#include "runtime/builtins/builtins.h"
#include "runtime/ui/platform_dialogs.h"

namespace {

void enableItem(m_dw& menu, const char* item, const vr::Boolean& on)
{
    menu.item(item).checked()->setItemEnabled(on);
}

void showItem(m_dw& menu, const char* item, const vr::Boolean& on)
{
    menu.item(item).checked()->setItemVisible(on);
}

}  // namespace

// Whether the clicked object is a column whose text can be edited: a column of a writable DataPane, shown
// as text (no bitmap, no check box or radio buttons).
bool zeb_u_dw::editableColumn(const std::string& type, bool readonly, const std::string& dwoName)
{
    // Tested before the Describe calls, which need a column's name.
    if (type != "column" || readonly) return false;
    const std::string style = Describe(dwoName + ".Edit.Style");
    return Describe(dwoName + ".BitmapName") == "no" && style != "checkbox" && style != "radiobuttons";
}

// The edit-style rule: whether the column's style lets the user change its text; NULL when the style has
// no such setting.
zeb_u_dw::Boolean zeb_u_dw::editStyleValue(const std::string& editStyle, const std::string& dwoName)
{
    n_cst_conversion lnv_conversion;
    auto flag = [&](const char* attribute) { return lnv_conversion.of_boolean(String(Describe(dwoName + attribute))); };
    // DisplayOnly and ReadOnly forbid a change, so they are negated; the two AllowEdit settings
    // permit one and are taken as they stand.
    if (editStyle == "edit") return !flag(".Edit.DisplayOnly");
    if (editStyle == "editmask") return !flag(".EditMask.ReadOnly");
    if (editStyle == "ddlb") return flag(".DDLB.AllowEdit");
    if (editStyle == "dddw") return flag(".DDDW.AllowEdit");
    return Boolean(vr::null);
}

// Each return answers 1, whether or not a menu was shown.
int32_t zeb_u_dw::rbuttonup(const Integer& xpos, const Integer& ypos, const Long& row, const vr::Ref<vr::DwObject>& dwo)
{
    if (isFalse(ib_rmbmenu) || !dwo.isValid()) return 1;
    const std::string type = dwo->Type();
    if (type == "ole" || type == "tableblob" || type == "graph") return 1;
    if (Describe("DataPane.Print.Preview") == "yes") return 1;
    vr::Ref<vr::Window> lw_parent;
    of_getparentwindow(lw_parent);
    if (!lw_parent.isValid()) return 1;
    // The popup belongs to the MDI frame when the window, or one above it, is a frame.
    for (vr::Ref<vr::Window> lw_frame = lw_parent; lw_frame.isValid(); lw_frame = lw_frame->ParentWindow()) {
        if (lw_frame->isFrame()) {
            // The pointer position is read from this window further down, so changing the choice
            // here also moves the popup.
            lw_parent = lw_frame;
            break;
        }
    }

    // From here on there is no early return: the menu made for this click is destroyed at the end,
    // and a return added in between would have to destroy it.
    vr::Ref<m_dw> lm_dw = vr::create<m_dw>();
    lm_dw->of_setparent(self());
    m_dw& menu = *lm_dw.checked();
    n_cst_conversion lnv_conversion;
    const int32_t ll_getrow = GetRow();
    const Boolean lb_readonly = lnv_conversion.of_boolean(String(Describe("DataPane.ReadOnly")));
    // Only a clear "not read-only" counts as writable; a setting that converts to NULL does not.
    const bool writable = isFalse(lb_readonly);

    static const char* const rowTypes[] = {"datapane", "column", "compute", "text", "report", "bitmap",
                                           "line", "ellipse", "rectangle", "roundrectangle"};
    if (std::find(std::begin(rowTypes), std::end(rowTypes), type) != std::end(rowTypes)) {
        for (const char* item : {"m_insert", "m_addrow", "m_delete"}) enableItem(menu, item, !lb_readonly);
        // Insert and delete work on the current row, adding does not. In an empty writable
        // DataPane GetRow() is not above 0, so only m_addrow stays enabled.
        if (writable) {
            enableItem(menu, "m_delete", ll_getrow > 0);
            enableItem(menu, "m_insert", ll_getrow > 0);
        }
    } else {
        for (const char* item : {"m_insert", "m_delete", "m_addrow"}) enableItem(menu, item, false);
    }

    const std::string ls_currcolname = GetColumnName();
    std::string ls_editstyle, ls_colname, ls_protect;
    // Stays 0 for anything but a column with a numeric tab sequence, which makes the object not
    // enterable below.
    int16_t li_tabsequence = 0;
    if (type == "column") {
        ls_colname = dwo->Name();
        ls_editstyle = Describe(ls_colname + ".Edit.Style");
        ls_protect = Describe(ls_colname + ".Protect");
        const std::string ls_val = Describe(ls_colname + ".TabSequence");
        if (vr::IsNumber(ls_val)) li_tabsequence = vr::Integer(ls_val);
    }

    // All four start disabled and are only raised below, so a style without an edit setting (NULL)
    // leaves its item off.
    for (const char* item : {"m_copy", "m_cut", "m_paste", "m_selectall"}) enableItem(menu, item, false);
    const bool editable = editableColumn(type, !writable, dwo->Name());
    // Protect must read exactly "0"; any other answer counts as protected.
    const bool enterable = li_tabsequence > 0 && ls_protect == "0";
    // The right press may have failed to move to the clicked cell; the selected text and the edit
    // text then belong to another cell and must not enable items for this one.
    const bool sameCell = !row.isNull() && *row == ll_getrow && ls_currcolname == ls_colname;
    if (editable) {
        // Copying needs only a selection, cutting also a cell the user can enter and change: in a
        // protected column m_copy is enabled and m_cut is not.
        if (!SelectedText().empty() && sameCell) {
            enableItem(menu, "m_copy", true);
            if (enterable) {
                const Boolean v = editStyleValue(ls_editstyle, ls_colname);
                if (!v.isNull()) enableItem(menu, "m_cut", v);
            }
        }
        if (enterable) {
            if (!vr::Clipboard().empty()) {
                const Boolean v = editStyleValue(ls_editstyle, ls_colname);
                if (!v.isNull()) enableItem(menu, "m_paste", v);
            }
            if (!GetText().empty() && sameCell) {
                // Selecting changes nothing, so a display-only edit column still allows it; only
                // the two list styles depend on AllowEdit.
                Boolean v = true;
                if (ls_editstyle == "ddlb" || ls_editstyle == "dddw") v = editStyleValue(ls_editstyle, ls_colname);
                enableItem(menu, "m_selectall", v);
            }
        }
    }

    if (inv_rowmanager.isValid()) {
        showItem(menu, "m_restorerow", true);
        // There must be a deleted row to bring back, and the DataPane must be writable.
        enableItem(menu, "m_restorerow", DeletedCount() > 0 && writable);
    } else {
        showItem(menu, "m_restorerow", false);
        enableItem(menu, "m_restorerow", false);
    }

    for (const char* item : {"m_operators", "m_values"}) {
        showItem(menu, item, false);
        enableItem(menu, item, false);
    }
    showItem(menu, "m_dash12", false);
    if (inv_querymode.isValid()) {
        vr::Value enabled = inv_querymode->Dynamic("of_getenabled");
        if (!enabled.isNull() && enabled.toBool()) {
            // Query mode takes back what the row manager's block has just set, so this block must
            // stay after it.
            showItem(menu, "m_restorerow", false);
            enableItem(menu, "m_restorerow", false);
            for (const char* item : {"m_values", "m_operators", "m_dash12"}) showItem(menu, item, true);
            // Remains false when the style has no edit setting, so both query items are then shown
            // but disabled.
            Boolean lb_val = false;
            if (editable && enterable) {
                const Boolean v = editStyleValue(ls_editstyle, ls_colname);
                if (!v.isNull()) lb_val = v;
            }
            enableItem(menu, "m_values", lb_val);
            enableItem(menu, "m_operators", lb_val);
        }
    }

    // The hook gets the reference itself and may replace or destroy the menu. Nothing after this
    // call may use `menu`, which still refers to the first one.
    zeb_prermbmenu(lm_dw);
    if (auto service = inv_rowselect.lock()) service->zeb_rbuttonup(xpos, ypos, row, dwo);
    if (auto popup = lm_dw.lock()) {
        if (auto table = popup->m_table.lock()) {
            auto w = lw_parent.checked();
            // Placed slightly off the pointer: with the pointer at 100, 200 the menu opens at 105,
            // 210.
            table->PopMenu(w->PointerX() + 5, w->PointerY() + 10);
        }
    }
    // The check covers a menu the hook has already destroyed.
    if (lm_dw.isValid()) vr::destroy(lm_dw);
    return 1;
}
