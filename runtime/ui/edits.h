// The edit kinds: single-line and multi-line edits, the edit mask and the rich-text edit. The text and the
// selection live in the object, so every function works whether or not the control is shown; a shown
// control's widget follows them, and the user's typing and selecting are written back.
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

    // The screen side: the user changed the text or the selection (raises the edit events).
    void userEdited(std::string newText, int32_t selStart, int32_t selLength);
    void userSelected(int32_t selStart, int32_t selLength);
    // The user left the control after changing it (raises modified).
    void userLeft();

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
};

class SingleLineEdit : public EditControl {
    VR_CLASS_EX(SingleLineEdit, EditControl, "singlelineedit", ::vr::ObjectKind::SingleLineEdit)
public:
    SingleLineEdit();
};

class MultiLineEdit : public EditControl {
    VR_CLASS_EX(MultiLineEdit, EditControl, "multilineedit", ::vr::ObjectKind::MultiLineEdit)
public:
    MultiLineEdit();
    // Lines are separated by "\r\n" or "\n".
    int32_t LineCount() const;
    // Text and length of line n (1-based); "" and -1 past the end.
    std::string lineText(int32_t n) const;
    int32_t LineLength(int32_t n) const;
    // Scrolls by n lines (16959: to the end); answers the first visible line.
    int32_t Scroll(int32_t lines);
    int32_t firstVisibleLine() const { return m_firstLine; }
    bool vScrollBar() const { return boolProp("vscrollbar"); }
    void setVScrollBar(bool v) { setProperty("vscrollbar", v); }

private:
    int32_t m_firstLine = 1;
};

class EditMask : public EditControl {
    VR_CLASS_EX(EditMask, EditControl, "editmask", ::vr::ObjectKind::EditMask)
public:
    std::string mask() const { return textProp("mask"); }
    void setMask(std::string v) { setProperty("mask", std::move(v)); }
    bool spin() const { return boolProp("spin"); }
    void setSpin(bool v) { setProperty("spin", v); }
    double increment() const { return getProperty("increment").toDouble(); }
    std::string minMax() const { return textProp("minmax"); }
    // A numeric mask ("###", "###,###.00") keeps only the number's characters of a text set by program
    // ("100%" becomes "100").
    bool numericMask() const;

protected:
    void propertyChanged(const std::string& lowerName) override;
};

class RichTextEdit : public EditControl {
    VR_CLASS_EX(RichTextEdit, EditControl, "richtextedit", ::vr::ObjectKind::RichTextEdit)
};

}  // namespace vr
