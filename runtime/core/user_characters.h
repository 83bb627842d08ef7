// The characters of UTF-8 text as a person sees them: a letter with its combining accents, a flag, an emoji
// with its skin tone or a sequence of emoji joined into one picture is one character, whatever number of code
// points it takes (the Unicode grapheme clusters). Where a person counts characters (a mask's positions),
// they are counted this way.
#pragma once

#include <string_view>
#include <vector>

namespace vr {

// The characters of `text` in order, each as the bytes it takes; together they are the whole text. A byte that
// is not part of well-formed UTF-8 is a character of its own, so that any byte string splits.
std::vector<std::string_view> userCharacters(std::string_view text);

}  // namespace vr
