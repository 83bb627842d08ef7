// The edit popup menu's items and their commands.
#include "menus/m_edit.h"

#include "menus/popup_target.h"

VR_DEFINE(zeb_m_edit, zev_m_edit, m_edit)

void zeb_m_edit::onCreated()
{
    Super::onCreated();
    // Every command starts disabled: the control enables what applies before it pops the menu up.
    static const vr::MenuItemRow items[] = {
        {.name = "m_edititem", .text = "&Edit"},
        {.parent = "m_edititem", .name = "m_cut", .text = "C&ut", .microHelp = "Moves the selection to the Clipboard",
         .event = "zeb_cut", .enabled = false},
        {.parent = "m_edititem", .name = "m_copy", .text = "&Copy", .microHelp = "Copies the selection to the Clipboard",
         .event = "zeb_copy", .enabled = false},
        {.parent = "m_edititem", .name = "m_paste", .text = "&Paste",
         .microHelp = "Inserts Clipboard contents at current insertion point", .event = "zeb_paste", .enabled = false},
        {.parent = "m_edititem", .name = "m_selectall", .text = "Select &All",
         .microHelp = "Selects all items or information", .event = "zeb_selectall", .enabled = false},
    };
    vr::addMenuItems(*this, items);
}

zeb_m_edit::Integer zeb_m_edit::of_setparent(const vr::Ref<vr::Control>& adrg_parent)
{
    if (!adrg_parent) return -1;
    idrg_parent = adrg_parent;
    return 1;
}

zeb_m_edit::Integer zeb_m_edit::of_sendmessage(const String& as_message)
{
    auto control = vr::menus::reachableTarget(idrg_parent);
    if (!control || as_message.isNull()) return -1;
    // Resolved on the control's own class; its answer is not the menu's business.
    control->Dynamic(*as_message);
    return 1;
}
