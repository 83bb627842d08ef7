// The edit mask language as a person types through it, shared by the edit mask control and a DataPane
// cell's editor. Numeric masks ("###", "##0.00#", "###,###.00") hold a number shown in the mask's format;
// string masks ("!!!-###", "(###) ###-####", "@@-@@") place characters at the mask's positions and keep its
// other characters, the literals, where they stand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vr::editmask {

// Only "#", "0", "," and "." (and a leading "-"), with at least one "#". A leading "-" lets the number be
// negative: the sign shows for a negative number only ("-#,##0.00" shows -1.25 as "-1.25", 12.5 as "12.50").
bool isNumeric(const std::string& mask);
// The display picture a numeric mask shows its number in: the mask without its leading sign, the number's
// own sign shown before it when negative.
std::string numberPicture(const std::string& mask);
// Position kinds of a string mask: '#' digit, 'a' letter or digit, 'x' any, '!' any upper-cased,
// '^' any lower-cased; nullopt for a literal. "@" and "X"/"A" are positions too.
std::optional<char> positionKind(char maskChar);
// A string mask with at least one position: a mask without any has nowhere to put a character, and a named
// format in brackets ("[general]") is no mask.
bool hasPositions(const std::string& mask);
// A string mask's positions and literals are characters (UTF-8), in any script: "##°" shows 12 as "12°", and
// "@@@" holds "日本語". A character is one as a person sees it: a flag, a letter with its combining accent or an
// emoji with its skin tone holds one position. A `#` takes the digits 0 to 9; an `a` also any character beyond
// ASCII.
// A string mask's characters that are not positions (the "-" of "@@@-@@@").
std::string literals(const std::string& mask);

// A text as the mask shows it. Numeric masks keep the number of the text ("100%" gives "100", 1.5 under
// "##0.00#" gives "1.50"; a text without digits stays empty). String masks take the text's characters in
// order for the mask's positions, skipping those a position does not accept and the mask's literals; a text
// that fills no position stays empty. A mask without a position leaves the text as it is.
std::string shown(const std::string& mask, const std::string& text);

// The characters a string mask's positions take from a text shown through it (with or without its
// literals), in order and in the case the mask turns them to, the literals left out: "(555) 123-4567"
// under "(###) ###-####" gives "5551234567". A literal of the mask is never a position's character, even
// at a position that takes any: "(a)-" under "(xx)-" gives "a", a position left empty holding nothing.
// Nullopt when the text holds a character that neither fits the position it comes to nor is one of the
// mask's literals, or more than the positions take.
std::optional<std::string> positionsOf(const std::string& mask, const std::string& text);
// The same characters each apart, one a position: side by side, two may read as one (two regional indicators
// are a flag), which they are not while each holds a position of its own.
std::optional<std::vector<std::string>> positionCharacters(const std::string& mask, const std::string& text);

// A spin's step: the number of the text moved by steps times the increment (a useless increment steps by
// 1) within "min~max" (either side may be empty), shown as the numeric mask shows it (plainly under any
// other mask). A text without a number starts at the bottom of the range, or 0.
std::string spun(const std::string& mask, const std::string& text, int32_t steps, double increment,
                 const std::string& minMax);

}  // namespace vr::editmask
