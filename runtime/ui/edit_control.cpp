// Text and selection of the edit kinds, with the clipboard and one level of undo.
#include "runtime/ui/edit_control.h"

#include <algorithm>

#include "runtime/ui/platform_dialogs.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/text_selection.h"

// Edits the text property through a 1-based selection. ReplaceText and Undo write through
// setTextKeepingUndo, which saves the old text first, while a plain assignment by program lands in
// propertyChanged and resets caret, undo and the changed flag. The user's typing arrives in
// userEdited, which raises enchange and sets that flag; userLeft later spends it on a single
// modified event.
VR_DEFINE(vr::EditControl)

namespace vr {

EditControl::EditControl()
{
    setClassDefault("backcolor", int32_t{16777215});
    setClassDefault("borderstyle", int32_t{5});
}

void EditControl::propertyChanged(const std::string& lowerName)
{
    if (lowerName != "text" || m_internal) return;
    // Text set by program: no edit events, caret to the start, nothing to undo.
    m_selStart = 1;
    m_selLength = 0;
    m_canUndo = false;
    m_userChanged = false;
}

void EditControl::clampSelection() { ui::selection::clamp(static_cast<int32_t>(text().size()), m_selStart, m_selLength); }

int32_t EditControl::SelectText(int32_t start, int32_t length)
{
    if (ui::selection::select(static_cast<int32_t>(text().size()), start, length, m_selStart, m_selLength) < 0) return -1;
    if (peer()) peer()->sync("selection");
    return m_selLength;
}

std::string EditControl::SelectedText() const
{
    if (password()) return std::string();
    return ui::selection::selected(text(), m_selStart, m_selLength);
}

void EditControl::setTextKeepingUndo(std::string t)
{
    m_undoText = text();
    m_canUndo = true;
    // setProperty runs propertyChanged before it returns; the flag makes that call return early,
    // so the undo state recorded above survives.
    m_internal = true;
    setProperty("text", std::move(t));
    m_internal = false;
}

int32_t EditControl::ReplaceText(const std::string& replacement)
{
    if (displayOnly()) return -1;
    clampSelection();
    std::string t = text();
    // With "abcdef", start 3, length 2 and replacement "X", offset 2 loses "cd", the text becomes
    // "abXef" and the caret goes to 4, just after the "X".
    t.replace(static_cast<size_t>(m_selStart - 1), static_cast<size_t>(m_selLength), replacement);
    const int32_t caret = m_selStart + static_cast<int32_t>(replacement.size());
    setTextKeepingUndo(std::move(t));
    m_selStart = caret;
    m_selLength = 0;
    if (peer()) peer()->sync("selection");
    return static_cast<int32_t>(replacement.size());
}

int32_t EditControl::Copy()
{
    if (password()) return -1;
    const std::string s = SelectedText();
    if (!s.empty()) Clipboard(s);
    return static_cast<int32_t>(s.size());
}

int32_t EditControl::Cut()
{
    if (password() || displayOnly()) return -1;
    const int32_t n = Copy();
    if (n > 0) ReplaceText(std::string());
    return n;
}

int32_t EditControl::Paste()
{
    if (displayOnly()) return 0;
    const std::string s = Clipboard();
    if (s.empty()) return 0;
    return ReplaceText(s);
}

int32_t EditControl::Clear()
{
    if (displayOnly()) return -1;
    clampSelection();
    const int32_t n = m_selLength;
    if (n > 0) ReplaceText(std::string());
    return n;
}

// Swaps the text with the saved one, so a second call redoes: after "ab" became "abc", Undo gives
// "ab" and the next Undo "abc" again.
int32_t EditControl::Undo()
{
    if (!m_canUndo) return -1;
    std::string previous = m_undoText;
    setTextKeepingUndo(std::move(previous));
    m_selStart = static_cast<int32_t>(text().size()) + 1;
    m_selLength = 0;
    if (peer()) peer()->sync("selection");
    return 1;
}

void EditControl::userEdited(std::string newText, int32_t selStart, int32_t selLength)
{
    if (newText == text()) {
        userSelected(selStart, selLength);
        return;
    }
    m_undoText = text();
    m_canUndo = true;
    // Stored without propertyChanged, which would clear the undo state just set, and without a
    // sync back to the widget the typing came from.
    storeFromPeer("text", std::move(newText));
    m_selStart = selStart;
    m_selLength = selLength;
    clampSelection();
    m_userChanged = true;
    TriggerEvent("enchange");
}

void EditControl::userSelected(int32_t selStart, int32_t selLength)
{
    m_selStart = selStart;
    m_selLength = selLength;
    clampSelection();
}

void EditControl::userLeft()
{
    if (!m_userChanged) return;
    // Cleared before the event, so that an edit reported while modified is handled counts towards
    // the next leaving.
    m_userChanged = false;
    TriggerEvent("modified");
}

}  // namespace vr
