// Showing the edit popup menu for one right click.
#include "controls/edit_popup.h"

#include "controls/control_support.h"
#include "runtime/ui/platform_dialogs.h"

namespace vr::controls {

// Takes a text control's right click from its current state to a menu that lives for that one
// click. editRightButtonUp turns selection, clipboard and text into four flags; popEditMenu puts
// them on a new m_edit, lets the hook change it, shows it and destroys it. Focus takes a separate
// path: a report and a posted selection.
int32_t popEditMenu(Control& control, const Ref<Window>& parent, const EditMenuState& state,
                    const std::function<void(Ref<m_edit>&)>& prermbmenu)
{
    if (!parent) return 1;
    const Ref<Window> reference = popupReferenceWindow(parent);
    Ref<m_edit> lm_edit = create<m_edit>();
    if (!lm_edit) return 1;
    lm_edit->of_setparent(control.refAs<Control>());
    auto item = [&](const char* name) { return lm_edit->findItemDeep(name); };
    item("m_copy")->setItemEnabled(state.copy);
    item("m_cut")->setItemEnabled(state.cut);
    item("m_paste")->setItemEnabled(state.paste);
    item("m_selectall")->setItemEnabled(state.selectAll);
    // Runs after the flags are set, so the hook's own changes stand.
    prermbmenu(lm_edit);
    // The hook may have replaced or destroyed the menu: pop up what it left.
    if (auto menu = lm_edit.lock()) {
        auto w = reference.lock();
        if (auto edititem = menu->findItem("m_edititem").lock(); edititem && w) {
            edititem->PopMenu(w->PointerX() + 5, w->PointerY() + 10);
        }
        // Outside the popup test, so the menu is also destroyed when its Edit item or the window
        // is gone.
        destroy(lm_edit);
    }
    return 1;
}

int32_t editRightButtonUp(EditControl& control, const Ref<Window>& parent,
                          const std::function<void(Ref<m_edit>&)>& prermbmenu)
{
    EditMenuState state;
    const bool selected = !control.SelectedText().empty();
    state.copy = selected && !control.password();
    // Built on copy, so a password blocks both; a selection in a display-only control gives copy
    // true, cut false.
    state.cut = state.copy && !control.displayOnly();
    state.paste = !Clipboard().empty() && !control.displayOnly();
    state.selectAll = !control.text().empty();
    return popEditMenu(control, parent, state, prermbmenu);
}

void editGetFocus(EditControl& control, const Ref<Window>& parent, const Nullable<bool>& autoSelect)
{
    if (microHelpOn()) notifyWindowOfFocus(control, parent);
    if (isTrue(autoSelect)) control.PostEvent("zeb_selectall");
}

}  // namespace vr::controls
