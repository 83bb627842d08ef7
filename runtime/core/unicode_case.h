// Lower case over UTF-8 text by the Unicode character database, the same in every locale: the rule for
// names that people write in lower case whatever their letters (the security tables' names). The C
// library's tolower follows the locale the program takes from its environment and sees one byte at a time;
// the platform's Lower touches A to Z only.
#pragma once

#include <string>
#include <string_view>

namespace vr {

// `text` with every character that has a lower-case form in its lower-case form (Ü to ü, É to é, ẞ to ß,
// İ to i followed by the combining dot above), everything else as it was. Bytes that are not well-formed
// UTF-8 are kept as they are, so that no byte of a name is lost or changed into another character. The
// answer lowered again is the same answer.
std::string lowerUnicode(std::string_view text);

}  // namespace vr
