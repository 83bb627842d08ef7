// Outside text made fit to show: bytes that are no character replaced, long runs and lines cut around an
// ellipsis. Every pass goes forward over the text once, and a cut steps over at most one character.
#include "runtime/builtins/display_text.h"

#include "runtime/core/utf8.h"

namespace vr {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr size_t kLongestRun = 300, kRunKept = 140;
// A cut line, its ellipsis included, is no longer than the longest line kept whole.
constexpr size_t kLongestLine = 4000, kLineKept = (kLongestLine - kEllipsis.size()) / 2;
constexpr size_t kLongestTitle = 100, kTitleKept = 48;

// Appends s[begin, end) (valid UTF-8, end - begin > 2 * kept) as at most `kept` bytes from each end around
// the ellipsis: the head ends on the character boundary at or before its last byte, the tail starts on the
// one at or after its first, so that neither grows past `kept`.
void appendCut(std::string& out, std::string_view s, size_t begin, size_t end, size_t kept)
{
    const size_t headEnd = utf8StartAtOrBefore(s, begin + kept, begin);
    const size_t tailBegin = utf8StartAtOrAfter(s, end - kept, end);
    out.append(s.substr(begin, headEnd - begin));
    out += kEllipsis;
    out.append(s.substr(tailBegin, end - tailBegin));
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Appends one line of valid text (without its line feed) with its runs longer than longestRun cut to `kept`
// at each end.
void appendLineWithRunsCut(std::string& out, std::string_view line, size_t longestRun, size_t kept)
{
    size_t pos = 0;
    while (pos < line.size()) {
        size_t runEnd = pos;
        while (runEnd < line.size() && !isSpace(line[runEnd])) ++runEnd;
        if (runEnd - pos > longestRun) appendCut(out, line, pos, runEnd, kept);
        else out.append(line.substr(pos, runEnd - pos));
        size_t spaceEnd = runEnd;
        while (spaceEnd < line.size() && isSpace(line[spaceEnd])) ++spaceEnd;
        out.append(line.substr(runEnd, spaceEnd - runEnd));
        pos = spaceEnd;
    }
}

}  // namespace

std::string validUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t length = utf8WellFormed(text, at);
        if (length == 0) {
            out += kReplacement;
            ++at;
            continue;
        }
        out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

std::string textWithRunsCut(std::string_view text, size_t longestRun, size_t kept)
{
    const std::string valid = validUtf8(text);
    const std::string_view all = valid;
    std::string out;
    std::string line;
    size_t lineStart = 0;
    for (;;) {
        size_t lineEnd = all.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = all.size();
        line.clear();
        appendLineWithRunsCut(line, all.substr(lineStart, lineEnd - lineStart), longestRun, kept);
        if (line.size() > kLongestLine) appendCut(out, line, 0, line.size(), kLineKept);
        else out += line;
        if (lineEnd == all.size()) break;
        out += '\n';
        lineStart = lineEnd + 1;
    }
    return out;
}

std::string textForDisplay(std::string_view text)
{
    return textWithRunsCut(text, kLongestRun, kRunKept);
}

std::string lineForDisplay(std::string_view text)
{
    std::string line = validUtf8(text);
    for (char& c : line) {
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    }
    if (line.size() <= kLongestTitle) return line;
    std::string out;
    appendCut(out, line, 0, line.size(), kTitleKept);
    return out;
}

}  // namespace vr
