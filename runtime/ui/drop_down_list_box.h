// The drop-down list box, with an optional edit field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/ui/list_control.h"

namespace vr {

class DropDownListBox : public ListControl {
    VR_CLASS_EX(DropDownListBox, ListControl, "dropdownlistbox", ::vr::ObjectKind::DropDownListBox)
public:
    bool allowEdit() const { return boolProp("allowedit"); }
    void setAllowEdit(bool v) { setProperty("allowedit", v); }
    // The text shown in the edit field (the selected item's text without AllowEdit).
    // Assigning it raises no event.
    // The edit field's selection, as the edit controls have it: start is 1-based; start = length + 1 with
    // length 0 puts the caret at the end. Answers the number of characters selected, -1 on error.
    int32_t SelectText(int32_t start, int32_t length);
    std::string SelectedText() const;
    int32_t SelectedStart() const { return m_selStart; }
    int32_t SelectedLength() const { return m_selLength; }
    // The edit field's clipboard operations (nothing without AllowEdit): the number of characters moved,
    // copied, inserted or deleted.
    int32_t Cut();
    int32_t Copy();
    int32_t Paste();
    int32_t Clear();

    VR_DECLARED_EVENT(cbneditchange)

protected:
    // What the user did on screen, reported by the Qt side (or by a test standing in for the user).
    friend struct ::vr::ui::PeerAccess;
    // The user typed in the edit field, leaving the caret before character `caret` (raises cbneditchange),
    // or moved the selection.
    void userEdited(std::string text, int32_t caret = 0);
    void userSelectedText(int32_t selStart, int32_t selLength);

    void propertyChanged(const std::string& lowerName) override;
    void selectedItemRemoved() override;

private:
    int32_t replaceSelection(const std::string& replacement);
    void clampSelection();
    int32_t m_selStart = 1;
    int32_t m_selLength = 0;
};

}  // namespace vr
