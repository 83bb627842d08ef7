// Text built-ins on byte strings.
#include "runtime/builtins/text.h"

#include <algorithm>

#include "runtime/core/runtime_error.h"

namespace vr {


long Pos(const std::string& text, const std::string& target, long start)
{
    // Tested before the cast below, which would turn a negative start into a huge offset.
    if (start < 1 || target.empty()) return 0;
    const size_t from = static_cast<size_t>(start) - 1;
    if (from >= text.size()) return 0;
    const size_t p = text.find(target, from);
    // The answer counts from the beginning of the text, not from start: Pos("banana", "an", 3)
    // searches from offset 2, finds offset 3 and gives 4.
    return p == std::string::npos ? 0 : static_cast<long>(p + 1);
}

std::string Mid(const std::string& text, long start)
{
    if (start < 1) return {};
    const size_t from = static_cast<size_t>(start) - 1;
    // substr throws for an offset past the end, so such a start has to be answered here.
    if (from >= text.size()) return {};
    return text.substr(from);
}

std::string Mid(const std::string& text, long start, long length)
{
    if (start < 1 || length < 0) return {};
    const size_t from = static_cast<size_t>(start) - 1;
    if (from >= text.size()) return {};
    // substr stops at the end by itself, so a length that is too large is harmless: Mid("hello",
    // 4, 10) gives "lo".
    return text.substr(from, static_cast<size_t>(length));
}

std::string Left(const std::string& text, long n)
{
    if (n < 1) return {};
    return text.substr(0, static_cast<size_t>(n));
}

std::string Right(const std::string& text, long n)
{
    if (n < 1) return {};
    // Without the minimum the subtraction below would wrap for n above the size; Right("abc", 5)
    // gives "abc".
    const size_t count = std::min(text.size(), static_cast<size_t>(n));
    return text.substr(text.size() - count);
}

long Len(const std::string& text) { return static_cast<long>(text.size()); }

std::string Upper(const std::string& text)
{
    std::string out = text;
    // Explicit ranges instead of toupper keep the result independent of the locale and leave bytes
    // above 127 as they are.
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string Lower(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string LeftTrim(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    // A text that is empty or all blanks finds npos, and substr would throw on it.
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string RightTrim(const std::string& text)
{
    const size_t last = text.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string Trim(const std::string& text) { return RightTrim(LeftTrim(text)); }

namespace {
// A text built from a count (a width read from a file, say) is refused beyond this length with a run-time
// error, rather than exhausting memory.
constexpr long kLongestBuiltText = 1L << 30;

// Must run before the text is allocated; exactly 2^30 still passes.
void checkBuiltLength(long n)
{
    if (n > kLongestBuiltText)
        throw RuntimeError(ErrorCode::Overflow, "Text of " + std::to_string(n) + " characters is too long");
}
}  // namespace

std::string Space(long n)
{
    if (n < 1) return {};
    checkBuiltLength(n);
    return std::string(static_cast<size_t>(n), ' ');
}

std::string Fill(const std::string& chars, long n)
{
    if (n < 1 || chars.empty()) return {};
    checkBuiltLength(n);
    std::string out;
    out.reserve(static_cast<size_t>(n));
    while (out.size() < static_cast<size_t>(n)) out += chars;
    // The loop adds whole copies and may overshoot, so the surplus is cut: Fill("abc", 7) grows to
    // nine characters and ends as "abcabca".
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string Replace(const std::string& text, long start, long n, const std::string& replacement)
{
    if (start < 1 || n < 0) return {};
    // Both clamps keep the range inside the text. Replace("abcdef", 2, 3, "X") gives "aXef"; with
    // start 10 the offset becomes 6 and the count 0, so the replacement is appended.
    const size_t from = std::min(static_cast<size_t>(start) - 1, text.size());
    const size_t count = std::min(static_cast<size_t>(n), text.size() - from);
    std::string out = text;
    out.replace(from, count, replacement);
    return out;
}

// The mask also folds codes outside 0 to 255: 321 gives "A", and -1 gives byte 255.
char Char(long code) { return static_cast<char>(static_cast<unsigned char>(code & 0xFF)); }

// The cast to unsigned char matters where char is signed: byte 0xE9 gives 233, not -23.
int Asc(const std::string& text) { return text.empty() ? 0 : static_cast<unsigned char>(text[0]); }

int Asc(char c) { return static_cast<unsigned char>(c); }

}  // namespace vr
