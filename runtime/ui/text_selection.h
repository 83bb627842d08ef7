// The selection of an edit-like control's text (1-based start, length), shared by the edit controls and the
// editable drop-down list: kept inside the text, set by program, and read back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace vr::ui::selection {

// Keeps a selection inside a text of `len` characters (the caret may stand after the last one).
inline void clamp(int32_t len, int32_t& start, int32_t& length)
{
    start = std::clamp(start, 1, len + 1);
    length = std::clamp(length, 0, len + 1 - start);
}

// Selects `length` characters from `start` in a text of `len` characters: the length selected, or -1 (and
// nothing changed) for a start outside the text or a negative length.
inline int32_t select(int32_t len, int32_t start, int32_t length, int32_t& selStart, int32_t& selLength)
{
    if (start < 1 || start > len + 1 || length < 0) return -1;
    selStart = start;
    selLength = std::min(length, len + 1 - start);
    return selLength;
}

// The selected part of `text`.
inline std::string selected(const std::string& text, int32_t selStart, int32_t selLength)
{
    const auto start = static_cast<size_t>(std::max(selStart, 1) - 1);
    if (start >= text.size()) return std::string();
    return text.substr(start, static_cast<size_t>(selLength));
}

}  // namespace vr::ui::selection
