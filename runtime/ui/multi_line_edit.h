// The multi-line edit: lines, line lengths and scrolling.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/nullable.h"
#include "runtime/ui/edit_control.h"

namespace vr {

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

}  // namespace vr
