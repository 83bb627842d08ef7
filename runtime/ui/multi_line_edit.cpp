// Lines of a multi-line edit.
#include "runtime/ui/multi_line_edit.h"

#include <algorithm>

#include "runtime/ui/platform_dialogs.h"
#include "runtime/ui/qt/peer.h"

// Splits the text afresh on each call, so counts and lengths follow the current text; only the
// first visible line is kept as state.
VR_DEFINE(vr::MultiLineEdit)

namespace vr {

MultiLineEdit::MultiLineEdit()
{
    setClassDefault("autovscroll", true);
}

namespace {
std::vector<std::string> splitLines(const std::string& t)
{
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < t.size(); ++i) {
        // Only a \r directly before \n is dropped; a lone one stays in its line.
        if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') continue;
        if (t[i] == '\n') {
            lines.push_back(std::move(current));
            current.clear();
        } else {
            current += t[i];
        }
    }
    // Pushed even when empty: "" gives one line and "a\n" two, so the count Scroll clamps to is
    // never below 1.
    lines.push_back(std::move(current));
    return lines;
}
}  // namespace

int32_t MultiLineEdit::LineCount() const
{
    return static_cast<int32_t>(splitLines(text()).size());
}

std::string MultiLineEdit::lineText(int32_t n) const
{
    auto lines = splitLines(text());
    if (n < 1 || n > static_cast<int32_t>(lines.size())) return std::string();
    return lines[static_cast<size_t>(n - 1)];
}

int32_t MultiLineEdit::LineLength(int32_t n) const
{
    auto lines = splitLines(text());
    if (n < 1 || n > static_cast<int32_t>(lines.size())) return -1;
    return static_cast<int32_t>(lines[static_cast<size_t>(n - 1)].size());
}

int32_t MultiLineEdit::Scroll(int32_t lines)
{
    const int32_t count = LineCount();
    const int64_t target = static_cast<int64_t>(m_firstLine) + lines;
    m_firstLine = static_cast<int32_t>(std::clamp<int64_t>(target, 1, count));
    if (peer()) peer()->sync("scroll");
    return m_firstLine;
}

}  // namespace vr
