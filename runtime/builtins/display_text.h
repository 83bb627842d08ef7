// Outside text (a file name, a database's words, a value read from a file) as a dialog or window shows it:
// valid UTF-8 whatever its bytes, and cut so that no size of it can stall or overgrow what shows it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vr {

// Each byte of `text` that is not part of a well-formed UTF-8 character becomes U+FFFD; the rest is kept.
std::string validUtf8(std::string_view text);

// A run of more than 300 bytes without a space or line break (a path, a name) keeps its first and last 140
// around an ellipsis, and a line still longer than 4,000 bytes keeps its ends so that it is at most 4,000,
// ellipsis included. Shorter texts come back unchanged; cuts fall between whole characters, and every byte
// not part of one shows as U+FFFD (counted in the sizes). Linear in the size of the text.
std::string textForDisplay(std::string_view text);
// A one-line text (a window title) made valid the same way, its line breaks and tabs made spaces, and cut
// to at most 100 bytes (48 at each end around the ellipsis).
std::string lineForDisplay(std::string_view text);
// The cut of textForDisplay with runs longer than `longestRun` bytes kept to `kept` at each end (a dialog's
// label, which wraps between words only, cuts them shorter); `kept` is below longestRun / 2.
std::string textWithRunsCut(std::string_view text, size_t longestRun, size_t kept);

}  // namespace vr
