// Where the characters a person sees begin in a text of the toolkit's code units, for the runtime's Qt side
// (a mask's line edit, the keys a test types); runtime/core/user_characters.h says the same of UTF-8 text.
#pragma once

#include <vector>

class QString;

namespace vr {

// For each code unit of `text` and for its end, whether a character as a person sees it starts there (a flag,
// a letter with its combining accents, an emoji with its skin tone or a joined emoji sequence is one).
std::vector<bool> characterStarts(const QString& text);

}  // namespace vr
