// What the edit kinds share: the text and the selection live in the object, so every function works
// whether or not the control is shown; a shown control's widget follows them and writes the user's typing back.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/nullable.h"
#include "runtime/ui/control.h"

namespace vr {

class EditControl : public Control {
    VR_CLASS_EX(EditControl, Control, "editcontrol", ::vr::ObjectKind::Inherit)
public:
    EditControl();

    // Password style masks the text; Cut and Copy then do nothing and SelectedText answers "".
    bool password() const { return boolProp("password"); }
    void setPassword(bool v) { setProperty("password", v); }
    bool displayOnly() const { return boolProp("displayonly"); }
    void setDisplayOnly(bool v) { setProperty("displayonly", v); }
    int32_t limit() const { return intProp("limit"); }

    // Selection: start is 1-based; start = length + 1 with length 0 puts the caret at the end.
    // Answers the number of characters selected, -1 on error.
    int32_t SelectText(int32_t start, int32_t length);
    std::string SelectedText() const;
    int32_t SelectedStart() const { return m_selStart; }
    int32_t SelectedLength() const { return m_selLength; }
    // The caret position (1-based); with a selection, its start.
    int32_t Position() const { return m_selStart; }
    // Replaces the selection (or inserts at the caret); the caret ends after the new text. Answers its length.
    int32_t ReplaceText(const std::string& text);
    int32_t Cut();
    int32_t Copy();
    int32_t Paste();
    int32_t Clear();
    int32_t SelectAll() { return SelectText(1, static_cast<int32_t>(text().size())); }
    Boolean CanUndo() const { return m_canUndo; }
    int32_t Undo();

    VR_DECLARED_EVENT(modified)
    VR_DECLARED_EVENT(enchange)

protected:
    void propertyChanged(const std::string& lowerName) override;

private:
    void setTextKeepingUndo(std::string t);
    void clampSelection();
    int32_t m_selStart = 1;
    int32_t m_selLength = 0;
    bool m_canUndo = false;
    bool m_userChanged = false;
    bool m_internal = false;
    std::string m_undoText;

protected:
    // What the user did on screen, reported by the Qt side (or by a test standing in for the user).
    friend struct ::vr::ui::PeerAccess;
    // The screen side: the user changed the text or the selection (raises the edit events).
    void userEdited(std::string newText, int32_t selStart, int32_t selLength);
    void userSelected(int32_t selStart, int32_t selLength);
    // The user left the control after changing it (raises modified).
    virtual void userLeft();
};

}  // namespace vr
