// The right-button protocol of the text controls' edit popup menu: create an m_edit for the one click, give
// it the control, set its items, let the control's hook change them, pop the Edit item up by the pointer
// (in the MDI frame when there is one) and destroy the menu as soon as the popup returns.
#pragma once

#include <functional>

#include "menus/m_edit.h"
#include "runtime/ui/control.h"
#include "runtime/ui/edit_control.h"
#include "runtime/ui/window.h"

namespace vr::controls {

struct EditMenuState {
    bool cut = false;
    bool copy = false;
    bool paste = false;
    bool selectAll = false;
};

// Shows the menu for `control` on `parent` (its window); answers 1. No window: no menu.
int32_t popEditMenu(Control& control, const Ref<Window>& parent, const EditMenuState& state,
                    const std::function<void(Ref<m_edit>&)>& prermbmenu);

// The edit controls' right-button menu (u_sle, u_mle, u_em), `parent` from the control's of_getparentwindow:
// the menu with Cut and Copy for a selection (never for a password), Paste for a clipboard text,
// Select All for a text, and nothing that changes a display-only control.
int32_t editRightButtonUp(EditControl& control, const Ref<Window>& parent,
                          const std::function<void(Ref<m_edit>&)>& prermbmenu);

// The edit controls' getfocus script: the focus report while micro-help is on, then, with autoselect, the
// whole text selected once the focus change and what is queued before it have run.
void editGetFocus(EditControl& control, const Ref<Window>& parent, const Nullable<bool>& autoSelect);

// Whether a text, possibly NULL, holds at least one character.
inline bool hasText(const Nullable<std::string>& text) { return !text.isNull() && !text.value().empty(); }

}  // namespace vr::controls
