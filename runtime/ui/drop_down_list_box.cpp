// The drop-down list's edit field: its text, selection and clipboard operations live in the object, so
// they work whether or not the control is shown; a shown control's edit box follows them.
#include "runtime/ui/drop_down_list_box.h"

#include <algorithm>

#include "runtime/ui/platform_dialogs.h"
#include "runtime/ui/qt/peer.h"
#include "runtime/ui/text_selection.h"

VR_DEFINE(vr::DropDownListBox)

namespace vr {

void DropDownListBox::propertyChanged(const std::string& lowerName)
{
    ListControl::propertyChanged(lowerName);
    // Text set by program: the caret goes after it, where the edit box puts it.
    if (lowerName == "text") {
        m_selStart = static_cast<int32_t>(text().size()) + 1;
        m_selLength = 0;
    }
}

// Without an edit field the text is the selected item's, so it goes with the item; an edit field keeps
// what it shows.
void DropDownListBox::selectedItemRemoved()
{
    if (!allowEdit()) storeFromPeer("text", std::string());
}

void DropDownListBox::clampSelection() { ui::selection::clamp(static_cast<int32_t>(text().size()), m_selStart, m_selLength); }

int32_t DropDownListBox::SelectText(int32_t start, int32_t length)
{
    if (ui::selection::select(static_cast<int32_t>(text().size()), start, length, m_selStart, m_selLength) < 0) return -1;
    if (peer()) peer()->sync("selection");
    return m_selLength;
}

std::string DropDownListBox::SelectedText() const
{
    return ui::selection::selected(text(), m_selStart, m_selLength);
}

int32_t DropDownListBox::replaceSelection(const std::string& replacement)
{
    clampSelection();
    std::string t = text();
    t.replace(static_cast<size_t>(m_selStart - 1), static_cast<size_t>(m_selLength), replacement);
    const int32_t caret = m_selStart + static_cast<int32_t>(replacement.size());
    setProperty("text", std::move(t));
    m_selStart = caret;
    m_selLength = 0;
    if (peer()) peer()->sync("selection");
    return static_cast<int32_t>(replacement.size());
}

int32_t DropDownListBox::Copy()
{
    if (!allowEdit()) return -1;
    const std::string s = SelectedText();
    if (!s.empty()) Clipboard(s);
    return static_cast<int32_t>(s.size());
}

int32_t DropDownListBox::Cut()
{
    const int32_t n = Copy();
    if (n > 0) replaceSelection(std::string());
    return n;
}

int32_t DropDownListBox::Paste()
{
    if (!allowEdit()) return -1;
    const std::string s = Clipboard();
    if (s.empty()) return 0;
    return replaceSelection(s);
}

int32_t DropDownListBox::Clear()
{
    if (!allowEdit()) return -1;
    clampSelection();
    const int32_t n = m_selLength;
    if (n > 0) replaceSelection(std::string());
    return n;
}

void DropDownListBox::userEdited(std::string text, int32_t caret)
{
    const auto len = static_cast<int32_t>(text.size());
    storeFromPeer("text", std::move(text));
    m_selStart = caret > 0 ? caret : len + 1;
    m_selLength = 0;
    clampSelection();
    TriggerEvent("cbneditchange");
}

void DropDownListBox::userSelectedText(int32_t selStart, int32_t selLength)
{
    m_selStart = selStart;
    m_selLength = selLength;
    clampSelection();
}

}  // namespace vr
